/*
 * Draws an input's delay block: a slider and a value text bound to the input's delay and a bypass
 * LED, keeping the slider in a member.
 */
#include "windows/SysOvvInputDelayPanel.h"

#include "core/XRGB.h"
#include "device/ChannelParamTables.h"
#include "widgets/XSlider.h"

namespace
{
} // namespace

SysOvvInputDelayPanel::SysOvvInputDelayPanel(const XPoint& position, int32_t channel, SysOvvShared& shared)
    : SysOvvBlockPanel(Kind::InputDelay, position, channel, shared)
{
}

void SysOvvInputDelayPanel::BuildChildren()
{
    XParam* delay = ChannelParam(ChannelParamTables::kInputDelayId);
    // The knob picture tells the inputs apart: orange for input 0, cyan for any other.
    slider = AddSlider(7, 8, delay, "block\\blockScreenTransBg.png",
                       GetChannel() == 0 ? "block\\blockDelaySpeakerOrange.png"
                                         : "block\\blockDelaySpeakerCyan.png");
    AddLed(32, 56, ChannelParam(ChannelParamTables::kInputDelayBypassId), kLedGreen, kLedDim);
    AddValueText(XRect(4, 44, 72, 57), delay, XRGB(36, 38, 39, 255));
}
