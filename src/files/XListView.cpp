/*
 * Builds a multi-column list from a header view whose row area holds the rows, and passes most
 * row, column, selection and sorting calls straight to that row area. Layout always runs
 * UpdateScrollBars first, then gives what is left of the bounds to the header, so the scroll bars'
 * visibility decides the space for the rows. Selections and double clicks are reported twice, as
 * invoker messages and as signals, and SetSelectionRange stores the range before either goes out.
 * A cell edit runs through EditCell, PrepareCellEdit and CreateCellView, and ends when the
 * editor's committed-text message reaches MessageReceived and calls EndCellEdit. The header
 * pointer is the shared state: GetContainer is null once the destructor has released it.
 */
#include "files/XListView.h"

#include "core/XApplication.h"
#include "core/XClassPropertyTable.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XResult.h"
#include "core/XStringConversion.h"
#include "files/XListColumn.h"
#include "files/XListContainer.h"
#include "files/XListHeader.h"
#include "files/XListStringRow.h"
#include "gui/DescriptionItems.h"
#include "gui/XFont.h"
#include "gui/XScaler.h"
#include "gui/XStyle.h"
#include "widgets/XTextEditView.h"

#include <algorithm>
#include <string>

// Set on the header in the constructor; ReadAttributes starts from the header's current colours,
// so they stay when a description has no "color1" or "color2".
const XRGB XListView::kDefaultHeaderBackColor{222, 223, 216, 255};
const XRGB XListView::kDefaultHeaderForeColor{0, 0, 0, 255};

namespace
{
/** The comma fields of a description value. */
std::vector<std::string> CommaFields(const std::string& text)
{
    // Always yields at least one field, which ReadColumn and ReadHeaderFont rely on when they read
    // fields[0]. Empty fields are kept: "a,,b" gives {"a", "", "b"}, "a," gives {"a", ""} and ""
    // gives {""}.
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;)
    {
        const size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return fields;
        start = comma + 1;
    }
}

/** The leading integer of a text (0 when there is none), like the description's integer fields. */
int32_t LeadingInteger(const std::string& text, int32_t fallback)
{
    try
    {
        size_t used = 0;
        // std::stol skips leading spaces, takes an optional sign and stops at the first non-digit,
        // so "12px" gives 12. "px" throws invalid_argument and a number too big for long throws
        // out_of_range; both reach the fallback.
        const long value = std::stol(text, &used);
        // Clamped because long can be wider than int32_t.
        return static_cast<int32_t>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    }
    catch (...)
    {
        return fallback;
    }
}

bool IsInteger(const std::string& text)
{
    // Lets ReadHeaderFont check whether a field counts as a number before LeadingInteger reads it.
    return XString(text.c_str()).IsInteger();
}
} // namespace

XListView::XListView() : XView(), XInvoker(GetApplication())
{
    // The header must exist before anything else, because GetContainer reaches the row area
    // through it.
    header = new XListHeader(this, XListContainer::kDefaultFlags);
    header->SetBackColor(kDefaultHeaderBackColor);
    header->SetForeColor(kDefaultHeaderForeColor);
    AddChild(header);
}

XListView::~XListView()
{
    // Unhooked first, while the row area the bar scrolls still exists.
    if (verticalScrollBar != nullptr)
        verticalScrollBar->RemoveTarget(GetContainer());
    // The header with the row area and its columns go first, while the list is whole.
    if (header != nullptr)
    {
        RemoveChild(header);
        delete header;
        // Cleared so that GetContainer returns null from here on; Layout and UpdateScrollBars
        // check for that.
        header = nullptr;
    }
    XParam::ForgetWatcher(this);
    boundParam = nullptr;
}

XListContainer* XListView::GetContainer() const
{
    // Most callers dereference the result without a check, so they must not run once the header
    // has been released.
    return header != nullptr ? header->GetContainer() : nullptr;
}

void XListView::SetPendingMessage(std::unique_ptr<XMessage> message)
{
    pendingMessage = std::move(message);
}

// Rows and columns -------------------------------------------------------------------------------

void XListView::AddRow(XListRow* row, bool update)
{
    GetContainer()->AddRow(row, update);
    // ReadRow passes false and leaves the layout to the single Layout call at the end of
    // ReadAttributes.
    if (update)
        UpdateLayout();
}

int32_t XListView::InsertColumn(const XString& title, int32_t width, uint8_t justification, int32_t position,
                                int32_t identifier)
{
    XListContainer* container = GetContainer();
    // The default identifier is the column count before the add, so with 3 columns the new one
    // gets 3.
    if (identifier < 0)
        identifier = container->GetColumnCount();
    const int32_t result = container->AddColumn(title, width, justification, position, identifier);
    // The font goes to the column at the last index. That is the new column only when it was
    // appended.
    if (XListColumn* column = container->GetColumn(container->GetColumnCount() - 1))
        column->SetFont(GetFont());
    UpdateLayout();
    return result;
}

void XListView::SetColumnWidth(int32_t position, int32_t width)
{
    GetContainer()->SetColumnWidth(position, width);
    UpdateLayout();
}

void XListView::SelectRange(int32_t first, int32_t last, bool exclusive)
{
    XListContainer* container = GetContainer();
    // With no rows the anchor and cursor stay as they were.
    if (container->GetRowCount() == 0)
        return;
    container->SelectRange(first, last, exclusive);
    container->SetAnchorRow(first);
    // The anchor becomes first and the cursor last, even when first is greater than last.
    container->SetCursorRow(last);
    Invalidate();
}

void XListView::RemoveAllRows()
{
    // Takes the rows out without deleting them. ClearTextRows deletes the list's own rows only
    // after this.
    GetContainer()->RemoveAllRows();
    rowSelectionSignal.Emit(nullptr, false);
    // Sends the selection message and the range signal with -1, -1.
    SetSelectionRange(kNoSelection, kNoSelection);
    UpdateLayout();
}

int32_t XListView::GetRowCount() const
{
    return GetContainer()->GetRowCount();
}

XListRow* XListView::GetRowAt(int32_t index) const
{
    return GetContainer()->GetRowAt(index);
}

int32_t XListView::IndexOfRow(const XListRow* row) const
{
    return GetContainer()->IndexOfRow(row);
}

int32_t XListView::RowIndexAtY(int32_t y) const
{
    return GetContainer()->RowIndexAtContentY(y);
}

XListRow* XListView::RowAtPoint(const XPoint& point) const
{
    return GetRowAt(RowIndexAtY(point.y));
}

bool XListView::IsRowSelected(int32_t index) const
{
    const XListRow* row = GetRowAt(index);
    return row != nullptr && row->IsSelected();
}

XRect XListView::GetRowRect(const XListRow* row) const
{
    const XListContainer* container = GetContainer();
    const int32_t index = IndexOfRow(row);
    if (index < 0)
        return XRect();
    // Rows are pitch apart, and the row area's scroll y is added. With pitch 18, index 3 and
    // scroll y 0, top is 54. The band is one row height tall, not one pitch.
    const int32_t top = index * container->GetPitch() + container->GetScrollPosition().y;
    return XRect(0, top, container->GetTotalColumnWidth(), top + container->GetRowHeight());
}

int32_t XListView::GetSelectedIndex() const
{
    return GetContainer()->GetFirstSelectedIndex();
}

XListRow* XListView::GetSelectedRow() const
{
    return GetRowAt(GetSelectedIndex());
}

int32_t XListView::GetSelectedRows(std::vector<XListRow*>* out) const
{
    if (out == nullptr)
        return XResult::kNullArgument;
    out->clear();
    for (int32_t index = 0; index < GetRowCount(); ++index)
    {
        XListRow* row = GetRowAt(index);
        if (row == nullptr)
            return XResult::kNullArgument;
        if (row->IsSelected())
            out->push_back(row);
    }
    return 0;
}

void XListView::SortByColumn(int32_t position, bool toggle)
{
    GetContainer()->SortByColumn(position, toggle);
}

// Overridable operations -------------------------------------------------------------------------

void XListView::SendPendingMessage(int32_t, int32_t)
{
    // The arguments are ignored. The message stays owned by the list, so it can be sent again.
    if (pendingMessage != nullptr)
        Invoke(pendingMessage.get());
}

void XListView::SetSelectionRange(int32_t first, int32_t last)
{
    // Stored before the message and the signal go out, so handlers read the new range from the row
    // area.
    GetContainer()->SetSelectedRange(first, last);
    NotifySelection(first, last);
    selectionRangeSignal.Emit(first, last);
}

void XListView::NotifySelection(int32_t first, int32_t last)
{
    XMessage message(kSelectionMessage);
    message.AddInt32("nFirstRow", first);
    message.AddInt32("nLastRow", last);
    Invoke(&message);
}

void XListView::UpdateLayout()
{
    // Nothing is lost while hidden, because Show runs Layout itself.
    if (!IsVisible())
        return;
    Layout();
    Invalidate();
}

void XListView::SetSortable(bool sortable)
{
    GetContainer()->SetSortable(sortable);
}

void XListView::RemoveSelectedRow()
{
    XListContainer* container = GetContainer();
    const int32_t index = GetSelectedIndex();
    // Only the first selected row is removed. The row area's range is then read back and relayed,
    // so listeners hear of it.
    if (index == kNoSelection)
        return;
    container->RemoveRowAt(index);
    SetSelectionRange(container->GetFirstSelected(), container->GetLastSelected());
    UpdateLayout();
}

bool XListView::RowDoubleClicked(const XPoint& point, int32_t column)
{
    // Below the last row the index is -1, and it reaches SelectRange, the message and the signal
    // unchanged.
    const int32_t index = RowIndexAtY(point.y);
    SelectRange(index, index, true);
    XMessage message(kRowDoubleClickedMessage);
    message.AddInt32("rowIndex", index);
    message.AddInt32("column", column);
    Invoke(&message);
    rowActivatedSignal.Emit(GetRowAt(index), column);
    return true;
}

bool XListView::RowClicked(const XPoint& point, int32_t column)
{
    const int32_t index = RowIndexAtY(point.y);
    // When the row area applies its own rules to this press, the selection is left to it;
    // otherwise the row under the point is selected alone.
    if (!GetContainer()->PressFollowsSelectionRules())
        SelectRange(index, index, true);
    return OnRowClicked(GetRowAt(index), column);
}

void XListView::EditCell(int32_t rowIndex, int32_t columnIndex)
{
    XListContainer* container = GetContainer();
    XListRow* row = GetRowAt(rowIndex);
    XListColumn* column = container->GetColumn(columnIndex);
    // A set editingBlocked makes this return at once.
    if (row == nullptr || column == nullptr || editingBlocked != 0)
        return;
    XString text;
    // The text is fetched by the column's identifier, not by its display position.
    row->GetCellText(column->GetIdentifier(), text);
    // The derived list may set cellEditor here; without one, nothing is edited.
    const bool timecode = PrepareCellEdit(columnIndex, row);
    if (cellEditor == nullptr)
        return;
    // The cell in list coordinates: the row area lies in the header, the column in the row area.
    const XRect headerFrame = header->GetFrame();
    const XRect containerFrame = container->GetFrame();
    const XRect columnFrame = column->GetFrame();
    // Offsets add up from the header through the row area to the column. With all frames at 0 and
    // a column at 120 that is 80 wide, left is 120 and right 200, cut back to the scroll bar's
    // left edge and to the list's width.
    const int32_t left = headerFrame.left + containerFrame.left + columnFrame.left;
    int32_t right = left + columnFrame.Width();
    if (verticalScrollBar != nullptr && verticalScrollBar->IsVisible())
        right = std::min(right, verticalScrollBar->GetFrame().left);
    right = std::min(right, GetWidth());
    const int32_t pitch = container->GetPitch();
    // With the header top 0, the row area top 20, row 2, pitch 18 and scroll y 0, the editor's top
    // is 56 and it is one pitch tall.
    const int32_t top =
        headerFrame.top + containerFrame.top + rowIndex * pitch + container->GetScrollPosition().y;
    editingColumn = columnIndex;
    CreateCellView(cellEditor, XRect(left, top, right, top + pitch), text, timecode);
    // Committed text comes back to this list, where MessageReceived ends the edit.
    cellEditor->SetTarget(this, nullptr);
    cellEditor->SelectAll();
    // Added only the first time; later edits reuse the same child.
    if (cellEditor->GetParentView() != this)
        AddChild(cellEditor);
    cellEditor->Show();
    cellEditor->toFront(false);
    cellEditor->FocusChanged(true);
}

void XListView::CreateCellView(XTextEditView* editor, const XRect& rect, const XString& text, bool timecode)
{
    XMessage block;
    // The label and the text both start as the cell's text. The colours are fixed values, not the
    // list's own.
    block.AddRect("frame", rect);
    block.AddString("label", text.CStr());
    block.AddString("text", text.CStr());
    block.AddColor("forecolor", XRGB(255, 255, 255, 255));
    block.AddColor("backcolor", XRGB(50, 50, 50, 255));
    block.AddColor("hilitebackcolor", XRGB(80, 80, 80, 255));
    block.AddColor("hiliteforecolor", XRGB(0, 0, 0, 255));
    block.AddString("style", "simpleframe");
    block.AddBool("defaultFocus", true);
    block.AddPointer("font", GetFont());
    if (timecode)
        block.AddString("timeformat", "SMPTE");
    editor->ReadAttributes(block);
}

void XListView::EndCellEdit()
{
    editingColumn = -1;
    // Hidden, not removed, so the next EditCell reuses it.
    if (cellEditor != nullptr)
        cellEditor->Hide();
    GetContainer()->FocusChanged(true);
}

void XListView::SetParam(XParam* param)
{
    // Rebinding the same parameter returns early, so no second watch is added.
    if (param == boundParam)
        return;
    // The old parameter stays watched when it is the view's show parameter.
    if (boundParam != nullptr && boundParam != GetShowParam())
        boundParam->RemoveWatcher(this);
    boundParam = param;
    if (param != nullptr)
        param->AddWatcher(this, 0, false);
}

void XListView::UpdateScrollBars()
{
    XListContainer* container = GetContainer();
    if (header == nullptr || container == nullptr)
        return;
    // With a height of 200 and a 20 header the area is 180. At pitch 18, 10 rows need 180, so
    // there is no bar; 11 rows need 198, so the bar appears. The product is taken in 64 bits so a
    // long list cannot overflow it.
    const int64_t rowAreaHeight = GetHeight() - GetHeaderHeightInUse();
    if (rowAreaHeight < int64_t{container->GetPitch()} * container->GetRowCount())
    {
        if (verticalScrollBar == nullptr)
        {
            const XRect bounds = GetBounds();
            XMessage block;
            block.AddBool("buttons", true);
            // A temporary bottom-right square; Layout sets the real frame straight after this.
            block.AddRect("frame", XRect(bounds.right - scrollBarWidth, bounds.bottom - scrollBarWidth,
                                         bounds.right, bounds.bottom));
            block.AddBool("horizontal", false);
            verticalScrollBar = new XScaler();
            verticalScrollBar->ReadAttributes(block);
            AddChild(verticalScrollBar);
            // The row area becomes the bar's target.
            verticalScrollBar->AddTarget(container);
        }
        else if (!verticalScrollBar->IsVisible())
        {
            verticalScrollBar->Show();
        }
    }
    else if (verticalScrollBar != nullptr && verticalScrollBar->IsVisible())
    {
        // Scrolled back before hiding, so rows are not left scrolled away with no bar to bring
        // them back.
        verticalScrollBar->ScrollToStart();
        verticalScrollBar->Hide();
    }

    if (horizontalScrollBar == nullptr)
        return;
    if (GetWidth() < container->GetTotalColumnWidth())
    {
        if (!horizontalScrollBar->IsVisible())
            horizontalScrollBar->Show();
    }
    else if (horizontalScrollBar->IsVisible())
    {
        // The owner's bar is a plain view, and only a scaler can be scrolled back.
        if (auto* scaler = dynamic_cast<XScaler*>(horizontalScrollBar))
            scaler->ScrollToStart();
        horizontalScrollBar->Hide();
    }
}

void XListView::Layout()
{
    XListContainer* container = GetContainer();
    if (header == nullptr || container == nullptr)
        return;
    // Run first, so the visibility of both bars is known before the content rectangle is cut down.
    UpdateScrollBars();
    XRect content = GetBounds();
    if (drawFrame && !content.IsEmpty())
        content = XRect(content.left + kFrameInset, content.top + kFrameInset, content.right - kFrameInset,
                        content.bottom - kFrameInset);
    const bool vertical = verticalScrollBar != nullptr && verticalScrollBar->IsVisible();
    const bool horizontal = horizontalScrollBar != nullptr && horizontalScrollBar->IsVisible();
    const int32_t right = content.right;
    const int32_t bottom = content.bottom;
    if (horizontal)
    {
        const int32_t barHeight = horizontalScrollBar->GetHeight();
        content.bottom -= barHeight;
        // The horizontal bar spans the full width, under the vertical one. Bounds of 0,0,300,200
        // with a frame give content 2,2,298,198; a 16-high bar then sits at 2,182,298,198, and
        // content.bottom becomes 182.
        horizontalScrollBar->SetFrame(XRect(content.left, bottom - barHeight, right, bottom));
    }
    if (vertical)
    {
        content.right -= scrollBarWidth;
        // The vertical bar stops at the already reduced bottom. With width 20 in the example it
        // sits at 278,2,298,182.
        verticalScrollBar->SetFrame(XRect(right - scrollBarWidth, content.top, right, content.bottom));
    }
    if (XFont* font = GetFont())
        container->SetRowHeight(std::max(container->GetRowHeight(), static_cast<int32_t>(font->GetHeight())));
    header->Place(content, GetHeaderHeightInUse());
}

XClassPropertyTable* XListView::GetClassPropertyTable()
{
    // Made on the first call, chained to the view's table and never deleted.
    static XClassPropertyTable* const table =
        new XClassPropertyTable("XListView", XView::GetClassPropertyTable());
    return table;
}

// XView ------------------------------------------------------------------------------------------

void XListView::ApplyStyle()
{
    XView::ApplyStyle();
    Layout();
}

void XListView::Show()
{
    XView::Show();
    Layout();
    // The sort runs on every show, after the layout.
    GetContainer()->Sort();
}

void XListView::SetFrame(const XRect& frame)
{
    XView::SetFrame(frame);
    Layout();
}

void XListView::SizeChanged(int32_t dw, int32_t dh)
{
    XView::SizeChanged(dw, dh);
    Layout();
}

void XListView::Draw(XCanvas& canvas)
{
    PrepareCanvas(canvas);
    // Only the background is painted here.
    if (XStyle* style = GetStyle())
        style->DrawListBackground(canvas, GetBounds());
}

bool XListView::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    // A key from the header or the rows was offered to the rows on its way up.
    XView* focus = GetWindow()->GetFocusView();
    // The header and every view inside it, which includes the rows, have already had the key, so
    // passing it down again would handle it twice.
    if (focus != nullptr && (focus == header || header->isParentOf(focus)))
        return false;
    return GetContainer()->HandleKeyFromAbove(keyCode, modifiers);
}

bool XListView::MouseWheel(const XPoint& point, int32_t steps)
{
    return GetContainer()->MouseWheel(point, steps);
}

void XListView::FocusChanged(bool focused)
{
    XView::FocusChanged(focused);
    Invalidate();
}

bool XListView::HasKeyFocus()
{
    // Focus in the header or its row area counts as the list's focus.
    return XView::HasKeyFocus() || (header != nullptr && header->HasKeyFocus());
}

void XListView::ReadAttributes(XMessage& block)
{
    // The base view runs first, so GetFont and the view colours already hold the description's
    // values when the header and row area copy them.
    XView::ReadAttributes(block);
    XListContainer* container = GetContainer();

    // Style words match without regard to case.
    for (const juce::String& word : DescriptionItems::StyleWords(block))
    {
        if (word.equalsIgnoreCase("noheader"))
            noHeader = true;
        else if (word.equalsIgnoreCase("attachbottomright"))
        {
            attachBottomRight = true;
            SetResizeMask(kAttachBottomRightMask);
        }
        else if (word.equalsIgnoreCase("drawdividers"))
            container->SetDrawDividers(true);
        else if (word.equalsIgnoreCase("nosort"))
            container->SetSortable(false);
        else if (word.equalsIgnoreCase("drawframe"))
            drawFrame = true;
        else if (word.equalsIgnoreCase("toggleselections"))
            container->SetToggleSelections(true);
        // "noscrollbarimages", "forceHorizScrollBar" and other words change nothing.
    }

    const char* text = nullptr;
    // Columns are read before rows, each "insertcolumn" entry in order, until FindString fails.
    for (int32_t index = 0; block.FindString("insertcolumn", text, index) == 0; ++index)
        ReadColumn(XString(text));
    for (int32_t index = 0; block.FindString("addrow", text, index) == 0; ++index)
        ReadRow(XString(text));

    int32_t number = 0;
    // "sortColumn" is a display position and is turned into that column's identifier.
    if (block.FindInt32("sortColumn", number) == 0)
        if (const XListColumn* column = container->GetColumnAt(number))
            container->SetSortColumn(column->GetIdentifier());
    // A zero or negative row height is ignored.
    if (block.FindInt32("rowHeight", number) == 0 && number > 0)
        container->SetRowHeight(number);

    XRGB colour = header->GetBackColor();
    if (DescriptionItems::FindColour(block, "color1", colour))
        header->SetBackColor(colour);
    colour = header->GetForeColor();
    if (DescriptionItems::FindColour(block, "color2", colour))
        header->SetForeColor(colour);
    // "color3" is accepted and changes nothing.

    if (block.FindString("headerfont", text) == 0)
        ReadHeaderFont(XString(text));
    else
        header->SetFont(GetFont());
    if (block.FindInt32("headerHeight", number) == 0)
        headerHeight = number;

    container->SetBackColor(GetBackColor());
    container->SetForeColor(GetForeColor());
    container->SetFont(GetFont());
    // Every column takes the view's colours, including columns made before this call.
    for (int32_t index = 0; index < container->GetColumnCount(); ++index)
    {
        XListColumn* column = container->GetColumn(index);
        column->SetBackColor(GetBackColor());
        column->SetForeColor(GetForeColor());
    }
    Layout();
}

void XListView::ReadColumn(const XString& text)
{
    const std::string value(text.CStr());
    // "Name,120,right,key" gives title Name, width 120, right justification and key "key". A
    // missing or non-numeric width becomes 0, and any other justification word becomes left.
    const std::vector<std::string> fields = CommaFields(value);
    const std::string title = fields[0];
    const int32_t width = fields.size() > 1 ? LeadingInteger(fields[1], 0) : 0;
    const juce::String justificationWord =
        fields.size() > 2 ? ToJuceString(fields[2].c_str()).trim().toLowerCase() : juce::String();
    const uint8_t justification = justificationWord == "center"  ? kJustifyCentred
                                  : justificationWord == "right" ? kJustifyRight
                                                                 : kJustifyLeft;
    std::string key;
    if (fields.size() > 3)
    {
        size_t start = 0;
        // The key is everything after the third comma, so "Name,120,right,a,b" gives the key
        // "a,b".
        for (int comma = 0; comma < 3; ++comma)
            start = value.find(',', start) + 1;
        key = value.substr(start);
    }
    if (key.empty())
        key = title;
    // Position -1 appends. The base GetColumnIdForKey answers -1, so InsertColumn falls back to
    // the column count.
    InsertColumn(XString(title.c_str()), width, justification, -1, GetColumnIdForKey(XString(key.c_str())));
}

void XListView::ReadRow(const XString& text)
{
    auto row = std::make_unique<XListStringRow>(XListRow::kNoIdentifier);
    // Added before its cells are filled, without a layout; the pointer stays valid after the move
    // into ownedRows.
    AddRow(row.get(), false);
    for (const std::string& cell : CommaFields(text.CStr()))
    {
        // Cells stop at the first empty field, so "a,b,,c" gives cells a and b.
        if (cell.empty())
            break;
        row->AddCell(cell.c_str(), 0);
    }
    ownedRows.push_back(std::move(row));
}

void XListView::ReadHeaderFont(const XString& text)
{
    const std::vector<std::string> fields = CommaFields(text.CStr());
    const auto flag = [&fields](size_t index)
    { return fields.size() > index && IsInteger(fields[index]) && LeadingInteger(fields[index], 0) != 0; };
    // "Name,12,1,0,1" gives size 12 and flags true, false, true. A non-integer size gives the
    // default 10.
    const int32_t size =
        fields.size() > 1 && IsInteger(fields[1]) ? LeadingInteger(fields[1], 0) : kDefaultHeaderFontSize;
    XFont* font = XFont::GetFont(XString(fields[0].c_str()), size, flag(2), flag(3), flag(4));
    // The view's font is used when no font is found.
    header->SetFont(font != nullptr ? font : GetFont());
}

void XListView::MessageReceived(XMessage& message)
{
    // Committed text from any other source goes on to the view.
    if (message.GetWhat() == kTextCommittedMessage)
    {
        void* source = nullptr;
        if (cellEditor != nullptr && message.FindPointer("texteditview", source) == 0 &&
            source == static_cast<void*>(cellEditor))
        {
            EndCellEdit();
            return;
        }
    }
    XView::MessageReceived(message);
}

void XListView::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Cleared before the base handles the change, so SetParam later never tries to unwatch a
    // parameter that has been destroyed.
    if (param != nullptr && param == boundParam && code == static_cast<int32_t>(XMsgCode::kParamDestroyed))
        boundParam = nullptr;
    XView::ParamChanged(code, param, key);
}

// ITextListView ----------------------------------------------------------------------------------

void XListView::ClearTextRows()
{
    // The rows are taken out before the owned ones are deleted, so the row area never holds a
    // deleted row. Rows added by other callers are not deleted.
    RemoveAllRows();
    ownedRows.clear();
}

void XListView::AddTextRow(const XString& text)
{
    auto row = std::make_unique<XListStringRow>(XListRow::kNoIdentifier);
    // A single-cell row, laid out straight away.
    row->AddCell(text.CStr(), 0);
    AddRow(row.get(), true);
    ownedRows.push_back(std::move(row));
}

void XListView::SelectTextRow(int32_t index)
{
    // An index with no row clears the selection, but SelectRange leaves an empty list untouched.
    if (GetRowAt(index) != nullptr)
        SelectRow(index, true);
    else
        SelectRange(kNoSelection, kNoSelection, true);
}
