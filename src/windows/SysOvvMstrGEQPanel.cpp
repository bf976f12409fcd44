/*
 * Draws an input's graphic equaliser block: one LED for the whole equaliser's bypass and a curve
 * in the input's colour. The curve's bands take gain and bypass from the input, and frequency, Q
 * and type from values held once in the shared overview state for every graphic equaliser.
 */
#include "windows/SysOvvMstrGEQPanel.h"

#include "device/ChannelParamTables.h"
#include "device/UnitShape.h"
#include "gui/XColorDictionary.h"
#include "widgets/XEQView.h"
#include "windows/SysOvvShared.h"

namespace
{
} // namespace

SysOvvMstrGEQPanel::SysOvvMstrGEQPanel(const XPoint& position, int32_t channel, SysOvvShared& shared)
    : SysOvvBlockPanel(Kind::InputGeq, position, channel, shared)
{
}

void SysOvvMstrGEQPanel::BuildChildren()
{
    AddLed(32, 56, ChannelParam(ChannelParamTables::kGeqAllBypassId), kLedGreen, kLedDim);

    curve = MakeCurve(XRect(6, 6, 66, 42), UnitShape::kGraphicBandCount);
    curve->SetBandOnMode(1);
    // Input 0 takes the colour named "inputA", any other input "inputB".
    curve->SetCurveColor(GetColorDictionary().GetColor(GetChannel() == 0 ? "inputA" : "inputB"));
    curve->BindEnableParam(ChannelParam(ChannelParamTables::kGeqAllBypassId));
    curve->SetEnablePolarity(0);
    for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
    {
        curve->BindBandParam(XEQView::kBandGain, ChannelParam(ChannelParamTables::kGeqGainFirstId + band),
                             band);
        curve->BindBandParam(XEQView::kBandFrequency, shared.GeqFrequency(band), band);
        // One Q and one type serve every band; only the frequency differs by band.
        curve->BindBandParam(XEQView::kBandQ, &shared.GeqQ(), band);
        curve->BindBandParam(XEQView::kBandType, &shared.GeqType(), band);
        curve->BindBandParam(XEQView::kBandOn, ChannelParam(ChannelParamTables::kGeqBypassFirstId + band),
                             band);
    }
    AddChild(curve);
}
