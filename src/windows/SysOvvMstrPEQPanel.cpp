/*
 * Draws an input's parametric equaliser block: LEDs for band 0's bypass and the whole equaliser's
 * bypass, and a curve in the input's colour bound to the input's bands. DrawTypeOf is static and
 * called from outside the class, so the output block's summed view draws the same band types as
 * this curve.
 */
#include "windows/SysOvvMstrPEQPanel.h"

#include "device/ChannelParamTables.h"
#include "device/UnitShape.h"
#include "gui/XColorDictionary.h"
#include "widgets/XEQView.h"
#include "windows/SharedWindowState.h"

namespace
{
constexpr int32_t kViewBandCount = 11;
} // namespace

// Prefers the draw type the EQ windows keep for this input and band; when there is none, it falls
// back to unitType, the unit's own type parameter.
XParam* SysOvvMstrPEQPanel::DrawTypeOf(int32_t input, int32_t band, XParam* unitType)
{
    XParam* drawType = SharedWindowState::Instance().InputDrawType(input, band);
    return drawType != nullptr ? drawType : unitType;
}

SysOvvMstrPEQPanel::SysOvvMstrPEQPanel(const XPoint& position, int32_t channel, SysOvvShared& shared)
    : SysOvvBlockPanel(Kind::InputPeq, position, channel, shared)
{
}

void SysOvvMstrPEQPanel::BuildChildren()
{
    const int32_t input = GetChannel();
    // Band 0's bypass sits at x 17 and the whole equaliser's bypass at x 47.
    AddLed(17, 56, ChannelParam(ChannelParamTables::kInputBypassFirstId), kLedGreen, kLedDim);
    AddLed(47, 56, ChannelParam(ChannelParamTables::kPeqAllBypassId), kLedGreen, kLedDim);

    curve = MakeCurve(XRect(6, 6, 66, 42), kViewBandCount);
    curve->SetBandOnMode(1);
    curve->SetCurveColor(GetColorDictionary().GetColor(input == 0 ? "inputA" : "inputB"));
    curve->BindEnableParam(ChannelParam(ChannelParamTables::kPeqAllBypassId));
    curve->SetEnablePolarity(0);
    for (int32_t band = 0; band < UnitShape::kInputEqBandCount; ++band)
    {
        curve->BindBandParam(XEQView::kBandGain, ChannelParam(ChannelParamTables::kInputGainFirstId + band),
                             band);
        curve->BindBandParam(XEQView::kBandFrequency,
                             ChannelParam(ChannelParamTables::kInputFreqFirstId + band), band);
        curve->BindBandParam(XEQView::kBandQ, ChannelParam(ChannelParamTables::kInputQFirstId + band), band);
        curve->BindBandParam(
            XEQView::kBandType,
            DrawTypeOf(input, band, ChannelParam(ChannelParamTables::kInputTypeFirstId + band)), band);
        curve->BindBandParam(XEQView::kBandOn, ChannelParam(ChannelParamTables::kInputBypassFirstId + band),
                             band);
    }
    AddChild(curve);
}
