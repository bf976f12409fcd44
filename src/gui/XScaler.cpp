/*
 * Drives a scroll-and-zoom bar whose geometry is worked out on every call from the view bounds,
 * the optional arrow buttons and the first target's range start, range end and content length. An
 * enabled press runs BeginScaling on every target. It then grabs a part found by HitTest, starts
 * arrow auto-repeat on the repeat timer, or jumps the range to the click. MouseMoved turns pixel
 * deltas into units with GetUnitsPerPixel and pushes the same range to every target, and MouseUp
 * ends the scaling. A second timer repaints when the content length changes, and drawing goes to
 * target overviews, skin images or the style.
 */
#include "gui/XScaler.h"

#include "core/ModifierKeyState.h"
#include "core/XMessage.h"
#include "gui/DescriptionItems.h"
#include "gui/JUCECanvas.h"
#include "gui/XCanvas.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"
#include "gui/XStyle.h"
#include "gui/XViewCursors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The entries follow the role constants, so kEndArrow picks the first name and kThumbTile the
// last; the vertical table keeps the same order with the bottom arrow as the end and the top arrow
// as the start.
const char* const kHorizontalImageNames[XScaler::kImageCount] = {
    "Widgets\\scrollBars\\horizScroll\\horizScrollRightArrow.png",
    "Widgets\\scrollBars\\horizScroll\\horizScrollRightArrowLit.png",
    "Widgets\\scrollBars\\horizScroll\\horizScrollLeftArrow.png",
    "Widgets\\scrollBars\\horizScroll\\horizScrollLeftArrowLit.png",
    "Widgets\\scrollBars\\horizScroll\\horizScrollMidTile.png",
    "Widgets\\scrollBars\\horizScroll\\horizScrollNubLeft.png",
    "Widgets\\scrollBars\\horizScroll\\horizScrollNubRight.png",
    "Widgets\\scrollBars\\horizScroll\\horizScrollNubMidTile.png",
};

const char* const kVerticalImageNames[XScaler::kImageCount] = {
    "Widgets\\scrollBars\\vertScroll\\vertScrollBtmArrow.png",
    "Widgets\\scrollBars\\vertScroll\\vertScrollBtmArrowLit.png",
    "Widgets\\scrollBars\\vertScroll\\vertScrollTopArrow.png",
    "Widgets\\scrollBars\\vertScroll\\vertScrollTopArrowLit.png",
    "Widgets\\scrollBars\\vertScroll\\vertScrollMidTile.png",
    "Widgets\\scrollBars\\vertScroll\\vertScrollNubTop.png",
    "Widgets\\scrollBars\\vertScroll\\vertScrollNubBtm.png",
    "Widgets\\scrollBars\\vertScroll\\vertScrollNubMidTile.png",
};

/** The common part, or the zero rectangle when they do not meet. */
XRect Intersect(const XRect& a, const XRect& b)
{
    // Empty overlaps are folded into the default rectangle, so every geometry getter returns one
    // form of nothing for later IsEmpty and Contains tests.
    const XRect result = a.Intersect(b);
    return result.IsEmpty() ? XRect() : result;
}

/** Draws the image again and again along the rectangle from its start, each copy cut to the
    rectangle. */
void TileImage(XCanvas& canvas, const XImage* image, const XRect& rect, bool horizontal)
{
    if (image == nullptr || rect.IsEmpty())
        return;
    const int32_t step = horizontal ? image->GetWidth() : image->GetHeight();
    // A zero-sized image is rejected because the loop below would never advance.
    if (step <= 0)
        return;
    const int32_t end = horizontal ? rect.right : rect.bottom;
    // Example: a rect from 10 to 45 with a 16-pixel image gets pieces 10 to 26, 26 to 42 and 42 to
    // 45, the last one ending at the rect's edge.
    for (int32_t at = horizontal ? rect.left : rect.top; at < end; at += step)
    {
        const XRect piece = horizontal ? XRect(at, rect.top, std::min(at + step, end), rect.bottom)
                                       : XRect(rect.left, at, rect.right, std::min(at + step, end));
        canvas.DrawImage(image, image->GetBounds(), piece, XCanvas::kRopCopy);
    }
}
} // namespace

XScaler::XScaler() = default;

XScaler::~XScaler()
{
    // Both timers are stopped on destruction, the content check and the arrow repeat alike.
    StopTimer(kRepeatTimerId);
    StopTimer(kContentCheckTimerId);
}

const char* XScaler::GetImageName(int role, bool horizontalBar)
{
    // An out-of-range role gets an empty name instead of an index past the tables.
    if (role < 0 || role >= kImageCount)
        return "";
    return horizontalBar ? kHorizontalImageNames[role] : kVerticalImageNames[role];
}

void XScaler::AddTarget(IScalerTarget* target)
{
    // Null targets and repeats are ignored, so each target receives every operation once per
    // event.
    if (target != nullptr && !targets.Contains(target))
        targets.Add(target);
}

void XScaler::RemoveTarget(IScalerTarget* target)
{
    targets.Remove(target);
}

IScalerTarget* XScaler::FirstTarget() const
{
    // Only this target is asked for start, end and content length; the others just receive what
    // the bar computes from it.
    return targets.IsEmpty() ? nullptr : targets.GetAt(0);
}

template <typename Operation> void XScaler::ForEachTarget(Operation operation)
{
    // The count is read again on every pass, so the loop stays within the list as it stands.
    for (int32_t index = 0; index < targets.GetCount(); ++index)
        operation(*targets.GetAt(static_cast<unsigned>(index)));
}

void XScaler::ScrollToStart()
{
    ForEachTarget([this](IScalerTarget& target) { target.SetRangeStart(0.0, horizontal); });
}

// Geometry -----------------------------------------------------------------------------------------

int32_t XScaler::Thickness() const
{
    // The extent across the bar; without images it is also each arrow's length, which makes the
    // arrows square.
    return horizontal ? GetHeight() : GetWidth();
}

XRect XScaler::GetStartArrowRect() const
{
    // Without buttons the arrow is the default empty rectangle, which lets GetTrackRect run the
    // track to the bar's start.
    if (!buttons)
        return XRect();
    const XRect bounds = XView::GetBounds();
    int32_t length = Thickness();
    // Skin images set the arrow length from the arrow image's extent along the bar; either way the
    // result is clipped to the bounds.
    if (useImages)
        length = horizontal ? images[kStartArrow]->GetWidth() : images[kStartArrow]->GetHeight();
    const XRect arrow = horizontal ? XRect(0, 0, length, bounds.bottom) : XRect(0, 0, bounds.right, length);
    return Intersect(arrow, bounds);
}

XRect XScaler::GetEndArrowRect() const
{
    if (!buttons)
        return XRect();
    const XRect bounds = XView::GetBounds();
    int32_t length = Thickness();
    if (useImages)
        length = horizontal ? images[kEndArrow]->GetWidth() : images[kEndArrow]->GetHeight();
    // The end arrow is measured back from the far edge, e.g. a 200-pixel horizontal bar with
    // 16-pixel arrows puts it at 184 to 200.
    const XRect arrow = horizontal ? XRect(bounds.right - length, 0, bounds.right, bounds.bottom)
                                   : XRect(0, bounds.bottom - length, bounds.right, bounds.bottom);
    return Intersect(arrow, bounds);
}

int32_t XScaler::StartArrowLength() const
{
    const XRect arrow = GetStartArrowRect();
    // Mouse handlers subtract this to measure pointer positions from the track start rather than
    // from the bar's edge.
    return horizontal ? arrow.Width() : arrow.Height();
}

XRect XScaler::GetTrackRect() const
{
    const XRect bounds = XView::GetBounds();
    const XRect startArrow = GetStartArrowRect();
    const XRect endArrow = GetEndArrowRect();
    XRect track = bounds;
    if (horizontal)
    {
        // Each arrow that is present trims its side of the track; an absent one leaves that bound
        // as it is.
        track.left = startArrow.IsEmpty() ? bounds.left : startArrow.right;
        track.right = endArrow.IsEmpty() ? bounds.right : endArrow.left;
    }
    else
    {
        track.top = startArrow.IsEmpty() ? bounds.top : startArrow.bottom;
        track.bottom = endArrow.IsEmpty() ? bounds.bottom : endArrow.top;
    }
    return Intersect(track, bounds);
}

double XScaler::GetUnitsPerPixel() const
{
    const XRect track = GetTrackRect();
    const int32_t length = horizontal ? track.Width() : track.Height();
    IScalerTarget* target = FirstTarget();
    // Without a track or a target one unit per pixel is assumed, so callers never divide by zero
    // or dereference null.
    if (track.IsEmpty() || length <= 0 || target == nullptr)
        return 1.0;
    // Example: a content of 1000 on a 200-pixel track gives 5 units per pixel; the double result
    // keeps fractions.
    return target->GetContentLength(horizontal) / length;
}

XRect XScaler::GetThumbRect() const
{
    const XRect track = GetTrackRect();
    if (track.IsEmpty())
        return XRect();
    double start = 0.0;
    double end = 0.0;
    double content = 1.0;
    if (IScalerTarget* target = FirstTarget())
    {
        start = target->GetRangeStart(horizontal);
        end = target->GetRangeEnd(horizontal);
        content = target->GetContentLength(horizontal);
    }
    // A target reporting no content length falls back to its visible span, which makes the thumb
    // fill the track; a zero span becomes 1 so the divisions below stay finite.
    if (content <= 0.0)
        content = end - start;
    if (content == 0.0)
        content = 1.0;

    const int32_t trackStart = horizontal ? track.left : track.top;
    const int32_t trackEnd = horizontal ? track.right : track.bottom;
    const double trackLength = trackEnd - trackStart;
    // Ranges a target reports are taken within the track before they become pixels.
    auto pixels = [trackLength](double value)
    {
        // Example of the guard: NaN or an infinity becomes 0, and 250 on a 200-pixel track becomes
        // 200; truncation then drops any fraction.
        return static_cast<int32_t>(
            std::trunc(std::isfinite(value) ? std::clamp(value, 0.0, trackLength) : 0.0));
    };
    int32_t thumbStart = trackStart;
    // Example: track 16 to 216 (200 pixels), content 1000, range 250 to 500: the thumb starts at
    // 16 + 50 = 66.
    if (start != 0.0)
        thumbStart += pixels(start * trackLength / content);
    // Same example: 200 × 250 / 1000 gives 50 pixels; a range shorter than 24 pixels still gets a
    // 24-pixel thumb so it can be grabbed.
    const int32_t thumbLength = std::max(kMinThumbLength, pixels(trackLength * (end - start) / content));
    // A minimum-length thumb near the end would overhang, so it is pulled back to end at the track
    // end, but never before the track start.
    if (thumbStart + thumbLength > trackEnd)
        thumbStart = std::max(trackStart, trackEnd - thumbLength);
    const XRect thumb = horizontal ? XRect(thumbStart, track.top, thumbStart + thumbLength, track.bottom)
                                   : XRect(track.left, thumbStart, track.right, thumbStart + thumbLength);
    return Intersect(thumb, track);
}

int32_t XScaler::HitTest(const XPoint& point) const
{
    // While an arrow auto-repeats nothing is grabbed, so the bar reports no part and the cursor
    // stays normal.
    if ((startArrowHeld || endArrowHeld) && activePart == kPartNone)
        return kPartNone;
    const XRect thumb = GetThumbRect();
    bool zoomable = false;
    for (int32_t index = 0; index < targets.GetCount() && !zoomable; ++index)
        zoomable = targets.GetAt(static_cast<unsigned>(index))->CanZoom(horizontal);
    if (zoomable && !thumb.IsEmpty())
    {
        const XRect bounds = XView::GetBounds();
        const int32_t startEdge = horizontal ? thumb.left : thumb.top;
        const int32_t endEdge = horizontal ? thumb.right : thumb.bottom;
        auto zone = [&](int32_t edge)
        {
            // Each zone is 2 × kEdgeZone pixels wide, centred on the edge and spanning the bar's
            // whole thickness, e.g. an edge at 66 gives 61 to 71.
            return horizontal ? XRect(edge - kEdgeZone, bounds.top, edge + kEdgeZone, bounds.bottom)
                              : XRect(bounds.left, edge - kEdgeZone, bounds.right, edge + kEdgeZone);
        };
        // The edges are tested before the thumb, so a press just inside either end of the thumb
        // grabs the edge for zooming rather than the thumb.
        if (zone(startEdge).Contains(point))
            return kPartStartEdge;
        if (zone(endEdge).Contains(point))
            return kPartEndEdge;
    }
    return thumb.Contains(point) ? kPartThumb : kPartNone;
}

// View --------------------------------------------------------------------------------------------

void XScaler::ApplyStyle()
{
    XControl::ApplyStyle();
    // From here the content check in HandleTimer runs with a one-second period.
    StartTimer(kContentCheckTimerId, kContentCheckPeriodMs, false);
}

void XScaler::ReadAttributes(XMessage& block)
{
    XControl::ReadAttributes(block);
    // horizontal and buttons must be known before LoadImages, which picks the names for the
    // orientation and may force buttons on.
    DescriptionItems::FindFlag(block, "horizontal", horizontal);
    DescriptionItems::FindFlag(block, "buttons", buttons);
    // The style word can only switch images on here; LoadImages switches it off again when the
    // skin lacks any image.
    if (DescriptionItems::HasStyleWord(block, "useImages"))
        useImages = true;
    DescriptionItems::FindFlag(block, "hasOverview", hasOverview);
    LoadImages();
}

void XScaler::LoadImages()
{
    // Clearing first means a disabled or failed load never leaves images from an earlier
    // orientation behind.
    std::fill(std::begin(images), std::end(images), nullptr);
    if (!useImages)
        return;
    XResourceManager& resources = GetResourceManager();
    for (int role = 0; role < kImageCount; ++role)
    {
        images[role] = resources.GetImage(GetImageName(role, horizontal));
        if (images[role] == nullptr)
        {
            // One missing image disables the whole image mode, so DrawWithImages never meets a
            // null image and Draw falls back to the style.
            useImages = false;
            std::fill(std::begin(images), std::end(images), nullptr);
            return;
        }
    }
    // Image arrows are always drawn, so buttons is forced on; the frame's thickness then comes
    // from the end-arrow image, its height for a horizontal bar and its width for a vertical one.
    buttons = true;
    const XRect frame = GetFrame();
    if (horizontal)
        SetFrame(XRect(frame.left, frame.top, frame.right, frame.top + images[kEndArrow]->GetHeight()));
    else
        SetFrame(XRect(frame.left, frame.top, frame.left + images[kEndArrow]->GetWidth(), frame.bottom));
}

int32_t XScaler::GetCursorTool(const XPoint& point)
{
    // Edge zones show a resize cursor in the bar's orientation, the thumb a dragging hand,
    // anything else the normal cursor.
    switch (HitTest(point))
    {
    case kPartStartEdge:
    case kPartEndEdge:
        return horizontal ? XViewCursors::kToolLeftRightResize : XViewCursors::kToolUpDownResize;
    case kPartThumb:
        return XViewCursors::kToolDraggingHand;
    default:
        return XViewCursors::kToolNormal;
    }
}

void XScaler::Draw(XCanvas& canvas)
{
    if (!IsVisible())
        return;
    if (hasOverview)
    {
        // Targets that draw an overview draw the whole scaler.
        bool drawn = false;
        const XRect bounds = XView::GetBounds();
        const XRect thumb = GetThumbRect();
        const XRect track = GetTrackRect();
        ForEachTarget(
            [&](IScalerTarget& target)
            {
                // Each target with an overview draws using the current bounds, thumb and track,
                // and all such targets draw, not just the first.
                if (!target.HasOverview(horizontal))
                    return;
                target.DrawOverview(canvas, bounds, thumb, track, horizontal);
                drawn = true;
            });
        // If no target offered an overview, the bar falls through to its own drawing below.
        if (drawn)
            return;
    }
    // Image mode draws itself; otherwise the canvas is prepared and the style, when there is one,
    // draws the bar.
    if (useImages)
    {
        DrawWithImages(canvas);
        return;
    }
    PrepareCanvas(canvas);
    if (XStyle* style = GetStyle())
        style->DrawScaler(this, XView::GetBounds(), canvas);
}

void XScaler::DrawWithImages(XCanvas& canvas)
{
    const XRect bounds = XView::GetBounds();
    // Everything is composed on an offscreen canvas the size of the bar and copied to the real
    // canvas in one step at the end.
    JUCECanvas offscreen(bounds.Width(), bounds.Height());
    // Held arrows swap in their lit image; the held flags are set only by arrow presses in
    // MouseDown and cleared by MouseUp.
    offscreen.DrawImageInRect(images[endArrowHeld ? kEndArrowHeld : kEndArrow], GetEndArrowRect(),
                              XCanvas::kRopCopy);
    offscreen.DrawImageInRect(images[startArrowHeld ? kStartArrowHeld : kStartArrow], GetStartArrowRect(),
                              XCanvas::kRopCopy);
    TileImage(offscreen, images[kTrackTile], GetTrackRect(), horizontal);

    const XRect thumb = GetThumbRect();
    if (!thumb.IsEmpty())
    {
        const XImage* startCap = images[kThumbStartCap];
        const XImage* endCap = images[kThumbEndCap];
        const int32_t startLength = horizontal ? startCap->GetWidth() : startCap->GetHeight();
        const int32_t endLength = horizontal ? endCap->GetWidth() : endCap->GetHeight();
        XRect startPiece = thumb;
        XRect endPiece = thumb;
        XRect middle = thumb;
        if (horizontal)
        {
            // Caps are clamped to the thumb. Example: a 30-pixel thumb from 66 with 10- and
            // 12-pixel caps gives a start cap 66 to 76, an end cap 84 to 96 and a middle 76 to 84;
            // a thumb shorter than both caps makes them overlap and leaves an empty middle that
            // TileImage skips.
            startPiece.right = std::min(thumb.right, thumb.left + startLength);
            endPiece.left = std::max(thumb.left, thumb.right - endLength);
            middle = XRect(startPiece.right, thumb.top, endPiece.left, thumb.bottom);
        }
        else
        {
            startPiece.bottom = std::min(thumb.bottom, thumb.top + startLength);
            endPiece.top = std::max(thumb.top, thumb.bottom - endLength);
            middle = XRect(thumb.left, startPiece.bottom, thumb.right, endPiece.top);
        }
        TileImage(offscreen, images[kThumbTile], middle, horizontal);
        offscreen.DrawImageInRect(startCap, startPiece, XCanvas::kRopCopy);
        offscreen.DrawImage(endCap, endCap->GetBounds(), endPiece, XCanvas::kRopCopy);
    }
    canvas.CopyCanvas(&offscreen, bounds, bounds, XCanvas::kRopCopy);
}

// Mouse ---------------------------------------------------------------------------------------------

bool XScaler::MouseDown(const XPoint& point, int32_t button)
{
    // A disabled bar hands the press to the control and opens no scaling session.
    if (!IsEnabled())
        return XControl::MouseDown(point, button);
    // Every enabled press opens a scaling session on all targets, arrow and track presses
    // included; MouseUp closes it.
    ForEachTarget([this](IScalerTarget& target) { target.BeginScaling(horizontal); });
    const int32_t part = HitTest(point);
    lastPoint = point;
    pressed = true;
    startArrowHeld = false;
    endArrowHeld = false;
    // A grabbed part wins; only then are the end arrow, the start arrow and the bare track tried,
    // in that order.
    if (part != kPartNone)
    {
        (horizontal ? lastPoint.x : lastPoint.y) -= StartArrowLength();
        // lastPoint was just shifted by the start arrow's length, so it is measured from the track
        // start, as MouseMoved measures each later event.
        activePart = part;
        dragging = true;
    }
    else if (GetEndArrowRect().Contains(point))
    {
        ForEachTarget([this](IScalerTarget& target)
                      { target.Step(IScalerTarget::kStepTowardsEnd, horizontal); });
        // One step happens at once; the repeat timer then steps every 50 ms for the end arrow or
        // 100 ms for the start arrow until MouseUp stops it.
        StartTimer(kRepeatTimerId, kEndArrowRepeatMs, false);
        endArrowHeld = true;
    }
    else if (GetStartArrowRect().Contains(point))
    {
        ForEachTarget([this](IScalerTarget& target)
                      { target.Step(IScalerTarget::kStepTowardsStart, horizontal); });
        StartTimer(kRepeatTimerId, kStartArrowRepeatMs, false);
        startArrowHeld = true;
    }
    else if (GetTrackRect().Contains(point))
    {
        const XRect thumb = GetThumbRect();
        const int32_t thumbLength = horizontal ? thumb.Width() : thumb.Height();
        // A bare track click centres the thumb on the pointer. Example: a 16-pixel start arrow, a
        // 40-pixel thumb and a click at 100 give pixel 100 − 16 − 20 = 64, which at 5 units per
        // pixel is a range start of 320; clicks closer to the start clamp to 0.
        const int32_t pixel = std::max(0, Along(point) - StartArrowLength() - thumbLength / 2);
        const double start = pixel * GetUnitsPerPixel();
        ForEachTarget([&](IScalerTarget& target) { target.SetRangeStart(start, horizontal); });
    }
    Invalidate();
    return true;
}

bool XScaler::MouseMoved(const XPoint& point, int32_t button)
{
    if (!IsEnabled())
        return XView::MouseMoved(point, button);
    IScalerTarget* first = FirstTarget();
    // Without a grabbed part or a target there is nothing to drag; the return value still says
    // whether a part was held.
    if (activePart == kPartNone || first == nullptr)
        return activePart != kPartNone;

    XPoint moved = point;
    (horizontal ? moved.x : moved.y) -= StartArrowLength();
    const double unitsPerPixel = GetUnitsPerPixel();
    double start = first->GetRangeStart(horizontal);
    double end = first->GetRangeEnd(horizontal);

    // An edge drag sets one end of the range from the pointer. Example: at 5 units per pixel, a
    // pointer 80 pixels into the track puts that end at 400; a drag that crosses the other end is
    // dropped and the targets keep their range.
    if (activePart == kPartStartEdge || activePart == kPartEndEdge)
    {
        (activePart == kPartStartEdge ? start : end) = unitsPerPixel * Along(moved);
        if (start > end)
            return true;
        ForEachTarget([&](IScalerTarget& target) { target.SetRange(start, end, horizontal); });
        Invalidate();
        return true;
    }

    // Movement is reduced to its dominant axis: 6 pixels along and 2 across keeps only the 6, and
    // equal amounts keep both.
    int32_t along = Along(moved) - Along(lastPoint);
    int32_t across = Across(moved) - Across(lastPoint);
    if (std::abs(along) > std::abs(across))
        across = 0;
    else if (std::abs(across) > std::abs(along))
        along = 0;
    // The stored point advances by the same track-relative rule, so the next delta is taken from
    // here.
    lastPoint = moved;

    const double content = first->GetContentLength(horizontal);
    double shift = along * unitsPerPixel;
    // The shift is bounded so the range never starts before 0 or ends past the content. Example:
    // range 100 to 300, content 1000 and a shift of −150 becomes −100.
    shift = std::max(shift, -start);
    shift = std::min(shift, content - end);
    start += shift;
    end += shift;

    const XRect thumb = GetThumbRect();
    const int32_t pointer = Along(point);
    const bool beyondThumb = horizontal ? (pointer < thumb.left || pointer >= thumb.right)
                                        : (pointer < thumb.top || pointer >= thumb.bottom);
    // A pull across the bar while the pointer is outside the thumb along the bar, with neither
    // Shift nor Control held, widens the range at both ends by the across distance in units.
    // Example: 4 pixels at 5 units moves the start back 20 and the end on 20; a negative pull
    // narrows it.
    if (beyondThumb && !IsShiftKeyDown() && !IsControlKeyDown() && across != 0)
    {
        start -= across * unitsPerPixel;
        end += across * unitsPerPixel;
    }
    // A narrowing that would invert the range is not sent; lastPoint has still advanced, so that
    // movement is not replayed.
    if (end >= start)
    {
        ForEachTarget([&](IScalerTarget& target) { target.SetRange(start, end, horizontal); });
        Invalidate();
    }
    return true;
}

bool XScaler::MouseUp(const XPoint& point, int32_t button)
{
    // A press that began while enabled still has its release handled if the bar was disabled in
    // between.
    if (!IsEnabled() && !pressed)
        return XView::MouseUp(point, button);
    // All press state is cleared and the repeat timer stopped, so an arrow stops stepping as soon
    // as the button is released.
    activePart = kPartNone;
    pressed = false;
    dragging = false;
    startArrowHeld = false;
    endArrowHeld = false;
    StopTimer(kRepeatTimerId);
    // Closes the scaling session that MouseDown opened on every target.
    ForEachTarget([this](IScalerTarget& target) { target.EndScaling(horizontal); });
    Invalidate();
    return true;
}

bool XScaler::MouseWheel(const XPoint& point, int32_t steps)
{
    if (!IsEnabled())
        return XControl::MouseWheel(point, steps);
    // Direction depends on orientation: a negative count steps a horizontal bar towards the start,
    // and a positive count does so for a vertical bar.
    const int flag = (horizontal ? steps < 0 : steps > 0) ? IScalerTarget::kStepTowardsStart
                                                          : IScalerTarget::kStepTowardsEnd;
    ForEachTarget(
        [&](IScalerTarget& target)
        {
            target.BeginScaling(horizontal);
            target.Step(flag, horizontal);
            target.EndScaling(horizontal);
        });
    Invalidate();
    return true;
}

void XScaler::HandleTimer(int32_t timerId)
{
    if (timerId == kContentCheckTimerId)
    {
        IScalerTarget* first = FirstTarget();
        // The first target's content length is polled and compared with the last value seen; only
        // a change repaints, so the thumb follows content that grows or shrinks without the target
        // notifying the bar. Without a target 1.0 is used, the same as the initial cached value.
        const double content = first != nullptr ? first->GetContentLength(horizontal) : 1.0;
        if (content != cachedContentLength)
        {
            cachedContentLength = content;
            Invalidate();
        }
        return;
    }
    if (timerId == kRepeatTimerId)
    {
        // The repeat keeps the direction of the held arrow; with neither arrow held it only
        // repaints.
        if (endArrowHeld)
            ForEachTarget([this](IScalerTarget& target)
                          { target.Step(IScalerTarget::kStepTowardsEnd, horizontal); });
        else if (startArrowHeld)
            ForEachTarget([this](IScalerTarget& target)
                          { target.Step(IScalerTarget::kStepTowardsStart, horizontal); });
        Invalidate();
        return;
    }
    // Any other timer belongs to the control.
    XControl::HandleTimer(timerId);
}
