/*
 * Shows the header line of a list view with the column titles, and creates the row container as a
 * child placed below that line. A left press on the line resizes a column when near a column's
 * right edge; otherwise it picks a column. Moving then drags a see-through copy of that cell, and
 * release either moves the column or, without movement, sorts by it. ResetPress clears all press
 * state after each release. Horizontal scrolling comes from the scaler target calls, and vertical
 * calls answer 0 or do nothing.
 */
#include "files/XListHeader.h"

#include "files/XListColumn.h"
#include "files/XListContainer.h"
#include "files/XListView.h"
#include "gui/JUCECanvas.h"
#include "gui/XCanvas.h"
#include "gui/XStyle.h"
#include "gui/XViewCursors.h"

#include <algorithm>
#include <cmath>

XListHeader::XListHeader(XListView* list, uint32_t containerFlags) : XViewPort(XRect(0, 0, 1, 1)), owner(list)
{
    SetLabel(XString(kName), false);
    setName(kName);
    SetResizeMask(kResizeMask);
    container = new XListContainer(list, containerFlags);
    AddChild(container);
    container->SetBackColor(GetBackColor());
    container->SetForeColor(GetForeColor());
}

XListHeader::~XListHeader() = default;

void XListHeader::Place(const XRect& frame, int32_t lineHeight)
{
    // Negative line heights count as 0; with 0 Draw returns early and the container starts at y 0.
    heightInUse = std::max(0, lineHeight);
    SetFrame(frame);
    // A new frame can shrink the content past the current offset, so the offset is pulled back
    // before the container is placed.
    if (GetScrollOffset() > GetMaxScrollOffset())
        ScrollToOffset(GetMaxScrollOffset());
    PlaceContainer();
}

void XListHeader::PlaceContainer()
{
    // The container's left follows the horizontal scroll position and spans the whole content
    // width. Its bottom is at least the line height, so the frame never turns upside down when the
    // header is shorter than its line.
    const int32_t left = GetScrollPosition().x;
    container->SetFrame(
        XRect(left, heightInUse, left + GetContentWidth(), std::max(heightInUse, GetHeight())));
}

int32_t XListHeader::GetContentWidth() const
{
    // Never narrower than the header. With a header of 300 and columns totalling 450, the maximum
    // offset is 150; with columns of 200 it is 0.
    return std::max(GetWidth(), container->GetTotalColumnWidth());
}

int32_t XListHeader::GetMaxScrollOffset() const
{
    return std::max(0, GetContentWidth() - GetWidth());
}

int32_t XListHeader::ColumnAtX(int32_t x) const
{
    // Cells are half-open, so an x on a shared edge belongs to the column on the right.
    for (int32_t position = 0; position < container->GetColumnCount(); ++position)
    {
        const XRect cell = GetColumnCell(position);
        if (x >= cell.left && x < cell.right)
            return position;
    }
    return -1;
}

XRect XListHeader::GetColumnCell(int32_t position) const
{
    const XListColumn* column = container->GetColumnAt(position);
    if (column == nullptr)
        return XRect();
    // Column x plus container x gives header coordinates, including the horizontal scroll.
    const int32_t left = container->getX() + column->getX();
    return XRect(left, 0, left + column->GetWidth(), heightInUse);
}

// Drawing ----------------------------------------------------------------------------------------

void XListHeader::Draw(XCanvas& canvas)
{
    XStyle* style = GetStyle();
    if (!IsVisible() || heightInUse <= 0 || GetFont() == nullptr || style == nullptr)
        return;
    PrepareCanvas(canvas);
    const XRect line(0, 0, GetWidth(), heightInUse);
    style->EraseBackground(line, canvas);
    // Starts at the container's left so that with no columns the filler covers the line from
    // there.
    int32_t right = container->getX();
    for (int32_t position = 0; position < container->GetColumnCount(); ++position)
    {
        const XListColumn* column = container->GetColumnAt(position);
        const XRect cell = GetColumnCell(position);
        canvas.SetJustification(column->GetJustification());
        style->DrawListHeader(canvas, column->GetLabel(), cell,
                              container->IsSortable() &&
                                  column->GetIdentifier() == container->GetSortColumn(),
                              position == pressedColumn ? 2 : 0, container->IsDescending());
        right = cell.right;
    }
    // State 3 fills the line past the last column with an empty cell.
    if (right < GetWidth())
        style->DrawListHeader(canvas, XString(), XRect(right, 0, GetWidth(), heightInUse), false, 3, false);
    const XListColumn* dragged = container->GetColumnAt(pressedColumn);
    // The ghost is drawn only during a column drag: moved, a grip offset set by DragTo and a
    // non-empty ghost rectangle.
    if (dragged != nullptr && moved && dragOffset >= 0 && !ghost.IsEmpty())
    {
        // The dragged cell once more, see-through, where the pointer carries it.
        if (JUCECanvas* scratch = AcquireScratchCanvas())
        {
            const XRect cell(0, 0, ghost.Width(), ghost.Height());
            PrepareCanvas(*scratch);
            scratch->SetJustification(dragged->GetJustification());
            style->DrawListHeader(*scratch, dragged->GetLabel(), cell, false, 2, false);
            scratch->SetOpacity(kGhostOpacity);
            canvas.DrawCanvas(scratch, cell, ghost, 0);
            // Opacity goes back to 255 before release so the next user of the scratch canvas draws
            // opaque.
            scratch->SetOpacity(255);
            ReleaseScratchCanvas(scratch);
        }
    }
}

int32_t XListHeader::GetCursorTool(const XPoint& point)
{
    // MouseDown uses this same edge test to choose between resizing and pressing a column.
    if (point.y >= 0 && point.y < heightInUse)
        for (int32_t position = 0; position < container->GetColumnCount(); ++position)
            if (std::abs(point.x - GetColumnCell(position).right) <= kEdgeZone)
                return XViewCursors::kToolLeftRightResize;
    return XViewCursors::kToolNormal;
}

// Keys and focus ---------------------------------------------------------------------------------

bool XListHeader::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    // Goes through the container's from-above path so a key that came up from the row area is not
    // handled twice.
    return container->HandleKeyFromAbove(keyCode, modifiers);
}

void XListHeader::FocusChanged(bool focused)
{
    XViewPort::FocusChanged(focused);
    Invalidate();
}

bool XListHeader::HasKeyFocus()
{
    return XViewPort::HasKeyFocus() || container->HasKeyFocus();
}

void XListHeader::SizeChanged(int32_t dw, int32_t dh)
{
    XViewPort::SizeChanged(dw, dh);
    if (GetScrollOffset() > GetMaxScrollOffset())
        ScrollToOffset(GetMaxScrollOffset());
    PlaceContainer();
}

// Mouse ------------------------------------------------------------------------------------------

void XListHeader::mouseDown(const juce::MouseEvent& event)
{
    // Noted before the event is passed on, so Shift/Ctrl queries made during the press see this
    // press's keys.
    container->NotePressModifiers(event.mods);
    XViewPort::mouseDown(event);
}

bool XListHeader::MouseDown(const XPoint& point, int32_t button)
{
    if (button == kButtonRight)
        return ContextClick(point);
    // Other buttons, an empty list and presses below the line are left to others.
    if (button != kButtonLeft || container->GetColumnCount() == 0 || point.y >= heightInUse)
        return false;
    lastPoint = point;
    moved = false;
    pressed = true;
    // The keys of the line go to the rows, so the row area takes the focus and the list stays marked.
    container->FocusChanged(true);
    if (GetCursorTool(point) == XViewCursors::kToolLeftRightResize)
    {
        const int32_t count = container->GetColumnCount();
        // Near an edge the pointer may sit in the next column. Cells 0..100 and 100..180 with a
        // press at 102 give position 1. Because 2 < 78, column 0 is resized. Past the last column,
        // the last one is resized.
        int32_t position = ColumnAtX(point.x);
        if (position == -1)
        {
            position = count - 1;
        }
        else
        {
            const XRect cell = GetColumnCell(position);
            if (position > 0 && point.x - cell.left < cell.right - point.x)
                --position;
        }
        resizingColumn = position;
    }
    else
    {
        pressedColumn = ColumnAtX(point.x);
    }
    Invalidate();
    return true;
}

bool XListHeader::MouseMoved(const XPoint& point, int32_t button)
{
    if (!pressed)
        return false;
    // Stays true once set, so returning to the press point still counts as a drag and prevents
    // sorting on release.
    if (point != lastPoint)
        moved = true;
    if (resizingColumn >= 0)
        ResizeTo(point);
    else if (pressedColumn >= 0 && moved)
        DragTo(point);
    return true;
}

void XListHeader::ResizeTo(const XPoint& point)
{
    const XRect cell = GetColumnCell(resizingColumn);
    const bool outside = point.x < 0 || point.x >= GetWidth();
    // After the minimum width was hit, motion outside the header left of the edge is ignored, and
    // lastPoint is kept.
    if (clamped && outside && point.x < cell.right)
        return;
    clamped = false;
    // The edge moves by the pointer's change since the last event. Right 100, last x 98, now 110
    // gives 112.
    int32_t right = cell.right + (point.x - lastPoint.x);
    if (right - cell.left <= kMinColumnWidth - 1)
    {
        right = cell.left + kMinColumnWidth;
        clamped = true;
    }
    if (right > GetWidth())
    {
        right = GetWidth() - kRightEndGap;
        clampedRight = true;
    }
    // The max keeps the minimum width even when the right-end pull leaves the cell narrower.
    container->SetColumnWidth(resizingColumn, std::max(kMinColumnWidth, right - cell.left));
    if (owner != nullptr)
        owner->UpdateLayout();
    Invalidate();
    lastPoint = point;
}

void XListHeader::DragTo(const XPoint& point)
{
    const XRect cell = GetColumnCell(pressedColumn);
    // The grip offset is fixed on the first drag step and is 0 if the pointer is left of the cell.
    // A cell 100..180 pressed at 130 gives 30. A later pointer at 200 puts the ghost at 170..250,
    // capped at the header width.
    if (dragOffset < 0)
        dragOffset = point.x < cell.left ? 0 : point.x - cell.left;
    const XRect before = ghost;
    const int32_t left = std::max(0, point.x - dragOffset);
    ghost = XRect(left, 0, std::min(GetWidth(), left + cell.Width()), heightInUse);
    // Both the old and the new rectangle are repainted so the previous ghost image is erased.
    RepaintRect(before);
    RepaintRect(ghost);
    lastPoint = point;
}

bool XListHeader::MouseUp(const XPoint& point, int32_t button)
{
    if (!pressed)
        return false;
    if (pressedColumn >= 0)
    {
        if (moved && dragOffset >= 0)
        {
            // A negative x counts as 0, and a drop past the last column goes to the last position.
            int32_t drop = ColumnAtX(std::max(point.x, 0));
            if (drop == -1)
                drop = container->GetColumnCount() - 1;
            container->MoveColumn(pressedColumn, drop);
            if (owner != nullptr)
                owner->UpdateLayout();
        }
        else if (!moved)
        {
            // A click without movement sorts with toggle, so clicking the sort column again
            // reverses the order.
            container->SortByColumn(pressedColumn, true);
        }
    }
    ResetPress();
    Invalidate();
    return true;
}

void XListHeader::ResetPress()
{
    resizingColumn = -1;
    pressedColumn = -1;
    dragOffset = -1;
    ghost = XRect();
    pressed = false;
    clamped = false;
    clampedRight = false;
    moved = false;
    // Clears the modifiers noted at the press so later row handling does not see a stale Shift or
    // Ctrl.
    container->NotePressModifiers(juce::ModifierKeys());
}

// Scrolling --------------------------------------------------------------------------------------

void XListHeader::ScrollToOffset(int32_t offset)
{
    // The offset is a positive distance, and the viewport's scroll position is its negative.
    ScrollTo(-offset, 0);
}

double XListHeader::GetRangeStart(bool horizontal)
{
    return horizontal ? static_cast<double>(GetScrollOffset()) : 0.0;
}

double XListHeader::GetRangeEnd(bool horizontal)
{
    return horizontal ? static_cast<double>(GetScrollOffset()) + GetWidth() : 0.0;
}

double XListHeader::GetContentLength(bool horizontal)
{
    return horizontal ? static_cast<double>(GetContentWidth()) : 0.0;
}

void XListHeader::SetRange(double start, double, bool horizontal)
{
    SetRangeStart(start, horizontal);
}

void XListHeader::SetRangeStart(double start, bool horizontal)
{
    if (horizontal)
        ScrollToOffset(std::clamp(XListContainer::ToPixels(start), 0, GetMaxScrollOffset()));
}

void XListHeader::Step(int flag, bool horizontal)
{
    if (!horizontal)
        return;
    const int32_t offset = GetScrollOffset();
    // Back by at most kStepSize without passing 0: offset 10 with a step of 16 moves -10. Forward
    // steps are capped at what remains, and a negative remainder (content narrower than the
    // header) does nothing.
    const int32_t distance = flag == kStepTowardsStart
                                 ? -std::min(kStepSize, offset)
                                 : std::min(kStepSize, GetContentWidth() - offset - GetWidth());
    if (distance == 0 || (flag != kStepTowardsStart && distance < 0))
        return;
    ScrollToOffset(offset + distance);
}
