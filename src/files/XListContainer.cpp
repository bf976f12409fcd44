/*
 * Implements the scrolling body of an XListView. It keeps the column views as children in a
 * display order separate from the order they were added, holds the rows, and turns keys, clicks,
 * drags and wheel steps into row selection and vertical scrolling. Selection is tracked by an
 * anchor row, a cursor row and the owner's first and last selected rows, and each change of a
 * row's state is reported through the owner's signals. Sorting uses the installed IListSorter when
 * there is one, otherwise XQuickSort with the file-scope callbacks.
 */
#include "files/XListContainer.h"

#include "core/ModifierKeyState.h"
#include "core/XKeyPress.h"
#include "core/XQuickSort.h"
#include "files/IListCellMouse.h"
#include "files/IListSorter.h"
#include "files/XListColumn.h"
#include "files/XListRow.h"
#include "files/XListView.h"
#include "gui/XScaler.h"
#include "gui/XStyle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
/** The rows and the direction of the running built-in sort (the quicksort's callbacks are plain
    functions; one sort runs at a time on the GUI thread). */
struct RunningSort
{
    XListContainer* container = nullptr;
    int32_t column = 0;
    bool reversed = false;
};
RunningSort runningSort;

// The quicksort's indexes are shifted down by one to give row indexes, and the comparison is
// negated for a reversed sort.
int CompareRows(int i, int j)
{
    XListRow* mine = runningSort.container->GetRowAt(i - 1);
    XListRow* theirs = runningSort.container->GetRowAt(j - 1);
    const int order = mine->Compare(theirs, runningSort.column);
    return runningSort.reversed ? -order : order;
}

void ExchangeRows(int i, int j)
{
    runningSort.container->SwapRows(i - 1, j - 1);
}
} // namespace

int32_t XListContainer::ToPixels(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -2.0e9, 2.0e9));
}

XListContainer::XListContainer(XListView* list, uint32_t containerFlags) : owner(list), flags(containerFlags)
{
    SetLabel(XString(kName), false);
    setName(kName);
    setWantsKeyboardFocus(true);
}

XListContainer::~XListContainer() = default;

// Columns ----------------------------------------------------------------------------------------

int32_t XListContainer::AddColumn(const XString& title, int32_t width, uint8_t justification,
                                  int32_t position, int32_t identifier)
{
    // A position outside 0..count appends the column and is returned as -1; otherwise the column
    // is inserted there. The new column takes this view's colours, columnOrder gains one display
    // slot, and everything is laid out again.
    const int32_t count = GetColumnCount();
    if (position < 0 || position > count)
        position = -1;
    auto* column = new XListColumn(this, XRect(0, 0, width, XListColumn::kHeight), title, identifier);
    AddChild(column);
    column->SetJustification(justification);
    column->SetBackColor(GetBackColor());
    column->SetForeColor(GetForeColor());
    if (position == -1)
        columns.push_back(column);
    else
        columns.insert(columns.begin() + position, column);
    columnOrder.push_back(position == -1 ? count : position);
    LayoutColumns();
    return position;
}

void XListContainer::MoveColumn(int32_t from, int32_t to)
{
    const int32_t count = static_cast<int32_t>(columnOrder.size());
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    // Moves a display slot: the column shown at from is shown at to, while the columns vector
    // itself is unchanged. Out-of-range positions do nothing.
    const int32_t index = columnOrder[static_cast<size_t>(from)];
    columnOrder.erase(columnOrder.begin() + from);
    columnOrder.insert(columnOrder.begin() + to, index);
    LayoutColumns();
}

void XListContainer::SetColumnWidth(int32_t position, int32_t width)
{
    XListColumn* column = GetColumnAt(position);
    if (column == nullptr)
        return;
    const XRect frame = column->GetFrame();
    column->SetFrame(XRect(frame.left, frame.top, frame.left + width, frame.bottom));
    LayoutColumns();
}

// Places the columns side by side in display order from x 0, each at its own width and kHeight
// tall, with their top at the scroll position's y. The sum of the widths becomes totalColumnWidth.
void XListContainer::LayoutColumns()
{
    int32_t x = 0;
    const int32_t top = GetScrollPosition().y;
    for (int32_t position = 0; position < static_cast<int32_t>(columnOrder.size()); ++position)
    {
        XListColumn* column = GetColumnAt(position);
        if (column == nullptr)
            continue;
        const int32_t width = column->GetWidth();
        column->SetFrame(XRect(x, top, x + width, top + XListColumn::kHeight));
        x += width;
    }
    totalColumnWidth = x;
}

XListColumn* XListContainer::GetColumnAt(int32_t position) const
{
    if (position < 0 || position >= static_cast<int32_t>(columnOrder.size()))
        return nullptr;
    return GetColumn(columnOrder[static_cast<size_t>(position)]);
}

int32_t XListContainer::GetColumnIndexAt(int32_t position) const
{
    if (position < 0 || position >= static_cast<int32_t>(columnOrder.size()))
        return 0;
    return columnOrder[static_cast<size_t>(position)];
}

int32_t XListContainer::GetColumnPosition(const XListColumn* column) const
{
    for (int32_t position = 0; position < static_cast<int32_t>(columnOrder.size()); ++position)
        if (GetColumnAt(position) == column)
            return position;
    return kNone;
}

XListColumn* XListContainer::GetColumn(int32_t index) const
{
    return index >= 0 && index < GetColumnCount() ? columns[static_cast<size_t>(index)] : nullptr;
}

// Rows -------------------------------------------------------------------------------------------

int32_t XListContainer::AddRow(XListRow* row, bool relayout)
{
    // The row height grows to the tallest row added so far. With relayout, the new row is
    // repainted only when it lies within the view's height: e.g. with pitch 20 and height 200,
    // rows 0 to 9 are repainted.
    if (row == nullptr)
        return kNone;
    rows.push_back(row);
    const int32_t index = GetRowCount() - 1;
    rowHeight = std::max(rowHeight, row->GetHeight(owner));
    if (relayout && (index + 1) * GetPitch() <= GetHeight())
        RepaintRow(index);
    return index;
}

void XListContainer::RemoveRowAt(int32_t index)
{
    if (index >= 0 && index < GetRowCount())
        rows.erase(rows.begin() + index);
}

void XListContainer::RemoveAllRows()
{
    // Every cursor and selection marker goes back to kNone along with the rows, so no later step
    // uses the index of a removed row.
    rows.clear();
    anchorRow = cursorRow = firstSelected = lastSelected = pressedColumn = kNone;
}

XListRow* XListContainer::GetRowAt(int32_t index) const
{
    return index >= 0 && index < GetRowCount() ? rows[static_cast<size_t>(index)] : nullptr;
}

int32_t XListContainer::IndexOfRow(const XListRow* row) const
{
    if (row == nullptr)
        return kNone;
    const auto found = std::find(rows.begin(), rows.end(), row);
    return found == rows.end() ? kNone : static_cast<int32_t>(found - rows.begin());
}

void XListContainer::SwapRows(int32_t a, int32_t b)
{
    if (GetRowAt(a) != nullptr && GetRowAt(b) != nullptr)
        std::swap(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)]);
}

// Returns kNone for a negative y, a pitch of 0 or less, or a y below the last row. E.g. pitch 20
// and y 45 give row 2.
int32_t XListContainer::RowIndexAtContentY(int32_t y) const
{
    const int32_t pitch = GetPitch();
    if (pitch <= 0 || y < 0)
        return kNone;
    const int32_t index = y / pitch;
    return index < GetRowCount() ? index : kNone;
}

void XListContainer::RepaintRow(int32_t index)
{
    const int32_t pitch = GetPitch();
    for (XListColumn* column : columns)
        column->RepaintRect(XRect(-1, index * pitch - 1, column->GetWidth() + 1, (index + 1) * pitch + 1));
}

// Selection --------------------------------------------------------------------------------------

void XListContainer::SetRowSelected(int32_t index, bool selected, bool repaint)
{
    // Separators are never selected, and an unchanged state returns early, so the signal below
    // fires only on a real change. Selecting also tells the owner the range from index to
    // lastSelected.
    XListRow* row = GetRowAt(index);
    if (row == nullptr || row->IsSeparator() || row->IsSelected() == selected)
        return;
    row->SetSelected(selected);
    if (selected && owner != nullptr)
        owner->SetSelectionRange(index, lastSelected);
    if (owner != nullptr)
        owner->GetRowSelectionSignal().Emit(row, selected);
    if (repaint)
        RepaintRow(index);
}

void XListContainer::SelectRange(int32_t first, int32_t last, bool exclusive)
{
    // Compared as unsigned, a negative index lies after every real row, so such an index always
    // ends up as last.
    if (static_cast<uint32_t>(last) < static_cast<uint32_t>(first))
        std::swap(first, last);
    const int32_t count = GetRowCount();
    // The exclusive form deselects every row outside the range before selecting those inside, so
    // the deselection signals come first. It then hands the range to the owner.
    if (exclusive)
    {
        const auto inside = [first, last](int32_t index)
        {
            return static_cast<uint32_t>(index) >= static_cast<uint32_t>(first) &&
                   static_cast<uint32_t>(index) <= static_cast<uint32_t>(last);
        };
        for (int32_t index = 0; index < count; ++index)
            if (!inside(index))
                SetRowSelected(index, false, true);
        for (int32_t index = 0; index < count; ++index)
            if (inside(index))
                SetRowSelected(index, true, true);
        if (owner != nullptr)
            owner->SetSelectionRange(first, last);
        return;
    }
    if (count == 0)
        return;
    // The other form adds the range to the selection, with each end limited to the last row. E.g.
    // with 5 rows, first 3 and last -1 select rows 3 and 4.
    const auto limit = [count](int32_t index) {
        return static_cast<int32_t>(std::min(static_cast<uint32_t>(index), static_cast<uint32_t>(count - 1)));
    };
    for (int32_t index = limit(first); index <= limit(last); ++index)
        SetRowSelected(index, true, true);
}

void XListContainer::SetAllRowsSelected(bool selected)
{
    for (int32_t index = 0; index < GetRowCount(); ++index)
        SetRowSelected(index, selected, true);
}

int32_t XListContainer::GetFirstSelectedIndex() const
{
    for (int32_t index = 0; index < GetRowCount(); ++index)
        if (rows[static_cast<size_t>(index)]->IsSelected())
            return index;
    return kNone;
}

// The modifiers noted at the last press count as well as the keys held now; MouseUp clears the
// noted ones.
bool XListContainer::IsShiftHeld() const
{
    return pressModifiers.isShiftDown() || IsShiftKeyDown();
}

bool XListContainer::IsControlHeld() const
{
    return pressModifiers.isCtrlDown() || IsControlKeyDown();
}

bool XListContainer::PressFollowsSelectionRules() const
{
    return !AllowsMultipleSelection() || toggleSelections || IsShiftHeld() || IsControlHeld();
}

// Sorting ----------------------------------------------------------------------------------------

void XListContainer::SortByColumn(int32_t position, bool toggle)
{
    XListColumn* column = GetColumnAt(position);
    if (!sortable || column == nullptr)
        return;
    // Choosing the current sort column again with toggle flips the direction; any other choice
    // starts ascending.
    if (column->GetIdentifier() == sortColumn && toggle)
        descending = !descending;
    else
        descending = false;
    sortColumn = column->GetIdentifier();
    if (sorter != nullptr)
        sorter->sortColumnPosition = position;
    Sort();
}

void XListContainer::Sort()
{
    if (!sortable || sortColumn < 0 || sortColumn >= GetColumnCount() || rows.empty())
        return;
    if (sorter != nullptr)
    {
        sorter->container = this;
        sorter->Sort(GetRowCount());
    }
    else
    {
        // Saves the shared RunningSort and fills it for this list, where Shift held at this moment
        // also reverses the order. The saved state is put back after XQuickSort returns.
        const RunningSort before = runningSort;
        runningSort = RunningSort{this, sortColumn, descending || IsShiftHeld()};
        XQuickSort(GetRowCount(), &CompareRows, &ExchangeRows);
        runningSort = before;
    }
    Invalidate();
    for (XListColumn* column : columns)
        column->Invalidate();
}

// Scrolling --------------------------------------------------------------------------------------

int32_t XListContainer::GetContentHeight() const
{
    // The product is taken in 64 bits and capped at INT32_MAX, so a huge row count cannot
    // overflow.
    return static_cast<int32_t>(std::min<int64_t>(int64_t{GetPitch()} * GetRowCount(), INT32_MAX));
}

// Clamps to 0 and to the content height less the view height. E.g. content 500, height 200 and a
// request of 400 give 300, and content shorter than the view gives 0. The scroll position takes
// the negated value.
void XListContainer::SetVerticalPosition(int32_t position)
{
    const int32_t content = GetContentHeight();
    if (position < 0)
        position = 0;
    if (int64_t{position} + GetHeight() > content)
        position = std::max(0, content - GetHeight());
    ScrollTo(GetScrollPosition().x, -position);
}

// Scrolls the least distance that shows the whole row: a row below the view moves to its bottom
// edge, and a row above moves to its top. E.g. with pitch 20, height 99, position 0 and row 10,
// top is 200 and visible is 100, so the position becomes 220 - 100 = 120.
void XListContainer::ScrollToRow(int32_t row)
{
    const int32_t pitch = GetPitch();
    const int32_t top = row * pitch;
    const int32_t visible = GetHeight() + 1;
    const int32_t content = GetContentHeight();
    if (visible >= content)
    {
        SetVerticalPosition(0);
        return;
    }
    const int32_t position = GetVerticalPosition();
    if (position + visible < top + pitch)
        SetVerticalPosition(top >= position ? top + pitch - visible : top);
    else if (top < position)
        SetVerticalPosition(top);
}

// Only the vertical axis has a scroll range; horizontal queries report 0 and horizontal changes
// are ignored.
double XListContainer::GetRangeStart(bool horizontal)
{
    return horizontal ? 0.0 : GetVerticalPosition();
}

double XListContainer::GetRangeEnd(bool horizontal)
{
    return horizontal ? 0.0 : static_cast<double>(GetVerticalPosition()) + GetHeight();
}

double XListContainer::GetContentLength(bool horizontal)
{
    return horizontal ? 0.0 : GetContentHeight();
}

void XListContainer::SetRange(double start, double, bool horizontal)
{
    SetRangeStart(start, horizontal);
}

void XListContainer::SetRangeStart(double start, bool horizontal)
{
    if (!horizontal)
        SetVerticalPosition(ToPixels(start));
}

// Moves at most one row pitch, never above 0 going up and never past the content's end going down.
// When the content is shorter than the view, the downward distance is negative and nothing moves.
// The owner's vertical scroll bar is then repainted to follow.
void XListContainer::Step(int flag, bool horizontal)
{
    if (horizontal)
        return;
    const int32_t pitch = GetPitch();
    const int32_t position = GetVerticalPosition();
    const int32_t distance = flag == kStepTowardsStart
                                 ? -std::min(pitch, position)
                                 : std::min(pitch, GetContentHeight() - position - GetHeight());
    if (distance == 0 || (flag != kStepTowardsStart && distance < 0))
        return;
    ScrollTo(GetScrollPosition().x, -(position + distance));
    if (owner != nullptr)
        if (XView* bar = owner->GetVerticalScrollBar())
            bar->Invalidate();
}

// XView ------------------------------------------------------------------------------------------

void XListContainer::SetFrame(const XRect& frame)
{
    // After a resize, the current position is applied again, so a taller view does not leave empty
    // space below the last row.
    XViewPort::SetFrame(frame);
    if (GetVerticalPosition() > 0)
        SetVerticalPosition(GetVerticalPosition());
}

void XListContainer::Draw(XCanvas& canvas)
{
    PrepareCanvas(canvas);
    if (XStyle* style = GetStyle())
        style->DrawListBackground(canvas, GetBounds());
}

// Needs an owner and at least one row, which MoveCursor relies on. Delete asks the owner to remove
// the selected row. Return sends the owner's pending message for the selected range but still
// reports the key as unhandled.
bool XListContainer::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    if (owner == nullptr || rows.empty())
        return false;
    switch (keyCode)
    {
    case XKeyCode::kUp:
    case XKeyCode::kPageUp:
    case XKeyCode::kDown:
    case XKeyCode::kPageDown:
        return MoveCursor(keyCode, (modifiers & XKeyMod::kShift) != 0);
    case XKeyCode::kDelete:
        owner->RemoveSelectedRow();
        return true;
    case XKeyCode::kReturn:
        if (GetFirstSelectedIndex() != kNone)
            owner->SendPendingMessage(firstSelected, lastSelected);
        return false;
    default:
        return false;
    }
}

// Declines when the focus is this view or inside it, leaving the key to the focused path.
bool XListContainer::HandleKeyFromAbove(int32_t keyCode, XKeyInfo& modifiers)
{
    XView* focus = GetWindow()->GetFocusView();
    if (focus != nullptr && (focus == this || isParentOf(focus)))
        return false;
    return HandleKeyPress(keyCode, modifiers);
}

// Moves the cursor by one row, or by a page of GetHeight() / pitch rows (e.g. 10 for height 200
// and pitch 20), then selects from the anchor to the cursor exclusively and scrolls the cursor
// into view. The anchor follows the cursor unless Shift is held in a multiple-selection list.
bool XListContainer::MoveCursor(int32_t keyCode, bool shift)
{
    const bool up = keyCode == XKeyCode::kUp || keyCode == XKeyCode::kPageUp;
    const bool page = keyCode == XKeyCode::kPageUp || keyCode == XKeyCode::kPageDown;
    const int32_t pitch = std::max(1, GetPitch());
    const int32_t step = page ? std::max(1, GetHeight() / pitch) : 1;
    const int32_t last = GetRowCount() - 1;
    // Without a selection, the first key selects row 0 without stepping. A cursor reset since the
    // last selection restarts at the anchor, or else at the last selected row going up and the
    // first going down.
    if (GetFirstSelectedIndex() == kNone)
    {
        anchorRow = cursorRow = 0;
    }
    else if (cursorRow == kNone)
    {
        cursorRow = anchorRow;
        if (anchorRow == kNone)
            anchorRow = cursorRow = up ? lastSelected : firstSelected;
    }
    else
    {
        // An unset anchor (a released click) becomes the row the move starts from, so that Shift
        // extends from the clicked row.
        if (anchorRow == kNone)
            anchorRow = cursorRow;
        // The sum is taken in 64 bits and capped so that a cursor near INT32_MAX cannot overflow;
        // the clamps below bring it back to the last row.
        if (!up)
            cursorRow = static_cast<int32_t>(std::min<int64_t>(int64_t{cursorRow} + step, INT32_MAX));
        else if (cursorRow > 0)
            cursorRow = std::max(0, cursorRow - step);
    }
    anchorRow = std::clamp(anchorRow, 0, last);
    cursorRow = std::clamp(cursorRow, 0, last);
    if (!(shift && AllowsMultipleSelection()))
        anchorRow = cursorRow;
    owner->SelectRange(anchorRow, cursorRow, true);
    ScrollToRow(cursorRow);
    Invalidate();
    return true;
}

// Notes the modifiers of the press before the base class handles it; IsShiftHeld and IsControlHeld
// read them until MouseUp clears them.
void XListContainer::mouseDown(const juce::MouseEvent& event)
{
    NotePressModifiers(event.mods);
    XViewPort::mouseDown(event);
}

// The row comes from the content y, the point's y less the scroll y: e.g. y 50 with scroll y -100
// and pitch 20 gives row 7. During a double click only the anchor and cursor move, and the
// selection stays as it is.
bool XListContainer::MouseDown(const XPoint& point, int32_t button)
{
    if (button == kButtonRight)
        return ContextClick(point);
    if (button != kButtonLeft || owner == nullptr)
        return false;
    FocusChanged(true);
    pressPoint = point;
    const int32_t pitch = std::max(1, GetPitch());
    const int32_t contentY = point.y - GetScrollPosition().y;
    const int32_t index = contentY >= 0 ? contentY / pitch : kNone;
    mousePressed = true;
    pressedColumn = kNone;
    anchorRow = cursorRow = index;
    if (IsDoubleClickInProgress())
        return true;

    XListRow* row = GetRowAt(index);
    if (row != nullptr)
    {
        // The search stops at the first column whose frame holds x, and pressedColumn is set only
        // when the row reports the press inside that cell.
        for (int32_t position = 0; position < GetColumnCount(); ++position)
        {
            XListColumn* column = GetColumnAt(position);
            const XRect frame = column->GetFrame();
            if (point.x < frame.left || point.x >= frame.right)
                continue;
            const XRect cell(0, index * pitch, column->GetWidth(), (index + 1) * pitch);
            if (row->MouseDownInCell(column, cell, GetColumnIndexAt(position), point.x - frame.left,
                                     contentY))
                pressedColumn = position;
            break;
        }
    }
    owner->GetRowPressedSignal().Emit(row);
    // A press below the rows or outside every cell clears the whole selection.
    if (pressedColumn == kNone || row == nullptr)
    {
        for (int32_t other = 0; other < GetRowCount(); ++other)
            SetRowSelected(other, false, true);
        firstSelected = lastSelected = kNone;
        return true;
    }
    if (cellMouse != nullptr && cellMouse->PressCell(owner, row, pressedColumn))
        return true;

    bool selected = true;
    if (AllowsMultipleSelection())
    {
        if (IsShiftHeld())
        {
            // Without an earlier range the row itself starts it (-1 would run to the last row).
            const int32_t from = firstSelected == kNone ? index : firstSelected;
            SetAllRowsSelected(false);
            owner->SelectRange(from, index, true);
            anchorRow = from;
            cursorRow = index;
            return true;
        }
        // Control or toggle mode flips the clicked row. A plain press on a selected row keeps the
        // whole selection, and a plain press elsewhere replaces it.
        if (IsControlHeld() || toggleSelections)
            selected = !row->IsSelected();
        else if (row->IsSelected())
            return true;
        else
            SetAllRowsSelected(false);
    }
    else
    {
        selected = !row->IsSelected();
        for (int32_t other = 0; other < GetRowCount(); ++other)
            if (other != index)
                SetRowSelected(other, false, true);
    }
    SetRowSelected(index, selected, true);
    return true;
}

bool XListContainer::MouseMoved(const XPoint& point, int32_t button)
{
    // A drag starts once per press, when the pointer has moved kDragDistance or more along either
    // axis.
    if (!mousePressed || dragging)
        return true;
    if (std::abs(point.x - pressPoint.x) < kDragDistance && std::abs(point.y - pressPoint.y) < kDragDistance)
        return true;
    dragging = true;
    bool started = false;
    // A cell-mouse handler with a pressed cell gets the drag first; if it declines, the owner
    // starts a row drag.
    if (pressedColumn != kNone && cellMouse != nullptr)
    {
        XListRow* row = GetRowAt(RowIndexAtContentY(point.y - GetScrollPosition().y));
        started = cellMouse->DragCell(owner, row, pressedColumn);
    }
    if (!started && owner != nullptr)
        owner->StartRowDrag();
    return true;
}

// Ends the press. For a press on a cell, dragging keeps whatever ReleaseCell reports; otherwise it
// becomes false. The anchor, the pressed column and the noted modifiers are reset.
bool XListContainer::MouseUp(const XPoint& point, int32_t button)
{
    mousePressed = false;
    XListRow* row = GetRowAt(RowIndexAtContentY(point.y - GetScrollPosition().y));
    if (pressedColumn != kNone && cellMouse != nullptr && row != nullptr)
        dragging = cellMouse->ReleaseCell(owner, row, pressedColumn);
    else
        dragging = false;
    anchorRow = kNone;
    pressedColumn = kNone;
    pressModifiers = juce::ModifierKeys();
    return true;
}

// Any positive step count scrolls one pitch toward the start and any negative one toward the end;
// the size of the count is not used.
bool XListContainer::MouseWheel(const XPoint&, int32_t steps)
{
    if (steps == 0)
        return false;
    Step(steps > 0 ? kStepTowardsStart : kStepTowardsEnd, false);
    return true;
}

void XListContainer::FocusChanged(bool focused)
{
    XViewPort::FocusChanged(focused);
    Invalidate();
}

// Redraws the body and every column, then reports the new focus state through the owner's flag
// signal.
void XListContainer::FocusViewChanged(bool focused)
{
    XViewPort::FocusViewChanged(focused);
    Invalidate();
    for (XListColumn* column : columns)
        column->Invalidate();
    if (owner != nullptr)
        owner->GetFlagSignal().Emit(focused);
}

// A column holding the key focus counts as focus for the whole list.
bool XListContainer::HasKeyFocus()
{
    if (XViewPort::HasKeyFocus())
        return true;
    for (XListColumn* column : columns)
        if (column->HasKeyFocus())
            return true;
    return false;
}
