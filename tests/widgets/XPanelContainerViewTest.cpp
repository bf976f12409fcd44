/*
 * These tests check how a panel container stacks its panels. Each panel is a title strip plus
 * content that is shown only while the panel is open. Each panel starts where the one before it
 * ends, and the container's extent is the sum of the panel lengths. The fixture builds containers
 * from attribute messages and adds panels of a given open length. It then reads panel order and
 * start positions back through CountPanels and GetPanel. The tests cover closing and reopening,
 * vertical and horizontal stacks, the scaler that appears when the panels overflow, scrolling,
 * reordering by MovePanel or by dragging, factory registration, a randomized packing check and
 * drawing in the skin.
 */
#include "widgets/XPanelContainerView.h"

#include "WidgetTestSupport.h"
#include "WidgetTypeWords.h"
#include "core/XMessage.h"
#include "gui/XColorDictionary.h"
#include "gui/XScaler.h"
#include "widgets/XPanelView.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace XPanelContainerViewTests
{
using GuiTestSupport::RunLoopFor;
using GuiTestSupport::RunLoopUntil;

// Upper bound, in milliseconds, for waiting on the on-screen double click to close a panel.
constexpr int kWaitMs = 5000;
// The expected numbers below assume a 20-pixel title: contents of 40, 60 and 30 give tops 0, 60
// and 140.
constexpr int32_t kTitle = XPanelView::kDefaultTitleHeight;

// Builds the attribute message a container reads. "style" is written only for a horizontal stack,
// and scaler images are always off, so the scaler is a plain 20-pixel strip in these layouts.
XMessage ContainerBlock(const XRect& frame, bool isHorizontal, bool hideMaxScrollbar)
{
    XMessage block;
    block.AddRect("frame", frame);
    if (isHorizontal)
        block.AddString("style", "horizontal");
    block.AddBool("hideMaxScrollbar", hideMaxScrollbar);
    block.AddBool("useScalerImages", false);
    return block;
}

class PanelContainerTest : public WidgetTest::WidgetTree
{
protected:
    // Attributes are read before the container is added to root, so its style and frame are in
    // place when the first panel arrives. Tests that take a container out again remove it from
    // root and delete it themselves.
    XPanelContainerView* AddContainer(XMessage block)
    {
        auto* container = new XPanelContainerView();
        container->ReadAttributes(block);
        root.AddChild(container);
        return container;
    }

    /** A panel whose open size along the stack is length (its content's length). */
    static XPanelView* AddPanel(XPanelContainerView& container, int32_t length)
    {
        // Only the length matters here. The container resets the cross-axis size to its view port,
        // which is why a 40-by-40 frame later reports a width of 180.
        auto* panel = new XPanelView();
        panel->SetFrame(XRect(0, 0, length, length));
        container.AddChild(panel);
        return panel;
    }

    // Reads the top edge of each panel in stack order, so it only suits vertical stacks. The
    // horizontal tests read frame.left directly.
    static std::vector<int32_t> Tops(const XPanelContainerView& container)
    {
        std::vector<int32_t> tops;
        for (int32_t index = 0; index < container.CountPanels(); ++index)
            tops.push_back(container.GetPanel(index)->GetFrame().top);
        return tops;
    }

    // Stack order as the container reports it, which the MovePanel and drag tests compare against.
    static std::vector<XPanelView*> Order(const XPanelContainerView& container)
    {
        std::vector<XPanelView*> order;
        for (int32_t index = 0; index < container.CountPanels(); ++index)
            order.push_back(container.GetPanel(index));
        return order;
    }
};

TEST_F(PanelContainerTest, AClosedPanelIsItsTitleAndOpeningPushesTheFollowingPanelsDown)
{
    XPanelContainerView* container = AddContainer(ContainerBlock(XRect(0, 0, 200, 300), false, false));
    XPanelView* first = AddPanel(*container, 40);
    XPanelView* second = AddPanel(*container, 60);
    XPanelView* third = AddPanel(*container, 30);

    EXPECT_EQ(second->GetOpenHeight(), 60);
    // The container is 200 wide and its scaler takes 20 of that, so the panel is 180 wide. Its
    // height is the title plus the 40-pixel content.
    EXPECT_EQ(first->GetFrame(), XRect(0, 0, 180, kTitle + 40)) << "as wide as the view port";
    EXPECT_EQ(Tops(*container), (std::vector<int32_t>{0, 60, 140}));
    // 60 + 80 + 50 = 190.
    EXPECT_EQ(container->GetExtent(), 190);

    second->ToggleOpen();
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(second->GetHeight(), kTitle);
    // Closing the second panel shrinks it to its 20-pixel title, so the third panel moves up from
    // 140 to 80 and the extent drops by 60 to 130.
    EXPECT_EQ(Tops(*container), (std::vector<int32_t>{0, 60, 80}));
    EXPECT_EQ(container->GetExtent(), 130);

    second->ToggleOpen();
    EXPECT_EQ(second->GetHeight(), kTitle + 60);
    EXPECT_EQ(Tops(*container), (std::vector<int32_t>{0, 60, 140}));
    EXPECT_EQ(third->GetFrame().bottom, 190);

    // The same through the open parameter, as anything bound to it would do.
    first->GetOpenParam().SetValue(0.0, true);
    // A value of 0 on the open parameter closes the first panel, just as ToggleOpen does.
    // Everything after it moves up by 40.
    EXPECT_EQ(Tops(*container), (std::vector<int32_t>{0, 20, 100}));
}

TEST_F(PanelContainerTest, AClosedPanelOfAHorizontalStackKeepsItsTitleStripWide)
{
    XPanelContainerView* container = AddContainer(ContainerBlock(XRect(0, 0, 400, 150), true, false));
    XPanelView* first = AddPanel(*container, 100);
    XPanelView* second = AddPanel(*container, 80);
    // In a horizontal stack the open panel stays at its content length of 100, not title plus
    // content. Its height is 150 minus the 20-pixel scaler along the bottom.
    EXPECT_EQ(first->GetFrame(), XRect(0, 0, 100, 130)) << "as high as the view port above the scaler";
    EXPECT_EQ(second->GetFrame().left, 100);
    EXPECT_EQ(container->GetExtent(), 180);

    first->ToggleOpen();
    // Closed, the panel narrows to the title size along the stack, so the second panel's left edge
    // moves from 100 to 20.
    EXPECT_EQ(first->GetWidth(), kTitle) << "a closed panel can still be opened by its box";
    EXPECT_EQ(second->GetFrame().left, kTitle);
    // (10, 10) lies inside the default open box (3, 3, 19, 19), so the press reopens the panel
    // rather than starting a drag.
    EXPECT_TRUE(first->MouseDown(XPoint(10, 10), XView::kButtonLeft));
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(second->GetFrame().left, 100);
}

TEST_F(PanelContainerTest, ViewsInsideAPanelKeepTheirPlaceWhileItClosesAndOpens)
{
    XPanelContainerView* container = AddContainer(ContainerBlock(XRect(0, 0, 200, 300), false, false));
    XPanelView* panel = AddPanel(*container, 80);
    ASSERT_NE(panel->GetContent(), nullptr);
    // The content sits 2 pixels in from each side and from the bottom, and starts just under the
    // title. So an 80-pixel panel 180 wide gets content 176 by 78.
    EXPECT_EQ(panel->GetContent()->GetFrame(), XRect(2, kTitle, 178, kTitle + 78));

    auto* inside = new XView();
    inside->SetResizeMask(XView::kResizeAll);
    inside->SetFrame(XRect(5, 5, 100, 60));
    // A child added to the panel ends up inside the content view, as the next check confirms.
    panel->AddChild(inside);
    EXPECT_EQ(inside->GetParentView(), panel->GetContent());

    panel->ToggleOpen();
    EXPECT_FALSE(panel->GetContent()->IsVisible());
    panel->ToggleOpen();
    EXPECT_TRUE(panel->GetContent()->IsVisible());
    // Although the child resizes with all edges, hiding and showing the content does not change
    // its frame.
    EXPECT_EQ(inside->GetFrame(), XRect(5, 5, 100, 60));

    XView* removed = inside;
    // RemoveChild on the panel finds the child inside the content view and detaches it. The test
    // then owns the child and deletes it.
    panel->RemoveChild(removed);
    EXPECT_EQ(removed->GetParentView(), nullptr);
    delete removed;
}

TEST_F(PanelContainerTest, HideMaxScrollbarShowsTheScalerOnlyWhileThePanelsDoNotFit)
{
    XPanelContainerView* hiding = AddContainer(ContainerBlock(XRect(0, 0, 200, 150), false, true));
    ASSERT_NE(hiding->GetScaler(), nullptr);
    XPanelView* first = AddPanel(*hiding, 40);
    XPanelView* second = AddPanel(*hiding, 40);
    // Two panels of 20 + 40 take 120 pixels, which is less than the 150 available. With
    // hideMaxScrollbar the scaler stays hidden and the port takes the full width.
    EXPECT_FALSE(hiding->GetScaler()->IsVisible()) << "120 pixels fit into 150";
    EXPECT_EQ(hiding->GetPanelPort()->GetFrame(), XRect(0, 0, 200, 150));
    EXPECT_EQ(first->GetWidth(), 200);

    AddPanel(*hiding, 40);
    // A third panel brings the extent to 180, which is more than 150. The scaler appears and the
    // port shrinks to 180 wide.
    EXPECT_TRUE(hiding->GetScaler()->IsVisible());
    EXPECT_EQ(hiding->GetPanelPort()->GetFrame(), XRect(0, 0, 180, 150));
    EXPECT_EQ(first->GetWidth(), 180) << "the panels follow the view port";

    hiding->SetScrollPosition(1000, false);
    // The scroll position is clamped to extent minus port length: 180 − 150 = 30.
    EXPECT_EQ(hiding->GetScrollPosition(), 30);
    second->ToggleOpen();
    EXPECT_FALSE(hiding->GetScaler()->IsVisible());
    // Closing one panel brings the extent to 140, which fits. The scaler hides again and the
    // position is pulled back to 0.
    EXPECT_EQ(hiding->GetScrollPosition(), 0) << "everything fits again";
    EXPECT_EQ(first->GetFrame().top, 0);

    // Without hideMaxScrollbar the scaler stays even for one 40-pixel panel. The port is given in
    // the container's own coordinates, so the container's offset of 200 does not appear in it.
    XPanelContainerView* keeping = AddContainer(ContainerBlock(XRect(200, 0, 400, 150), false, false));
    AddPanel(*keeping, 20);
    EXPECT_TRUE(keeping->GetScaler()->IsVisible());
    EXPECT_EQ(keeping->GetPanelPort()->GetFrame(), XRect(0, 0, 180, 150));
}

TEST_F(PanelContainerTest, TheScalerAndThePanelsFollowTheContainersSize)
{
    XPanelContainerView* hiding = AddContainer(ContainerBlock(XRect(0, 0, 200, 150), false, true));
    XPanelView* first = AddPanel(*hiding, 40);
    AddPanel(*hiding, 40);
    // Three panels of 20 + 40 make an extent of 180.
    AddPanel(*hiding, 40); // 180 pixels
    ASSERT_TRUE(hiding->GetScaler()->IsVisible());

    struct Case
    {
        XRect frame;
        bool scalerShown;
        XRect scaler;
        XRect port;
    };
    // The scaler keeps its 20-pixel place at the right edge whether or not it is shown. Only the
    // port width depends on visibility. An extent of 180 in a height of 180 counts as fitting, so
    // the scaler is hidden in the third case.
    const Case cases[] = {
        {XRect(0, 0, 300, 250), false, XRect(280, 0, 300, 250), XRect(0, 0, 300, 250)},
        {XRect(0, 0, 250, 100), true, XRect(230, 0, 250, 100), XRect(0, 0, 230, 100)},
        {XRect(0, 0, 250, 180), false, XRect(230, 0, 250, 180), XRect(0, 0, 250, 180)},
    };
    for (const Case& c : cases)
    {
        hiding->SetFrame(c.frame);
        EXPECT_EQ(hiding->GetScaler()->IsVisible(), c.scalerShown) << c.frame.right;
        EXPECT_EQ(hiding->GetScaler()->GetFrame(), c.scaler) << c.frame.right;
        EXPECT_EQ(hiding->GetPanelPort()->GetFrame(), c.port) << c.frame.right;
        EXPECT_EQ(first->GetWidth(), c.port.Width()) << c.frame.right;
    }

    // In a horizontal stack the scaler runs along the bottom 20 pixels instead, and the port keeps
    // the full width.
    XPanelContainerView* keeping = AddContainer(ContainerBlock(XRect(0, 0, 200, 150), true, false));
    keeping->SetFrame(XRect(0, 0, 260, 200));
    EXPECT_EQ(keeping->GetScaler()->GetFrame(), XRect(0, 180, 260, 200));
    EXPECT_EQ(keeping->GetPanelPort()->GetFrame(), XRect(0, 0, 260, 180));
}

TEST_F(PanelContainerTest, TheWheelAndTheScalerScrollWithinTheStack)
{
    XPanelContainerView* container = AddContainer(ContainerBlock(XRect(0, 0, 200, 100), false, false));
    XPanelView* first = AddPanel(*container, 40);
    AddPanel(*container, 40);
    AddPanel(*container, 40); // extent 180 in a view of 100
    // The scaler reads the extent as content length and the port height as the visible range: 180
    // against 100.
    EXPECT_EQ(container->GetContentLength(false), 180.0);
    EXPECT_EQ(container->GetRangeEnd(false) - container->GetRangeStart(false), 100.0);

    // A negative wheel delta scrolls towards the end by one kScrollStep. The panels shift up by
    // the same amount.
    first->MouseWheel(XPoint(50, 30), -1);
    EXPECT_EQ(container->GetScrollPosition(), XPanelContainerView::kScrollStep);
    EXPECT_EQ(first->GetFrame().top, -XPanelContainerView::kScrollStep);
    first->MouseWheel(XPoint(50, 30), 1);
    // Two steps back from one step land at 0, not below it.
    first->MouseWheel(XPoint(50, 30), 1);
    EXPECT_EQ(container->GetScrollPosition(), 0);

    struct Case
    {
        double start;
        int32_t expected;
    };
    // Range starts are clamped to 0 through 180 − 100 = 80, and NaN falls back to 0.
    const Case cases[] = {{50.0, 50}, {500.0, 80}, {-10.0, 0}, {std::nan(""), 0}};
    for (const Case& c : cases)
    {
        container->SetRangeStart(c.start, false);
        EXPECT_EQ(container->GetScrollPosition(), c.expected) << c.start;
    }
    // From position 0, one step towards the end moves by exactly one kScrollStep.
    container->Step(IScalerTarget::kStepTowardsEnd, false);
    EXPECT_EQ(container->GetScrollPosition(), XPanelContainerView::kScrollStep);
}

TEST_F(PanelContainerTest, MovePanelReinsertsNextToTheOtherPanelAndPacksTheStack)
{
    XPanelContainerView* container = AddContainer(ContainerBlock(XRect(0, 0, 200, 400), false, false));
    XPanelView* a = AddPanel(*container, 20);
    XPanelView* b = AddPanel(*container, 30);
    XPanelView* c = AddPanel(*container, 40);

    // a comes from before c, so it is placed after c. The stack repacks: b takes 0..50, c takes
    // 50..110, a starts at 110.
    container->MovePanel(a, c); // from an earlier place: after c
    EXPECT_EQ(Order(*container), (std::vector<XPanelView*>{b, c, a}));
    EXPECT_EQ(Tops(*container), (std::vector<int32_t>{0, 50, 110}));
    // a now comes from after b, so it takes b's place and b moves down.
    container->MovePanel(a, b); // from a later place: at b's place
    EXPECT_EQ(Order(*container), (std::vector<XPanelView*>{a, b, c}));
    // With no other panel given, the moved panel goes to the front. c (60) then covers 0..60, and
    // a (40) starts at 60.
    container->MovePanel(c, nullptr); // no other panel: first
    EXPECT_EQ(Order(*container), (std::vector<XPanelView*>{c, a, b}));
    EXPECT_EQ(Tops(*container), (std::vector<int32_t>{0, 60, 100}));
    // Indices outside 0..count−1 give nullptr rather than failing.
    EXPECT_EQ(container->GetPanel(3), nullptr);
    EXPECT_EQ(container->GetPanel(-1), nullptr);

    // Panels are children of the panel port. Removing one there also repacks the stack, so b moves
    // up to 60 and the extent becomes 60 + 50.
    container->GetPanelPort()->RemoveChild(a);
    delete a;
    EXPECT_EQ(Order(*container), (std::vector<XPanelView*>{c, b}));
    EXPECT_EQ(Tops(*container), (std::vector<int32_t>{0, 60}));
    EXPECT_EQ(container->GetExtent(), 110);
}

TEST_F(PanelContainerTest, AVerticalStackReordersByDraggingTheTitleStrip)
{
    XPanelContainerView* container = AddContainer(ContainerBlock(XRect(0, 0, 200, 400), false, false));
    XPanelView* a = AddPanel(*container, 40); // 0..60
    XPanelView* b = AddPanel(*container, 40); // 60..120
    XPanelView* c = AddPanel(*container, 40); // 120..180

    // (50, 10) is in the title strip but to the right of the open box, so the press grabs the
    // panel for dragging.
    ASSERT_TRUE(a->MouseDown(XPoint(50, 10), XView::kButtonLeft));
    EXPECT_TRUE(a->IsPressed());
    EXPECT_EQ(container->GetDraggedPanel(), a);
    a->MouseMoved(XPoint(50, 110), XView::kButtonLeft); // the pointer at 110 + what a moved
    // The pointer has moved 100 pixels from the press point, so the panel's top moves from 0 to
    // 100.
    EXPECT_EQ(a->GetFrame().top, 100) << "the panel follows the pointer";
    // Points are in the panel's own coordinates. With a's top at 100, y = 70 is stack position
    // 170, which lies in c's lower half (150..180).
    a->MouseMoved(XPoint(50, 70), XView::kButtonLeft); // at 170, in c's lower half
    a->MouseUp(XPoint(50, 70), XView::kButtonLeft);
    EXPECT_FALSE(a->IsPressed());
    EXPECT_EQ(container->GetDraggedPanel(), nullptr);
    // Dropped on the lower half of a later panel, a goes after it. The stack repacks to b, c, a,
    // with a snapping back to a packed top of 120.
    EXPECT_EQ(Order(*container), (std::vector<XPanelView*>{b, c, a}));
    EXPECT_EQ(Tops(*container), (std::vector<int32_t>{0, 60, 120}));

    // Dropped on itself, on an upper half or outside every panel: nothing changes.
    for (int32_t to : {130, 70, 390})
    {
        ASSERT_TRUE(a->MouseDown(XPoint(50, 10), XView::kButtonLeft));
        // Subtracting a's current top turns the wanted stack position into panel coordinates. 130
        // is on a itself, 70 is on c's upper half (60..90), and 390 is below every panel.
        a->MouseMoved(XPoint(50, to - a->GetFrame().top), XView::kButtonLeft);
        // The top is read again because the move shifted the panel. This makes the release land on
        // the same stack position.
        a->MouseUp(XPoint(50, to - a->GetFrame().top), XView::kButtonLeft);
        EXPECT_EQ(Order(*container), (std::vector<XPanelView*>{b, c, a})) << to;
        EXPECT_EQ(Tops(*container), (std::vector<int32_t>{0, 60, 120})) << to;
    }
}

TEST_F(PanelContainerTest, ThePanelsPropertiesAndClickAreas)
{
    auto* panel = new XPanelView();
    // The default open box is 16 pixels square, 3 pixels in from the title's corner.
    EXPECT_EQ(panel->GetOpenClickRect(), XRect(3, 3, 19, 19));
    EXPECT_EQ(panel->GetSelectedColor(), XRGB(180, 180, 240, 255));
    EXPECT_NE(panel->FindProperty("OpenHeight"), nullptr);
    EXPECT_NE(panel->FindProperty("HeaderTitle"), nullptr);
    EXPECT_NE(panel->FindProperty("SelectedColor"), nullptr);
    EXPECT_NE(panel->FindProperty("OpenClickRect"), nullptr);
    // With the open box cleared, adding the panel through the fixture leaves a box of (5, 2, 22,
    // 19).
    panel->SetOpenClickRect(XRect());
    panel->SetFrame(XRect(10, 10, 210, 70));
    Add(panel, panel->GetFrame());
    EXPECT_EQ(panel->GetOpenClickRect(), XRect(5, 2, 22, 19)) << "a zero box of a description";
    // The 60-pixel frame height becomes the open height, and the frame then grows by the title.
    EXPECT_EQ(panel->GetOpenHeight(), 60);
    EXPECT_EQ(panel->GetFrame(), XRect(10, 10, 210, 10 + kTitle + 60));

    panel->SetOpenHeight(-5);
    EXPECT_EQ(panel->GetOpenHeight(), 60) << "a negative height is refused";
    panel->SetOpenHeight(30);
    EXPECT_EQ(panel->GetHeight(), kTitle + 30) << "an open panel takes its new height";

    panel->SetHeaderTitle("Inputs");
    EXPECT_STREQ(panel->GetLabel().CStr(), "Inputs");

    // Presses in this area toggle the selection. The panel starts out selected, and the press
    // leaves its open state unchanged.
    panel->AddClickArea(XRect(150, 0, 170, 20), XPanelView::kToggleSelectedAction);
    EXPECT_TRUE(panel->IsSelected());
    panel->MouseDown(XPoint(160, 10), XView::kButtonLeft);
    EXPECT_FALSE(panel->IsSelected());
    EXPECT_TRUE(panel->IsOpen());

    // Without a container a press on the title strip grabs nothing; the box still toggles.
    panel->MouseDown(XPoint(100, 10), XView::kButtonLeft);
    EXPECT_FALSE(panel->IsPressed());
    panel->MouseDown(XPoint(10, 10), XView::kButtonLeft);
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_EQ(panel->GetHeight(), kTitle);
}

/** A horizontal stack on the screen, reordered through the window's peer as the user would. */
TEST_F(PanelContainerTest, AHorizontalStackReordersByDraggingThroughTheWindow)
{
    // A real window is used so that presses, moves and releases go through the platform peer,
    // which is how the double click gets detected.
    XView window;
    window.SetFrameXYWH(0, 0, 420, 170);
    auto* container = new XPanelContainerView();
    XMessage block = ContainerBlock(XRect(10, 10, 410, 160), true, false);
    container->ReadAttributes(block);
    window.AddChild(container);
    XPanelView* a = AddPanel(*container, 100);
    XPanelView* b = AddPanel(*container, 100);
    XPanelView* c = AddPanel(*container, 100);
    a->SetHeaderTitle("A");
    b->SetHeaderTitle("B");
    c->SetHeaderTitle("C");

    window.setTopLeftPosition(200, 200);
    ASSERT_TRUE(WidgetTest::ShowOnScreen(window));
    RunLoopFor(50);
    // All sent points are in window coordinates. The container sits at (10, 10), so port x equals
    // window x − 10, and y = 20 is port y 10.
    GuiTestSupport::PeerMouse mouse(window);
    auto send = [&](int x, int y, juce::ModifierKeys mods) { mouse.Send({x, y}, mods); };
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // Drag gesture: a move with no button, a press, moves in 10-pixel steps, a final move and a
    // release.
    auto drag = [&](int fromX, int toX)
    {
        send(fromX, 20, {});
        send(fromX, 20, left);
        for (int x = fromX; x != toX; x += (toX > fromX ? 10 : -10))
            send(x, 20, left);
        send(toX, 20, left);
        send(toX, 20, {});
        // The wait spaces presses far enough apart that the next drag's press is not taken as a
        // double click.
        mouse.Wait(1000); // no double click with the next press
    };

    // From window 60, which is port 50 inside a (0..100), to window 290, which is port 280. That
    // is the right half of c (200..300), so a goes after c and lands at 200.
    drag(60, 290); // a onto c's right half (the port starts at window x 10)
    EXPECT_EQ(Order(*container), (std::vector<XPanelView*>{b, c, a}));
    EXPECT_EQ(a->GetFrame().left, 200);
    // c now spans window 110..210. The move from 160 to 140 stays within c, so nothing changes.
    drag(160, 140); // c within itself
    EXPECT_EQ(Order(*container), (std::vector<XPanelView*>{b, c, a}));
    EXPECT_EQ(c->GetFrame().left, 100);
    // a spans window 210..310. Window 70 is port 60, the right half of b (0..100). Because a comes
    // from a later place, it takes b's place, as MovePanel does.
    drag(260, 70); // a onto b's right half, from a later place: before b
    EXPECT_EQ(Order(*container), (std::vector<XPanelView*>{a, b, c}));
    EXPECT_EQ(b->GetFrame().left, 100);
    EXPECT_EQ(container->GetDraggedPanel(), nullptr);

    // A double click on the title strip closes the panel.
    send(160, 20, left);
    send(160, 20, {});
    send(160, 20, left);
    send(160, 20, {});
    EXPECT_TRUE(RunLoopUntil([&] { return !b->IsOpen(); }, kWaitMs));
    // b shrinks to the title size, so c moves from 200 to 100 + 20.
    EXPECT_EQ(c->GetFrame().left, 100 + kTitle);

    window.removeFromDesktop();
}

TEST_F(PanelContainerTest, TheTypeWordsCreateThePanelClasses)
{
    // The class factory is reset before and after, so only the types registered here are available
    // and no registrations leak into other tests.
    XView::ResetClassFactory();
    XPanelContainerView::RegisterViewTypes();
    // These lookups use "panelcontainer" and "Panel", while the skin description later uses
    // "PanelContainer" and "panel".
    std::unique_ptr<XView> container(XView::CreateViewByName("panelcontainer"));
    std::unique_ptr<XView> panel(XView::CreateViewByName("Panel"));
    EXPECT_NE(dynamic_cast<XPanelContainerView*>(container.get()), nullptr);
    EXPECT_NE(dynamic_cast<XPanelView*>(panel.get()), nullptr);
    XView::ResetClassFactory();
}

/** Random description blocks and gestures never break the stack's packing. */
TEST_F(PanelContainerTest, RandomBlocksAndGesturesKeepTheStackPacked)
{
    // A fixed seed makes every round reproducible.
    juce::Random random(4211);
    const char* const keys[] = {"style", "useScalerImages", "hideMaxScrollbar", "frame"};
    // Each key is given a random kind of value: a string, a bool, an int or a rect. Strings
    // include empty, mixed-case and meaningless styles. The rects may be empty or inverted.
    const char* const texts[] = {"", "horizontal", "HORIZONTAL,transparent", ",,", "nonsense"};
    for (int round = 0; round < 40; ++round)
    {
        XMessage block;
        for (int item = random.nextInt(6); item > 0; --item)
        {
            const char* key = keys[random.nextInt(4)];
            switch (random.nextInt(4))
            {
            case 0:
                block.AddString(key, texts[random.nextInt(5)]);
                break;
            case 1:
                block.AddBool(key, random.nextBool());
                break;
            case 2:
                block.AddInt32(key, random.nextInt());
                break;
            default:
                block.AddRect(key, XRect(random.nextInt(50), random.nextInt(50), random.nextInt(400) - 50,
                                         random.nextInt(400) - 50));
                break;
            }
        }
        XPanelContainerView* container = AddContainer(block);
        for (int count = random.nextInt(5); count > 0; --count)
            AddPanel(*container, random.nextInt(120));
        for (int gesture = 0; gesture < 10; ++gesture)
        {
            // The index can be CountPanels, which yields nullptr. That case, and an empty stack,
            // skip the gesture.
            XPanelView* panel = container->GetPanel(random.nextInt(container->CountPanels() + 1));
            if (panel == nullptr)
                continue;
            // Points range from −20 to 119, so they fall both inside and outside small panels.
            const XPoint point(random.nextInt(140) - 20, random.nextInt(140) - 20);
            switch (random.nextInt(4))
            {
            case 0:
                panel->MouseDown(point, XView::kButtonLeft);
                break;
            case 1:
                panel->MouseMoved(point, XView::kButtonLeft);
                break;
            case 2:
                panel->MouseUp(point, XView::kButtonLeft);
                break;
            default:
                panel->MouseWheel(point, random.nextInt(5) - 2);
                break;
            }
        }
        // A gesture sequence may end in the middle of a drag. Releasing it first lets the check
        // see the packed layout rather than a panel following the pointer.
        if (XPanelView* dragged = container->GetDraggedPanel())
            dragged->MouseUp(XPoint(0, 0), XView::kButtonLeft);
        int32_t sum = 0;
        for (int32_t index = 0; index < container->CountPanels(); ++index)
        {
            const XRect frame = container->GetPanel(index)->GetFrame();
            // Each panel must start exactly where the previous one ends along the stack. The first
            // panel's start is not checked.
            if (index > 0)
            {
                const XRect previous = container->GetPanel(index - 1)->GetFrame();
                EXPECT_EQ(container->IsHorizontal() ? frame.left : frame.top,
                          container->IsHorizontal() ? previous.right : previous.bottom);
            }
            sum += container->IsHorizontal() ? frame.Width() : frame.Height();
        }
        // The extent must equal the sum of the panel lengths.
        EXPECT_EQ(container->GetExtent(), sum);
        root.RemoveChild(container);
        delete container;
    }
}

/** A described stack of open and closed panels drawn in the skin. */
TEST_F(PanelContainerTest, ADescribedStackIsDrawnInTheSkin)
{
    if (!WidgetTest::UseBuiltSkinTables())
        GTEST_SKIP() << "the build's skin is missing; build the target krx_skin";
    const WidgetTest::WidgetTypeWords typeWords;
    XPanelContainerView::RegisterViewTypes();
    // The Delays panel has no child, but Inputs gets one through pushparent and popparent. The
    // lines before the Inputs and Outputs panels nest all three panels in the stack.
    const XString description("view:basic\n"
                              "name:Window\n"
                              "framewh:0,0,260,240\n"
                              "backcolor:windowBackground\n"
                              "\n"
                              "view:PanelContainer\n"
                              "name:Stack\n"
                              "framewh:10,10,240,220\n"
                              "backcolor:panelBack\n"
                              "forecolor:widgetText\n"
                              "\n"
                              "pushparent\n"
                              "\n"
                              "view:panel\n"
                              "name:Inputs\n"
                              "label:Inputs\n"
                              "framewh:0,0,200,60\n"
                              "backcolor:widgetBack\n"
                              "forecolor:widgetText\n"
                              "\n"
                              "pushparent\n"
                              "\n"
                              "view:basic\n"
                              "name:InputsBody\n"
                              "framewh:4,4,150,40\n"
                              "backcolor:panelEdge\n"
                              "\n"
                              "popparent\n"
                              "\n"
                              "view:panel\n"
                              "name:Delays\n"
                              "label:Delays\n"
                              "framewh:0,0,200,50\n"
                              "backcolor:widgetBack\n"
                              "forecolor:widgetText\n"
                              "\n"
                              "view:panel\n"
                              "name:Outputs\n"
                              "label:Outputs\n"
                              "framewh:0,0,200,70\n"
                              "backcolor:widgetBack\n"
                              "forecolor:widgetText\n"
                              "\n"
                              "popparent\n");
    XView window;
    WidgetTest::BuildDescription(window, "PanelProbe.txt", description.CStr());
    auto* stack = dynamic_cast<XPanelContainerView*>(window.FindChild("Stack", false));
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(stack->CountPanels(), 3);
    XPanelView* inputs = stack->GetPanel(0);
    XPanelView* delays = stack->GetPanel(1);
    XPanelView* outputs = stack->GetPanel(2);
    ASSERT_NE(inputs->FindChild("InputsBody", true), nullptr);
    delays->ToggleOpen();
    // Inputs takes 20 + 60. Delays is closed, so it is its 20-pixel title at 80. Outputs starts at
    // 100.
    EXPECT_EQ(Tops(*stack), (std::vector<int32_t>{0, 80, 100}));
    EXPECT_EQ(outputs->GetHeight(), kTitle + 70);
    // The description sets no hideMaxScrollbar, so the scaler is shown even though 100 + 90 fits
    // into 220.
    EXPECT_TRUE(stack->GetScaler()->IsVisible());

    window.Show();
    const juce::Image picture = GuiTestSupport::TakeScreenshot(window, "PanelContainerInSkin");
    // Window x 110 and y 10 + 80 + 15 fall inside the closed Delays panel's 20-pixel title strip.
    EXPECT_EQ(WidgetTest::Pixel(picture, 10 + 100, 10 + 80 + 15),
              WidgetTest::Colour(GetColorDictionary().GetColor("widgetBack")))
        << "the closed panel's title strip";
    // The stack offset of 10, the content inset of 2 and the body offset of 4, plus 20 more, land
    // inside InputsBody's area.
    EXPECT_EQ(WidgetTest::Pixel(picture, 10 + 2 + 4 + 20, 10 + kTitle + 4 + 20),
              WidgetTest::Colour(GetColorDictionary().GetColor("panelEdge")))
        << "the open panel's content";
}

} // namespace XPanelContainerViewTests
