/*
 * Builds the output block's summed response view and keeps a private set of band-on parameters in
 * step with the unit's bypass flags. The constructor gives each of these parameters a value map
 * that reads 1 while its whole equaliser is bypassed, then watches every source flag. ParamChanged
 * copies a band flag into the matching private parameter and, for a whole-equaliser flag, redraws
 * the views that read it. BuildChildren binds every band of the view and registers the view and
 * the panel in the shared state by output. It then binds the input bands for the current source
 * through BindInputBands, which can be called again to rebind them for another source.
 */
#include "windows/SysOvvOutputPanel.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XRGB.h"
#include "device/ChannelInput.h"
#include "device/ChannelLinking.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/UnitShape.h"
#include "gui/XPict.h"
#include "widgets/XEQView.h"
#include "windows/CrossOverWindow.h"
#include "windows/LocalParamDesc.h"
#include "windows/SharedWindowState.h"
#include "windows/SummedBands.h"
#include "windows/SysOvvMstrPEQPanel.h"
#include "windows/SysOvvShared.h"

namespace
{
// Parametric band keys are spaced 11 per input: input 1, band 3 has key kPeqBandKey + 14.
constexpr int32_t kPeqKeyStride = 11;

// A missing parameter counts as off, and only exactly 1.0 counts as on.
bool IsOn(XParam* param)
{
    return param != nullptr && param->GetValue() == 1.0;
}

// Value maps of the own band-on parameters: bypassed (1) while the whole equaliser is.
double OutputBandMap(XParam* /*param*/, double stored, int32_t output)
{
    // The map runs on each read, with the stored value passed in. The stored value is kept, so
    // when the whole equaliser is no longer bypassed, the band's own flag shows again. user is the
    // output index.
    return IsOn(OutputParam(output, ChannelParamTables::kChannelEqBypassId)) ? 1.0 : stored;
}
double GeqBandMap(XParam* /*param*/, double stored, int32_t input)
{
    // Here and in PeqBandMap, user carries the input index.
    return IsOn(InputParam(input, ChannelParamTables::kGeqAllBypassId)) ? 1.0 : stored;
}
double PeqBandMap(XParam* /*param*/, double stored, int32_t input)
{
    return IsOn(InputParam(input, ChannelParamTables::kPeqAllBypassId)) ? 1.0 : stored;
}

/** A two-step band-on parameter (0 on, 1 bypassed) that reads through map. */
void SetupOn(FloatParam& param, const char* name, ParamValueMapCallback map, int32_t user)
{
    XParamDescExt ext;
    ext.valueMapCallback = map;
    ext.valueMapUser = user;
    XParamDesc desc = LocalParamDesc(name, XParamDesc::kTypeInteger, 0, 1, 0, 2);
    desc.ext = &ext; // copied by SetDesc
    param.SetDesc(&desc);
}
} // namespace

SysOvvOutputPanel::SysOvvOutputPanel(const XPoint& position, int32_t channel, SysOvvShared& shared)
    : SysOvvBlockPanel(Kind::OutputChannel, position, channel, shared)
{
    // The output band parameters stay nameless; only the input ones are named.
    for (FloatParam& on : outputBandOn)
        SetupOn(on, nullptr, &OutputBandMap, channel);
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
        {
            XString name;
            // For example, output 2, input 1, band 5 gives "outCh2_inCh1_GEQband5".
            name.Format("outCh%d_inCh%d_GEQband%d", channel, input, band);
            SetupOn(*GeqBandOn(input, band), name.CStr(), &GeqBandMap, input);
        }
        for (int32_t band = 0; band < UnitShape::kInputEqBandCount; ++band)
        {
            XString name;
            name.Format("outCh%d_inCh%d_PEQband%d", channel, input, band);
            SetupOn(*PeqBandOn(input, band), name.CStr(), &PeqBandMap, input);
        }
    }
    // Runs only after every private parameter has its map, because a watch may report at once and
    // ParamChanged writes into these parameters.
    WatchSources();
}

SysOvvOutputPanel::~SysOvvOutputPanel()
{
    XParam::ForgetWatcher(this);
    // The shared slots are cleared only while they still name this panel, so a newer panel for the
    // same output keeps its entries.
    if (shared.outputPanels[static_cast<size_t>(GetChannel())] == this)
    {
        shared.outputPanels[static_cast<size_t>(GetChannel())] = nullptr;
        shared.summedViews[static_cast<size_t>(GetChannel())] = nullptr;
    }
}

void SysOvvOutputPanel::WatchSources()
{
    // Missing source parameters are skipped; the matching private parameter then keeps its stored
    // value.
    if (XParam* eqBypass = ChannelParam(ChannelParamTables::kChannelEqBypassId))
        eqBypass->AddWatcher(this, kEqBypassKey, true);
    for (int32_t band = 0; band < UnitShape::kOutputEqBandCount; ++band)
        if (XParam* bypass = ChannelParam(ChannelParamTables::kOutputBypassFirstId + band))
            bypass->AddWatcher(this, kOutputBandKey + band, true);
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        if (XParam* all = InputParam(input, ChannelParamTables::kGeqAllBypassId))
            all->AddWatcher(this, kGeqAllKey + input, true);
        // Graphic keys run input-major: input 1, band 4 has key kGeqBandKey + kGraphicBandCount +
        // 4, which ParamChanged splits back into input and band.
        for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
            if (XParam* bypass = InputParam(input, ChannelParamTables::kGeqBypassFirstId + band))
                bypass->AddWatcher(this, kGeqBandKey + UnitShape::kGraphicBandCount * input + band, true);
        if (XParam* all = InputParam(input, ChannelParamTables::kPeqAllBypassId))
            all->AddWatcher(this, kPeqAllKey + input, true);
        for (int32_t band = 0; band < UnitShape::kInputEqBandCount; ++band)
            if (XParam* bypass = InputParam(input, ChannelParamTables::kInputBypassFirstId + band))
                bypass->AddWatcher(this, kPeqBandKey + kPeqKeyStride * input + band, true);
    }
}

FloatParam* SysOvvOutputPanel::OutputBandOn(int32_t band)
{
    // An out-of-range band gives null, and ParamChanged relies on this to tell an output band key
    // from the other keys.
    return band >= 0 && band < UnitShape::kOutputEqBandCount ? &outputBandOn[static_cast<size_t>(band)]
                                                             : nullptr;
}

FloatParam* SysOvvOutputPanel::GeqBandOn(int32_t input, int32_t band)
{
    if (input < 0 || input >= UnitShape::kInputCount || band < 0 || band >= UnitShape::kGraphicBandCount)
        return nullptr;
    return &geqBandOn[static_cast<size_t>(input)][static_cast<size_t>(band)];
}

FloatParam* SysOvvOutputPanel::PeqBandOn(int32_t input, int32_t band)
{
    if (input < 0 || input >= UnitShape::kInputCount || band < 0 || band >= UnitShape::kInputEqBandCount)
        return nullptr;
    return &peqBandOn[static_cast<size_t>(input)][static_cast<size_t>(band)];
}

void SysOvvOutputPanel::BuildChildren()
{
    const int32_t output = GetChannel();
    const XRGB text(210, 211, 212, 255);
    // The text field picture is added before the label text that uses the same frame.
    AddChild(new XPict(XRect(6, 47, 66, 64), nullptr, "block\\blockTextField.png", false));
    AddValueText(XRect(6, 47, 66, 64), ChannelParam(ChannelParamTables::kOutputLabelId), text);

    // The output gain offsets the whole curve, and the mute parameter serves as the curve's
    // enable.
    summedView = MakeCurve(XRect(6, 6, 66, 42), SummedBands::kCount);
    summedView->BindOffsetParam(ChannelParam(ChannelParamTables::kOutputGainId));
    summedView->SetBandOnMode(1);
    summedView->BindEnableParam(ChannelParam(ChannelParamTables::kOutputMuteId));
    summedView->SetEnablePolarity(0);

    // The input band-on bindings are left to BindInputBands at the end, which chooses them by
    // source.
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        for (int32_t band = 0; band < UnitShape::kInputEqBandCount; ++band)
        {
            // Parametric slots run input-major: input 1, band 2 is slot kInputEqBandCount + 2.
            const int32_t slot = UnitShape::kInputEqBandCount * input + band;
            summedView->BindBandParam(XEQView::kBandGain,
                                      InputParam(input, ChannelParamTables::kInputGainFirstId + band), slot);
            summedView->BindBandParam(XEQView::kBandFrequency,
                                      InputParam(input, ChannelParamTables::kInputFreqFirstId + band), slot);
            summedView->BindBandParam(XEQView::kBandQ,
                                      InputParam(input, ChannelParamTables::kInputQFirstId + band), slot);
            summedView->BindBandParam(
                XEQView::kBandType,
                SysOvvMstrPEQPanel::DrawTypeOf(
                    input, band, InputParam(input, ChannelParamTables::kInputTypeFirstId + band)),
                slot);
        }
        for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
        {
            // Graphic slots follow from kFirstGraphicBand in the same way.
            const int32_t slot = SummedBands::kFirstGraphicBand + UnitShape::kGraphicBandCount * input + band;
            summedView->BindBandParam(XEQView::kBandGain,
                                      InputParam(input, ChannelParamTables::kGeqGainFirstId + band), slot);
            summedView->BindBandParam(XEQView::kBandFrequency, shared.GeqFrequency(band), slot);
            summedView->BindBandParam(XEQView::kBandQ, &shared.GeqQ(), slot);
            summedView->BindBandParam(XEQView::kBandType, &shared.GeqType(), slot);
        }
    }

    // The crossover's high-pass and low-pass sides are bound by CrossOverWindow, with the shared
    // zero gain and zero parameters passed in.
    CrossOverWindow::BindCurveSide(*summedView, SummedBands::kHighPassBand, output, true, &shared.ZeroGain(),
                                   &shared.Zero());
    CrossOverWindow::BindCurveSide(*summedView, SummedBands::kLowPassBand, output, false, &shared.ZeroGain(),
                                   &shared.Zero());

    for (int32_t band = 0; band < UnitShape::kOutputEqBandCount; ++band)
    {
        const int32_t slot = SummedBands::kFirstOutputBand + band;
        summedView->BindBandParam(XEQView::kBandGain,
                                  ChannelParam(ChannelParamTables::kOutputGainFirstId + band), slot);
        summedView->BindBandParam(XEQView::kBandFrequency,
                                  ChannelParam(ChannelParamTables::kOutputFreqFirstId + band), slot);
        summedView->BindBandParam(XEQView::kBandQ, ChannelParam(ChannelParamTables::kOutputQFirstId + band),
                                  slot);
        summedView->BindBandParam(XEQView::kBandType, SharedWindowState::Instance().DrawType(output, band),
                                  slot);
        // The private parameter reads bypassed while the output's whole equaliser is bypassed, so
        // each band goes blank with it.
        summedView->BindBandParam(XEQView::kBandOn, OutputBandOn(band), slot);
    }

    XParam* source = ChannelParam(ChannelParamTables::kOutputSourceId);
    AddChild(summedView);
    shared.summedViews[static_cast<size_t>(output)] = summedView;
    // Registered so that any output panel's ParamChanged can redraw this view, and so that the
    // destructor can clear it.
    shared.outputPanels[static_cast<size_t>(output)] = this;
    // A missing source parameter counts as 0 (input A); a stored 2.0 truncates to 2.
    BindInputBands(source != nullptr ? TruncatedValue(source->GetValue()) : 0);
}

void SysOvvOutputPanel::BindInputBands(int32_t source)
{
    // Before BuildChildren there is no view, so nothing is bound.
    if (summedView == nullptr)
        return;
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        // With source 1, input 0 is not fed, so all of its band-on slots point at the shared
        // bypassed constant.
        const bool fed = SummedBands::Feeds(source, input);
        for (int32_t band = 0; band < UnitShape::kInputEqBandCount; ++band)
            summedView->BindBandParam(XEQView::kBandOn,
                                      fed ? static_cast<XParam*>(PeqBandOn(input, band)) : &shared.Bypassed(),
                                      UnitShape::kInputEqBandCount * input + band);
        for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
            summedView->BindBandParam(
                XEQView::kBandOn, fed ? static_cast<XParam*>(GeqBandOn(input, band)) : &shared.Bypassed(),
                SummedBands::kFirstGraphicBand + UnitShape::kGraphicBandCount * input + band);
    }
}

void SysOvvOutputPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    SysOvvBlockPanel::ParamChanged(code, param, key);
    if (param == nullptr || !XMsgCode::IsValueChange(code))
        return;
    const double value = param->GetValue();
    // A whole input equaliser's bypass can matter to any output, so every registered summed view
    // redraws.
    auto invalidateAll = [this]
    {
        for (XEQView* view : shared.summedViews)
            if (view != nullptr)
                view->InvalidateAllBands();
    };
    // The private parameters read the whole-equaliser flag through their maps, so their stored
    // values do not change and only a redraw shows the new state. The output's own flag concerns
    // only this view.
    if (key == kEqBypassKey)
    {
        if (summedView != nullptr)
            summedView->InvalidateAllBands();
    }
    else if (FloatParam* band = OutputBandOn(key - kOutputBandKey))
    {
        // Copies the unit's flag into the private parameter; the map still applies when it is
        // read.
        band->ChangeValue(value, true);
    }
    else if (key == kGeqAllKey || key == kGeqAllKey + 1 || key == kPeqAllKey || key == kPeqAllKey + 1)
    {
        // Both inputs' all-bypass keys are covered: input 0 at the base key and input 1 at base +
        // 1.
        invalidateAll();
    }
    else if (const int32_t n = key - kGeqBandKey;
             n >= 0 && n < UnitShape::kInputCount * UnitShape::kGraphicBandCount)
    {
        // n splits back into input and band: n = kGraphicBandCount + 4 gives input 1, band 4. The
        // range test above keeps both values valid, so the result is not null.
        GeqBandOn(n / UnitShape::kGraphicBandCount, n % UnitShape::kGraphicBandCount)
            ->ChangeValue(value, true);
    }
    else if (const int32_t m = key - kPeqBandKey; m >= 0 && m / kPeqKeyStride < UnitShape::kInputCount)
    {
        // m = 14 gives input 1, band 3. A remainder past the input's bands gives null from
        // PeqBandOn and is skipped.
        if (FloatParam* band = PeqBandOn(m / kPeqKeyStride, m % kPeqKeyStride))
            band->ChangeValue(value, true);
    }
}
