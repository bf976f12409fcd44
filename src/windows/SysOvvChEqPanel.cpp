/*
 * Draws the output equaliser block of one output: a row of band bypass LEDs under a small curve of
 * the output's bands. The curve draws band types from the EQ windows' shared draw types and is
 * registered in the overview's shared state under the output.
 */
#include "windows/SysOvvChEqPanel.h"

#include "device/ChannelParamTables.h"
#include "device/UnitShape.h"
#include "widgets/XEQView.h"
#include "windows/SharedWindowState.h"
#include "windows/SysOvvShared.h"

namespace
{
} // namespace

SysOvvChEqPanel::SysOvvChEqPanel(const XPoint& position, int32_t channel, SysOvvShared& shared)
    : SysOvvBlockPanel(Kind::OutputEq, position, channel, shared)
{
}

void SysOvvChEqPanel::BuildChildren()
{
    const int32_t output = GetChannel();
    // LEDs step 12 pixels from x 7, so band 0 sits at x 7 and band 2 at x 31.
    for (int32_t band = 0; band < UnitShape::kOutputEqBandCount; ++band)
        AddLed(7 + 12 * band, 56, ChannelParam(ChannelParamTables::kOutputBypassFirstId + band), kLedGreen,
               kLedDim);

    XEQView* curve = MakeCurve(XRect(6, 6, 66, 42), UnitShape::kOutputEqBandCount);
    curve->BindEnableParam(ChannelParam(ChannelParamTables::kChannelEqBypassId));
    curve->SetEnablePolarity(0);
    curve->SetBandOnMode(1);
    for (int32_t band = 0; band < UnitShape::kOutputEqBandCount; ++band)
    {
        curve->BindBandParam(XEQView::kBandGain, ChannelParam(ChannelParamTables::kOutputGainFirstId + band),
                             band);
        curve->BindBandParam(XEQView::kBandFrequency,
                             ChannelParam(ChannelParamTables::kOutputFreqFirstId + band), band);
        curve->BindBandParam(XEQView::kBandQ, ChannelParam(ChannelParamTables::kOutputQFirstId + band), band);
        // Band types come from the draw type kept for the EQ windows, not from a unit parameter,
        // so the overview draws the same shapes as the editor.
        curve->BindBandParam(XEQView::kBandType, SharedWindowState::Instance().DrawType(output, band), band);
        curve->BindBandParam(XEQView::kBandOn, ChannelParam(ChannelParamTables::kOutputBypassFirstId + band),
                             band);
    }
    AddChild(curve);
    // Stored by output index so the overview's other code can reach this curve after building.
    shared.outputEqViews[static_cast<size_t>(output)] = curve;
}
