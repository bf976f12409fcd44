/*
 * Exercises a scroll bar through its geometry, pointer handling, repeat timing, view-port syncing
 * and drawing. RecordingBar overrides Invoke so that each message the bar sends leaves only its
 * "final" flag in a list the tests compare. SkinScope points the shared resource manager at the
 * built skin or at an empty temporary folder, and clears its caches on the way in and out so no
 * test sees images cached by another. BarFixture builds a 20 x 240 vertical bar from an attribute
 * block and registers it with the test application so its timers and messages run; it unregisters
 * the bar on destruction. The repeat test moves time by hand through a ManualTickClock and pumps
 * the application one millisecond at a time.
 */
#include "widgets/XScrollBar.h"

#include "core/XMessage.h"
#include "gui/JUCECanvas.h"
#include "gui/ManualTickClock.h"
#include "gui/XResourceManager.h"
#include "gui/XViewPort.h"
#include "support/TestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace XScrollBarTests
{
using ViewTest::Application;

/** A scroll bar that records the "final" flag of every message it sends. */
class RecordingBar final : public XScrollBar
{
public:
    // Gives the bar a message to send; the tests read only what reaches Invoke below.
    RecordingBar() { SetMessage(new XMessage(FourCharCode("scrl"))); }
    // Catches what the bar sends instead of passing it on; a message without a "final" bool leaves
    // no entry, so the list counts only messages carrying the flag.
    int32_t Invoke(XMessage* message) override
    {
        bool final = false;
        // FindBool is treated as returning 0 when the key is found.
        if (message != nullptr && message->FindBool("final", final) == 0)
            finals.push_back(final);
        return 0;
    }
    std::vector<bool> finals;
};

/** The program's resource manager pointed at a folder: the built skin, or an empty one. */
class SkinScope
{
public:
    // The empty member is built before this body runs, so its path already exists when it becomes
    // the base folder; with the skin, the skin folder is added only when the base folder brought
    // none, so a second scope does not add it twice.
    explicit SkinScope(bool withSkin)
    {
        XResourceManager& resources = GetResourceManager();
        resources.ClearCaches();
        if (withSkin)
        {
            resources.SetBaseFolder(SkinTestSupport::BuiltSystemFolder().getFullPathName().toRawUTF8());
            if (resources.CountSkinFolders() == 0)
                resources.AddSkinFolder(SkinTestSupport::kSkinFolder);
        }
        else
            resources.SetBaseFolder(empty.Path().c_str());
    }
    // Clearing on exit drops images loaded from this folder, so the next scope starts from its own
    // folder.
    ~SkinScope() { GetResourceManager().ClearCaches(); }

private:
    // A temporary folder with nothing in it, kept for the scope's whole life so the base folder
    // stays valid.
    TestSupport::TempFolder empty;
};

/** A vertical bar 20 x 240 without skin images, attached to the test application: arrows of 20
    at each end and a 200-pixel track. */
struct BarFixture
{
    // The bar is added to the application before any test presses it, and the destructor removes
    // it, so a fixture that goes out of scope leaves no handler behind.
    explicit BarFixture(int32_t max = 100)
    {
        XMessage block;
        block.AddRect("frame", XRect(0, 0, 20, 240));
        block.AddInt32("max", max);
        bar.ReadAttributes(block);
        Application().AddHandler(&bar);
        bar.setVisible(true);
    }
    ~BarFixture() { Application().RemoveHandler(&bar); }

    // Declared before the bar, so the empty skin is in place when the bar is built and is torn
    // down only after it; the bar therefore has no skin images and uses its plain layout.
    SkinScope skin{false};
    RecordingBar bar;
};

TEST(XScrollBarTest, TheThumbStandsInTheTrackByThePositionAndDragsBackToAPosition)
{
    BarFixture fixture;
    RecordingBar& bar = fixture.bar;
    // The track is the frame inset 2 pixels at the sides and 20 at each end for the arrows.
    EXPECT_EQ(bar.GetTrackRect(), XRect(2, 20, 18, 220));
    bar.SetThumbFraction(0.1f);
    bar.SetPosition(50);
    // A fraction of 0.1 makes the thumb 20 of the 200 track pixels; position 50 of 0..100 puts its
    // top halfway along the remaining 180, at 20 + 90 = 110.
    EXPECT_EQ(bar.GetThumbRect(), XRect(2, 110, 18, 130)) << "90 pixels into the track";
    bar.SetThumbFraction(0.05f);
    // 0.05 of 200 is 10 pixels, which is below the minimum length.
    EXPECT_EQ(bar.GetThumbRect().Height(), 12) << "a thumb of 11 pixels or less is drawn 12 long";

    bar.SetThumbFraction(0.1f);
    // Pressing at 115 lands on the thumb (110..130), which starts a drag rather than a page step.
    bar.MouseDown(XPoint(10, 115), XView::kButtonLeft);
    // 181 / 4 is 45 in integer division, so the pointer moves 45 pixels down the track.
    bar.MouseMoved(XPoint(10, 115 + 181 / 4), XView::kButtonLeft);
    EXPECT_EQ(bar.GetPosition(), 74);
    // A pointer far past the end of the track is limited to the range's maximum.
    bar.MouseMoved(XPoint(10, 900), XView::kButtonLeft);
    EXPECT_EQ(bar.GetPosition(), 100);
    // Ends the drag so the bar holds no pressed state when the fixture removes it.
    bar.MouseUp(XPoint(10, 900), XView::kButtonLeft);
}

TEST(XScrollBarTest, PositionsAreLimitedAndEachChangeSendsOneMessageEndingWithAFinalOne)
{
    BarFixture fixture;
    RecordingBar& bar = fixture.bar;
    bar.SetPosition(500);
    EXPECT_EQ(bar.GetPosition(), 100);
    // The move to 100 sent one final message; setting 100 again sends nothing, which leaves a
    // single entry.
    bar.SetPosition(100);
    EXPECT_EQ(bar.finals, std::vector<bool>({true})) << "the same value twice sends one message";

    // A click that moves the bar reports during the press and once more, final, at its end.
    bar.finals.clear();
    // At y 5 the press hits the decrease arrow at the top; from 100 it steps one down at once,
    // with a non-final message, and the release sends the final one.
    bar.MouseDown(XPoint(10, 5), XView::kButtonLeft);
    bar.MouseUp(XPoint(10, 5), XView::kButtonLeft);
    EXPECT_EQ(bar.GetPosition(), 99);
    EXPECT_EQ(bar.finals, std::vector<bool>({false, true}));

    struct Case
    {
        int32_t from;
        XPoint at;
        int32_t expected;
        bool decreasePressed;
    };
    // Each case starts from its own position and clears the record, so the last check can tell
    // whether the press moved the bar at all.
    const Case cases[] = {
        {1, XPoint(10, 5), 0, true},     // the decrease arrow at 1
        {0, XPoint(10, 5), 0, true},     // at 0 nothing changes, the part is pressed all the same
        {5, XPoint(10, 21), 0, true},    // the track before the thumb: ten steps back, limited to min
        {5, XPoint(10, 210), 15, false}, // the track past the thumb: ten steps on
    };
    for (const Case& c : cases)
    {
        // Setting the start position sends its own message; clearing afterwards keeps it out of
        // the comparison.
        bar.SetPosition(c.from);
        bar.finals.clear();
        bar.MouseDown(c.at, XView::kButtonLeft);
        EXPECT_EQ(bar.GetPosition(), c.expected) << c.from << " at " << c.at.y;
        EXPECT_EQ(bar.IsDecreasePressed(), c.decreasePressed) << c.from << " at " << c.at.y;
        bar.MouseUp(c.at, XView::kButtonLeft);
        // A press that leaves the position unchanged sends no message at all, not even a final one
        // at the release.
        EXPECT_EQ(bar.finals.empty(), c.from == c.expected);
    }
}

TEST(XScrollBarTest, AHeldArrowRepeatsAfter200MillisecondsAndSpeedsUpTo20)
{
    // Replaces the clock the bar's repeat reads, so time passes only when the test moves it.
    ViewTest::ManualTickClock clock;
    // A range of 1000 leaves room for the many single steps of the repeat without reaching the
    // end.
    BarFixture fixture(1000);
    RecordingBar& bar = fixture.bar;
    // y 235 is in the increase arrow at the bottom; the first step happens on the press itself.
    bar.MouseDown(XPoint(10, 235), XView::kButtonLeft);
    EXPECT_EQ(bar.GetPosition(), 1);
    std::vector<uint32_t> gaps;
    uint32_t waited = 0;
    int32_t last = bar.GetPosition();
    // One millisecond per pump measures each gap between steps to the millisecond; 1400 ms covers
    // the shrinking gaps and several at the 20 ms floor.
    for (int ms = 0; ms < 1400; ++ms)
    {
        clock.now += 1;
        Application().PumpMessages();
        ++waited;
        if (bar.GetPosition() != last)
        {
            EXPECT_EQ(bar.GetPosition(), last + 1);
            last = bar.GetPosition();
            gaps.push_back(waited);
            waited = 0;
        }
    }
    // The first repeat waits 200 ms and each next gap is 20 ms shorter until it reaches 20, where
    // it stays: 200 + 180 + ... + 20 is 1100 ms, then 20 ms per step.
    const std::vector<uint32_t> expected = {200, 180, 160, 140, 120, 100, 80, 60, 40, 20, 20, 20, 20};
    ASSERT_GE(gaps.size(), expected.size());
    EXPECT_EQ(std::vector<uint32_t>(gaps.begin(), gaps.begin() + expected.size()), expected);
    bar.MouseUp(XPoint(10, 235), XView::kButtonLeft);
    // After the release no timer steps any more, so 500 ms later the position is unchanged.
    const int32_t released = bar.GetPosition();
    clock.Advance(500);
    EXPECT_EQ(bar.GetPosition(), released);

    // From the track at 5 the repeat stops stepping once the position is 0.
    bar.SetPosition(25);
    // y 21 is the track just below the top arrow, before the thumb, so each step goes ten back: 25
    // to 15 on the press, 5 after 200 ms, then 0 after 180 ms, where the limit stops it.
    bar.MouseDown(XPoint(10, 21), XView::kButtonLeft);
    EXPECT_EQ(bar.GetPosition(), 15);
    clock.Advance(200);
    EXPECT_EQ(bar.GetPosition(), 5);
    clock.Advance(180);
    EXPECT_EQ(bar.GetPosition(), 0);
    clock.Advance(500);
    EXPECT_EQ(bar.GetPosition(), 0);
    bar.MouseUp(XPoint(10, 21), XView::kButtonLeft);
}

TEST(XScrollBarTest, ThePositionScrollsEveryViewPortButTheOneThatScrolledItself)
{
    BarFixture fixture;
    RecordingBar& bar = fixture.bar;
    // Two view-ports the bar scrolls; their scroll offset is the negative of the bar's position.
    XViewPort first(XRect(0, 0, 50, 50));
    XViewPort second(XRect(0, 0, 50, 50));
    bar.AttachViewPort(&first);
    bar.AttachViewPort(&second);
    // Attaching the same view-port a second time still leaves each one at the bar's position
    // below.
    bar.AttachViewPort(&first);
    bar.SetPosition(30);
    EXPECT_EQ(first.GetScrollPosition().y, -30);
    EXPECT_EQ(second.GetScrollPosition().y, -30);
    // first scrolls itself and then tells the bar, which passes the position on to the other
    // view-ports and leaves the source where it put itself.
    first.ScrollTo(0, -40);
    bar.SyncFrom(40, &first);
    EXPECT_EQ(second.GetScrollPosition().y, -40);
    EXPECT_EQ(first.GetScrollPosition().y, -40);
    // A detached view-port keeps its last offset when the bar moves on.
    bar.DetachViewPort(&second);
    bar.SetPosition(10);
    EXPECT_EQ(second.GetScrollPosition().y, -40);

    // Extreme ranges keep the thumb in the track.
    bar.SetRange(INT32_MIN, INT32_MAX);
    bar.SetPosition(0);
    const XRect track = bar.GetTrackRect();
    EXPECT_GE(bar.GetThumbRect().top, track.top);
    EXPECT_LE(bar.GetThumbRect().bottom, track.bottom);
    // Back to 0..100 so the horizontal check below works with ordinary numbers.
    bar.SetRange(0, 100);

    XMessage horizontal;
    horizontal.AddBool("horizontal", true);
    horizontal.AddInt32("max", 100);
    // A second attribute block switches the orientation; the attached view-port is then scrolled
    // along x.
    bar.ReadAttributes(horizontal);
    EXPECT_TRUE(bar.IsHorizontal());
    bar.SetPosition(20);
    EXPECT_EQ(first.GetScrollPosition().x, -20);
    // first is a local declared after the fixture, so it is destroyed before the fixture's bar; it
    // is detached while both still exist.
    bar.DetachViewPort(&first);
}

TEST(XScrollBarTest, ArrowsAreBevelledButtonsUnlessPressedOrSkinImagesOnceTheSkinHasAThumb)
{
    BarFixture fixture;
    RecordingBar& bar = fixture.bar;
    bar.SetBackColor(XRGB(100, 100, 100));
    bar.SetForeColor(XRGB(0, 0, 0));
    // Draws the bar into a fresh canvas of its size and copies the image so that it outlives the
    // canvas.
    auto render = [&bar]
    {
        JUCECanvas canvas(bar.GetWidth(), bar.GetHeight());
        bar.Draw(canvas);
        return canvas.GetImage().createCopy();
    };
    // 50 is half the back colour's 100: the raised edge is drawn darker than the back.
    const juce::Colour dark(50, 50, 50);
    const juce::Colour back(100, 100, 100);
    EXPECT_EQ(render().getPixelAt(2, 0), dark) << "raised edge of the top arrow";
    bar.MouseDown(XPoint(10, 5), XView::kButtonLeft);
    EXPECT_EQ(render().getPixelAt(2, 0), back) << "a pressed arrow is flat";
    bar.MouseUp(XPoint(10, 5), XView::kButtonLeft);

    // From here the resource manager points at the built skin, whose thumb image changes the bar's
    // layout.
    SkinScope skin(true);
    RecordingBar skinned;
    // The frame is 30 wide, but the bar takes its thickness from the thumb image, so its width
    // comes out as 15.
    skinned.SetFrame(XRect(0, 0, 30, 240));
    skinned.SetOrientation(false);
    EXPECT_EQ(skinned.GetWidth(), 15) << "as thick as the thumb image";
    EXPECT_EQ(skinned.GetThumbRect().Height(), 24) << "as long as the thumb image";
}

} // namespace XScrollBarTests
