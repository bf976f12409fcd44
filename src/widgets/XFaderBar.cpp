/*
 * Lays out and paints a slider as a bar that fills up to its value. Every shape is built from
 * GetInnerRect. GetFillRect turns a pixel position into the filled rectangle for the draw mode,
 * FillEdge gives that fill's moving edge, and UnfilledParts splits off what lies before and after
 * it. Draw chooses image or colour painting through DrawsImages. RepaintPositionChange reuses the
 * FillEdge values so that only the changed band is repainted. ReadAttributes sets the mode, inset,
 * colours and nub image that all of this geometry reads, and panning mode hands drawing and
 * repainting to XSlider.
 */
#include "widgets/XFaderBar.h"

#include "core/XMessage.h"
#include "core/XStringConversion.h"
#include "gui/DescriptionItems.h"
#include "gui/XCanvas.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"

#include <algorithm>

namespace
{
// Opaque black, used for the outer frame and the centre line in the colour drawing.
constexpr XRGB kFrameColour(0, 0, 0, 255);
/** simplerender leaves one pixel at each end of the range. */
constexpr int32_t kSimpleRenderTrim = 2;
constexpr const char* kSunkenEffect = "sunken";

// Pairs a case-insensitive style keyword with the draw mode that ReadAttributes selects for it.
struct ModeWord
{
    const char* word;
    int32_t mode;
};
const ModeWord kModeWords[] = {{"posNegDraw", XFaderBar::kModePosNeg},
                               {"growFromCenter", XFaderBar::kModeGrowFromCenter},
                               {"inverted", XFaderBar::kModeInverted},
                               {"panning", XFaderBar::kModePanning}};

/** The parts of inner before and after the fill along the bar (either may be empty). */
void UnfilledParts(const XRect& inner, const XRect& fill, bool vertical, XRect (&parts)[2])
{
    // An empty fill leaves the whole inner rectangle as the first part and an empty second part,
    // so callers paint the track everywhere.
    if (fill.IsEmpty())
    {
        parts[0] = inner;
        parts[1] = XRect();
        return;
    }
    if (vertical)
    {
        // The max/min clamps keep each part inside inner when the fill reaches or passes an end;
        // the part then has zero length and callers skip it.
        parts[0] = XRect(inner.left, inner.top, inner.right, std::max(inner.top, fill.top));
        parts[1] = XRect(inner.left, std::min(inner.bottom, fill.bottom), inner.right, inner.bottom);
    }
    else
    {
        parts[0] = XRect(inner.left, inner.top, std::max(inner.left, fill.left), inner.bottom);
        parts[1] = XRect(std::min(inner.right, fill.right), inner.top, inner.right, inner.bottom);
    }
}
} // namespace

XFaderBar::XFaderBar() : XSlider() {}

void XFaderBar::SetDrawMode(int32_t mode)
{
    drawMode = mode;
    // Panning switches simple render on but never off, so a later change of mode keeps the trimmed
    // pixel range.
    if (mode == kModePanning)
        SetSimpleRender(true);
}

void XFaderBar::SetSunken(bool isSunken, int16_t size)
{
    sunken = isSunken;
    effectSize = size;
}

// Geometry ---------------------------------------------------------------------------------------

XRect XFaderBar::GetInnerRect() const
{
    // With a sunken bar, all fill, erase and hit-test geometry stays inside the bevel drawn on the
    // outer bounds.
    XRect inner = GetBounds();
    if (sunken)
        inner = XRect(inner.left + effectSize, inner.top + effectSize, inner.right - effectSize,
                      inner.bottom - effectSize);
    return inner;
}

int32_t XFaderBar::GetPixelRange() const
{
    const XRect inner = GetInnerRect();
    const int32_t length = IsVertical() ? inner.bottom - inner.top : inner.right - inner.left;
    // Example: a 100-pixel inner length with simple render gives 98. An inset larger than the
    // bounds would give a negative length, which is clamped to 0.
    return std::max(0, length - (IsSimpleRender() ? kSimpleRenderTrim : 0));
}

int32_t XFaderBar::PointToPosition(const XPoint& point)
{
    const XRect inner = GetInnerRect();
    const bool inside =
        point.x >= inner.left && point.x < inner.right && point.y >= inner.top && point.y < inner.bottom;
    // Points outside the inner rectangle, including the bevel, map to 0 rather than to the nearest
    // end.
    if (!isVisible() || GetPot() == nullptr || !inside)
        return 0;
    // Vertical positions grow upwards from the inner bottom, horizontal ones rightwards from the
    // inner left.
    return IsVertical() ? inner.bottom - point.y : point.x - inner.left;
}

float XFaderBar::PointToNormalised(const XPoint& point)
{
    float value = XSlider::PointToNormalised(point);
    if (drawMode == kModeInverted)
        value = 1.0f - value;
    // The clamp also covers base values slightly outside 0..1 after the inversion.
    return std::clamp(value, 0.0f, 1.0f);
}

int32_t XFaderBar::FillEdge(int32_t position) const
{
    const XRect inner = GetInnerRect();
    // In inverted mode the edge moves away from the top or right end, the opposite end from
    // normal.
    if (drawMode == kModeInverted)
        return IsVertical() ? inner.top + position : inner.right - position;
    return IsVertical() ? inner.bottom - position : inner.left + position;
}

XRect XFaderBar::GetFillRect(int32_t position) const
{
    const XRect inner = GetInnerRect();
    const int32_t l = inner.left;
    const int32_t t = inner.top;
    const int32_t r = inner.right;
    const int32_t b = inner.bottom;
    const bool vertical = IsVertical();
    switch (drawMode)
    {
    // Example: a vertical inner rectangle from 0 to 100 has its centre at 50. Position 70 puts the
    // edge at 30 and gives the span 30..50. Position 20 puts the edge at 80 and gives 50..80.
    case kModePosNeg:
    {
        // From the centre to the fill's edge, on whichever side the edge lies; position 0 is the
        // bottom of a vertical bar, as everywhere else on sliders.
        const int32_t edge = FillEdge(position);
        if (vertical)
        {
            const int32_t centre = t + (b - t) / 2;
            return XRect(l, std::min(centre, edge), r, std::max(centre, edge));
        }
        const int32_t centre = l + (r - l) / 2;
        return XRect(std::min(centre, edge), t, std::max(centre, edge), b);
    }
    case kModeGrowFromCenter:
    {
        // Each end gives up half the position, so the fill shrinks towards the centre as the
        // position grows. For example, position 40 on 0..100 leaves 20..80.
        const int32_t half = position / 2;
        return vertical ? XRect(l, t + half, r, b - half) : XRect(l + half, t, r - half, b);
    }
    case kModeInverted:
        return vertical ? XRect(l, t, r, t + position) : XRect(r - position, t, r, b);
    default:
        return vertical ? XRect(l, b - position, r, b) : XRect(l, t, l + position, b);
    }
}

XRect XFaderBar::GetNubRect(int32_t position) const
{
    // Without a nub image the result is an empty rectangle, which DrawImages skips and RepaintRect
    // receives as is.
    if (nubImage == nullptr)
        return XRect();
    const XRect bounds = GetBounds();
    const int32_t width = nubImage->GetWidth();
    const int32_t height = nubImage->GetHeight();
    // Vertical nubs span the full bounds width and are centred on FillEdge, which already handles
    // inverted mode.
    if (IsVertical())
    {
        const int32_t top = FillEdge(position) - height / 2;
        return XRect(bounds.left, top, bounds.right, top + height);
    }
    // Centred on the edge of the normal fill, mirrored to the right end in "inverted" mode.
    const int32_t centre = GetInnerRect().left + position;
    // For an odd width the extra pixel falls on the left: width 9 at centre 50 spans 45..54.
    const XRect nub(centre - width + width / 2, bounds.top, centre + width / 2, bounds.bottom);
    if (drawMode != kModeInverted)
        return nub;
    return XRect(bounds.right - nub.right, bounds.top, bounds.right - nub.left, bounds.bottom);
}

// Attributes -------------------------------------------------------------------------------------

void XFaderBar::ReadAttributes(XMessage& block)
{
    XSlider::ReadAttributes(block);
    DescriptionItems::FindColour(block, "effectcolor", effectColor);
    const char* effect = nullptr;
    // FindString and FindInt32 return 0 when the key is found; a missing key keeps the current
    // value.
    if (block.FindString("effect", effect) == 0)
        sunken = ToJuceString(effect).trim().equalsIgnoreCase(kSunkenEffect);
    int32_t size = 0;
    if (block.FindInt32("effectsize", size) == 0)
        effectSize = static_cast<int16_t>(size);

    // A later mode word overrides an earlier one, so the words are read in the order written.
    for (const juce::String& word : DescriptionItems::StyleWords(block))
    {
        for (const ModeWord& mode : kModeWords)
        {
            // Every matching word is applied in turn through SetDrawMode, so panning also turns on
            // simple render even when a later word replaces it.
            if (word.equalsIgnoreCase(mode.word))
                SetDrawMode(mode.mode);
        }
    }
    if (DescriptionItems::HasStyleWord(block, "dashed"))
        dashed = true;
    // Position-negative bars without their own highlight colour use the foreground colour, so the
    // upper half looks the same as the lower.
    if (drawMode == kModePosNeg && !DescriptionItems::FindColour(block, "hiliteforecolor", hiliteColor))
        hiliteColor = GetForeColor();
    if (dashed && !DescriptionItems::FindColour(block, "color1", dashColor))
        dashColor = GetBackColor();
    const char* nubName = nullptr;
    // The nub is only looked up when both track and knob images exist, since only image drawing
    // paints it.
    if (GetTrackImage() != nullptr && GetKnobImage() != nullptr && block.FindString("nubImage", nubName) == 0)
        nubImage = GetResourceManager().GetImage(nubName);
}

// Drawing ----------------------------------------------------------------------------------------

bool XFaderBar::DrawsImages() const
{
    // Grow-from-centre always falls back to colour drawing, even when both images are present.
    return drawMode != kModeGrowFromCenter && GetTrackImage() != nullptr && GetKnobImage() != nullptr;
}

void XFaderBar::Draw(XCanvas& canvas)
{
    if (!isVisible())
        return;
    if (drawMode == kModePanning)
    {
        XSlider::Draw(canvas);
        return;
    }
    // The canvas colours read by DrawColours are taken after PrepareCanvas has set them up.
    PrepareCanvas(canvas);
    const XRect inner = GetInnerRect();
    const XRect fill = GetFillRect(GetPosition());
    if (DrawsImages())
        DrawImages(canvas, fill, inner);
    else
        DrawColours(canvas, fill, inner);
}

void XFaderBar::DrawColours(XCanvas& canvas, const XRect& fill, const XRect& inner)
{
    // The foreground colour is saved so that it can be restored at the end after the frame and
    // centre line change it.
    const XRGB fore = canvas.GetForeColor();
    const XRGB back = canvas.GetBackColor();
    const XRect bounds = GetBounds();
    const bool vertical = IsVertical();

    canvas.SetForeColor(kFrameColour);
    canvas.FrameRect(bounds);
    if (sunken)
    {
        canvas.SetForeColor(back);
        // The bevel covers the effect-size band between the bounds and the inner rectangle.
        canvas.DrawBevel(bounds, back, effectColor, effectSize);
    }

    XRect parts[2];
    UnfilledParts(inner, fill, vertical, parts);
    for (const XRect& part : parts)
    {
        if (!part.IsEmpty())
            canvas.EraseRect(part);
    }

    const int32_t innerLength = vertical ? inner.bottom - inner.top : inner.right - inner.left;
    // The highlight is chosen from the raw position against half the inner length, not from which
    // side the fill lies on. With a 100-pixel inner length, positions 50 and above use
    // hiliteColor.
    const bool hilite = drawMode == kModePosNeg && GetPosition() >= innerLength / 2;
    canvas.SetForeColor(hilite ? hiliteColor : fore);
    if (!fill.IsEmpty())
        canvas.FillRect(fill);

    if (drawMode == kModePosNeg || drawMode == kModeGrowFromCenter)
    {
        // A one-pixel line across the bar at its centre.
        canvas.SetForeColor(kFrameColour);
        if (vertical)
        {
            // The line sits at inner.top plus half the length, the same centre that GetFillRect
            // uses for its position-negative fill.
            const int32_t y = inner.top + innerLength / 2;
            canvas.FillRect(XRect(inner.left, y, inner.right, y + 1));
        }
        else
        {
            const int32_t x = inner.left + innerLength / 2;
            canvas.FillRect(XRect(x, inner.top, x + 1, inner.bottom));
        }
    }
    canvas.SetForeColor(fore);
}

void XFaderBar::DrawImages(XCanvas& canvas, const XRect& fill, const XRect& inner)
{
    XRect parts[2];
    UnfilledParts(inner, fill, IsVertical(), parts);
    for (const XRect& part : parts)
    {
        if (!part.IsEmpty())
            canvas.DrawImage(GetTrackImage(), part, part, XCanvas::kRopCopy);
    }
    if (!fill.IsEmpty())
        canvas.DrawImage(GetKnobImage(), fill, fill, XCanvas::kRopCopy);
    if (nubImage != nullptr)
    {
        // The nub is drawn last so that it lies over both the track and the knob parts.
        const XRect nub = GetNubRect(GetPosition());
        if (!nub.IsEmpty())
            canvas.DrawImage(nubImage, nubImage->GetBounds(), nub, XCanvas::kRopCopy);
    }
}

// Repaint ----------------------------------------------------------------------------------------

void XFaderBar::RepaintPositionChange(int32_t oldPosition, int32_t newPosition)
{
    if (drawMode == kModePanning)
    {
        XSlider::RepaintPositionChange(oldPosition, newPosition);
        return;
    }
    if (drawMode == kModePosNeg || drawMode == kModeGrowFromCenter)
    {
        // Centred fills can change on both sides of the centre, so the whole view is invalidated
        // instead of a band.
        Invalidate();
        return;
    }
    const XRect inner = GetInnerRect();
    // The band lies between the two moving edges, whichever comes first along the bar, and spans
    // the inner width.
    const int32_t from = std::min(FillEdge(oldPosition), FillEdge(newPosition));
    const int32_t to = std::max(FillEdge(oldPosition), FillEdge(newPosition));
    RepaintRect(IsVertical() ? XRect(inner.left, from, inner.right, to)
                             : XRect(from, inner.top, to, inner.bottom));
    if (nubImage != nullptr)
    {
        // The nub reaches beyond the band across the full bounds, so its old and new places are
        // repainted separately.
        RepaintRect(GetNubRect(oldPosition));
        RepaintRect(GetNubRect(newPosition));
    }
}
