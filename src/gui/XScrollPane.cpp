/*
 * Scrolls a single content viewport inside a pane, with two XScaler bars that drive it. Children
 * added to the pane go into the content view. That view resizes itself to fit them and, as an
 * IScalerTarget, maps a bar's range start to its scroll offset, with pixels as units. Changes to
 * the content size, the pane size, visibility or children run LayoutBars, which creates the bars
 * once, decides which show, and attaches or detaches the content as their target. A marquee
 * content hides both bars and scrolls itself vertically from a timer.
 */
#include "gui/XScrollPane.h"

#include "core/XMessage.h"
#include "gui/DescriptionItems.h"
#include "gui/XCanvas.h"
#include "gui/XColorDictionary.h"
#include "gui/XScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The content area sits this far inside the pane's bounds, leaving room for the frame that Draw
// can paint.
constexpr int32_t kContentInset = 1;

} // namespace

// Content -------------------------------------------------------------------------------------------

XScrollPane::SubView::SubView(XScrollPane* owner) : pane(owner) {}

int32_t XScrollPane::SubView::GetPosition(bool horizontal) const
{
    const XPoint offset = GetScrollPosition();
    // The scroll offset is zero or negative while scrolled, so it is negated into a position, e.g.
    // an offset of −120 gives 120.
    return -(horizontal ? offset.x : offset.y);
}

int32_t XScrollPane::SubView::GetContentSize(bool horizontal) const
{
    return horizontal ? GetWidth() : GetHeight();
}

int32_t XScrollPane::SubView::GetVisibleSize(bool horizontal) const
{
    // When not attached to a pane, the whole content is treated as visible.
    if (pane == nullptr)
        return horizontal ? GetWidth() : GetHeight();
    const XRect area = pane->GetContentArea();
    const int32_t inner = horizontal ? area.Width() : area.Height();
    // The other bar covers part of the area. Example: a 200-pixel-high area with a 16-pixel
    // horizontal bar shown leaves 184 visible; the result never goes below 0.
    return std::max(0, inner - pane->OtherBarThickness(horizontal));
}

void XScrollPane::SubView::SetPosition(int32_t value, bool horizontal)
{
    // Positions are clamped to 0 through content minus visible. Example: 500 content and 184
    // visible allow 0 to 316, so 400 becomes 316; content smaller than the view clamps everything
    // to 0.
    const int32_t limit = GetContentSize(horizontal) - GetVisibleSize(horizontal);
    value = std::max(0, std::min(value, limit));
    const XPoint offset = GetScrollPosition();
    if (horizontal)
        ScrollTo(-value, offset.y);
    else
        ScrollTo(offset.x, -value);
    // The bars compute their thumbs from the position when they draw, so invalidating them is
    // enough.
    RepaintBars();
}

void XScrollPane::SubView::StepBy(bool page, bool horizontal)
{
    int32_t step = stepSize;
    const XPoint offset = GetScrollPosition();
    const int32_t scrolled = horizontal ? offset.x : offset.y; // 0 or negative
    if (page)
    {
        // A page step moves back towards the start, trimmed so the offset does not pass 0: at −5
        // with a step of 10 it moves by 5, and at 0 it does nothing.
        if (step + scrolled > 0)
            step = std::abs(scrolled);
        if (step == 0)
            return;
        ScrollBy(horizontal ? step : 0, horizontal ? 0 : step);
    }
    else
    {
        // A small step moves towards the end, trimmed to what remains: at −310 with a limit of 316
        // and a step of 10 it moves by 6.
        const int32_t endOffset = GetContentSize(horizontal) - GetVisibleSize(horizontal);
        if (std::abs(scrolled) + step > endOffset)
            step = endOffset - std::abs(scrolled);
        if (step < 1)
        {
            // With nothing left to scroll, a marquee resets its vertical offset to 0, which makes
            // its timer loop; other content just stays at the end.
            if (marquee)
                ScrollTo(offset.x, 0);
        }
        else
            ScrollBy(horizontal ? -step : 0, horizontal ? 0 : -step);
    }
    RepaintBars();
}

void XScrollPane::SubView::FitToChildren()
{
    const XPoint offset = GetScrollPosition();
    int32_t width = 0;
    int32_t height = 0;
    // Each child's far edge is measured with the scroll offset taken off, so the content size does
    // not depend on where it is scrolled.
    for (juce::Component* child : getChildren())
    {
        width = std::max(width, child->getRight() - offset.x);
        height = std::max(height, child->getBottom() - offset.y);
    }
    const XRect frame = GetFrame();
    XRect fitted(frame.left, frame.top, frame.left + width, frame.top + height);
    // A content narrower than the pane's area is widened to it, so its background covers the area.
    if (pane != nullptr)
    {
        const int32_t areaRight = pane->GetContentArea().right - 1;
        if (fitted.right < areaRight)
            fitted.right = areaRight;
    }
    // The frame is set only on a change, so a content that already fits is not resized again each
    // time SizeChanged refits it.
    if (fitted != frame)
        SetFrame(fitted);
}

double XScrollPane::SubView::GetRangeStart(bool horizontal)
{
    return GetPosition(horizontal);
}

double XScrollPane::SubView::GetRangeEnd(bool horizontal)
{
    // The range is the visible window, so its length is fixed by the view and never by the bar.
    return GetPosition(horizontal) + GetVisibleSize(horizontal);
}

double XScrollPane::SubView::GetContentLength(bool horizontal)
{
    return GetContentSize(horizontal);
}

void XScrollPane::SubView::SetRange(double start, double, bool horizontal)
{
    // Because the window length is fixed, only the start is honoured and a requested end is
    // dropped.
    SetRangeStart(start, horizontal);
}

void XScrollPane::SubView::SetRangeStart(double start, bool horizontal)
{
    constexpr double kLargestPosition = 1.0e9;
    // Non-finite starts become 0 and the rest are bounded to 0 through 1e9, keeping the rounded
    // value inside int32_t before SetPosition clamps it to the real limit.
    const double limited = std::isfinite(start) ? std::clamp(start, 0.0, kLargestPosition) : 0.0;
    SetPosition(static_cast<int32_t>(std::lround(limited)), horizontal);
}

void XScrollPane::SubView::Step(int flag, bool horizontal)
{
    // Towards-start steps take the page branch of StepBy; every other flag takes one small step
    // towards the end.
    StepBy(flag == kStepTowardsStart, horizontal);
}

void XScrollPane::SubView::ReadAttributes(XMessage& block)
{
    // The marquee style word only switches marquee on; a later read never turns it off.
    if (DescriptionItems::HasStyleWord(block, "marquee"))
        marquee = true;
    int32_t number = 0;
    // Step size and marquee period change only when present and positive, so zero or negative
    // values keep the previous ones.
    if (block.FindInt32("stepsize", number) == 0 && number > 0)
        stepSize = number;
    if (block.FindInt32("marquee period", number) == 0 && number > 0)
        marqueePeriodMs = number;
    XViewPort::ReadAttributes(block);
}

void XScrollPane::SubView::ApplyStyle()
{
    XViewPort::ApplyStyle();
    // Shown before it was attached (AddChild shows first), the marquee starts now.
    if (marquee && IsVisible())
        StartMarquee();
}

void XScrollPane::SubView::Show()
{
    XViewPort::Show();
    if (marquee)
        StartMarquee();
}

void XScrollPane::SubView::Hide()
{
    // Stopping the timer on hide keeps a hidden marquee from scrolling.
    StopTimer(kMarqueeTimerId);
    XViewPort::Hide();
}

void XScrollPane::SubView::StartMarquee()
{
    // A marquee always crawls one pixel per tick, never faster than the minimum period, starting
    // from the origin.
    stepSize = 1;
    marqueePeriodMs = std::max(marqueePeriodMs, kMinMarqueePeriodMs);
    ScrollTo(0, 0);
    StartTimer(kMarqueeTimerId, marqueePeriodMs, false);
}

void XScrollPane::SubView::HandleTimer(int32_t timerId)
{
    // Marquee ticks step the vertical axis; other timers go to the viewport.
    if (timerId == kMarqueeTimerId)
        StepBy(false, false);
    else
        XViewPort::HandleTimer(timerId);
}

void XScrollPane::SubView::SizeChanged(int32_t dw, int32_t dh)
{
    XViewPort::SizeChanged(dw, dh);
    // A resize refits the content to its children, and the pane then lays out its bars again,
    // because which bars show depends on the content's size.
    FitToChildren();
    if (pane != nullptr)
        pane->LayoutBars();
}

void XScrollPane::SubView::AddChild(XView* child)
{
    XViewPort::AddChild(child);
    // Adding or removing a child changes the content's extent, so it is refitted each time.
    FitToChildren();
}

XView* XScrollPane::SubView::RemoveChild(XView* child)
{
    XView* focus = XViewPort::RemoveChild(child);
    FitToChildren();
    return focus;
}

void XScrollPane::SubView::RepaintBars()
{
    if (pane == nullptr)
        return;
    // Both bars are repainted so their thumbs show the new position.
    for (XScaler* bar : {pane->verticalBar, pane->horizontalBar})
        if (bar != nullptr)
            bar->Invalidate();
}

// Pane ------------------------------------------------------------------------------------------------

XScrollPane::XScrollPane()
    : barForeColor(GetColorDictionary().GetColor(kBarForeColourName)),
      barBackColor(GetColorDictionary().GetColor(kBarBackColourName))
{
}

XScrollPane::~XScrollPane()
{
    // The children go after this part of the pane: nothing of them may call back into it.
    if (content != nullptr)
    {
        content->ForgetPane();
        // Both bars drop the content as their target, so neither steps or measures it from here
        // on.
        for (XScaler* bar : {verticalBar, horizontalBar})
            if (bar != nullptr)
                bar->RemoveTarget(content);
    }
}

XRect XScrollPane::GetContentArea() const
{
    return GetBounds().Inset(kContentInset);
}

bool XScrollPane::IsVerticalBarShown() const
{
    return verticalBar != nullptr && verticalBar->IsVisible();
}

bool XScrollPane::IsHorizontalBarShown() const
{
    return horizontalBar != nullptr && horizontalBar->IsVisible();
}

int32_t XScrollPane::OtherBarThickness(bool horizontal) const
{
    // Asked about the horizontal axis, this returns the vertical bar's thickness when that bar
    // shows, since it takes up part of the width, and the other way round.
    return (horizontal ? IsVerticalBarShown() : IsHorizontalBarShown()) ? barThickness : 0;
}

int32_t XScrollPane::GetScrollPosition(bool horizontal) const
{
    return content != nullptr ? content->GetPosition(horizontal) : 0;
}

int32_t XScrollPane::GetScrollRange(bool horizontal) const
{
    // Without content the range and the visible size are reported as 1 and the position as 0.
    return content != nullptr ? content->GetContentSize(horizontal) : 1;
}

int32_t XScrollPane::GetVisibleSize(bool horizontal) const
{
    return content != nullptr ? content->GetVisibleSize(horizontal) : 1;
}

void XScrollPane::SetScrollRange(double start, double end, bool horizontal)
{
    if (content != nullptr)
        content->SetRange(start, end, horizontal);
}

void XScrollPane::SetScrollPosition(int32_t value, bool horizontal)
{
    if (content != nullptr)
        content->SetPosition(value, horizontal);
}

void XScrollPane::StepScroll(bool page, bool horizontal)
{
    if (content != nullptr)
        content->StepBy(page, horizontal);
}

XScrollPane::SubView& XScrollPane::MakeContent(const XRect& frame, const XRGB& fore, const XRGB& back)
{
    // The content is made once; later calls return it unchanged and ignore the frame and colours
    // given.
    if (content == nullptr)
    {
        content = new SubView(this);
        content->SetFrame(frame);
        content->SetForeColor(fore);
        content->SetBackColor(back);
        XView::AddChild(content);
    }
    return *content;
}

XScaler* XScrollPane::MakeBar(bool horizontal)
{
    auto* bar = new XScaler();
    XMessage block;
    // The block mirrors a description so the bar configures itself through ReadAttributes; the
    // full-bounds frame is replaced by LayoutBars before the bar shows.
    block.AddRect("frame", GetBounds());
    block.AddBool("horizontal", horizontal);
    block.AddColor("forecolor", barForeColor);
    block.AddColor("backcolor", barBackColor);
    block.AddBool("buttons", true);
    if (useScrollImages)
        block.AddString("style", "useImages");
    bar->ReadAttributes(block);
    XView::AddChild(bar);
    return bar;
}

void XScrollPane::LayoutBars()
{
    // With no content, or a marquee content, both bars stay hidden and keep whatever target they
    // had.
    if (content == nullptr || content->IsMarquee())
    {
        for (XScaler* bar : {verticalBar, horizontalBar})
            if (bar != nullptr)
                bar->Hide();
        return;
    }
    if (verticalBar == nullptr)
    {
        // Both bars are created together on the first layout, so the code below can use either
        // once verticalBar exists.
        verticalBar = MakeBar(false);
        horizontalBar = MakeBar(true);
        // Bars drawn from the skin's images are as thick as the images.
        if (verticalBar->UsesImages())
            barThickness = verticalBar->GetWidth();
    }
    const XRect bounds = GetBounds();
    // The vertical bar shows when the content is at least as tall as the pane or showVScroll
    // forces it, and the horizontal bar when the content is wider or showHScroll forces it.
    // Example: a content 300 pixels high in a 200-pixel pane shows the vertical bar.
    const bool verticalShown = content->GetHeight() >= bounds.Height() || showVertical;
    verticalBar->SetFrame(XRect(bounds.right - barThickness, bounds.top, bounds.right, bounds.bottom));
    const bool horizontalShown = bounds.Width() < content->GetWidth() || showHorizontal;
    // A shown vertical bar takes the corner, so the horizontal bar stops one bar thickness short
    // of the right edge.
    const int32_t horizontalRight = verticalShown ? bounds.right - barThickness : bounds.right;
    horizontalBar->SetFrame(XRect(bounds.left, bounds.bottom - barThickness, horizontalRight, bounds.bottom));

    for (auto [bar, shown] : {std::pair<XScaler*, bool>(verticalBar, verticalShown),
                              std::pair<XScaler*, bool>(horizontalBar, horizontalShown)})
    {
        if (shown)
        {
            // The bars stand over the content.
            bar->toFront(false);
            bar->Show();
            // Shown bars take the content as a target, and AddTarget ignores repeats; hidden bars
            // drop it, so they no longer step or measure it.
            bar->AddTarget(content);
        }
        else
        {
            bar->Hide();
            bar->RemoveTarget(content);
        }
    }
}

void XScrollPane::ReadAttributes(XMessage& block)
{
    XView::ReadAttributes(block);
    // These style flags can only be switched on by a later read.
    showVertical = showVertical || DescriptionItems::HasStyleWord(block, "showVScroll");
    showHorizontal = showHorizontal || DescriptionItems::HasStyleWord(block, "showHScroll");
    DescriptionItems::FindFlag(block, "drawFrame", drawFrame);
    DescriptionItems::FindFlag(block, "useScrollImages", useScrollImages);
    // Bar colours restart from the dictionary on each read, so a block without scroll colours
    // drops earlier overrides.
    barForeColor = GetColorDictionary().GetColor(kBarForeColourName);
    barBackColor = GetColorDictionary().GetColor(kBarBackColourName);
    DescriptionItems::FindColour(block, "scrollForecolor", barForeColor);
    DescriptionItems::FindColour(block, "scrollBackcolor", barBackColor);

    XMessage contentBlock(block);
    // The content gets the pane's background as its foreground and the content area as its frame,
    // whatever the block says.
    contentBlock.ReplaceColor("forecolor", GetBackColor());
    contentBlock.ReplaceRect("frame", GetContentArea());
    if (content == nullptr)
    {
        // Read before it is added, so that a marquee never lays out bars.
        auto* made = new SubView(this);
        made->ReadAttributes(contentBlock);
        content = made;
        XView::AddChild(content);
    }
    else
        content->ReadAttributes(contentBlock);
}

void XScrollPane::ApplyStyle()
{
    XView::ApplyStyle();
    // This makes sure the content exists even without ReadAttributes and does nothing to an
    // existing one; transparency is passed down so the content follows a transparent pane.
    MakeContent(GetBounds(), GetForeColor(), GetBackColor());
    if (IsTransparent())
        content->SetTransparent(true);
}

void XScrollPane::Draw(XCanvas& canvas)
{
    if (!IsVisible())
        return;
    XView::Draw(canvas);
    if (!drawFrame)
        return;
    const XRect bounds = GetBounds();
    canvas.SetForeColor(GetForeColor());
    // The frame is drawn one pixel inside the right and bottom edges.
    canvas.FrameRect(XRect(bounds.left, bounds.top, bounds.right - 1, bounds.bottom - 1));
}

void XScrollPane::Show()
{
    XView::Show();
    // Bars are laid out on each show as well as on each resize and child change.
    LayoutBars();
}

void XScrollPane::SizeChanged(int32_t dw, int32_t dh)
{
    XView::SizeChanged(dw, dh);
    if (content == nullptr)
        return;
    const XRect area = GetContentArea();
    // The content is kept at the content area's corner and refitted to the new size before the
    // bars are laid out again.
    content->MoveFrameTo(XPoint(area.left, area.top));
    content->FitToChildren();
    LayoutBars();
}

void XScrollPane::AddChild(XView* child)
{
    // Null, the content and the bars go straight into the pane; everything else goes into the
    // content, made on demand, and is followed by a bar layout.
    if (child == nullptr || child == content || child == verticalBar || child == horizontalBar)
    {
        XView::AddChild(child);
        return;
    }
    MakeContent(GetContentArea(), GetForeColor(), GetBackColor()).AddChild(child);
    LayoutBars();
}
