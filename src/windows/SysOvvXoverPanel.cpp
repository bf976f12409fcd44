/*
 * Builds the overview's crossover block for one output. It makes a two-sided curve bound through
 * the crossover window's helper, with shared constants supplying the fixed gain and on values, and
 * adds a polarity LED.
 */
#include "windows/SysOvvXoverPanel.h"

#include "core/ParamRegistry.h"
#include "device/ChannelParamTables.h"
#include "widgets/XEQView.h"
#include "windows/CrossOverWindow.h"
#include "windows/SysOvvShared.h"

SysOvvXoverPanel::SysOvvXoverPanel(const XPoint& position, int32_t channel, SysOvvShared& shared)
    : SysOvvBlockPanel(Kind::Crossover, position, channel, shared)
{
}

void SysOvvXoverPanel::BuildChildren()
{
    const int32_t output = GetChannel();
    XEQView* curve = MakeCurve(XRect(5, 6, 65, 42), 2);
    curve->BindEnableParam(&shared.One());
    CrossOverWindow::BindCurveSide(*curve, 0, output, true, &shared.ZeroGain(), &shared.One());
    CrossOverWindow::BindCurveSide(*curve, 1, output, false, &shared.ZeroGain(), &shared.One());
    AddChild(curve);
    // The curve is recorded here so that the overview window can recolour it; until this line
    // runs, the output's slot stays null.
    shared.crossoverViews[static_cast<size_t>(output)] = curve;
    AddLed(30, 56, ChannelParam(ChannelParamTables::kOutputPolarityId), kLedDim, kLedGreen);
}
