/*
 * Checks a sizer bar that sits between a group of views above or to its left and a group below or
 * to its right. A block gives the sizer's frame and the names of the views in each group; the
 * panes are added to the root first, so the names can be found when the sizer reads its block. The
 * tests cover the sizer's thickness and cursor, how attaching moves the views and clears their
 * resize flag at the sizer's edge, dragging with a minimum size and a sticky limit, keeping the
 * groups at the sizer when the parent resizes, drawing, and a sizer built from a description and
 * dragged through a window on screen.
 */
#include "widgets/XSizer.h"

#include "WidgetTestSupport.h"
#include "WidgetTypeWords.h"
#include "core/XMessage.h"
#include "gui/XColorDictionary.h"

#include <gtest/gtest.h>
#include <memory>

namespace XSizerTests
{
using GuiTestSupport::RunLoopFor;
using GuiTestSupport::RunLoopUntil;

// Upper bound in milliseconds for waiting on the relayout after the parent changes size.
constexpr int kWaitMs = 5000;

/** The keys of a sizer block: its frame, the views of its groups and, when given, "draw". */
XMessage SizerBlock(const XRect& frame, std::initializer_list<const char*> topLeft,
                    std::initializer_list<const char*> bottomRight)
{
    XMessage block;
    block.AddRect("frame", frame);
    // One "addtopleft" entry per name; the repeated key makes a list.
    for (const char* name : topLeft)
        block.AddString("addtopleft", name);
    for (const char* name : bottomRight)
        block.AddString("addbottomright", name);
    return block;
}

class SizerTest : public WidgetTest::WidgetTree
{
protected:
    // Panes follow the parent on every side, so the tests can see which edge the sizer takes away
    // from the mask.
    XView* AddPane(const char* name, const XRect& frame)
    {
        auto* pane = new XView();
        pane->SetName(name);
        pane->SetResizeMask(XView::kResizeAll);
        return Add(pane, frame);
    }

    // The block is read before the sizer joins the root.
    XSizer* AddSizer(XMessage block)
    {
        auto* sizer = new XSizer();
        sizer->ReadAttributes(block);
        root.AddChild(sizer);
        return sizer;
    }

    /** A move of the pointer to a point along the axis, given in the sizer's parent's coordinates
        (the sizer takes its moves in its own, and it moves). */
    static void MoveTo(XSizer& sizer, int32_t along)
    {
        const XRect frame = sizer.GetFrame();
        // The cross coordinate 2 keeps the pointer inside the thin bar; the frame is read afresh
        // each time because the sizer moves with the drag.
        const XPoint local =
            sizer.IsHorizontal() ? XPoint(2, along - frame.top) : XPoint(along - frame.left, 2);
        sizer.MouseMoved(local, XView::kButtonLeft);
    }
};

TEST_F(SizerTest, TheSizerTakesItsThicknessAndCursorFromItsShape)
{
    struct Case
    {
        XRect frame;
        bool draw;
        XRect expected;
        int32_t cursor;
    };
    // A horizontal 200 x 20 bar shrinks to 5 pixels when drawn and to 0 when not; the vertical and
    // square frames keep their length and become 5 wide. Wider than tall is horizontal with the
    // up-down cursor, and a square counts as vertical.
    const Case cases[] = {
        {XRect(10, 10, 210, 30), true, XRect(10, 10, 210, 15), XSizer::kCursorUpDown},
        {XRect(10, 10, 210, 30), false, XRect(10, 10, 210, 10), XSizer::kCursorUpDown},
        {XRect(10, 10, 30, 210), true, XRect(10, 10, 15, 210), XSizer::kCursorLeftRight},
        {XRect(10, 10, 30, 30), true, XRect(10, 10, 15, 30), XSizer::kCursorLeftRight}, // square: vertical
    };
    for (const Case& c : cases)
    {
        XMessage block = SizerBlock(c.frame, {}, {});
        block.AddBool("draw", c.draw);
        XSizer* sizer = AddSizer(block);
        EXPECT_EQ(sizer->GetFrame(), c.expected)
            << c.frame.right << "x" << c.frame.bottom << " draw " << c.draw;
        EXPECT_EQ(sizer->GetCursorTool(XPoint(1, 1)), c.cursor);
    }
}

TEST_F(SizerTest, AttachedViewsMeetTheSizerAndStopFollowingTheParentAtThatEdge)
{
    // Top starts 20 pixels past the sizer's top edge and wider than the sizer; Bottom starts left
    // of it and overlaps it.
    XView* top = AddPane("Top", XRect(0, 0, 250, 120));
    XView* bottom = AddPane("Bottom", XRect(-10, 90, 190, 150));
    XView* left = AddPane("Left", XRect(0, 0, 80, 300));
    // The unknown name is skipped; the sizer itself becomes 5 high, 100..105.
    AddSizer(SizerBlock(XRect(0, 100, 200, 120), {"Top", "nosuchview"}, {"Bottom"}));
    // Top takes the sizer's width and ends where the sizer begins.
    EXPECT_EQ(top->GetFrame(), XRect(0, 0, 200, 100));
    // From -10,90 Bottom moves to the sizer's left edge 0 and its bottom edge 105; its height of
    // 60 then gives 165.
    EXPECT_EQ(bottom->GetFrame(), XRect(0, 105, 200, 165)) << "moved right and down, keeping its size";
    // Each view loses only the resize flag for the edge facing the sizer, so a parent resize no
    // longer moves that edge.
    EXPECT_EQ(top->GetResizeMask(), XView::kResizeAll & ~XView::kResizeBottom);
    EXPECT_EQ(bottom->GetResizeMask(), XView::kResizeAll & ~XView::kResizeTop);

    // A vertical sizer from 20 to 280: Left takes its top and bottom and ends at its left edge,
    // 100.
    XSizer* vertical = AddSizer(SizerBlock(XRect(100, 20, 110, 280), {"Left"}, {}));
    EXPECT_EQ(left->GetFrame(), XRect(0, 20, 100, 280));
    EXPECT_EQ(left->GetResizeMask(), XView::kResizeAll & ~XView::kResizeRight);
    EXPECT_EQ(vertical->CountTopLeftViews(), 1);
    // Attaching a view already in the group does not add it a second time.
    vertical->AttachTopLeft(left);
    EXPECT_EQ(vertical->CountTopLeftViews(), 1) << "once";
}

TEST_F(SizerTest, ADragKeepsEveryViewAtTheMinimumAndSticksUntilThePointerTurns)
{
    XView* top = AddPane("Top", XRect(0, 0, 200, 100));
    XView* bottom = AddPane("Bottom", XRect(0, 105, 200, 155));
    // Top is 100 high and Bottom 50; neither is let below 10 during the drag.
    XSizer* sizer = AddSizer(SizerBlock(XRect(0, 100, 200, 105), {"Top"}, {"Bottom"}));

    // A right-button press is refused.
    EXPECT_FALSE(sizer->MouseDown(XPoint(2, 2), XView::kButtonRight));
    EXPECT_FALSE(sizer->IsDragging()) << "only the left button drags";
    ASSERT_TRUE(sizer->MouseDown(XPoint(2, 2), XView::kButtonLeft));
    // The press was at local y 2, parent y 102; moving to 7 asks for 95 up, but Top can only give
    // 100 - 10 = 90, so the sizer stops at 10 and Bottom grows up to 15.
    MoveTo(*sizer, 102 - 95);
    EXPECT_EQ(top->GetHeight(), 10) << "moved 90, not 95";
    EXPECT_EQ(sizer->GetFrame(), XRect(0, 10, 200, 15));
    EXPECT_EQ(bottom->GetFrame(), XRect(0, 15, 200, 155));
    EXPECT_TRUE(sizer->IsStuck());
    // While stuck, further moves the same way change nothing.
    MoveTo(*sizer, 0);
    EXPECT_EQ(top->GetHeight(), 10) << "further up does nothing";
    // From the turn at 0, 4 pixels down moves the sizer 4, so Top becomes 14: movement counts from
    // where the pointer turned, not from the press.
    MoveTo(*sizer, 4);
    EXPECT_FALSE(sizer->IsStuck());
    EXPECT_EQ(top->GetHeight(), 14) << "turning down moves it again";

    // Down: the bottom view keeps its minimum too.
    MoveTo(*sizer, 400);
    // Bottom, ending at 155, keeps 10 pixels, so the sizer stops at 140..145 and Top reaches 140.
    EXPECT_EQ(bottom->GetFrame(), XRect(0, 145, 200, 155));
    EXPECT_EQ(top->GetFrame(), XRect(0, 0, 200, 140));
    sizer->MouseUp(XPoint(2, 2), XView::kButtonLeft);
    EXPECT_FALSE(sizer->IsDragging());
    EXPECT_FALSE(sizer->IsStuck());

    // Without a bottom/right view, a downward drag is never limited.
    XView* onlyTop = AddPane("OnlyTop", XRect(210, 0, 300, 50));
    // With no bottom group there is no lower limit: pressing at parent y 52 and moving 500 down
    // makes OnlyTop 50 + 500 = 550 tall.
    XSizer* open = AddSizer(SizerBlock(XRect(210, 50, 300, 55), {"OnlyTop"}, {}));
    open->MouseDown(XPoint(2, 2), XView::kButtonLeft);
    MoveTo(*open, 52 + 500);
    EXPECT_EQ(onlyTop->GetHeight(), 550);
    open->MouseUp(XPoint(2, 2), XView::kButtonLeft);

    // Upwards the 550-pixel view keeps its 10, so a request of -545 is cut to -540.
    EXPECT_EQ(open->LimitMovement(-545), -540);
    // Deleting the view takes it out of the group, as the count shows, after which nothing limits
    // the movement.
    root.RemoveChild(onlyTop);
    delete onlyTop;
    EXPECT_EQ(open->CountTopLeftViews(), 0) << "a deleted view leaves its group";
    EXPECT_EQ(open->LimitMovement(-545), -545);
}

TEST_F(SizerTest, WhenTheParentChangesSizeTheGroupsStayAtTheSizer)
{
    XView* top = AddPane("Top", XRect(0, 0, 400, 100));
    XView* bottom = AddPane("Bottom", XRect(0, 105, 400, 300));
    XSizer* sizer = AddSizer(SizerBlock(XRect(0, 100, 400, 105), {"Top"}, {"Bottom"}));
    // The root grows to 340 high; the relayout happens on the run loop, so the test waits for it.
    root.SetFrameXYWH(0, 0, 400, 340);
    ASSERT_TRUE(RunLoopUntil([&] { return bottom->GetFrame().top == 105; }, kWaitMs));
    EXPECT_EQ(sizer->GetFrame(), XRect(0, 100, 400, 105)) << "the sizer's mask keeps it in place";
    EXPECT_EQ(top->GetFrame(), XRect(0, 0, 400, 100));
    EXPECT_EQ(bottom->GetFrame(), XRect(0, 105, 400, 340)) << "the bottom view grows instead of moving";
}

TEST_F(SizerTest, TheBarIsDrawnInsideAnEdgeOfTheBackColour)
{
    // A 100 x 40 frame becomes a 5-pixel bar; at x 50, rows 0 and 4 are the edge and row 2 the
    // bar.
    XSizer* sizer = AddSizer(SizerBlock(XRect(0, 0, 100, 40), {}, {}));
    sizer->SetBackColor(XRGB(20, 20, 20));
    sizer->SetForeColor(XRGB(200, 100, 0));
    const juce::Image picture = WidgetTest::Render(*sizer);
    EXPECT_EQ(WidgetTest::Pixel(picture, 50, 0), juce::Colour(20, 20, 20));
    EXPECT_EQ(WidgetTest::Pixel(picture, 50, 2), juce::Colour(200, 100, 0));
    EXPECT_EQ(WidgetTest::Pixel(picture, 50, 4), juce::Colour(20, 20, 20));
}

/** A window described with two panes and a sizer, on the screen, dragged through the window's peer. */
TEST_F(SizerTest, ADescribedSizerDragsThroughTheWindowInTheSkin)
{
    // The description names skin colours, so the test runs only with the built skin tables.
    if (!WidgetTest::UseBuiltSkinTables())
        GTEST_SKIP() << "the build's skin is missing; build the target krx_skin";
    const WidgetTest::WidgetTypeWords typeWords;
    // framewh gives left, top, width and height; once built, the sizer's 12-pixel height becomes
    // 5, 110..115.
    const XString description("view:basic\n"
                              "name:Split\n"
                              "framewh:0,0,240,180\n"
                              "backcolor:windowBackground\n"
                              "\n"
                              "view:basic\n"
                              "name:Upper\n"
                              "framewh:10,10,220,100\n"
                              "backcolor:panelBack\n"
                              "\n"
                              "view:basic\n"
                              "name:Lower\n"
                              "framewh:10,115,220,55\n"
                              "backcolor:widgetBack\n"
                              "\n"
                              "view:Sizer\n"
                              "name:Bar\n"
                              "framewh:10,110,220,12\n"
                              "addtopleft:Upper\n"
                              "addbottomright:Lower\n"
                              "backcolor:panelEdge\n"
                              "forecolor:gridLine\n");
    XView window;
    WidgetTest::BuildDescription(window, "SplitProbe.txt", description.CStr());
    // Children are looked up by name directly under the window.
    auto* sizer = dynamic_cast<XSizer*>(window.FindChild("Bar", false));
    XView* upper = window.FindChild("Upper", false);
    ASSERT_NE(sizer, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(sizer->GetFrame(), XRect(10, 110, 230, 115));
    EXPECT_EQ(sizer->CountTopLeftViews(), 1);
    EXPECT_EQ(sizer->CountBottomRightViews(), 1);

    window.setTopLeftPosition(200, 200);
    ASSERT_TRUE(WidgetTest::ShowOnScreen(window));
    RunLoopFor(50);
    GuiTestSupport::PeerMouse mouse(window);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // The pointer enters at y 112, 2 pixels into the sizer, presses there, climbs in 2-pixel steps
    // to 70 and releases.
    mouse.Send({100, 112}, {});
    mouse.Send({100, 112}, left);
    for (int y = 108; y >= 70; y -= 2)
        mouse.Send({100, y}, left);
    mouse.Send({100, 70}, {});
    // The sizer keeps the 2-pixel offset of the press, so with the pointer at 70 its top is 68,
    // and Upper ends there.
    EXPECT_EQ(upper->GetFrame(), XRect(10, 10, 230, 68));
    EXPECT_EQ(sizer->GetFrame(), XRect(10, 68, 230, 73));
    EXPECT_FALSE(sizer->IsDragging());

    // removeFromDesktop takes the peer away before the window object is destroyed at the end of
    // the test.
    GuiTestSupport::TakeScreenshot(window, "SizerInSkin");
    window.removeFromDesktop();
}

} // namespace XSizerTests
