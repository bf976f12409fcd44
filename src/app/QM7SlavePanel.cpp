/*
 * Builds and drives the picture of a slaved unit. Eight on/off flag parameters, set from the bits
 * of the slave channel configuration, decide which of each pair of overlapping views is visible.
 * The constructor creates the flags and starts watching the configuration, and ParamChanged turns
 * each new value into flags through SetSlavedChannels. ApplyStyle builds the children once, in
 * drawing order, and then notifies every flag so the new views take their first visible state. The
 * destructor removes the children before the flags they watch.
 */
#include "app/QM7SlavePanel.h"

#include "core/FloatParam.h"
#include "core/XMessageCodes.h"
#include "core/XParamDesc.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/UnitShape.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/XText.h"
#include "widgets/XMeterStick.h"
#include "widgets/XSlider.h"

#include <cmath>

namespace
{
/** Output columns are this far apart; each place below is output 1's. */
constexpr int32_t kColumnStep = 85;
// Output 1's positions; output o's copy is shifted right by kColumnStep times o. For example,
// output 3 (o = 2) has its name background at x 496 + 170 = 666.
constexpr XPoint kNameBackAt{496, 3};
constexpr XPoint kSlaveTextAt{169, 55};
constexpr XPoint kInputMeterAt{76, 28};
// The second input meter sits this far to the right of the first.
constexpr int32_t kSlaveInputMeterStep = 27;
constexpr XRect kOutputMeterFrame{508, 30, 520, 105};
constexpr XRect kSlaveFaderFrame{538, 27, 572, 114};
constexpr XPoint kFieldBackAt{538, 121};
constexpr XRect kMuteFrame{499, 121, 531, 143};
/** Texts lie inside their backgrounds by this much. */
constexpr int32_t kTextInset = 2;

/** The value index of a flag that shows the live views, and of one that shows the stand-ins. */
constexpr int32_t kShownWhenSlaved = 1;
// A flag's value picks which view of a pair shows: 1 shows the live fader or gain, 0 shows the
// disabled fader or "---".
constexpr int32_t kShownWhenFree = 0;

/** A picture of a skin image at a point, sized to the image. */
XPict* PictureAt(const XPoint& at, const char* image)
{
    return new XPict(XRect(at.x, at.y, at.x, at.y), "", image, true);
}

/** A meter stick at a point, sized to its track image. */
XMeterStick* MeterAt(const XPoint& at, XParam* param, const char* dim, const char* lit)
{
    // The meter starts with an empty frame. If it has no track image, it keeps that empty frame.
    auto* meter = new XMeterStick(XRect(at.x, at.y, at.x, at.y), param, dim, lit);
    if (const XImage* track = meter->GetTrackImage())
        meter->SetFrame(XRect(at.x, at.y, at.x + track->GetWidth(), at.y + track->GetHeight()));
    return meter;
}

XParamDesc SlavedFlagDesc()
{
    XParamDesc desc;
    desc.type = XParamDesc::kTypeOnOff;
    desc.min = 0;
    desc.max = 1;
    desc.def = 0;
    desc.count = 2;
    return desc;
}

XParam* OutputGain(int32_t output)
{
    // Null when there is no channel for that output, so the fader and gain text then get no
    // parameter.
    ChannelOutput* channel = GetOutputChannel(output);
    return channel != nullptr ? channel->GetParam(ChannelParamTables::kOutputGainId) : nullptr;
}
} // namespace

QM7SlavePanel::QM7SlavePanel(const XRect& frame) : XView(frame)
{
    const XParamDesc desc = SlavedFlagDesc();
    // The flags are created before the watcher is added, so a configuration change can never reach
    // SetSlavedChannels before the flags exist.
    for (std::unique_ptr<FloatParam>& flag : flags)
        flag = std::make_unique<FloatParam>(desc);
    // The last argument false means the panel is not told the current value now; the flags are set
    // at the first change.
    GetAppParamGroups()
        .GetSlaveParam(GlobalParamTables::kSlavedChanConfigId)
        ->AddWatcher(this, kSlaveConfigKey, false);
}

QM7SlavePanel::~QM7SlavePanel()
{
    // The children watch the flags: they go first, while the flags still stand.
    while (getNumChildComponents() > 0)
    {
        // Children that are not XViews are only removed, not deleted, so the loop still moves on.
        auto* child = dynamic_cast<XView*>(getChildComponent(0));
        if (child == nullptr)
        {
            removeChildComponent(0);
            continue;
        }
        RemoveChild(child);
        delete child;
    }
}

FloatParam* QM7SlavePanel::GetSlavedFlag(int32_t index) const
{
    // For example, index 8 or -1 returns null.
    return index >= 0 && index < kFlagCount ? flags[index].get() : nullptr;
}

void QM7SlavePanel::SetSlavedChannels(int32_t bits)
{
    for (int32_t index = 0; index < kFlagCount; ++index)
    {
        // Bit i goes to flag i. For example, bits 5 (binary 101) slave input A and output 1 (flag
        // 2), and clear all the others.
        const double value = (bits >> index & 1) != 0 ? 1.0 : 0.0;
        // Only flags that differ are changed, so an unchanged channel sends its views no
        // notification.
        if (flags[index]->GetValue() != value)
            flags[index]->ChangeValue(value, true);
    }
}

void QM7SlavePanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // The value is cut down to an integer before its bits are read.
    if (param != nullptr && key == kSlaveConfigKey && IsValueChangeCode(code))
        SetSlavedChannels(static_cast<int32_t>(std::trunc(param->GetValue())));
    XView::ParamChanged(code, param, key);
}

void QM7SlavePanel::AddOutputNames()
{
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        XPict* back = PictureAt(XPoint(kNameBackAt.x + kColumnStep * output, kNameBackAt.y),
                                "Device\\deviceLableBg.png");
        AddChild(back);
        XString name;
        name.Format("Output %d", static_cast<int>(output + 1));
        auto* text =
            new XText(back->GetFrame().Inset(kTextInset), name.CStr(), kOpaqueBlack, XView::kJustifyCentred);
        text->SetBackColor(kOpaqueWhite);
        AddChild(text);
    }
}

void QM7SlavePanel::AddMeters()
{
    IAppParamGroups& groups = GetAppParamGroups();
    XPict* slaveText = PictureAt(kSlaveTextAt, "Device\\SLAVE_text.png");
    // The SLAVE text picture shows while the MS state parameter holds 0.
    slaveText->SetShowParam(groups.GetParam(GlobalParamTables::kMSStateId), 0);
    AddChild(slaveText);

    AddChild(MeterAt(kInputMeterAt, groups.GetSlaveParam(GlobalParamTables::kSlaveMeterInAId),
                     "Device\\deviceLedMeterDim.png", "Device\\deviceLEdMeterLit.png"));
    AddChild(MeterAt(XPoint(kInputMeterAt.x + kSlaveInputMeterStep, kInputMeterAt.y),
                     groups.GetSlaveParam(GlobalParamTables::kSlaveMeterInBId),
                     "Device\\deviceLedMeterDim.png", "Device\\deviceLedMeterLit.png"));

    // Each output meter shares one frame shifted by the column step and uses the next slave meter
    // parameter in turn, Out1Id + o.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        AddChild(new XMeterStick(kOutputMeterFrame.Offset(kColumnStep * output, 0),
                                 groups.GetSlaveParam(GlobalParamTables::kSlaveMeterOut1Id + output),
                                 "Device\\deviceMeterDim.png", "Device\\deviceMeterLit.png"));
}

void QM7SlavePanel::AddFaders()
{
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        FloatParam* flag = flags[kFirstOutputFlag + output].get();
        const XRect faderFrame = kSlaveFaderFrame.Offset(kColumnStep * output, 0);
        // Two sliders share one frame: a live one bound to the output gain, and a disabled one
        // without a background. The output's flag shows exactly one of them.
        auto* fader =
            new XSlider(faderFrame, "", true, "Device\\deviceFaderBg.png", "Device\\deviceFaderSlider.png");
        fader->SetPot(OutputGain(output));
        fader->SetShowParam(flag, kShownWhenSlaved);
        AddChild(fader);
        auto* disabled = new XSlider(faderFrame, "", true, nullptr, "Device\\deviceFaderSlider_disabled.png");
        disabled->SetShowParam(flag, kShownWhenFree);
        AddChild(disabled);
    }
}

void QM7SlavePanel::AddGainFields()
{
    XFont* const tiny = XFont::FindNamedFont("tiny", false);
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        FloatParam* flag = flags[kFirstOutputFlag + output].get();
        XPict* back = PictureAt(XPoint(kFieldBackAt.x + kColumnStep * output, kFieldBackAt.y),
                                "Device\\deviceFieldBg.png");
        AddChild(back);
        const XRect textFrame = back->GetFrame().Inset(kTextInset);
        const XRGB textColour = GetColorDictionary().GetColor("widgetText");
        auto* gain = new XText(textFrame, OutputGain(output), textColour, tiny, XView::kJustifyCentred);
        gain->SetShowParam(flag, kShownWhenSlaved);
        AddChild(gain);
        auto* none = new XText(textFrame, "---", textColour, tiny, XView::kJustifyCentred);
        none->SetShowParam(flag, kShownWhenFree);
        AddChild(none);
    }
}

void QM7SlavePanel::AddMutes()
{
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        // Pictures only, bound to no parameter, so the mutes always look disabled.
        auto* mute = new XPict(kMuteFrame.Offset(kColumnStep * output, 0), "",
                               "Device\\deviceButtonMute_disabled.png", false);
        AddChild(mute);
    }
}

void QM7SlavePanel::ApplyStyle()
{
    XView::ApplyStyle();
    // ApplyStyle may run again, but the children are built only on the first call.
    if (built)
        return;
    built = true;

    XPict* unit = PictureAt(XPoint(), "krx640DeviceBg.png");
    AddChild(unit);
    const XRect frame = GetFrame();
    // The panel takes the size of the unit image, whatever frame it was constructed with.
    SetFrame(XRect(frame.left, frame.top, frame.left + unit->GetWidth(), frame.top + unit->GetHeight()));

    AddOutputNames();
    AddMeters();
    AddFaders();
    AddGainFields();
    AddMutes();

    // The views were created after the flags last changed, so each flag is notified once to give
    // them their first visible state.
    for (const std::unique_ptr<FloatParam>& flag : flags)
        flag->Notify(static_cast<int32_t>(XMsgCode::kParamValueSet));
}
