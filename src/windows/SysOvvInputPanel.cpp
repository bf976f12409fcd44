/*
 * Draws the input meter block: a vertical LED meter of the input's meter parameter, dim when unlit
 * and green when lit, with yellow and red pictures for the segments LevelMeterScales marks.
 */
#include "windows/SysOvvInputPanel.h"

#include "device/ChannelParamTables.h"
#include "widgets/LevelMeterScales.h"
#include "widgets/XLEDMeter.h"

SysOvvInputPanel::SysOvvInputPanel(const XPoint& position, int32_t channel, SysOvvShared& shared)
    : SysOvvBlockPanel(Kind::InputMeter, position, channel, shared)
{
}

void SysOvvInputPanel::BuildChildren()
{
    meter = new XLEDMeter(XRect(8, 8, 17, 70), LevelMeterScales::kSegments, kLedDim, kLedGreen,
                          ChannelParam(ChannelParamTables::kInputMeterId), true);
    meter->SetLevels(LevelMeterScales::kInputLevels, LevelMeterScales::kSegments);
    meter->SetSegmentImage("block\\blockMeterLedYellow.png", LevelMeterScales::kYellowSegment);
    meter->SetSegmentImage("block\\blockMeterLedRed.png", LevelMeterScales::kRedSegment);
    // Off so that clicks fall through to the block.
    meter->SetHilite(false);
    AddChild(meter);
}
