/*
 * Draws an output's delay block: a slider and a value text, both bound to the output's delay, and
 * a bypass LED below them.
 */
#include "windows/SysOvvChanDelayPanel.h"

#include "core/XRGB.h"
#include "device/ChannelParamTables.h"
#include "widgets/XSlider.h"
#include "windows/SysOvvShared.h"

namespace
{
} // namespace

SysOvvChanDelayPanel::SysOvvChanDelayPanel(const XPoint& position, int32_t channel, SysOvvShared& shared)
    : SysOvvBlockPanel(Kind::OutputDelay, position, channel, shared)
{
}

void SysOvvChanDelayPanel::BuildChildren()
{
    XParam* delay = ChannelParam(ChannelParamTables::kOutputDelayId);
    // The knob takes the output's colour from the window (SystemOverviewWindow::ApplyChannelColours).
    XSlider* slider =
        AddSlider(7, 8, delay, "block\\blockScreenTransBg.png", "block\\blockDelaySpeakerRed.png");
    // Stored by output index so the slider can be reached after building.
    shared.delaySliders[static_cast<size_t>(GetChannel())] = slider;
    AddLed(32, 56, ChannelParam(ChannelParamTables::kOutputDelayBypassId), kLedGreen, kLedDim);
    AddValueText(XRect(4, 44, 72, 57), delay, XRGB(36, 38, 39, 255));
}
