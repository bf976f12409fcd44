/*
 * Draws an output's level block: a gain fader with its value text, a mute LED that stays
 * clickable, a meter of the GUI meter parameter, and a limiter LED. The limiter LED is bound to a
 * private 0..1 parameter. The panel sets that parameter from the output's gain reduction, which it
 * watches, when the parameter exists, from construction until destruction.
 */
#include "windows/SysOvvOutputLevelsPanel.h"

#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XRGB.h"
#include "device/ChannelParamTables.h"
#include "widgets/LevelMeterScales.h"
#include "widgets/XQM7FrontPanelLEDMeter.h"
#include "windows/LocalParamDesc.h"

SysOvvOutputLevelsPanel::SysOvvOutputLevelsPanel(const XPoint& position, int32_t channel,
                                                 SysOvvShared& shared)
    : SysOvvBlockPanel(Kind::Limiter, position, channel, shared),
      limiter(LocalParamDesc(nullptr, XParamDesc::kTypeInteger, 0, 1, 0, 2))
{
    if (XParam* reduction = ChannelParam(ChannelParamTables::kGainReductionId))
        reduction->AddWatcher(this, kGainReductionKey, true);
}

SysOvvOutputLevelsPanel::~SysOvvOutputLevelsPanel()
{
    // Drops every watch of this panel, so the gain reduction parameter no longer calls into a
    // destroyed panel.
    XParam::ForgetWatcher(this);
}

void SysOvvOutputLevelsPanel::BuildChildren()
{
    AddSlider(3, 3, ChannelParam(ChannelParamTables::kOutputGainId), "block\\blockFaderBg.png",
              "block\\blockFaderSlider.png");
    // Highlighting is on here, unlike the other LEDs, so the mute can be clicked in the block
    // itself.
    AddLed(38, 16, ChannelParam(ChannelParamTables::kOutputMuteId), "block\\BlockLedLargeDim.png",
           "block\\blockLedLargeRed.png", true);

    meter = new XQM7FrontPanelLEDMeter(XRect(27, 8, 36, 70), LevelMeterScales::kSegments, kLedDim, kLedGreen,
                                       ChannelParam(ChannelParamTables::kGuiMeterId));
    meter->SetLevels(LevelMeterScales::kOutputLevels, LevelMeterScales::kSegments);
    meter->SetSegmentImage("block\\blockMeterLedYellow.png", LevelMeterScales::kYellowSegment);
    meter->SetSegmentImage("block\\blockMeterLedRed.png", LevelMeterScales::kRedSegment);
    meter->SetIndicator(LevelMeterScales::kRedSegment, ChannelParam(ChannelParamTables::kOutputMeterId), 0.0);
    meter->SetHilite(false);
    AddChild(meter);

    AddValueText(XRect(3, 52, 26, 65), ChannelParam(ChannelParamTables::kOutputGainId),
                 XRGB(210, 211, 212, 255));
    AddLed(46, 51, &limiter, kLedDim, "block\\blockMeterLedRed.png");
}

void SysOvvOutputLevelsPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    SysOvvBlockPanel::ParamChanged(code, param, key);
    // Any negative reduction lights the limiter LED: -2.5 sets it to 1, and 0 sets it back to 0.
    if (param != nullptr && key == kGainReductionKey && XMsgCode::IsValueChange(code))
        limiter.ChangeValue(param->GetValue() < 0.0 ? 1.0 : 0.0, true);
}
