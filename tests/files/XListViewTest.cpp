/*
 * Tests the list view in a real window on the screen. Each ListViewTest builds a window holding a
 * list whose target is a Recorder, then drives it with synthetic mouse events through the window's
 * peer and with key presses. The tests check selection, sorting, column resizing and moving,
 * scrolling, focus signals, in-place cell editing and parameter binding. Show must succeed before
 * any Click or Key, since both need the peer. Settle pumps pending messages and then clears the
 * record, so later counts see only what follows. ListViewSkinTest adds the program's style and
 * skin, skips when the skin is absent, and saves screenshots.
 */
#include "files/XListView.h"

#include "FileViewSkin.h"

#include "core/XClassPropertyTable.h"
#include "core/XHandler.h"
#include "core/XKeyPress.h"
#include "core/XMessage.h"
#include "files/FileViewTypes.h"
#include "files/XListColumn.h"
#include "files/XListContainer.h"
#include "files/XListHeader.h"
#include "files/XListStringRow.h"
#include "gui/ViewFactory.h"
#include "gui/XScaler.h"
#include "gui/XStyle.h"
#include "gui/XTemplateDialog.h"
#include "gui/XViewBuilder.h"
#include "gui/XViewCursors.h"
#include "support/TestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/QM7Style.h"
#include "widgets/WidgetViewTypes.h"
#include "widgets/XTextEditView.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace XListViewTests
{
using GuiTestSupport::RunLoopFor;
using GuiTestSupport::RunLoopUntil;
using M = juce::ModifierKeys;

// Upper bound, in milliseconds, for each wait on the run loop or the message pump.
constexpr int kWaitMs = 5000;
// Left, top, right and bottom in window coordinates, so every list is 320 wide and 190 high; the
// header widths checked below (320, or 300 beside a scroll bar) follow from this.
const XRect kListFrame(10, 10, 330, 200);

/** A handler of the application looper that keeps the messages it receives. */
class Recorder final : public XHandler
{
public:
    // Registering in the constructor lets the recorder receive messages for the whole life of the
    // fixture; the destructor takes it off the application so no handler outlives its object.
    Recorder() : XHandler("listRecorder") { ViewTest::Application().AddHandler(this); }
    ~Recorder() override { ViewTest::Application().RemoveHandler(this); }
    // The message is copied into the vector, so its fields can still be read after delivery ends.
    void MessageReceived(XMessage& message) override { messages.push_back(message); }

    /** The (first, last) or (rowIndex, column) items of the messages of code. */
    std::vector<std::pair<int32_t, int32_t>> Pairs(uint32_t code) const
    {
        std::vector<std::pair<int32_t, int32_t>> pairs;
        // Selection messages carry their range under nFirstRow and nLastRow; any other code is
        // read as rowIndex and column, as the double-click message is.
        const bool selection = code == XListView::kSelectionMessage;
        for (const XMessage& message : messages)
            if (message.GetWhat() == code)
                pairs.emplace_back(message.GetInt32(selection ? "nFirstRow" : "rowIndex"),
                                   message.GetInt32(selection ? "nLastRow" : "column"));
        return pairs;
    }
    // Counts messages of the code whatever fields they carry.
    size_t Count(uint32_t code) const
    {
        size_t count = 0;
        for (const XMessage& message : messages)
            count += message.GetWhat() == code ? 1 : 0;
        return count;
    }

    std::vector<XMessage> messages;
};

/** A list with rows of string cells, in a window on the screen, worked by mouse events through the
    window's peer and by key presses. */
class ListViewTest : public ::testing::Test
{
protected:
    // The application is fetched first so that it exists before the style and window are set up;
    // the window is 340 by 240 at screen point 120,120.
    void SetUp() override
    {
        ViewTest::Application();
        XStyle::SetCurrentStyle(&style);
        window.SetFrameXYWH(0, 0, 340, 240);
        window.setTopLeftPosition(120, 120);
    }

    // Clears the current style because it points at this fixture's style member, which is
    // destroyed with the fixture.
    void TearDown() override
    {
        window.removeFromDesktop();
        XStyle::SetCurrentStyle(nullptr);
    }

    /** A list with the description keys of block, aimed at the recorder. */
    XListView* AddList(XMessage block)
    {
        // The frame is added to the caller's block, so every list lands at kListFrame.
        block.AddRect("frame", kListFrame);
        auto* list = new XListView();
        // Attributes are read before the list joins the window, so its columns, rows and styles
        // are in place when it is attached.
        list->ReadAttributes(block);
        window.AddChild(list);
        // Aiming at the recorder lets Pairs and Count see the list's selection and double-click
        // messages.
        list->SetTarget(&recorder, nullptr);
        return list;
    }

    /** Name, Size and Kind columns and rows of (name, size, kind). */
    XListView* AddFilledList(const std::vector<std::vector<const char*>>& cells, XMessage block = XMessage())
    {
        // Each column is "title,width,justification"; widths 100, 80 and 100 put the column edges
        // at x 100, 180 and 280, which the header tests click and drag against.
        for (const char* column : {"Name,100,left", "Size,80,right", "Kind,100,center"})
            block.AddString("insertcolumn", column);
        XListView* list = AddList(block);
        for (const auto& texts : cells)
        {
            // The row identifier is its position in rows, so identifiers run 0, 1, 2 in the order
            // of adding, whatever order sorting later gives.
            auto row = std::make_unique<XListStringRow>(static_cast<int32_t>(rows.size()));
            for (const char* text : texts)
                row->AddCell(text, 0);
            // The list gets a raw pointer; the unique_ptr kept in rows is what keeps the row
            // alive.
            list->AddRow(row.get(), true);
            rows.push_back(std::move(row));
        }
        return list;
    }

    // Every name gets size "1" and kind "file", so the rows differ only in column 0.
    static std::vector<std::vector<const char*>> Names(std::initializer_list<const char*> names)
    {
        std::vector<std::vector<const char*>> cells;
        for (const char* name : names)
            cells.push_back({name, "1", "file"});
        return cells;
    }

    // Puts the window on the desktop as a temporary window, waits up to kWaitMs for a peer and for
    // it to be showing, then runs the loop 30 ms more; callers assert the result so they stop
    // before sending events to a missing peer.
    bool Show()
    {
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.Show();
        window.Attach();
        window.toFront(true);
        const bool shown =
            RunLoopUntil([&] { return window.getPeer() != nullptr && window.isShowing(); }, kWaitMs);
        RunLoopFor(30);
        return shown;
    }

    /** A point of the list in window coordinates. */
    static juce::Point<int> InList(const XListView& list, int x, int y)
    {
        // Offsets by the list frame's top-left corner, turning list coordinates into window
        // coordinates for the peer mouse.
        return {list.GetFrame().left + x, list.GetFrame().top + y};
    }

    /** The middle of a row (unscrolled), at x in the list. */
    static juce::Point<int> RowPoint(const XListView& list, int32_t row, int x = 30)
    {
        // With a header 20 high and pitch p, row 2's middle is at y 20 + 2p + p/2; a row index
        // past the last row gives a point below the rows.
        const int32_t pitch = list.GetContainer()->GetPitch();
        return InList(list, x, list.GetHeaderHeightInUse() + row * pitch + pitch / 2);
    }

    /** A click; held names a modifier ("shift", "control") held down through its on-screen
        parameter, as the synthetic events carry no keyboard state. */
    void Click(juce::Point<int> point, const char* held = nullptr)
    {
        // The parameter lives only until Click returns, so the modifier counts as held for this
        // press and release alone.
        std::unique_ptr<FloatParam> key;
        if (held != nullptr)
        {
            key = ViewTest::MakeParam(0, 1, held);
            key->SetPath("dca\\%s", held);
            key->SetValue(1, false);
        }
        // The press carries the left button and the release carries no modifiers; the pair makes
        // one click at the point.
        mouse.Send(point, M(M::leftButtonModifier));
        mouse.Send(point, {});
        mouse.Wait(1000); // the next press is no double click
    }

    void DoubleClick(juce::Point<int> point)
    {
        // Two press and release pairs are sent with no wait between them, so the second press
        // counts as a double click.
        for (int press = 0; press < 2; ++press)
        {
            mouse.Send(point, M(M::leftButtonModifier));
            mouse.Send(point, {});
        }
        mouse.Wait(1000);
    }

    void Drag(juce::Point<int> from, juce::Point<int> to)
    {
        const M left(M::leftButtonModifier);
        mouse.Send(from, left);
        // Six moves with the button held, each at from + (to - from) * step / 6 in integer
        // arithmetic; going from x 102 to 122, they pass 105, 108, 112, 115, 118 and 122.
        const int steps = 6;
        for (int step = 1; step <= steps; ++step)
            mouse.Send(from + (to - from) * step / steps, left);
        mouse.Send(to, {});
        mouse.Wait(1000);
    }

    /** A key press through the window's peer, to the view with the keyboard focus. */
    void Key(int keyCode, M held = {})
    {
        // Keys go through the peer, so they reach whichever view holds the keyboard focus, which
        // is not always the list; the pump then handles the messages they cause.
        window.getPeer()->handleKeyPress(juce::KeyPress(keyCode, held, 0));
        ViewTest::Pump();
    }

    // Reads the rows in their current display order, so the result shows the effect of sorting and
    // removal.
    std::vector<std::string> Texts(const XListView& list, int32_t column = 0) const
    {
        std::vector<std::string> texts;
        for (int32_t index = 0; index < list.GetRowCount(); ++index)
        {
            XString text;
            list.GetRowAt(index)->GetCellText(column, text);
            texts.push_back(text.CStr());
        }
        return texts;
    }

    // Indices are display positions, not row identifiers.
    static std::vector<int32_t> Selected(const XListView& list)
    {
        std::vector<int32_t> selected;
        for (int32_t index = 0; index < list.GetRowCount(); ++index)
            if (list.IsRowSelected(index))
                selected.push_back(index);
        return selected;
    }

    // Pumps first, so messages caused by earlier steps are delivered and then discarded rather
    // than counted later.
    void Settle()
    {
        ViewTest::Pump();
        recorder.messages.clear();
    }

    XStyle style;
    XView window;
    Recorder recorder;
    // Built from window, so it is declared after window to be constructed after it.
    GuiTestSupport::PeerMouse mouse{window};
    std::vector<std::unique_ptr<XListRow>> rows; // made by the test, outliving the list's use
};

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(ListViewTest, TheListStartsWithItsDefaultsAndPartsInPlace)
{
    XListView* list = AddFilledList(Names({"a"}));
    ASSERT_TRUE(Show());
    XListHeader* header = list->GetHeader();
    XListContainer* container = list->GetContainer();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetParentView(), list);
    // The header is the container's parent: the rows lie inside the header view, not beside it.
    EXPECT_EQ(container->GetParentView(), header);
    EXPECT_STREQ(header->GetLabel().CStr(), "header_view");
    EXPECT_STREQ(container->GetLabel().CStr(), "scrolling container");
    EXPECT_EQ(list->GetHeaderHeight(), 20);
    EXPECT_EQ(list->GetScrollBarWidth(), 20);
    EXPECT_EQ(container->GetRowSpacing(), 3);
    EXPECT_EQ(container->GetFlags(), 5u);
    EXPECT_EQ(header->GetBackColor(), XRGB(222, 223, 216, 255));
    EXPECT_EQ(header->GetForeColor(), XRGB(0, 0, 0, 255));
    EXPECT_EQ(header->GetResizeMask(), 5u);
    EXPECT_EQ(header->GetFrame(), XRect(0, 0, kListFrame.Width(), kListFrame.Height()));
    // With the default header height of 20, the rows start at y 20 inside the header.
    EXPECT_EQ(container->GetFrame().top, 20) << "the rows start under the header line";
    EXPECT_GE(container->GetRowHeight(), list->GetFont()->GetHeight());
    EXPECT_EQ(list->GetVerticalScrollBar(), nullptr) << "made only when the rows do not fit";
    EXPECT_TRUE(container->IsSortable());
    EXPECT_EQ(list->GetSelectedIndex(), -1);

    XString name;
    list->GetClassName(name);
    EXPECT_STREQ(name.CStr(), "XListView");
    EXPECT_STREQ(list->GetPropertyTable()->GetClassName().CStr(), "XListView");
    // This list never had SetTarget called, so its messenger shows the default target.
    XMessenger messenger;
    XListView plain;
    plain.GetMessenger(messenger);
    EXPECT_EQ(messenger.GetPort(), XMessenger(GetApplication()).GetPort()) << "aimed at the application";
}

TEST_F(ListViewTest, DescriptionKeysMakeColumnsRowsAndTheHeaderLine)
{
    XMessage block;
    // Justification words are matched in any case, as CENTER and Right show in the table below.
    block.AddString("insertcolumn", "Name,120,CENTER");
    block.AddString("insertcolumn", "Size,60,Right,sizeKey");
    // Empty width and justification fields give width 0 and left justification.
    block.AddString("insertcolumn", "Kind,,");
    block.AddString("addrow", "a,,c");
    block.AddString("addrow", "b,2,x");
    // Several style keys combine, and one key may hold a comma list: noheader, NoSort and
    // drawdividers all take effect.
    block.AddString("style", "noheader");
    block.AddString("style", "NoSort,drawdividers");
    block.AddInt32("rowHeight", 17);
    block.AddInt32("sortColumn", 1);
    // A size field that is not a number still leaves the header with a font.
    block.AddString("headerfont", "Sans,notanumber,1,0,0");
    XListView* list = AddList(block);
    ASSERT_TRUE(Show());
    XListContainer* container = list->GetContainer();

    struct ColumnCase
    {
        const char* title;
        int32_t width;
        uint8_t justification;
    };
    const ColumnCase columns[] = {{"Name", 120, XView::kJustifyCentred},
                                  {"Size", 60, XView::kJustifyRight},
                                  {"Kind", 0, XView::kJustifyLeft}};
    ASSERT_EQ(container->GetColumnCount(), 3);
    for (int32_t index = 0; index < 3; ++index)
    {
        const XListColumn* column = container->GetColumnAt(index);
        EXPECT_STREQ(column->GetLabel().CStr(), columns[index].title);
        EXPECT_EQ(column->GetWidth(), columns[index].width) << columns[index].title;
        EXPECT_EQ(column->GetJustification(), columns[index].justification) << columns[index].title;
        // Column identifiers follow the order of insertion: 0, 1, 2.
        EXPECT_EQ(column->GetIdentifier(), index);
    }
    ASSERT_EQ(list->GetRowCount(), 2);
    EXPECT_EQ(static_cast<XListStringRow*>(list->GetRowAt(0))->GetCellCount(), 1) << "a,,c stops at the gap";
    // Rows made from addrow keys get identifier -1, unlike the rows made by AddFilledList.
    EXPECT_EQ(list->GetRowAt(0)->GetIdentifier(), -1);
    EXPECT_EQ(container->GetRowHeight(), 17);
    EXPECT_EQ(container->GetSortColumn(), 1);
    EXPECT_FALSE(container->IsSortable());
    EXPECT_TRUE(container->GetDrawDividers());
    EXPECT_EQ(list->GetHeaderHeightInUse(), 0);
    EXPECT_EQ(container->GetFrame().top, 0) << "noheader: rows at the top";
    // With no header, rowHeight 17 and the default spacing of 3 give a pitch of 20, so row 1 spans
    // y 20 to 37; the rect spans x 0 to 180, the sum of the widths 120 + 60 + 0.
    EXPECT_EQ(list->GetRowRect(list->GetRowAt(1)), XRect(0, 20, 180, 37));
    ASSERT_NE(list->GetHeader()->GetFont(), nullptr);

    // Header presses are ignored without a header line; a click at y 0 hits the first row.
    Click(InList(*list, 20, 5));
    EXPECT_EQ(Selected(*list), std::vector<int32_t>{0});
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ListViewTest, ClicksSelectAndTellTheTargetAndClicksBelowTheRowsDeselectQuietly)
{
    XListView* list = AddFilledList(Names({"a", "b", "c", "d", "e"}));
    std::vector<std::pair<XListRow*, int32_t>> activated;
    std::vector<XListRow*> pressed;
    // The activated signal gets the row and the column; the pressed signal gets only the row.
    list->GetRowActivatedSignal().Connect([&](XListRow* row, int32_t column)
                                          { activated.emplace_back(row, column); });
    list->GetRowPressedSignal().Connect([&](XListRow* row) { pressed.push_back(row); });
    ASSERT_TRUE(Show());
    // Discards any messages caused by showing the window, so the first selection message counted
    // comes from the click.
    Settle();

    Click(RowPoint(*list, 1));
    EXPECT_EQ(Selected(*list), std::vector<int32_t>{1});
    // Selection messages arrive through the looper, so the test pumps until one appears instead of
    // reading at once.
    EXPECT_TRUE(
        ViewTest::PumpUntil([&] { return recorder.Count(XListView::kSelectionMessage) > 0; }, kWaitMs));
    ViewTest::Pump();
    // A single-row selection reports the same row as first and last.
    EXPECT_EQ(recorder.Pairs(XListView::kSelectionMessage).back(), std::make_pair(1, 1));

    // Shift extends from the first of the range, Ctrl adds and removes single rows.
    Click(RowPoint(*list, 3), "shift");
    EXPECT_EQ(Selected(*list), (std::vector<int32_t>{1, 2, 3}));
    Click(RowPoint(*list, 0), "control");
    EXPECT_EQ(Selected(*list), (std::vector<int32_t>{0, 1, 2, 3}));
    std::vector<XListRow*> selectedRows;
    // With a vector given, the call fills in the selected rows in index order and returns 0.
    EXPECT_EQ(list->GetSelectedRows(&selectedRows), 0);
    EXPECT_EQ(selectedRows,
              (std::vector<XListRow*>{rows[0].get(), rows[1].get(), rows[2].get(), rows[3].get()}));
    EXPECT_EQ(list->GetSelectedRows(nullptr), static_cast<int32_t>(0x80000002));
    // A Ctrl-click on a row that is already selected removes only that row, leaving a gap at 2.
    Click(RowPoint(*list, 2), "control");
    EXPECT_EQ(Selected(*list), (std::vector<int32_t>{0, 1, 3}));
    Click(RowPoint(*list, 4));
    EXPECT_EQ(Selected(*list), std::vector<int32_t>{4}) << "a plain click selects the row alone";

    Settle();
    // Row 7 of five rows gives a point below the last row.
    Click(RowPoint(*list, 7)); // below the last row
    ViewTest::Pump();
    EXPECT_TRUE(Selected(*list).empty());
    EXPECT_EQ(list->GetContainer()->GetFirstSelected(), -1);
    EXPECT_EQ(list->GetContainer()->GetLastSelected(), -1);
    EXPECT_EQ(recorder.Count(XListView::kSelectionMessage), 0u) << "no selection message";
    // A press below the rows fires the pressed signal with a null row.
    EXPECT_EQ(pressed.back(), nullptr);

    Settle();
    // x 150 lies in the Size column (100 to 180), so the column reported is 1.
    DoubleClick(RowPoint(*list, 2, 150)); // in the second column
    EXPECT_TRUE(ViewTest::PumpUntil([&] { return recorder.Count(XListView::kRowDoubleClickedMessage) > 0; },
                                    kWaitMs));
    EXPECT_EQ(recorder.Pairs(XListView::kRowDoubleClickedMessage), (Pairs{{2, 1}}));
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_EQ(activated[0], std::make_pair(list->GetRowAt(2), 1));
    EXPECT_EQ(Selected(*list), std::vector<int32_t>{2});
    EXPECT_EQ(pressed.back(), list->GetRowAt(2));
}

TEST_F(ListViewTest, SingleSelectionTogglesTheClickedRowAndSeparatorsAreNeverSelected)
{
    /** A row that is a separator line. */
    class SeparatorRow final : public XListStringRow
    {
    public:
        // Identifier 99 and one cell; IsSeparator is what makes the list refuse to select it.
        SeparatorRow() : XListStringRow(99) { AddCell("zz", 0); }
        bool IsSeparator() const override { return true; }
    };
    XListView* list = AddFilledList(Names({"a", "b"}));
    SeparatorRow separator;
    // Added third, so the separator is at index 2.
    list->AddRow(&separator, true);
    // With the container's flags at 4, the checks below show single selection: a click replaces
    // the selection, and a second click on the same row clears it.
    list->GetContainer()->SetFlags(4);
    ASSERT_TRUE(Show());

    Click(RowPoint(*list, 0));
    EXPECT_EQ(Selected(*list), std::vector<int32_t>{0});
    Click(RowPoint(*list, 1));
    EXPECT_EQ(Selected(*list), std::vector<int32_t>{1});
    Click(RowPoint(*list, 1));
    EXPECT_TRUE(Selected(*list).empty()) << "a second click deselects";

    Click(RowPoint(*list, 2));
    EXPECT_TRUE(Selected(*list).empty()) << "separator by click";
    // The range covers indices 0 to 2, but index 2 is the separator and is left out.
    list->SelectRange(0, 2, true);
    EXPECT_EQ(Selected(*list), (std::vector<int32_t>{0, 1})) << "separator in a range";
    list->SelectRow(1, true);
    // Down from row 1 would land on the separator at index 2; the separator stays unselected.
    Key(juce::KeyPress::downKey);
    EXPECT_FALSE(list->IsRowSelected(2)) << "separator by key";
}

TEST_F(ListViewTest, KeysMoveExtendRemoveAndSendThePendingMessage)
{
    XListView* list = AddFilledList(Names({"a", "b", "c", "d"}));
    ASSERT_TRUE(Show());

    // The click sets the anchor and cursor at row 1 for the key cases.
    Click(RowPoint(*list, 1));
    struct Case
    {
        int key;
        M held;
        std::vector<int32_t> selected;
    };
    // Shift+Down extends from the anchor until the last row (3) stops it; a plain Up moves a
    // single selection from the cursor and stops at row 0; Page Down with four rows reaches row 3.
    const Case cases[] = {
        {juce::KeyPress::downKey, M(M::shiftModifier), {1, 2}},
        {juce::KeyPress::downKey, M(M::shiftModifier), {1, 2, 3}},
        {juce::KeyPress::downKey, M(M::shiftModifier), {1, 2, 3}}, // the last row stays
        {juce::KeyPress::upKey, {}, {2}},                          // without Shift the anchor follows
        {juce::KeyPress::upKey, {}, {1}},
        {juce::KeyPress::upKey, {}, {0}},
        {juce::KeyPress::upKey, {}, {0}}, // row 0 stays
        {juce::KeyPress::pageDownKey, {}, {3}},
    };
    for (const Case& c : cases)
    {
        Key(c.key, c.held);
        EXPECT_EQ(Selected(*list), c.selected)
            << "key " << c.key << " cursor " << list->GetContainer()->GetCursorRow();
    }

    // Return sends the pending message and leaves the key unhandled (it reaches the hot keys).
    auto pending = std::make_unique<XMessage>(FourCharCode("pend"));
    // Ownership of the message passes to the list.
    list->SetPendingMessage(std::move(pending));
    Settle();
    // Clearing the hot keys makes the later size check count only the Return key.
    ViewTest::Application().hotKeys.clear();
    Key(juce::KeyPress::returnKey);
    EXPECT_TRUE(ViewTest::PumpUntil([&] { return recorder.Count(FourCharCode("pend")) == 1; }, kWaitMs));
    ViewTest::Pump();
    EXPECT_EQ(recorder.Count(FourCharCode("pend")), 1u) << "once, though the key passes up the views";
    EXPECT_EQ(ViewTest::Application().hotKeys.size(), 1u);

    // Delete takes the selected row out without deleting it; first and last stay as they were.
    XListRow* removed = list->GetRowAt(3);
    // Row 3 ("d") is selected after Page Down; it leaves the list but still equals the fixture's
    // rows[3] pointer, so the list did not delete it.
    Key(juce::KeyPress::deleteKey);
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(removed, rows[3].get());
    EXPECT_EQ(list->GetContainer()->GetFirstSelected(), 3);

    // An empty list ignores the keys: they all reach the hot keys.
    list->RemoveAllRows();
    ViewTest::Application().hotKeys.clear();
    for (int key : {juce::KeyPress::downKey, juce::KeyPress::upKey, juce::KeyPress::deleteKey,
                    juce::KeyPress::returnKey})
        Key(key);
    EXPECT_EQ(ViewTest::Application().hotKeys.size(), 4u);
    EXPECT_EQ(list->GetRowCount(), 0);
}

TEST_F(ListViewTest, HeaderClicksSortAndReverseAndShiftSortsDescending)
{
    XListView* list = AddFilledList({{"b", "2", "x"}, {"A", "3", "y"}, {"c", "1", "z"}});
    ASSERT_TRUE(Show());
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"b", "A", "c"})) << "adding does not sort";
    list->Hide();
    list->Show();
    EXPECT_EQ(Texts(*list), (std::vector<std::string>{"A", "b", "c"})) << "sorted by column 0 when shown";

    // x is column * 100 + 40, so 40, 140 and 240 fall in Name (0 to 100), Size (100 to 180) and
    // Kind (180 to 280); y 10 is inside the header, which is 20 high.
    auto headerCell = [&](int column) { return InList(*list, column * 100 + 40, 10); };
    struct Case
    {
        int column;
        const char* held;
        std::vector<std::string> names;
    };
    // Sizes "2", "3" and "1" sort c, b, A in ascending order; with Shift, kinds x, y and z sort
    // descending as c (z), A (y), b (x).
    const Case cases[] = {
        {1, nullptr, {"c", "b", "A"}}, // another column: ascending by size
        {1, nullptr, {"A", "b", "c"}}, // again: reversed
        {0, nullptr, {"A", "b", "c"}}, // another column: ascending
        {0, nullptr, {"c", "b", "A"}}, // again: reversed
        {2, "shift", {"c", "A", "b"}}, // Shift: descending whatever the direction
    };
    for (const Case& c : cases)
    {
        Click(headerCell(c.column), c.held);
        EXPECT_EQ(Texts(*list), c.names) << "column " << c.column;
    }

    // Identifier 7 with a single cell; it is appended at the end rather than sorted into place.
    auto row = std::make_unique<XListStringRow>(7);
    row->AddCell("0", 0);
    list->AddRow(row.get(), true);
    EXPECT_EQ(Texts(*list).back(), "0") << "adding does not sort";
    list->RemoveAllRows();
    // Clicking a header cell over an empty list leaves the list empty and raises no error.
    Click(headerCell(0));
    EXPECT_EQ(list->GetRowCount(), 0);
}

TEST_F(ListViewTest, HeaderEdgesResizeWithClampsAndDraggedCellsMoveTheirColumn)
{
    XListView* list = AddFilledList(Names({"a"}));
    ASSERT_TRUE(Show());
    XListContainer* container = list->GetContainer();
    XListHeader* header = list->GetHeader();
    // Widths are read in display order, so they show both resizing and moving.
    auto widths = [&]
    {
        std::vector<int32_t> result;
        for (int32_t position = 0; position < container->GetColumnCount(); ++position)
            result.push_back(container->GetColumnAt(position)->GetWidth());
        return result;
    };
    // x 102 is 2 pixels right of the edge at 100 and gives the resize cursor; x 50, mid-cell,
    // gives the normal cursor.
    EXPECT_EQ(header->GetCursorTool(XPoint(102, 5)), XViewCursors::kToolLeftRightResize);
    EXPECT_EQ(header->GetCursorTool(XPoint(50, 5)), XViewCursors::kToolNormal);

    struct Case
    {
        const char* what;
        int fromX;
        int toX;
        std::vector<int32_t> widths;
    };
    // Each drag starts near the edge left by the case before. From 102 to 122 grows Name by 20 to
    // 120; from 118 to 108 takes it to 110; dragging to -60 would go negative and is clamped to 3.
    // The edges are then 3, 83 and 183, and the last drag grows Kind to 234, so 3 + 80 + 234 = 317
    // stops 3 short of the header's 320.
    const Case cases[] = {
        {"just right of the edge: the left column", 102, 122, {120, 80, 100}},
        {"just left of the edge", 118, 108, {110, 80, 100}},
        {"narrower than 3 becomes 3", 108, -60, {3, 80, 100}},
        {"past the right end stops 3 short", 183, 400, {3, 80, 234}},
    };
    for (const Case& c : cases)
    {
        Drag(InList(*list, c.fromX, 10), InList(*list, c.toX, 10));
        EXPECT_EQ(widths(), c.widths) << c.what;
    }
    // No column stays marked as resizing once the drags end.
    EXPECT_EQ(header->GetResizingColumn(), -1);

    // Dropping a header cell beyond either end moves its column there.
    container->SetColumnWidth(0, 100);
    container->SetColumnWidth(2, 60);
    list->UpdateLayout();
    auto titles = [&]
    {
        std::string text;
        for (int32_t position = 0; position < container->GetColumnCount(); ++position)
            text += container->GetColumnAt(position)->GetLabel().CStr() + std::string(" ");
        return text;
    };
    // The Name cell dropped at x 310, past the end at 240, moves Name to the last place.
    Drag(InList(*list, 30, 10), InList(*list, 310, 10));
    EXPECT_EQ(titles(), "Size Kind Name ");
    // In the order Size (0 to 80), Kind (80 to 140), Name (140 to 240), x 100 is in Kind, and
    // dropping at -20 moves Kind to the front.
    Drag(InList(*list, 100, 10), InList(*list, -20, 10));
    EXPECT_EQ(titles(), "Kind Size Name ");
    // Frames are laid out again from 0, and the total is still 60 + 80 + 100 = 240.
    EXPECT_EQ(container->GetColumnAt(0)->GetFrame().left, 0);
    EXPECT_EQ(container->GetTotalColumnWidth(), 240);
}

TEST_F(ListViewTest, TheHeaderScrollsTheRowsAcrossTenPixelsAStep)
{
    XListView* list = AddFilledList(Names({"a"}));
    ASSERT_TRUE(Show());
    XListHeader* header = list->GetHeader();
    XListContainer* container = list->GetContainer();
    list->SetColumnWidth(2, 260); // 100 + 80 + 260 = 440 across a header 320 wide
    EXPECT_EQ(header->GetContentLength(true), 440.0);
    // The maximum offset is content minus header width: 440 - 320 = 120.
    EXPECT_EQ(header->GetMaxScrollOffset(), 120);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::function<void()> act;
        int32_t offset;
    };
    // Offsets are clamped to 0 to 120, and each step is 10. NaN and vertical requests leave the
    // offset as it was. Narrowing Kind to 200 gives 380 - 320 = 60, which keeps 60; narrowing to
    // 150 gives 330 - 320 = 10, which pulls the offset back to 10.
    const Case cases[] = {
        {"a step towards the end", [&] { header->Step(IScalerTarget::kStepTowardsEnd, true); }, 10},
        {"start past the end", [&] { header->SetRangeStart(500.0, true); }, 120},
        {"a step at the end", [&] { header->Step(IScalerTarget::kStepTowardsEnd, true); }, 120},
        {"negative start", [&] { header->SetRangeStart(-30.0, true); }, 0},
        {"NaN start", [&] { header->SetRangeStart(nan, true); }, 0},
        {"range", [&] { header->SetRange(70.0, 90.0, true); }, 70},
        {"vertical requests change nothing", [&] { header->SetRangeStart(10.0, false); }, 70},
        {"a step back", [&] { header->Step(IScalerTarget::kStepTowardsStart, true); }, 60},
        {"narrower columns pull back", [&] { list->SetColumnWidth(2, 200); }, 60},
        {"narrower still", [&] { list->SetColumnWidth(2, 150); }, 10},
    };
    for (const Case& c : cases)
    {
        c.act();
        EXPECT_EQ(header->GetScrollOffset(), c.offset) << c.what;
        // The container's left edge is the negated offset, so the rows scroll sideways with the
        // header.
        EXPECT_EQ(container->GetFrame().left, -c.offset) << "the rows move with the header: " << c.what;
    }
    // The header reports nothing along the vertical axis.
    EXPECT_EQ(header->GetRangeStart(false), 0.0);
    EXPECT_EQ(header->GetContentLength(false), 0.0);
}

TEST_F(ListViewTest, RowsThatDoNotFitShowTheScrollBarAndTheWheelAndKeysScrollByRows)
{
    std::vector<const char*> names = {"r00", "r01", "r02", "r03", "r04", "r05", "r06", "r07", "r08", "r09",
                                      "r10", "r11", "r12", "r13", "r14", "r15", "r16", "r17", "r18", "r19",
                                      "r20", "r21", "r22", "r23", "r24", "r25", "r26", "r27", "r28", "r29"};
    std::vector<std::vector<const char*>> cells;
    for (const char* name : names)
        cells.push_back({name, "1", "f"});
    // Thirty rows exceed the 170 pixels under the header, so the list makes a vertical scroll bar.
    XListView* list = AddFilledList(cells);
    ASSERT_TRUE(Show());
    XListContainer* container = list->GetContainer();
    const int32_t pitch = container->GetPitch();
    XScaler* bar = list->GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->IsVisible());
    // The bar is 20 wide along the right edge at full height, and the header narrows by the same
    // 20.
    EXPECT_EQ(bar->GetFrame(), XRect(kListFrame.Width() - 20, 0, kListFrame.Width(), kListFrame.Height()));
    EXPECT_EQ(list->GetHeader()->GetWidth(), kListFrame.Width() - 20);

    // The global point is fixed once and converted back to window-local coordinates for each wheel
    // event at the peer.
    const juce::Point<int> inRows = window.localPointToGlobal(RowPoint(*list, 2));
    auto wheel = [&](float deltaY)
    {
        // A negative deltaY scrolls down one pitch, and a positive one scrolls up one pitch.
        juce::MouseWheelDetails details{0.0f, deltaY, false, false, false};
        window.getPeer()->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse,
                                           window.getLocalPoint(nullptr, inRows).toFloat(),
                                           juce::Time::currentTimeMillis(), details);
        ViewTest::Pump();
    };
    wheel(-1.0f);
    EXPECT_EQ(container->GetVerticalPosition(), pitch);
    wheel(-1.0f);
    // Down twice then up once leaves one pitch; the two further ups are clamped at 0.
    wheel(1.0f);
    EXPECT_EQ(container->GetVerticalPosition(), pitch);
    wheel(1.0f);
    wheel(1.0f);
    EXPECT_EQ(container->GetVerticalPosition(), 0) << "not above the first row";

    Click(RowPoint(*list, 0));
    const int32_t areaHeight = container->GetHeight();
    // After each Down, the cursor row's top relative to the scroll position must lie in the area,
    // with one extra pixel allowed at the bottom.
    for (int32_t row = 1; row < 30; ++row)
    {
        Key(juce::KeyPress::downKey);
        const int32_t top = row * pitch - container->GetVerticalPosition();
        EXPECT_GE(top, 0) << row;
        EXPECT_LE(top + pitch, areaHeight + 1) << "the cursor row stays in view: " << row;
    }
    // The last row ends one pixel above the area's end (the visible height counts one more).
    EXPECT_EQ(container->GetVerticalPosition(), container->GetContentHeight() - areaHeight - 1);

    // Removing all rows hides the bar and puts the scroll position back to 0.
    list->RemoveAllRows();
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(container->GetVerticalPosition(), 0);
}

TEST_F(ListViewTest, TheFlagSignalFollowsTheRowAreasKeyboardFocus)
{
    XListView* list = AddFilledList(Names({"a", "b"}));
    // Placed below the list (which ends at y 200), so a click there moves the keyboard focus away
    // from the rows.
    auto* other = new XTextEditView(XRect(10, 205, 200, 230));
    window.AddChild(other);
    std::vector<bool> flags;
    list->GetFlagSignal().Connect([&](bool flag) { flags.push_back(flag); });
    ASSERT_TRUE(Show());

    Click(RowPoint(*list, 0));
    // A point inside the text edit; the signal reports true when the rows gain focus and false
    // when they lose it.
    Click({50, 215});
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

/** A list that edits the cells of its second column in place. */
class EditingList final : public XListView
{
public:
    // Only column 1 gets a text editor, made on the first call and kept afterwards; any other
    // column returns before making one, so editing it leaves GetCellEditor null. Both branches
    // return false.
    bool PrepareCellEdit(int32_t columnIndex, XListRow*) override
    {
        if (columnIndex != 1)
            return false;
        if (GetCellEditor() == nullptr)
            SetCellEditor(new XTextEditView());
        return false;
    }
};

TEST_F(ListViewTest, ADerivedListEditsACellInPlaceUntilTheEditCommits)
{
    // Built without AddList, so this list has no recorder target.
    auto* list = new EditingList();
    XMessage block;
    block.AddRect("frame", kListFrame);
    block.AddString("insertcolumn", "Name,100,left");
    block.AddString("insertcolumn", "Size,80,left");
    block.AddString("addrow", "a,12");
    block.AddString("addrow", "b,34");
    list->ReadAttributes(block);
    window.AddChild(list);
    ASSERT_TRUE(Show());

    list->EditCell(1, 0);
    EXPECT_EQ(list->GetCellEditor(), nullptr) << "column 0 is not edited";
    list->EditCell(1, 1);
    XTextEditView* editor = list->GetCellEditor();
    ASSERT_NE(editor, nullptr);
    const int32_t pitch = list->GetContainer()->GetPitch();
    // The editor covers the cell: column 1 spans x 100 to 180, and row 1 spans from the header's
    // 20 + pitch to 20 + 2 * pitch; it starts with that cell's text.
    EXPECT_EQ(editor->GetFrame(), XRect(100, 20 + pitch, 180, 20 + 2 * pitch));
    EXPECT_STREQ(editor->GetText().CStr(), "34");
    EXPECT_EQ(list->GetEditingColumn(), 1);
    EXPECT_TRUE(editor->IsVisible());

    // The commit ends editing through messages, so the loop pumps the application until the
    // editing column returns to -1.
    editor->CommitText();
    EXPECT_TRUE(RunLoopUntil(
        [&]
        {
            ViewTest::Application().PumpMessages();
            return list->GetEditingColumn() == -1;
        },
        kWaitMs));
    EXPECT_FALSE(editor->IsVisible());
    EXPECT_TRUE(list->GetContainer()->HasKeyFocus()) << "the rows have the keys again";

    // While editing is blocked, a request for the editable column 1 starts no edit.
    list->SetEditingBlocked(true);
    list->EditCell(0, 1);
    EXPECT_EQ(list->GetEditingColumn(), -1);
}

TEST_F(ListViewTest, TheBoundParameterIsLeftAtDestructionAndForgottenWhenItGoesFirst)
{
    // A parameter with range 0 to 10 whose watcher count shows the binding.
    auto param = ViewTest::MakeParam(0, 10);
    {
        // The scoped list binds as one watcher, and its destruction removes that watcher.
        XListView list;
        list.SetParam(param.get());
        EXPECT_EQ(param->GetWatcherCount(), 1);
    }
    EXPECT_EQ(param->GetWatcherCount(), 0);

    XListView list;
    list.SetParam(param.get());
    // Here the parameter is destroyed first; after a pump, the list reports no parameter.
    param.reset();
    ViewTest::Pump();
    EXPECT_EQ(list.GetParam(), nullptr);
}

/** The program's skin and style: a list built from a description of type "list", and the template
    dialog, pictured for a person to look at. */
class ListViewSkinTest : public ListViewTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so the window and style exist before the skin is loaded.
        ListViewTest::SetUp();
        if (!UseFileViewSkin(programStyle))
            GTEST_SKIP() << "build the target krx_skin";
    }

    QM7Style programStyle;
};

TEST_F(ListViewSkinTest, AListFromADescriptionIsPictured)
{
    // A basic view of window size, then a list named Files 140 high; ten rows do not fit under its
    // header, so the scroll bar is expected.
    const XString description(
        "view:basic\nframe:0,0,340,240\n\nview:list\nname:Files\nframe:10,10,330,150\nbackcolor:"
        "listBack\nfont:listText\n"
        "insertcolumn:Name,120,left\ninsertcolumn:Size,80,right\ninsertcolumn:Kind,100,center\n"
        "addrow:alpha,12,text\naddrow:beta,7,media\naddrow:Gamma,3,text\naddrow:delta,40,folder\n"
        "addrow:epsilon,1,text\naddrow:zeta,9,media\naddrow:eta,2,text\naddrow:theta,5,text\n"
        "addrow:iota,8,text\naddrow:kappa,6,media\n");
    XViewBuilder builder("ListTest.txt");
    // The reader ignores the name it is asked for and always supplies the description above.
    builder.SetTextReader(
        [&](const XString& name, XString& text)
        {
            text = description;
            return true;
        });
    builder.BuildInto(&window);
    // Searches child views recursively by name.
    auto* list = dynamic_cast<XListView*>(window.FindChild(XString("Files"), true));
    ASSERT_NE(list, nullptr);
    list->SetTarget(&recorder, nullptr);
    ASSERT_TRUE(Show());
    Click(InList(*list, 60, 10)); // the sorted column again: descending
    Click(RowPoint(*list, 2));
    // Shift extends the selection from row 2 to row 3.
    Click(RowPoint(*list, 3), "shift");
    ViewTest::Pump();
    ASSERT_NE(list->GetVerticalScrollBar(), nullptr);
    EXPECT_TRUE(list->GetVerticalScrollBar()->IsVisible());
    EXPECT_EQ(Selected(*list), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(Texts(*list).front(), "zeta");
    GuiTestSupport::TakeScreenshot(window, "list_view");
}

TEST_F(ListViewSkinTest, TheTemplateDialogListsTheTemplatesInAList)
{
    TestSupport::TempFolder folder;
    // Three template files, whose content does not matter.
    for (const char* name : {"Stage.tmp", "Club.tmp", "Arena.tmp"})
        juce::File(folder.Child(name)).replaceWithText("x");
    XTemplateDialog dialog(XString(folder.Path().c_str()));
    std::vector<std::string> shown;
    // The callback runs while the dialog is modal and returns false until the list is showing.
    // Once it is, it records the texts, selects row 2, takes a screenshot and sends OK to the
    // dialog.
    GuiTestSupport::ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            auto* list = dynamic_cast<XListView*>(dialog.GetTemplateList());
            if (list == nullptr || !list->isShowing())
                return false;
            shown = Texts(*list);
            list->SelectRow(2, true);
            ViewTest::Pump();
            GuiTestSupport::TakeScreenshot(modal, "template_dialog");
            XMessage ok(XDialog::kOKMessage);
            dialog.MessageReceived(ok);
            return true;
        });
    EXPECT_EQ(dialog.RunModal(nullptr, 0), XDialog::kOK);
    // An "Empty" entry comes first, then the file names without extension in name order; row 2 is
    // Club, which gives the path below.
    EXPECT_EQ(shown, (std::vector<std::string>{"Empty", "Arena", "Club", "Stage"}));
    EXPECT_STREQ(dialog.GetSelectedPath().CStr(), (folder.Path() + "\\Club.tmp").c_str());
}

} // namespace XListViewTests
