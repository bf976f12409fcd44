/*
 * Builds one band strip of an input's graphic equaliser, made of a gain fader and a bypass LED
 * bound to that input's channel parameters. The strip creates them once, on its first ApplyStyle.
 * GEQFader nudges interior drag positions so that truncation lands on the step under the knob.
 */
#include "windows/GEQFilterPanel.h"

#include "core/XParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "gui/XButton.h"

GEQFader::GEQFader(const XRect& frame, const char* trackImage, const char* knobImage)
    : XSlider(frame, "", true, trackImage, knobImage)
{
}

float GEQFader::PointToNormalised(const XPoint& point)
{
    const float position = XSlider::PointToNormalised(point);
    // Positions 0 and 1 are returned as they are, so the nudge never carries a position past
    // either end of the range.
    return position > 0.0f && position < 1.0f ? position + kTruncationGuard : position;
}

GEQFilterPanel::GEQFilterPanel(int32_t inputIndex, int32_t bandIndex) : input(inputIndex), band(bandIndex)
{
    // The name is built from the input's letter and the band number counted from 1: input 1, band
    // 4 gives "GEQB5".
    name.Format("GEQ%c%d", 'A' + inputIndex, bandIndex + 1);
    SetTransparent(true);
}

GEQFilterPanel::~GEQFilterPanel() = default;

XParam* GEQFilterPanel::GetInputParam(int32_t id) const
{
    ChannelInput* channel = GetInputChannel(input);
    return channel != nullptr ? channel->GetParam(id) : nullptr;
}

void GEQFilterPanel::ApplyStyle()
{
    XView::ApplyStyle();
    // ApplyStyle can run again later; the flag keeps a second pass from adding duplicate children.
    if (built)
        return;
    built = true;

    XString handlerName;
    handlerName.Format("input%dfader", input);
    fader = new GEQFader(kFaderFrame, kTrackImage, kKnobImage);
    fader->SetName(handlerName);
    // A missing gain parameter leaves the fader unbound.
    if (XParam* gain = GetInputParam(ChannelParamTables::kGeqGainFirstId + band))
        fader->SetPot(gain);
    AddChild(fader);

    handlerName.Format("input%dbypass", input);
    bypassLed =
        new XButton(XRect(kLedAt.x, kLedAt.y, kLedAt.x, kLedAt.y),
                    GetInputParam(ChannelParamTables::kGeqBypassFirstId + band), kLedOnImage, kLedOffImage);
    bypassLed->SetName(handlerName);
    AddChild(bypassLed);
}
