/*
 * Tests XScaler, the scroll bar, and XScrollPane, which puts its children into a content view and
 * shows scalers only where that content does not fit. FakeTarget stands in for a scrolled view:
 * the scaler reads its range and content length to size and place the thumb, and writes back
 * through SetRange, SetRangeStart and Step. Held arrows and the marquee run on timers, driven here
 * by a ManualTickClock that the tests advance by hand. Each scaler and pane is added to the
 * application's handlers before it is pressed, moved or ticked.
 */
#include "gui/XScrollPane.h"

#include "ManualTickClock.h"
#include "core/XMessage.h"
#include "gui/XScaler.h"
#include "support/gui/ViewTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace XScrollPaneTests
{
using ViewTest::Application;

/** A target of range start..end over content length, counting its steps. */
class FakeTarget final : public IScalerTarget
{
public:
    double GetRangeStart(bool) override { return start; }
    double GetRangeEnd(bool) override { return end; }
    double GetContentLength(bool) override { return length; }
    bool HasOverview(bool) override { return false; }
    void DrawOverview(XCanvas&, const XRect&, const XRect&, const XRect&, bool) override {}
    // Sets both ends at once; this is the only place the range length changes.
    void SetRange(double s, double e, bool) override { start = s, end = e; }
    // Moves the range while keeping its length: from 0..100, SetRangeStart(100) gives 100..200.
    void SetRangeStart(double s, bool) override { end += s - start, start = s; }
    // Any flag other than kStepTowardsEnd counts as a step towards the start.
    void Step(int flag, bool) override { ++(flag == kStepTowardsEnd ? endSteps : startSteps); }
    // Decides whether the thumb's ends are separate parts a drag can resize.
    bool CanZoom(bool) override { return zoom; }

    // By default the range is 0..100 of 1000 units, a tenth of the content.
    double start = 0;
    double end = 100;
    double length = 1000;
    bool zoom = false;
    int endSteps = 0;
    int startSteps = 0;
};

/** A vertical scaler 20 x 140 with buttons: arrows 20 long, a 100-pixel track from 20 to 120. */
std::unique_ptr<XScaler> MakeScaler(FakeTarget& target)
{
    auto scaler = std::make_unique<XScaler>();
    XMessage block;
    // A frame 20 wide and 140 high. The buttons put a 20-pixel arrow at each end, leaving 100
    // pixels of track.
    block.AddRect("frame", XRect(0, 0, 20, 140));
    block.AddBool("buttons", true);
    scaler->ReadAttributes(block);
    Application().AddHandler(scaler.get());
    scaler->AddTarget(&target);
    // Added a second time on purpose: the count of 1 below shows a duplicate is ignored.
    scaler->AddTarget(&target);
    return scaler;
}

TEST(XScalerTest, TheThumbShowsTheRangeAtLeast24PixelsLongAndDragsWithinTheContent)
{
    FakeTarget target;
    auto scaler = MakeScaler(target);
    EXPECT_EQ(scaler->CountTargets(), 1);
    EXPECT_EQ(scaler->GetTrackRect(), XRect(0, 20, 20, 120));
    // A tenth of the 100-pixel track would be 10 pixels, but the thumb is held at 24, running from
    // 20 to 44.
    EXPECT_EQ(scaler->GetThumbRect(), XRect(0, 20, 20, 44)) << "a tenth of 100 pixels is drawn 24 long";
    // 1000 units of content over a 100-pixel track gives 10 units per pixel.
    EXPECT_DOUBLE_EQ(scaler->GetUnitsPerPixel(), 10.0);

    // No zoomable target: the thumb's edge drags the thumb.
    EXPECT_EQ(scaler->HitTest(XPoint(10, 21)), XScaler::kPartThumb);
    scaler->MouseDown(XPoint(10, 30), XView::kButtonLeft);
    scaler->MouseMoved(XPoint(10, 40), XView::kButtonLeft);
    // A 10-pixel move at 10 units per pixel shifts the range by 100 units, to 100..200.
    EXPECT_DOUBLE_EQ(target.start, 100.0);
    // 470 pixels would mean 4700 units, so the range stops with its end at the content length,
    // keeping its length of 100.
    scaler->MouseMoved(XPoint(10, 500), XView::kButtonLeft);
    EXPECT_DOUBLE_EQ(target.end, 1000.0) << "dragging past the end stops at the content length";
    EXPECT_DOUBLE_EQ(target.start, 900.0);
    scaler->MouseUp(XPoint(10, 500), XView::kButtonLeft);

    target.zoom = true;
    target.start = 0;
    // A range of 0..500 fills half the track, a thumb from 20 to 70, so y 22 lies at its start
    // edge and y 69 at its end edge.
    target.end = 500;
    EXPECT_EQ(scaler->HitTest(XPoint(10, 22)), XScaler::kPartStartEdge);
    EXPECT_EQ(scaler->HitTest(XPoint(10, 69)), XScaler::kPartEndEdge);

    FakeTarget none;
    scaler->RemoveTarget(&target);
    // With no target left, the scaler falls back to one unit per pixel and a thumb of the minimum
    // length at the top.
    EXPECT_DOUBLE_EQ(scaler->GetUnitsPerPixel(), 1.0);
    EXPECT_EQ(scaler->GetThumbRect(), XRect(0, 20, 20, 44));
    Application().RemoveHandler(scaler.get());
}

TEST(XScalerTest, HeldArrowsStepAtOnceThenRepeatEvery50OrEvery100Milliseconds)
{
    ViewTest::ManualTickClock clock;
    FakeTarget target;
    auto scaler = MakeScaler(target);
    // y 130 lies in the end arrow, which spans 120 to 140. The target steps as soon as the arrow
    // is pressed.
    scaler->MouseDown(XPoint(10, 130), XView::kButtonLeft);
    EXPECT_EQ(target.endSteps, 1);
    EXPECT_TRUE(scaler->IsEndArrowHeld());
    // No repeat after 49 ms; the first repeat comes at 50 ms.
    clock.Advance(49);
    EXPECT_EQ(target.endSteps, 1);
    clock.Advance(1);
    EXPECT_EQ(target.endSteps, 2);
    clock.Advance(50);
    EXPECT_EQ(target.endSteps, 3);
    scaler->MouseUp(XPoint(10, 130), XView::kButtonLeft);
    // After release, no more steps come, however long the clock runs.
    clock.Advance(200);
    EXPECT_EQ(target.endSteps, 3);

    // y 5 lies in the start arrow. This hold repeats only after 100 ms.
    scaler->MouseDown(XPoint(10, 5), XView::kButtonLeft);
    EXPECT_EQ(target.startSteps, 1);
    clock.Advance(99);
    EXPECT_EQ(target.startSteps, 1);
    clock.Advance(1);
    EXPECT_EQ(target.startSteps, 2);
    scaler->MouseUp(XPoint(10, 5), XView::kButtonLeft);
    Application().RemoveHandler(scaler.get());
}

/** A pane 200 x 100 without skin images (20-pixel bars) holding one child of the size given. */
struct PaneFixture
{
    explicit PaneFixture(int32_t width, int32_t height, const char* style = nullptr)
    {
        XMessage block;
        block.AddRect("frame", XRect(0, 0, 200, 100));
        // Without scroll images, the bars are drawn by the style and are 20 pixels thick.
        block.AddBool("useScrollImages", false);
        if (style != nullptr)
            block.AddString("style", style);
        pane.ReadAttributes(block);
        Application().AddHandler(&pane);
        // Called once the frame, style and handler are in place, before any child is added.
        pane.ApplyStyle();
        child = new XView(XRect(0, 0, width, height));
        // The child goes through AddChild, which puts it into the content view, not directly into
        // the pane.
        pane.AddChild(child);
    }
    ~PaneFixture() { Application().RemoveHandler(&pane); }

    XScrollPane pane;
    XView* child = nullptr;
};

TEST(XScrollPaneTest, BarsShowWhereTheContentDoesNotFit)
{
    struct Case
    {
        int32_t width;
        int32_t height;
        bool vertical;
        bool horizontal;
    };
    // The pane is 200 x 100. The boundary lies between 99 and 100 rows: a child 100 high already
    // gets a vertical bar, while one 99 high gets none. A child 400 wide and 50 high gets only a
    // horizontal bar.
    for (const Case& c : {Case{200, 300, true, false}, Case{150, 100, true, false},
                          Case{150, 99, false, false}, Case{400, 50, false, true}})
    {
        PaneFixture fixture(c.width, c.height);
        EXPECT_EQ(fixture.child->getParentComponent(), fixture.pane.GetContent())
            << "children go into the content";
        EXPECT_EQ(fixture.pane.IsVerticalBarShown(), c.vertical) << c.width << "x" << c.height;
        EXPECT_EQ(fixture.pane.IsHorizontalBarShown(), c.horizontal) << c.width << "x" << c.height;
        if (c.vertical)
        {
            // A 20-pixel bar at the right edge, running the full 100-pixel height since no
            // horizontal bar is shown.
            EXPECT_EQ(fixture.pane.GetVerticalBar()->GetFrame(), XRect(180, 0, 200, 100));
        }
        // In JUCE, later children paint over earlier ones, so the bars must come after the
        // content.
        EXPECT_GT(fixture.pane.getIndexOfChildComponent(fixture.pane.GetVerticalBar()),
                  fixture.pane.getIndexOfChildComponent(fixture.pane.GetContent()))
            << "the bars stand over the content";
    }
}

TEST(XScrollPaneTest, PositionsAreLimitedSoTheLastRowEndsAtTheBottomAndStepsStopThere)
{
    PaneFixture fixture(150, 300);
    XScrollPane& pane = fixture.pane;
    pane.SetScrollPosition(1000, false);
    const int32_t visible = pane.GetVisibleSize(false);
    // 98 rows of the pane's 100 are visible for the content.
    EXPECT_EQ(visible, 98);
    // 1000 is held at 300 - 98 = 202, the last position that still fills the view.
    EXPECT_EQ(pane.GetScrollPosition(false), 300 - visible);
    const XRect area = pane.GetContentArea();
    const XPoint bottom = fixture.child->getBounds().getBottomLeft().toInt().x == 0
                              ? XPoint(0, fixture.child->getBottom() + pane.GetContent()->getY())
                              : XPoint();
    EXPECT_EQ(bottom.y, area.bottom) << "the content's last row at the bottom of the visible area";
    pane.SetScrollPosition(-5, false);
    EXPECT_EQ(pane.GetScrollPosition(false), 0);

    // One step moves 10 pixels.
    pane.StepScroll(false, false);
    EXPECT_EQ(pane.GetScrollPosition(false), 10);
    pane.StepScroll(true, false);
    // The second step up would reach -10, so it stops at 0.
    pane.StepScroll(true, false);
    EXPECT_EQ(pane.GetScrollPosition(false), 0);
    pane.SetScrollPosition(200, false);
    pane.StepScroll(false, false);
    // 200 + 10 would pass the limit of 202, so the step ends there.
    EXPECT_EQ(pane.GetScrollPosition(false), 202) << "the last step only reaches the end";
    pane.StepScroll(false, false);
    EXPECT_EQ(pane.GetScrollPosition(false), 202);

    // The vertical bar drives the content.
    XScaler* bar = pane.GetVerticalBar();
    pane.SetScrollPosition(0, false);
    // One notch of the wheel (-1) on the bar scrolls the content one step down.
    bar->MouseWheel(XPoint(5, 50), -1);
    EXPECT_EQ(pane.GetScrollPosition(false), 10);
}

TEST(XScrollPaneTest, AMarqueeScrollsUpOnePixelPerTickAtNoLessThan30MillisecondsAndStartsAgain)
{
    ViewTest::ManualTickClock clock;
    XScrollPane pane;
    XMessage block;
    block.AddRect("frame", XRect(0, 0, 100, 50));
    block.AddString("style", "marquee");
    // A requested period of 10 ms is raised to the 30 ms minimum.
    block.AddInt32("marquee period", 10);
    pane.ReadAttributes(block);
    Application().AddHandler(&pane);
    pane.ApplyStyle();
    // 51 rows in a 50-pixel pane, so the content has somewhere to scroll.
    pane.AddChild(new XView(XRect(0, 0, 90, 51)));
    XScrollPane::SubView* content = pane.GetContent();
    ASSERT_TRUE(content->IsMarquee());
    // The period is read after hiding and showing the content, so the ticking runs from that
    // point.
    content->Hide();
    content->Show();
    EXPECT_EQ(content->GetMarqueePeriod(), 30);
    EXPECT_EQ(pane.GetVerticalBar(), nullptr) << "a marquee has no bars";
    clock.Advance(29);
    EXPECT_EQ(pane.GetScrollPosition(false), 0);
    clock.Advance(1);
    // The first pixel of movement comes after a full 30 ms.
    EXPECT_EQ(pane.GetScrollPosition(false), 1);
    clock.Advance(30);
    clock.Advance(30);
    EXPECT_EQ(pane.GetScrollPosition(false), 3) << "51 rows in 48: three steps to the end";
    clock.Advance(30);
    // At the next tick after the end, the position wraps to the top.
    EXPECT_EQ(pane.GetScrollPosition(false), 0) << "back to the top";
    content->Hide();
    clock.Advance(100);
    // While the content is hidden, ticks do not move it.
    EXPECT_EQ(pane.GetScrollPosition(false), 0);
    Application().RemoveHandler(&pane);
}

} // namespace XScrollPaneTests
