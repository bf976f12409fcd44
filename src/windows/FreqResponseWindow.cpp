/*
 * Hosts the output frequency response window, stacking one FreqPanel per output with output 6 at
 * the top. It owns the constant parameters that the strips bind: zero gain, band on, band off,
 * graphic Q and type, and the shared dB-range toggle. It watches each output's source, and on a
 * change rebinds that strip's input bands. It watches the current configuration, and on a change
 * recolours the curves. Strips hand their views back through SetView, so view-wide actions such as
 * range changes and redraws loop over the views array and skip null slots.
 */
#include "windows/FreqResponseWindow.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XProperty.h"
#include "core/XVariant.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/GuiHelpers.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XText.h"
#include "widgets/XEQView.h"
#include "windows/CompareOverlay.h"
#include "windows/EditorWindows.h"
#include "windows/FreqPanel.h"
#include "windows/LocalParamDesc.h"
#include "windows/WindowPieces.h"

namespace
{
constexpr int32_t kCoverRight = 690;

/** The strips, output 6 at the top: left, top of the first, spacing, right and height. */
constexpr int32_t kResponsePanelLeft = 6;
constexpr int32_t kResponsePanelTop = 3;
constexpr int32_t kResponsePanelStep = 95;
constexpr int32_t kResponsePanelRight = 793;
constexpr int32_t kResponsePanelHeight = 94;

void Describe(FloatParam& param, int32_t type, double min, double max, double value, uint32_t steps)
{
    const XParamDesc desc = LocalParamDesc(nullptr, type, min, max, value, steps);
    param.SetDesc(&desc);
    param.SetValue(value, false);
}

} // namespace

FreqResponseWindow::FreqResponseWindow()
    : SubWindow("Output Frequency Response", "outputFreqRespBg.png", GlobalParamTables::kWndOutputFreqRespId)
{
    // The watcher key is the output index (0..5), which ParamChanged uses to route a source change
    // to its strip. Each watcher is told at once.
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        if (XParam* source = OutputParam(i, ChannelParamTables::kOutputSourceId))
            source->AddWatcher(this, i, true);
    if (XParam* config = FindParam("%s", ParamPaths::kCurrentConfig))
        config->AddWatcher(this, kConfigKey, true);

    // A fixed 0 dB gain, -15..15 in 31 steps, for the crossover curve.
    Describe(zeroGain, XParamDesc::kTypeGain, -15, 15, 0, 31);
    Describe(bandOn, 0, 0, 1, 0, 2);
    // Band off holds 1, the value the views treat as not drawn.
    Describe(bandOff, 0, 0, 1, 1, 2);
    // The graphic Q uses the same range as the wide equaliser Q, 0.4..20 in 197 steps.
    Describe(graphicQ, 0, 0.4, 20, kGraphicQ, 197);
    Describe(graphicType, 0, 0, 2, kGraphicType, 3);
    Describe(rangeToggle, XParamDesc::kTypeOnOff, 0, 1, 0, 2);
}

FreqResponseWindow::~FreqResponseWindow()
{
    XParam::ForgetWatcher(this);
}

XEQView* FreqResponseWindow::GetView(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount ? views[static_cast<size_t>(output)] : nullptr;
}

FreqPanel* FreqResponseWindow::GetPanel(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount ? panels[static_cast<size_t>(output)] : nullptr;
}

void FreqResponseWindow::SetView(int32_t output, XEQView* view)
{
    if (output >= 0 && output < UnitShape::kOutputCount)
        views[static_cast<size_t>(output)] = view;
}

void FreqResponseWindow::BuildContent()
{
    ShowWaitCursor();
    for (int32_t k = 0; k < UnitShape::kOutputCount; ++k)
    {
        // k = 0 places output 5 at top 3, and k = 5 places output 0 at top 3 + 95 * 5 = 478.
        const int32_t output = UnitShape::kOutputCount - 1 - k;
        auto* panel = new FreqPanel(*this, output);
        const int32_t top = kResponsePanelTop + kResponsePanelStep * k;
        panel->SetFrame(XRect(kResponsePanelLeft, top, kResponsePanelRight, top + kResponsePanelHeight));
        AddChild(panel);
        panels[static_cast<size_t>(output)] = panel;
    }
    // Views not yet handed over by their strips are skipped here and get their colour on a later
    // configuration change.
    UpdateCurveColours();

    // One cover over the strip area, from the left edge to kCoverRight, at full window height.
    compareCover = CompareOverlay::Add(*this, {XRect(1, 1, kCoverRight, getHeight())}).front();
    HideWaitCursor();
}

void FreqResponseWindow::RebindInputBands(int32_t output, int32_t source)
{
    // Needs both a panel and its view, so a source change that arrives before the strip is built
    // is ignored.
    if (GetView(output) != nullptr && GetPanel(output) != nullptr)
        GetPanel(output)->BindInputBands(source);
}

void FreqResponseWindow::UpdateCurveColours()
{
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        XEQView* view = GetView(i);
        if (view == nullptr)
            continue;
        // Each output's curve colour is looked up by name from the colour dictionary, using the
        // output's index into the colour table.
        const char* colourName = WindowPieces::kOutputColourNames[WindowPieces::OutputColourIndex(i, 0)];
        WindowPieces::SetProperty(*view, "EQCurveColor", XVariant(GetColorDictionary().GetColor(colourName)));
        view->Invalidate();
    }
}

void FreqResponseWindow::ApplyRange()
{
    // The toggle at 1 selects the narrow range, and at 0 the wide range.
    const double range = rangeToggle.GetValue() != 0 ? kNarrowRange : kWideRange;
    for (XEQView* view : views)
        if (view != nullptr)
            view->SetDisplayRange(range);
}

void FreqResponseWindow::InvalidateAllViews()
{
    for (XEQView* view : views)
        if (view != nullptr)
            view->InvalidateAllBands();
}

void FreqResponseWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // A key equal to kConfigKey recolours the curves. A key from 0 to 5 is an output whose source
    // changed, and the new source value rebinds that output's strip.
    if (param != nullptr && XMsgCode::IsValueChange(code))
    {
        if (key == kConfigKey)
            UpdateCurveColours();
        else if (key >= 0 && key < UnitShape::kOutputCount)
            RebindInputBands(key, static_cast<int32_t>(param->GetValue()));
    }
    // The base window gets every notification after the window's own handling.
    SubWindow::ParamChanged(code, param, key);
}
