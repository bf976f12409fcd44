/*
 * Draws the summed response of up to kMaxBands filter bands, with optional analyzers, shading and
 * draggable balls, and turns ball drags into changes of each band's gain, frequency or q
 * parameter. Band parameters are bound either from a base path or from description items, and each
 * is watched with key band + 1, so that ParamChanged marks only that band's row dirty in curves.
 * The refresh timer, Show and MouseMoved call RefreshIfChanged, which recomputes the dirty rows
 * through UpdateCurves and repaints only when the summed row, the balls, the enable state or the
 * analyzers changed. Draw records the enable state in enabledCached and clears repaintRequested
 * and analyzerRefresh, the flags that RefreshIfChanged reads.
 */
#include "widgets/XEQView.h"

#include "core/ModifierKeyState.h"
#include "core/ParamRegistry.h"
#include "core/Timecode.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ParamPaths.h"
#include "gui/DescriptionItems.h"
#include "gui/GuiHelpers.h"
#include "gui/IControlEditHold.h"
#include "gui/XCanvas.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr XRGB kShadingColor1(80, 240, 120, 80);
constexpr XRGB kShadingColor2(220, 240, 220, 80);
constexpr XRGB kShadingColor3(180, 80, 220, 80);
constexpr XRGB kShadingColor4(110, 110, 250, 80);
constexpr XRGB kShadingColor5(80, 130, 250, 80);
constexpr XRGB kShadingColor6(40, 160, 120, 80);
constexpr XRGB kBallColor(255, 0, 0, 255);
constexpr XRGB kCurveColor(0, 0, 255, 255);
constexpr XRGB kGreyLineColor(80, 82, 83, 255);
constexpr XRGB kDraggedCurveColor(255, 255, 255, 255);
constexpr XRGB kDefaultAnalyzerColour(120, 200, 120, 255);
// Used until ReadAttributes sets ballradius, or sets half the ball image's height when a ball
// image is loaded.
constexpr uint32_t kDefaultBallRadius = 7;
constexpr uint32_t kDefaultLineWidth = 1;
/** The unshaded ball is drawn at this brightness under the coloured one. */
constexpr double kBallShadowPercent = 80.0;
/** Band numbers are drawn this much smaller than the ball's inner rectangle. */
constexpr int32_t kBandNumberShrink = 3;
// Crossover pairs at this index or above are shaded with the first colour.
constexpr int kShadingColours = 6;
constexpr const char* kBandNumberFont = "arial";
/** Added before a fraction is truncated to steps or pixels, so that a value that lies on a step or pixel
    but came out a rounding error below it is not taken one step or pixel lower. */
constexpr double kTruncationGuard = 1e-9;
/** The frequency axis spans 20 Hz .. 20 kHz, three decades. */
const double kAxisOctaves = std::log2(1000.0);

} // namespace

// Properties -----------------------------------------------------------------------------------------

XClassPropertyTable* XEQView::GetClassPropertyTable()
{
    // Created on the first call and kept for the rest of the program, with XView's table passed as
    // its parent; every property registration below goes into it.
    static XClassPropertyTable* const table =
        new XClassPropertyTable("XEQView", XView::GetClassPropertyTable());
    return table;
}

// Defines each property's constructor and GetInfo. The function-local static in GetInfo registers
// the property's type name, name and default in the class table once, on the first call, and the
// constructor makes that call, so the registration happens when the first view is constructed.
#define KRX_EQ_PROPERTY_DEFINITION(Name, Type, TypeName, Default)                                            \
    XEQView::_prop_##Name::_prop_##Name(XEQView* owner) : PropertyTyped<Type>(owner, Default)                \
    {                                                                                                        \
        GetInfo();                                                                                           \
    }                                                                                                        \
    const XPropertyInfo& XEQView::_prop_##Name::GetInfo() const                                              \
    {                                                                                                        \
        static const XPropertyInfo& info =                                                                   \
            GetClassPropertyTable()->AddProperty(TypeName, #Name, XVariant(Type(Default)));                  \
        return info;                                                                                         \
    }

// Seventeen properties. Both ball colours default to kBallColor, both radii default to
// kDefaultBallRadius, and the curve shade and centre line colours both default to kGreyLineColor.
KRX_EQ_PROPERTY_DEFINITION(DrawCurveShading, bool, "bool", false)
KRX_EQ_PROPERTY_DEFINITION(CrossOverMode, bool, "bool", false)
KRX_EQ_PROPERTY_DEFINITION(ShadingColor1, XRGB, "XRGB", kShadingColor1)
KRX_EQ_PROPERTY_DEFINITION(ShadingColor2, XRGB, "XRGB", kShadingColor2)
KRX_EQ_PROPERTY_DEFINITION(ShadingColor3, XRGB, "XRGB", kShadingColor3)
KRX_EQ_PROPERTY_DEFINITION(ShadingColor4, XRGB, "XRGB", kShadingColor4)
KRX_EQ_PROPERTY_DEFINITION(ShadingColor5, XRGB, "XRGB", kShadingColor5)
KRX_EQ_PROPERTY_DEFINITION(ShadingColor6, XRGB, "XRGB", kShadingColor6)
KRX_EQ_PROPERTY_DEFINITION(BallColor, XRGB, "XRGB", kBallColor)
KRX_EQ_PROPERTY_DEFINITION(FocusBallColor, XRGB, "XRGB", kBallColor)
KRX_EQ_PROPERTY_DEFINITION(BallRadius, uint32_t, "uint32", kDefaultBallRadius)
KRX_EQ_PROPERTY_DEFINITION(ActiveBallRadius, uint32_t, "uint32", kDefaultBallRadius)
KRX_EQ_PROPERTY_DEFINITION(EQCurveColor, XRGB, "XRGB", kCurveColor)
KRX_EQ_PROPERTY_DEFINITION(EQCurveShadeColor, XRGB, "XRGB", kGreyLineColor)
KRX_EQ_PROPERTY_DEFINITION(CenterLineColor, XRGB, "XRGB", kGreyLineColor)
KRX_EQ_PROPERTY_DEFINITION(DraggedCurveColor, XRGB, "XRGB", kDraggedCurveColor)
KRX_EQ_PROPERTY_DEFINITION(LineWidth, uint32_t, "uint32", kDefaultLineWidth)
#undef KRX_EQ_PROPERTY_DEFINITION

// Construction ---------------------------------------------------------------------------------------

XEQView::XEQView()
    : drawCurveShading(this), crossOverMode(this), shadingColor1(this), shadingColor2(this),
      shadingColor3(this), shadingColor4(this), shadingColor5(this), shadingColor6(this), ballColor(this),
      focusBallColor(this), ballRadius(this), activeBallRadius(this), curveColor(this), curveShadeColor(this),
      centerLineColor(this), draggedCurveColor(this), lineWidth(this)
{
    // Marks every band dirty, so the first UpdateCurves computes every row.
    Initialise();
}

XEQView::XEQView(const XRect& frame) : XEQView()
{
    // The frame is set only after the delegated constructor has built every property and marked
    // the bands dirty.
    SetFrame(frame);
}

void XEQView::Initialise()
{
    curves.InvalidateAllBands();
}

XEQView::~XEQView()
{
    // No notification may reach the half-destroyed view; every watch goes at once.
    XParam::ForgetWatcher(this);
    // A view destroyed during a drag shows the pointer again, since MouseDown hid it when the drag
    // began.
    if (focusBand >= 0 && dragging)
        ShowMousePointer();
}

// Binding --------------------------------------------------------------------------------------------

void XEQView::SetBandOnMode(int mode)
{
    // Mode 0 treats an on parameter value of 1 as on, and mode 1 inverts that. Any other mode is
    // recorded, but onValue and offValue keep their previous values. IsBandOn and the drawing code
    // compare only against offValue.
    bandOnMode = mode;
    if (mode == 0)
    {
        onValue = 1.0;
        offValue = 0.0;
    }
    else if (mode == 1)
    {
        onValue = 0.0;
        offValue = 1.0;
    }
}

int XEQView::SetNumBands(int count)
{
    // A negative count gives 0 bands and a count above kMaxBands gives kMaxBands; the stored count
    // is returned.
    bandCount = std::clamp(count, 0, kMaxBands);
    return bandCount;
}

void XEQView::WatchParam(XParam* param, int32_t key)
{
    // The key given here comes back as ParamChanged's key argument: 0 for view-wide parameters and
    // band + 1 for a band's parameters.
    if (param != nullptr)
        param->AddWatcher(this, key, true);
}

void XEQView::UnwatchParam(XParam* param)
{
    if (param != nullptr)
        param->RemoveWatcher(this);
}

void XEQView::BindBandParam(int kind, XParam* param, int band)
{
    // An out-of-range band is ignored. An out-of-range kind stores nothing, but the parameter is
    // still watched with the band's key and the band is still marked dirty.
    if (band < 0 || band >= kMaxBands)
        return;
    if (kind >= 0 && kind < kBandParamKinds)
    {
        XParam*& slot = bandParams[static_cast<size_t>(kind)][static_cast<size_t>(band)];
        // The parameter previously in the slot stops notifying the view before it is replaced.
        UnwatchParam(slot);
        slot = param;
    }
    WatchParam(param, band + 1);
    curves.InvalidateBand(band);
}

XParam* XEQView::GetBandParam(int kind, int band) const
{
    // Returns null for an out-of-range kind or band, so callers can treat it like an unbound
    // parameter.
    if (kind < 0 || kind >= kBandParamKinds || band < 0 || band >= kMaxBands)
        return nullptr;
    return bandParams[static_cast<size_t>(kind)][static_cast<size_t>(band)];
}

void XEQView::BindEnableParam(XParam* param)
{
    // Key 0 is used because ParamChanged recognises the enable and offset parameters by pointer
    // before it looks at the key.
    UnwatchParam(enableParam);
    enableParam = param;
    WatchParam(param, 0);
}

void XEQView::BindOffsetParam(XParam* param)
{
    UnwatchParam(offsetParam);
    offsetParam = param;
    WatchParam(param, 0);
}

void XEQView::UnwatchAll()
{
    // Drops every watch the view holds. The base class's pot, disable and show parameters are then
    // watched again so that XControl keeps receiving them; XControl::GetPot is named explicitly
    // because this class's GetPot returns the enable parameter in the small view.
    XParam::ForgetWatcher(this);
    // The control's own parameters stay watched.
    if (XParam* own = XControl::GetPot())
        own->AddWatcher(this, 0, false);
    if (XParam* disabling = GetDisableParam())
        disabling->AddWatcher(this, 0, false);
    if (XParam* show = GetShowParam())
        show->AddWatcher(this, 0, false);
}

void XEQView::ForgetParam(XParam* param)
{
    // Clears every reference to a destroyed parameter: analyzer sources, the enable and offset
    // slots, and every band slot. A band whose on slot held the enable parameter loses it here as
    // well.
    for (Analyzer& analyzer : analyzers)
        if (analyzer.source->GetParam() == param)
            analyzer.source->SetParam(nullptr);
    if (param == enableParam)
        enableParam = nullptr;
    if (param == offsetParam)
        offsetParam = nullptr;
    for (ParamTable& table : bandParams)
        std::replace(table.begin(), table.end(), param, static_cast<XParam*>(nullptr));
}

// Analyzers ------------------------------------------------------------------------------------------

void XEQView::AddAnalyzer(std::unique_ptr<XAnalyzer> analyzer, const XRGB* colour)
{
    // A null analyzer is ignored. Its parameter is watched with key 0 so that its changes reach
    // the analyzer branch of ParamChanged.
    if (analyzer == nullptr)
        return;
    WatchParam(analyzer->GetParam(), 0);
    analyzers.push_back(Analyzer{std::move(analyzer), colour != nullptr ? *colour : kDefaultAnalyzerColour});
    // Forces the next RefreshIfChanged to repaint, so the new analyzer appears.
    analyzerRefresh = true;
}

void XEQView::DrawAnalyzers(XCanvas& canvas, const XRect& inner)
{
    // The buffers are reused for every analyzer in one pass.
    std::vector<float> bars;
    std::vector<int32_t> trace;
    for (const Analyzer& analyzer : analyzers)
    {
        canvas.SetForeColor(analyzer.colour);
        // The bars and centred modes ask each source for analyzerBarCount values. The trace mode
        // resamples the source to one value per inner column, scaled to the inner height, at the
        // current sample rate.
        if (analyzerDrawMode == kAnalyzerBars || analyzerDrawMode == kAnalyzerCentred)
        {
            analyzer.source->GetBarValues(analyzerBarCount, bars);
            DrawAnalyzerBars(canvas, bars, inner, analyzerDrawMode == kAnalyzerCentred);
        }
        else
        {
            analyzer.source->ResampleToColumns(trace, inner.Width(), inner.Height(),
                                               Timecode::GetSampleRate());
            DrawAnalyzerTrace(canvas, trace, inner);
        }
    }
}

void XEQView::DrawAnalyzerBars(XCanvas& canvas, const std::vector<float>& values, const XRect& rect,
                               bool centred)
{
    // An empty value list draws nothing. Normally each bar gets a one-pixel gap: 100 px and 10
    // bars give (100 - 10) / 10 = 9 px bars on a 10 px pitch. When that comes out below 1, the gap
    // is dropped: 50 px and 30 bars give (50 - 30) / 30 = 0, so the gap becomes 0 and the bar
    // width becomes 50 / 30 = 1.
    const auto count = static_cast<int32_t>(values.size());
    if (count == 0)
        return;
    int32_t gap = 1;
    int32_t barWidth = (rect.Width() - count) / count;
    if (barWidth < 1)
    {
        gap = 0;
        barWidth = rect.Width() / count;
    }
    const double halfHeight = 0.5 * rect.Height();
    const int32_t middle = rect.top + rect.Height() / 2;
    int32_t x = rect.left;
    for (float raw : values)
    {
        // Values are held to 0..1, so no bar leaves the rectangle.
        const double value = std::clamp(static_cast<double>(raw), 0.0, 1.0);
        if (centred)
        {
            // A centred bar spreads equally above and below the middle line and rounds up. With a
            // height of 100 and a value of 0.25, reach is ceil(12.5) = 13, so the bar is 26 px
            // tall.
            const auto reach = static_cast<int32_t>(std::ceil(halfHeight * value));
            canvas.FillRect(XRect(x, middle - reach, x + barWidth, middle + reach));
        }
        else
        {
            // A bottom-aligned bar truncates: with a height of 100 and a value of 0.25, it is 25
            // px tall.
            const auto reach = static_cast<int32_t>(rect.Height() * value);
            canvas.FillRect(XRect(x, rect.bottom - reach, x + barWidth, rect.bottom));
        }
        x += barWidth + gap;
    }
}

void XEQView::DrawAnalyzerTrace(XCanvas& canvas, const std::vector<int32_t>& values, const XRect& rect)
{
    if (values.empty())
        return;
    // Values are held below height - 2 and measured up from the bottom row. A value of 0 or less
    // draws nothing and keeps previousY, so the next segment starts at the last height that was
    // drawn.
    const int32_t top = rect.Height() - 2;
    int32_t previousY = rect.bottom - std::min(top, values.front()) - 1;
    for (size_t i = 0; i < values.size(); ++i)
    {
        const int32_t value = std::min(top, values[i]);
        if (value <= 0)
            continue;
        const int32_t y = rect.bottom - value - 1;
        const auto x = rect.left + static_cast<int32_t>(i);
        // Each drawn value adds a one-column segment from the previous height to this one, one
        // pixel right of rect.left + i.
        canvas.DrawLine(x + 1, previousY, x + 2, y, 1, 1);
        previousY = y;
    }
}

// Curves ---------------------------------------------------------------------------------------------

namespace
{
/** Stores a look property and repaints the view when it changed. */
template <typename Property, typename Value>
void SetLook(XEQView& view, Property& property, const Value& value)
{
    // An unchanged value returns early, so no repaint is requested.
    if (property.Get() == value)
        return;
    property.Set(value);
    view.Invalidate();
}
} // namespace

void XEQView::SetBallColor(const XRGB& colour)
{
    SetLook(*this, ballColor, colour);
}

void XEQView::SetFocusBallColor(const XRGB& colour)
{
    SetLook(*this, focusBallColor, colour);
}

void XEQView::SetBallRadius(uint32_t radius)
{
    SetLook(*this, ballRadius, radius);
}

void XEQView::SetCurveColor(const XRGB& colour)
{
    SetLook(*this, curveColor, colour);
}

void XEQView::SetDraggedCurveColor(const XRGB& colour)
{
    SetLook(*this, draggedCurveColor, colour);
}

void XEQView::SetCenterLineColor(const XRGB& colour)
{
    SetLook(*this, centerLineColor, colour);
}

void XEQView::SetLineWidth(uint32_t width)
{
    SetLook(*this, lineWidth, width);
}

void XEQView::SetCenterLine(bool on)
{
    // Skips the repaint when the state is unchanged.
    if (centerLine == on)
        return;
    centerLine = on;
    Invalidate();
}

void XEQView::InvalidateBand(int band)
{
    // Bands at or above the current band count are ignored.
    if (band >= 0 && band < bandCount)
        curves.InvalidateBand(band);
}

void XEQView::InvalidateAllBands()
{
    curves.InvalidateAllBands();
}

bool XEQView::AnyBandDirty() const
{
    // Only the bands below bandCount are checked; rows beyond it are never summed.
    for (int band = 0; band < bandCount; ++band)
        if (curves.IsBandDirty(band))
            return true;
    return false;
}

void XEQView::SetDisplayRange(double range)
{
    // An unchanged range returns before validation. A range outside the limits, or one that is not
    // a number (both comparisons are then false), becomes the default: 0 gives
    // kDefaultDisplayRange.
    if (range == displayRange)
        return;
    if (!(range >= kMinDisplayRange && range <= kMaxDisplayRange))
        range = kDefaultDisplayRange;
    displayRange = range;
    // A band that is flat at 0 dB (a peaking band without gain) looks the same at any range.
    static constexpr int kPeakingType = 2;
    // Only bands whose row can change are marked dirty: a band with a bound type other than
    // peaking, or with a bound non-zero gain. A band with neither parameter bound is left as it
    // is.
    for (int band = 0; band < bandCount; ++band)
    {
        const XParam* type = GetBandParam(kBandType, band);
        const XParam* gain = GetBandParam(kBandGain, band);
        if ((type != nullptr && XEQFilterMath::FilterTypeFromValue(type->GetValue()) != kPeakingType) ||
            (gain != nullptr && gain->GetValue() != 0.0))
            curves.InvalidateBand(band);
    }
    // Repaints only when at least one row was recomputed.
    if (UpdateCurves())
        Invalidate();
}

bool XEQView::ReadBandSettings(int band, XEQBandSettings& settings) const
{
    const XParam* gain = GetBandParam(kBandGain, band);
    const XParam* frequency = GetBandParam(kBandFrequency, band);
    const XParam* q = GetBandParam(kBandQ, band);
    const XParam* type = GetBandParam(kBandType, band);
    // All four parameters are needed. Without them the band is reported as unbound, and
    // UpdateCurves passes null settings for it.
    if (gain == nullptr || frequency == nullptr || q == nullptr || type == nullptr)
        return false;
    // The type goes through FilterTypeFromValue, so a fractional or out-of-range value still gives
    // a valid int; the other values are narrowed to float.
    settings.type = XEQFilterMath::FilterTypeFromValue(type->GetValue());
    settings.gain = static_cast<float>(gain->GetValue());
    settings.frequency = static_cast<float>(frequency->GetValue());
    settings.q = static_cast<float>(q->GetValue());
    return true;
}

XEQRowGeometry XEQView::RowGeometry() const
{
    const XRect inner = GetInnerRect();
    XEQRowGeometry geometry;
    geometry.width = inner.Width();
    geometry.height = inner.Height();
    geometry.displayRange = displayRange;
    // The upper frequency is 20 kHz when band 0 has a frequency parameter, else half this sample
    // rate.
    geometry.sampleRate = Timecode::GetSampleRate();
    geometry.upperFrequency =
        XEQFilterMath::UpperFrequency(GetBandParam(kBandFrequency, 0) != nullptr, geometry.sampleRate);
    return geometry;
}

bool XEQView::UpdateCurves()
{
    // The geometry is read once, so every recomputed row in this pass uses the same size, range
    // and axis.
    const XEQRowGeometry geometry = RowGeometry();
    int recomputed = 0;
    for (int band = 0; band < bandCount; ++band)
    {
        if (!curves.IsBandDirty(band))
            continue;
        XEQBandSettings settings;
        const bool bound = ReadBandSettings(band, settings);
        curves.ComputeBandCurve(band, bound ? &settings : nullptr, geometry);
        ++recomputed;
    }
    // Returns false when no band was dirty, leaving the summed row as it was.
    if (recomputed == 0)
        return false;
    // computedRows counts every row recomputation since construction.
    computedRows += recomputed;
    // The sum is given the number of rows just recomputed, the band count, the clamped width, and
    // a callback that reports whether each band is on.
    curves.SumBandCurves(recomputed, bandCount, XEQFilterMath::ClampedWidth(geometry.width),
                         [this](int band) { return IsBandOn(band); });
    return true;
}

void XEQView::RefreshIfChanged()
{
    const bool enabled = IsEQEnabled();
    // Returns early when nothing can have changed. enabledCached is updated only in Draw, so a
    // change of enable state keeps passing this test until the view is drawn.
    if (!repaintRequested && !AnyBandDirty() && enabled == enabledCached && !analyzerRefresh)
        return;
    // The summed row is taken before the update and compared afterwards. A parameter change that
    // leaves every pixel offset the same therefore does not repaint unless another condition
    // holds.
    const XEQBandCurves::Row before = curves.GetSummedRow();
    UpdateCurves();
    if (repaintRequested || analyzerRefresh || enabled != enabledCached || before != curves.GetSummedRow() ||
        BallsMoved())
        Invalidate();
}

bool XEQView::BallsMoved() const
{
    // Balls are drawn only in the large view. drawnBalls holds the rectangles from the last
    // DrawBalls, so a different count, or a different rectangle for any band, needs a repaint even
    // when the summed curve is unchanged.
    if (!IsLargeView())
        return false;
    if (drawnBalls.size() != static_cast<size_t>(bandCount))
        return true;
    for (int band = 0; band < bandCount; ++band)
        if (BallRect(band) != drawnBalls[static_cast<size_t>(band)])
            return true;
    return false;
}

// State ----------------------------------------------------------------------------------------------

bool XEQView::IsEQEnabled() const
{
    // With no enable parameter the EQ always counts as enabled.
    if (enableParam == nullptr)
        return true;
    const double value = enableParam->GetValue();
    // With polarity 1, any positive value means enabled; with any other polarity, only a value of
    // exactly 0 does.
    return enablePolarity == 1 ? value > 0.0 : value == 0.0;
}

bool XEQView::IsBandOn(int band) const
{
    const XParam* on = GetBandParam(kBandOn, band);
    // A bound on parameter counts as on for any value other than offValue.
    if (on != nullptr && on->GetValue() != offValue)
        return true;
    // The fallback covers a single band whose on slot equals the enable parameter: it counts as on
    // even when that parameter holds offValue. When both the slot and the enable parameter are
    // null, the single band also counts as on.
    return bandCount == 1 && on == enableParam;
}

XRect XEQView::GetInnerRect() const
{
    // The inner rectangle is the view's local bounds shrunk by kInnerMargin on every side.
    return XRect(kInnerMargin, kInnerMargin, getWidth() - kInnerMargin, getHeight() - kInnerMargin);
}

double XEQView::FrequencyToX(double frequency) const
{
    const XRect inner = GetInnerRect();
    // The axis is logarithmic, with 20 Hz at inner.left and 20 kHz at inner.right (about 9.97
    // octaves). On a 500 px axis, 1 kHz lies at log2(50) = 5.64 octaves, giving 5.64 / 9.97 * 500
    // = 283 px from the left.
    return inner.left + std::log2(frequency / XEQFilterMath::kLowestFrequency) * inner.Width() / kAxisOctaves;
}

int32_t XEQView::FrequencyAxisEnd(int band) const
{
    const XRect inner = GetInnerRect();
    const XParam* frequency = GetBandParam(kBandFrequency, band);
    // Without a frequency parameter the axis ends at 20 kHz, so that a drag never divides by zero.
    const double top = frequency != nullptr ? frequency->GetMax() : XEQFilterMath::kHighestFrequency;
    // A maximum that is not positive, not a number or infinite puts the end at inner.left. That
    // gives a span of 0, which BallRect handles and DragStep skips.
    if (!(top > 0.0) || !std::isfinite(top))
        return inner.left;
    return static_cast<int32_t>(std::lround(FrequencyToX(top)));
}

XRect XEQView::BallRect(int band) const
{
    // Out-of-range bands get an empty rectangle, which DrawBall skips and BallsMoved compares like
    // any other.
    if (band < 0 || band >= bandCount)
        return XRect();
    const XRect inner = GetInnerRect();
    const int32_t axisSpan = std::abs(FrequencyAxisEnd(band) - inner.left);

    double vertical = 0.5;
    if (const XParam* gain = GetBandParam(kBandGain, band))
    {
        // A decibel gain is scaled by its maximum against the display range. With a maximum of 12
        // dB, a range of 20 and a normalised value of 1.0, vertical = 0.5 - 0.6 * 0.5 = 0.2. Other
        // gain units place the minimum at the bottom and the maximum at the top.
        if (gain->GetType() == kDecibelUnitCode)
            vertical = 0.5 - (gain->GetMax() / displayRange) * (gain->GetNormalised() - 0.5);
        else
            vertical = 1.0 - gain->GetNormalised();
    }
    const XParam* frequency = GetBandParam(kBandFrequency, band);
    // A band with no frequency parameter sits at the left end of the axis; with no gain parameter,
    // it sits on the centre line.
    const double horizontal = frequency != nullptr ? frequency->GetNormalised() : 0.0;

    // The guard keeps a position that lies exactly on a pixel from truncating one pixel short. The
    // ball is drawn one pixel right of the raw position.
    const int32_t x = inner.left + static_cast<int32_t>(horizontal * axisSpan + kTruncationGuard) + 1;
    const int32_t y = inner.top + static_cast<int32_t>(vertical * inner.Height() + kTruncationGuard);
    // With a ball image, the rectangle is the image's size, centred on the position by integer
    // halves. Without one, it is a square of side 2 * ballRadius.
    if (ballImage != nullptr)
    {
        const int32_t left = x - ballImage->GetWidth() / 2;
        const int32_t top = y - ballImage->GetHeight() / 2;
        return XRect(left, top, left + ballImage->GetWidth(), top + ballImage->GetHeight());
    }
    const auto radius = static_cast<int32_t>(ballRadius.Get());
    return XRect(x - radius, y - radius, x + radius, y + radius);
}

int XEQView::HitTestBand(const XPoint& point) const
{
    if (!IsVisible())
        return 0;
    if (bandCount == 0)
        return -1;
    // The small view has no balls: it is split into bandCount equal vertical strips. At a width of
    // 100 with 3 bands, x = 70 lies in strip 66.7..100, so the result is band 2.
    if (!IsLargeView())
    {
        if (point.y < 0 || point.y >= getHeight())
            return -1;
        const double strip = static_cast<double>(getWidth()) / bandCount;
        for (int band = bandCount - 1; band >= 0; --band)
            if (point.x >= band * strip && point.x < (band + 1) * strip)
                return band;
        return -1;
    }
    const int selected = GetSelectedBand();
    // The highlighted band is tested first because DrawBalls draws it on top. The remaining bands
    // are tested from the last down, matching the draw order in which later balls cover earlier
    // ones.
    if (highlightSelectedBand && selected >= 0 && BallRect(selected).Grow(kHitMargin).Contains(point))
        return selected;
    for (int band = bandCount - 1; band >= 0; --band)
        if (BallRect(band).Grow(kHitMargin).Contains(point))
            return band;
    return -1;
}

// Attributes and style -------------------------------------------------------------------------------

void XEQView::ReadAttributes(XMessage& block)
{
    // The base attributes are read first. The background images are replaced only when the block
    // names an image, and the second image falls back to the first.
    XControl::ReadAttributes(block);
    XResourceManager& resources = GetResourceManager();

    const bool hasFirst = block.FindItem("imagename") != nullptr || block.FindItem("imageDesc") != nullptr;
    if (hasFirst)
    {
        backgroundImage1 = resources.GetImageFromAttributes(block, 0);
        backgroundImage2 = resources.GetImageFromAttributes(block, 1);
        if (backgroundImage2 == nullptr)
            backgroundImage2 = backgroundImage1;
    }

    int32_t number = 0;
    // A description may name more bands than the view holds: the count is limited like SetNumBands's.
    if (block.FindInt32("numbands", number) == 0)
        bandCount = std::clamp<int>(number, 0, kMaxBands);
    // A negative radius is ignored.
    if (block.FindInt32("ballradius", number) == 0 && number >= 0)
        ballRadius.Set(static_cast<uint32_t>(number));

    const char* text = nullptr;
    // A ball image sets the radius to half its height, overriding ballradius. The off image
    // defaults to the same image unless offballimage names one that loads.
    if (block.FindString("ballimage", text) == 0 && text != nullptr && text[0] != '\0')
    {
        ballImage = resources.GetImage(XString(text));
        if (ballImage != nullptr)
        {
            ballRadius.Set(static_cast<uint32_t>(ballImage->GetHeight() / 2));
            offBallImage = ballImage;
            if (block.FindString("offballimage", text) == 0 && text != nullptr && text[0] != '\0')
                if (XImage* off = resources.GetImage(XString(text)))
                    offBallImage = off;
        }
    }

    DescriptionItems::FindFlag(block, "clickEnables", clickEnables);
    DescriptionItems::FindFlag(block, "clickEnablesBands", clickEnablesBands);
    DescriptionItems::FindFlag(block, "solidCurve", solidCurve);
    DescriptionItems::FindFlag(block, "drawCurveWhileDragging", drawCurveWhileDragging);
    if (block.FindInt32("numAnalyzerBars", number) == 0)
        analyzerBarCount = number;
    if (block.FindString("analyzerDrawMode", text) == 0 && text != nullptr)
    {
        const XString mode(text);
        // The mode names are compared case-insensitively. Any name other than center or bars
        // selects the trace.
        analyzerDrawMode = mode.EqualsNoCase("center") ? kAnalyzerCentred
                           : mode.EqualsNoCase("bars") ? kAnalyzerBars
                                                       : kAnalyzerTrace;
    }

    // Binding runs last, after numbands has set bandCount.
    BindParamsFromAttributes(block);
}

void XEQView::BindParamsFromAttributes(XMessage& block)
{
    // Every previous watch and binding is dropped first, so parameters from an earlier description
    // no longer notify the view.
    UnwatchAll();
    enableParam = nullptr;
    offsetParam = nullptr;
    for (ParamTable& table : bandParams)
        table.fill(nullptr);

    const char* basePath = nullptr;
    const bool byPath = block.FindString("basepath", basePath) == 0 && basePath != nullptr;
    // With basepath, parameters are looked up by path under it, using band numbers that start at
    // 1. Otherwise they come from the description's items, indexed by band.
    if (byPath)
        enableParam = FindParam("%s\\eqenable", basePath);
    else
        enableParam = DescriptionItems::FindParamItem(block, "enable", 0);

    for (int band = 0; band < kMaxBands; ++band)
    {
        const int number = band + 1;
        XParam* found[kBandParamKinds] = {};
        if (byPath)
        {
            found[kBandGain] = FindParam("%s\\eqband%dgain", basePath, number);
            found[kBandFrequency] = FindParam("%s\\eqband%dfreq", basePath, number);
            found[kBandQ] = FindParam("%s\\eqband%dq", basePath, number);
            found[kBandType] = FindParam("%s\\eqband%dtype", basePath, number);
            found[kBandOn] = FindParam("%s\\eqband%don", basePath, number);
        }
        else
        {
            found[kBandGain] = DescriptionItems::FindParamItem(block, "gain", band);
            found[kBandFrequency] = DescriptionItems::FindParamItem(block, "freq", band);
            found[kBandQ] = DescriptionItems::FindParamItem(block, "q", band);
            found[kBandType] = DescriptionItems::FindParamItem(block, "type", band);
            found[kBandOn] = DescriptionItems::FindParamItem(block, "bandon", band);
        }
        // A band with no on parameter of its own uses the enable parameter, so it switches on and
        // off with the EQ; ParamChanged marks such bands dirty when the enable parameter changes.
        if (found[kBandOn] == nullptr)
            found[kBandOn] = enableParam;
        for (int kind = 0; kind < kBandParamKinds; ++kind)
            bandParams[static_cast<size_t>(kind)][static_cast<size_t>(band)] = found[kind];
    }

    WatchParam(enableParam, 0);
    // Band parameters are watched with key band + 1. The enable parameter is skipped here so that
    // it keeps key 0 and ParamChanged routes it to the enable branch.
    for (int band = 0; band < kMaxBands; ++band)
        for (const ParamTable& table : bandParams)
            if (XParam* param = table[static_cast<size_t>(band)]; param != nullptr && param != enableParam)
                WatchParam(param, band + 1);
    curves.InvalidateAllBands();
}

void XEQView::ApplyStyle()
{
    XControl::ApplyStyle();
    // With a background image, the frame takes the image's size and keeps its top-left corner.
    if (backgroundImage1 != nullptr)
    {
        const XRect frame = GetFrame();
        SetFrameXYWH(frame.left, frame.top, backgroundImage1->GetWidth(), backgroundImage1->GetHeight());
    }
    // Draw then always has an image for the disabled state when a first image exists.
    if (backgroundImage2 == nullptr)
        backgroundImage2 = backgroundImage1;
}

void XEQView::Show()
{
    // The rows are brought up to date before the view is shown. The timer then calls
    // RefreshIfChanged with period kRefreshPeriodMs until Hide stops it.
    RefreshIfChanged();
    XControl::Show();
    StartTimer(kRefreshTimerId, kRefreshPeriodMs, false);
}

void XEQView::Hide()
{
    StopTimer(kRefreshTimerId);
    XControl::Hide();
}

void XEQView::SizeChanged(int32_t dw, int32_t dh)
{
    // Every row depends on the inner width and height, so every band is recomputed.
    XControl::SizeChanged(dw, dh);
    // Every row depends on the inner width and height.
    curves.InvalidateAllBands();
}

void XEQView::HandleTimer(int32_t timerId)
{
    if (timerId == kRefreshTimerId)
    {
        // Analyzer data changes without any parameter notification, so every tick repaints while
        // analyzers exist.
        if (!analyzers.empty())
            analyzerRefresh = true;
        RefreshIfChanged();
    }
    else
        XControl::HandleTimer(timerId);
}

XParam* XEQView::GetPot() const
{
    // The large view has no pot, so the up and down keys change nothing there; the small view
    // steps the enable parameter.
    return IsLargeView() ? nullptr : enableParam;
}

// Parameters -----------------------------------------------------------------------------------------

void XEQView::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    // The base class's parameters go to XControl first. Only their destruction continues, so that
    // every reference to them is cleared.
    if (param == XControl::GetPot() || param == GetDisableParam() || param == GetShowParam())
    {
        XControl::ParamChanged(code, param, key);
        if (static_cast<uint32_t>(code) != XMsgCode::kParamDestroyed)
            return;
    }
    if (static_cast<uint32_t>(code) == XMsgCode::kParamDestroyed)
    {
        // A destroyed parameter is forgotten, every row is recomputed without it, and the next
        // refresh repaints.
        ForgetParam(param);
        curves.InvalidateAllBands();
        repaintRequested = true;
        return;
    }
    if (param == enableParam)
    {
        // Bands without an on parameter of their own switch with the enable parameter.
        for (int band = 0; band < bandCount; ++band)
            if (GetBandParam(kBandOn, band) == enableParam)
                curves.InvalidateBand(band);
        // Repaints at once only when the enable state differs from the one last drawn.
        if (IsVisible() && IsEQEnabled() != enabledCached)
            Invalidate();
        return;
    }
    if (param == offsetParam)
    {
        // The offset moves the curve only at draw time, so no row is recomputed.
        if (IsVisible())
            repaintRequested = true;
        return;
    }
    for (const Analyzer& analyzer : analyzers)
    {
        // The curves do not depend on an analyzer: only the picture changes.
        if (analyzer.source->GetParam() == param)
        {
            analyzerRefresh = true;
            return;
        }
    }
    // Keys 1..bandCount identify a band. Any other key, such as 0 or a band beyond the count,
    // marks every band dirty.
    if (key >= 1 && key <= bandCount)
        curves.InvalidateBand(key - 1);
    else
        curves.InvalidateAllBands();
}

// Mouse and keys -------------------------------------------------------------------------------------

bool XEQView::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    // Any modifier leaves the key to others.
    if (modifiers != 0)
        return false;
    // Up and down are consumed whenever the view is enabled, even with no pot. The step count is
    // the drag scale truncated.
    if (IsEnabled() && (keyCode == kKeyUp || keyCode == kKeyDown))
    {
        if (XParam* param = GetPot())
        {
            const auto steps = static_cast<int32_t>(GetDragScale());
            param->StepBy(keyCode == kKeyUp ? steps : -steps, true);
        }
        return true;
    }
    return XControl::HandleKeyPress(keyCode, modifiers);
}

bool XEQView::MouseDown(const XPoint& point, int32_t button)
{
    // A disabled view leaves the click to the base class, and a click with any button other than
    // the left one opens the context menu.
    if (!IsEnabled())
        return XControl::MouseDown(point, button);
    if (button != kButtonLeft)
        return ContextClick(point);

    focusBand = HitTestBand(point);
    // With clickEnablesBands, clicking a band that is off switches it on, unless a control edit
    // holds its parameter.
    if (clickEnablesBands && focusBand >= 0)
    {
        XParam* on = GetBandParam(kBandOn, focusBand);
        if (on != nullptr && on->GetValue() == offValue && !IsControlEditHeld(*on))
            on->ChangeValue(onValue, true);
    }
    // With clickEnables, the click steps the enable parameter by one and starts no drag. The small
    // view becomes the window's current control until MouseUp.
    if (clickEnables)
    {
        if (enableParam != nullptr && !IsControlEditHeld(*enableParam))
            enableParam->StepBy(1, true);
        dragging = false;
        focusBand = -1;
        if (!IsLargeView())
            GetWindow()->SetCurrentControl(this);
    }
    else if (focusBand >= 0)
    {
        // A drag hides the pointer and records where it began; MouseUp or the destructor shows the
        // pointer again.
        HideMousePointer();
        dragging = true;
        lastMousePoint = point;
        FocusChanged(true);
    }
    return true;
}

bool XEQView::MayDragChange(const XParam* param) const
{
    // Returns false when the parameter is null. A drag may change a parameter only while the
    // edit-compare-lock parameter exists and is non-zero, the parameter carries none of
    // kNoDragFlags, and no control edit holds it; with no lock parameter, nothing is changed by
    // dragging.
    if (param == nullptr)
        return false;
    // Looked up each time: the application makes it after the views may exist.
    const XParam* lock = FindParam("%s", ParamPaths::kEditCompareLock);
    return lock != nullptr && lock->GetValue() != 0.0 && (param->GetFlags() & kNoDragFlags) == 0 &&
           !IsControlEditHeld(*param);
}

void XEQView::DragStep(const XPoint& point)
{
    // The point is held to the band's axis horizontally and to the inner rectangle vertically. dx
    // and dy are measured from the last held point.
    const XRect inner = GetInnerRect();
    const int32_t axisEnd = FrequencyAxisEnd(focusBand);
    const int32_t axisSpan = std::abs(axisEnd - inner.left);
    const XPoint clamped(std::clamp(point.x, inner.left, std::max(inner.left, axisEnd)),
                         std::clamp(point.y, inner.top, std::max(inner.top, inner.bottom)));
    const int32_t dx = clamped.x - lastMousePoint.x;
    const int32_t dy = clamped.y - lastMousePoint.y;

    XParam* gain = GetBandParam(kBandGain, focusBand);
    XParam* frequency = GetBandParam(kBandFrequency, focusBand);
    XParam* q = GetBandParam(kBandQ, focusBand);
    if (IsControlKeyDown())
    {
        if (dx != 0 && axisSpan != 0 && MayDragChange(q))
        {
            // With the control key held, q moves by its step count per axis span in proportion to
            // dx. With a count of 100, a span of 500 and dx = 12, that is 100 / 500 * 12 = 2.4,
            // giving 2 steps. lastMousePoint still advances when the result truncates to 0.
            const auto steps = static_cast<int32_t>(static_cast<double>(q->GetCount()) / axisSpan * dx);
            q->StepBy(steps, true);
        }
    }
    else
    {
        if (dy != 0 && inner.Height() != 0 && MayDragChange(gain))
        {
            // Gain is set from the absolute position, inverting BallRect. With a range of 20 and a
            // maximum of 12 dB, a point 20% down from the top gives (20 / 12) * (0.2 - 0.5) + 0.5
            // = 0, which becomes a normalised gain of 1.0.
            double fraction = static_cast<double>(clamped.y - inner.top) / inner.Height();
            if (gain->GetType() == kDecibelUnitCode && gain->GetMax() != 0.0)
                fraction = (displayRange / gain->GetMax()) * (fraction - 0.5) + 0.5;
            // Held to the axis both ways: the top edge of a range wider than the gain's never asks for
            // more than the maximum.
            fraction = std::clamp(fraction, 0.0, 1.0);
            gain->ChangeNormalised(1.0 - fraction + kTruncationGuard, true);
        }
        // Frequency is set from the absolute position along the axis: a point halfway along the
        // span gives a normalised value of 0.5.
        if (dx != 0 && axisSpan != 0 && MayDragChange(frequency))
            frequency->ChangeNormalised(
                static_cast<double>(clamped.x - inner.left) / axisSpan + kTruncationGuard, true);
    }
    // The held point is stored, so the next delta is measured from inside the axis.
    lastMousePoint = clamped;
}

bool XEQView::MouseMoved(const XPoint& point, int32_t button)
{
    // Without a drag in progress, the move goes to XControl. A drag in a view that has since been
    // disabled passes the move to XView, skipping XControl.
    if (!dragging || focusBand < 0)
        return XControl::MouseMoved(point, button);
    if (!IsEnabled())
        return XView::MouseMoved(point, button);
    DragStep(point);
    // The drag refreshes at once instead of waiting for the timer tick.
    RefreshIfChanged();
    return true;
}

bool XEQView::MouseUp(const XPoint& point, int32_t button)
{
    // Repaints to remove the dragged curve after a drag in the large view.
    if (dragging && IsLargeView() && focusBand >= 0)
        Invalidate();
    const bool wasDragging = dragging;
    dragging = false;
    focusBand = -1;
    // The pointer is shown again only when a drag had hidden it.
    if (wasDragging)
        ShowMousePointer();
    XView* window = GetWindow();
    // Releases the current control that MouseDown set for clickEnables.
    if (window->GetCurrentControl() == this)
        window->SetCurrentControl(nullptr);
    return XView::MouseUp(point, button);
}

// Drawing --------------------------------------------------------------------------------------------

const XRGB& XEQView::ShadingColor(int pair) const
{
    // Pair 0, and any pair outside 1..5, uses the first shading colour.
    switch (pair)
    {
    case 1:
        return shadingColor2.Get();
    case 2:
        return shadingColor3.Get();
    case 3:
        return shadingColor4.Get();
    case 4:
        return shadingColor5.Get();
    case 5:
        return shadingColor6.Get();
    default:
        return shadingColor1.Get();
    }
}

void XEQView::DrawRow(XCanvas& canvas, const XEQBandCurves::Row& row, int32_t left, int32_t columns,
                      int32_t baseY)
{
    // Joins adjacent columns, so n columns draw n - 1 segments and fewer than two columns draw
    // nothing. Row values are downward offsets from baseY.
    for (int32_t i = 0; i + 1 < columns; ++i)
        canvas.DrawLine(left + i, baseY + row[static_cast<size_t>(i)], left + i + 1,
                        baseY + row[static_cast<size_t>(i + 1)], 1, 1);
}

void XEQView::DrawShading(XCanvas& canvas, const XRect& inner, int32_t columns, int32_t cy, int32_t shift)
{
    const XEQBandCurves::Row& summed = curves.GetSummedRow();
    // Outside crossover mode, each column is filled from the bottom up to the shifted summed
    // curve, using the next column's value. A column whose curve lies on the bottom edge is
    // skipped.
    if (!crossOverMode.Get())
    {
        canvas.SetForeColor(shadingColor1.Get());
        for (int32_t i = 0; i + 1 < columns; ++i)
        {
            const int32_t y = cy + summed[static_cast<size_t>(i + 1)] - shift;
            if (y != inner.bottom)
                canvas.DrawLine(inner.left + i, inner.bottom, inner.left + i, y, 1, 1);
        }
        return;
    }
    // In crossover mode, bands are shaded in pairs (0,1), (2,3) and so on, with no offset shift. A
    // last band left without a partner is not shaded, and a pair is skipped unless its lower band
    // has an on parameter that is not off.
    for (int pair = 0; pair < bandCount / 2; ++pair)
    {
        const int low = 2 * pair;
        const XParam* on = GetBandParam(kBandOn, low);
        if (on == nullptr || on->GetValue() == offValue)
            continue;
        canvas.SetForeColor(ShadingColor(pair < kShadingColours ? pair : 0));
        const XEQBandCurves::Row& first = curves.GetBandRow(low);
        const XEQBandCurves::Row& second = curves.GetBandRow(low + 1);
        for (int32_t i = 0; i < columns; ++i)
        {
            const auto index = static_cast<size_t>(i);
            // The fill reaches the sum of the two bands' own rows rather than the summed row.
            canvas.DrawLine(inner.left + i, inner.bottom, inner.left + i, cy + first[index] + second[index],
                            1, 1);
        }
    }
}

void XEQView::DrawBall(XCanvas& canvas, int band, bool highlighted)
{
    const XRect rect = BallRect(band);
    if (rect.IsEmpty())
        return;
    // With a ball image, the off image is used when the EQ was disabled at the last Draw, or when
    // the band has no on parameter or it is off.
    if (ballImage != nullptr)
    {
        const XParam* on = GetBandParam(kBandOn, band);
        const bool off = !enabledCached || on == nullptr || on->GetValue() == offValue;
        const XImage* image = off ? offBallImage : ballImage;
        canvas.BlitImage(image, XRect(0, 0, image->GetWidth(), image->GetHeight()), rect,
                         XCanvas::kRopTransparent);
        return;
    }
    const int32_t cx = (rect.left + rect.right) / 2;
    const int32_t cy = (rect.top + rect.bottom) / 2;
    const int32_t radius = rect.Width() / 2;
    // The darker shadow disc sits at the centre. The coloured disc is offset by one pixel, up and
    // right normally and down and left when highlighted, so the shadow shows on the opposite side.
    XRGB shadow = ballColor.Get();
    shadow.ScaleBrightness(kBallShadowPercent);
    canvas.SetForeColor(shadow);
    canvas.FillCircle(cx, cy, radius);
    canvas.SetForeColor(highlighted ? focusBallColor.Get() : ballColor.Get());
    if (highlighted)
        canvas.FillCircle(cx - 1, cy + 1, radius);
    else
        canvas.FillCircle(cx + 1, cy - 1, radius);

    if (showBandNumbers)
    {
        const XRect textRect(rect.left + 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
        // The number's font size is the smaller side of the ball rectangle shrunk by 2 px on each
        // side, less 3. A radius of 7 gives 14 - 4 - 3 = 7; sizes of 0 or less draw no number.
        const int32_t size = std::min(textRect.Width(), textRect.Height()) - kBandNumberShrink;
        if (size > 0)
        {
            XFont* previous = canvas.GetFont();
            canvas.SetFont(XFont::GetFont(XString(kBandNumberFont), size, false, false, false));
            canvas.SetForeColor(GetTextColor());
            XString number;
            number.Format("%d", band + 1);
            canvas.DrawText(textRect, number, XCanvas::kJustifyCentred);
            // The canvas font is restored, so later text drawing is not affected.
            canvas.SetFont(previous);
        }
    }
}

void XEQView::Draw(XCanvas& canvas)
{
    if (!IsVisible())
        return;
    // Clearing the flag here means a request made during drawing waits for the next refresh.
    repaintRequested = false;
    PrepareCanvas(canvas);
    const XRect bounds = GetBounds();
    if (!IsTransparent())
        canvas.EraseRect(bounds);

    const XRect inner = GetInnerRect();
    // Columns are limited to the row length, so a wider view draws only the first kRowLength
    // columns.
    const int32_t columns = std::min(inner.Width(), static_cast<int32_t>(XEQBandCurves::kRowLength));
    const int32_t cy = inner.top + inner.Height() / 2;
    // enabledCached is updated only here; RefreshIfChanged, DrawBall and DrawBackground all read
    // it.
    enabledCached = IsEQEnabled();

    DrawBackground(canvas, bounds, inner, cy);

    if (!analyzers.empty())
        DrawAnalyzers(canvas, inner);
    // Cleared even with no analyzers, so the flag never repaints twice.
    analyzerRefresh = false;

    int32_t shift = 0;
    if (offsetParam != nullptr)
    {
        // height / range * 0.5 is the number of pixels per dB for a curve spanning -range..+range
        // dB. With a height of 200, a range of 20 and an offset of 3.7, that gives trunc(3.7) * 5
        // = 15 px, so the curve is drawn 15 px higher.
        const double pixelsPerHalfDb = inner.Height() / displayRange * 0.5;
        shift = static_cast<int32_t>(std::trunc(offsetParam->GetValue()) * pixelsPerHalfDb);
    }

    if (drawCurveShading.Get())
    {
        DrawShading(canvas, inner, columns, cy, shift);
        // Crossover shading ends the drawing: no summed curve, dragged curve or balls follow it.
        if (crossOverMode.Get())
            return;
    }

    DrawSummedCurve(canvas, inner, columns, cy, shift);

    const bool large = IsLargeView();
    // The dragged band's own row is drawn over the sum, without the offset shift.
    if (drawCurveWhileDragging && dragging && large && focusBand >= 0)
    {
        canvas.SetForeColor(draggedCurveColor.Get());
        DrawRow(canvas, curves.GetBandRow(focusBand), inner.left, columns, cy);
    }

    if (large)
        DrawBalls(canvas);
}

void XEQView::DrawBackground(XCanvas& canvas, const XRect& bounds, const XRect& inner, int32_t cy)
{
    if (backgroundImage1 != nullptr)
    {
        // The second image marks the disabled state. A background image takes the place of the
        // centre line.
        const XImage* image = enabledCached ? backgroundImage1 : backgroundImage2;
        canvas.BlitImage(image, XRect(0, 0, image->GetWidth(), image->GetHeight()), bounds,
                         XCanvas::kRopCopy);
    }
    else if (centerLine)
    {
        canvas.SetForeColor(centerLineColor.Get());
        // The centre line is followed by a black line one pixel lower and one pixel further right.
        canvas.DrawLine(inner.left, cy, inner.right - 1, cy, 1, 1);
        canvas.SetForeColor(kOpaqueBlack);
        canvas.DrawLine(inner.left + 1, cy + 1, inner.right, cy + 1, 1, 1);
    }
}

void XEQView::DrawSummedCurve(XCanvas& canvas, const XRect& inner, int32_t columns, int32_t cy, int32_t shift)
{
    const XEQBandCurves::Row& summed = curves.GetSummedRow();
    // The canvas pen width is saved and restored, so lineWidth applies only to this curve.
    const int32_t penWidth = canvas.GetPenWidth();
    canvas.SetPenWidth(static_cast<int32_t>(lineWidth.Get()));
    if (enabledCached)
    {
        canvas.SetForeColor(curveColor.Get());
        // A solid curve fills each column between the shifted curve and the centre line; otherwise
        // the columns are joined into a line.
        if (solidCurve)
        {
            for (int32_t i = 0; i < columns; ++i)
                canvas.DrawLine(inner.left + i, cy + summed[static_cast<size_t>(i)] - shift, inner.left + i,
                                cy, 1, 1);
        }
        else
        {
            DrawRow(canvas, summed, inner.left, columns, cy - shift);
        }
    }
    else if (bandCount != 0)
    {
        // When disabled, the curve is drawn in the shade colour one pixel right and one pixel
        // down. With no bands, nothing is drawn.
        canvas.SetForeColor(curveShadeColor.Get());
        DrawRow(canvas, summed, inner.left + 1, columns, cy + 1 - shift);
    }
    canvas.SetPenWidth(penWidth);
}

void XEQView::DrawBalls(XCanvas& canvas)
{
    // The rectangles are recorded for BallsMoved before drawing, so the next refresh compares
    // against what is on screen.
    drawnBalls.resize(static_cast<size_t>(bandCount));
    for (int band = 0; band < bandCount; ++band)
        drawnBalls[static_cast<size_t>(band)] = BallRect(band);
    const int selected = highlightSelectedBand ? GetSelectedBand() : -1;
    for (int band = 0; band < bandCount; ++band)
        if (band != selected)
            DrawBall(canvas, band, false);
    // The highlighted ball is drawn last so that it lies on top, matching the order HitTestBand
    // checks.
    if (selected >= 0 && selected < bandCount)
        DrawBall(canvas, selected, true);
}
