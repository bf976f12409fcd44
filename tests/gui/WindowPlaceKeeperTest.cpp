// A window the toolkit shows keeps the place the program gave it until the window system shows it
// there, also when the window manager is slow and first takes the window into a frame at the
// screen's corner: the case plays such a window manager itself, on a display without one.

#include "gui/WindowPlaceKeeper.h"

#include "support/gui/GuiTestSupport.h"
#include "support/gui/LateWindowManager.h"
#include "support/gui/OpenerWindow.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace WindowPlaceKeeperTests
{
/** A bound on each step: a window of the program's own process. */
constexpr int kStepMs = 10000;

TEST(WindowPlaceKeeper, AnAlertShowsWhereItWasPlacedWhenTheWindowManagerFramesItAtTheCornerFirst)
{
    OpenerWindow opener;
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return opener.isShowing(); }, kStepMs));

    // A busy window manager that frames a window at the screen's corner before it places the frame.
    LateWindowManager manager(true);
    if (!manager.IsManaging())
        GTEST_SKIP() << "another window manager runs on the display: the case plays one itself";
    auto alert = std::make_unique<juce::AlertWindow>("Switching", "Please wait",
                                                     juce::MessageBoxIconType::NoIcon, &opener);
    WindowPlaceKeeper::Keep(*alert, WindowPlaceKeeper::Extent::placeAndSize);
    const juce::Rectangle<int> placed = alert->getBounds();
    ASSERT_EQ(placed.getCentre(), opener.getScreenBounds().getCentre()) << "JUCE centres it over its opener";
    DrawnMark mark;
    mark.setBounds(0, 0, 1, 1);
    alert->addAndMakeVisible(mark);
    alert->setVisible(true);
    const unsigned long handle = OpenerWindow::HandleOf(*alert);
    ASSERT_TRUE(manager.RunLoopUntil([&] { return manager.AskedToShow(handle); }, kStepMs))
        << "the toolkit never asked to show the alert";
    // Taken into its frame at the corner, the alert is read there before the toolkit first draws it,
    // which writes the place the toolkit has back to the window system.
    manager.FrameAtCorner(handle);
    ASSERT_TRUE(manager.RunLoopUntil([&] { return mark.drawn; }, kStepMs))
        << "the toolkit never drew the alert";

    manager.CatchUp();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(manager.RunLoopUntil(
        [&]
        { return manager.ShownPlace(handle, x, y) && juce::Point<int>(x, y) == alert->getScreenPosition(); },
        kStepMs))
        << "the window system and the toolkit never agreed where the alert is";
    GuiTestSupport::TakeScreenshot(*alert, "alert-placed-by-a-late-framing-window-manager");
    EXPECT_EQ(juce::Rectangle<int>(x, y, alert->getWidth(), alert->getHeight()).toString().toStdString(),
              placed.toString().toStdString())
        << "the alert does not show where it was placed, over its opener";
    alert->setVisible(false);
}

// The rules by which a keeper takes each change, a table of what happens to a window placed at
// (300, 200) 200x150 and then changed: by whom, and whether the window system shows it yet.
TEST(WindowPlaceKeeper, AChangeBeforeTheWindowIsOnTheScreenIsUndoneAndAfterItStands)
{
    using Extent = WindowPlaceKeeper::Extent;
    const juce::Rectangle<int> placed(300, 200, 200, 150);
    struct Case
    {
        const char* what;
        Extent extent;
        bool comingBack;
        bool ownChange;                        // the program made the change
        juce::Rectangle<int> change;           // the bounds after the change
        std::optional<juce::Point<int>> shown; // where the window system shows the window
        juce::Rectangle<int> expected;         // the bounds the window ends with
        bool stillKept;
    };
    const juce::Rectangle<int> corner(0, 0, 200, 150);
    const juce::Rectangle<int> cornerSmaller(0, 0, 300, 300);
    const Case cases[] = {
        {"framed at the corner", Extent::place, false, false, corner, std::nullopt, placed, true},
        {"a stale size, size held", Extent::placeAndSize, false, false, cornerSmaller, std::nullopt, placed,
         true},
        {"a stale size, place held", Extent::place, false, false, cornerSmaller, std::nullopt,
         placed.withSize(300, 300), true},
        {"the program's own move",
         Extent::place,
         false,
         true,
         {400, 250, 200, 150},
         std::nullopt,
         {400, 250, 200, 150},
         true},
        {"on the screen where the system shows it",
         Extent::place,
         false,
         false,
         corner,
         juce::Point<int>(305, 205),
         {305, 205, 200, 150},
         false},
        {"on the screen with a stale size, size held",
         Extent::placeAndSize,
         false,
         false,
         cornerSmaller,
         juce::Point<int>(305, 205),
         {305, 205, 200, 150},
         false},
        {"on the screen with another size, place held",
         Extent::place,
         false,
         false,
         cornerSmaller,
         juce::Point<int>(305, 205),
         {305, 205, 300, 300},
         false},
        {"back from minimised, shown on the manager's way back", Extent::place, true, false, corner,
         juce::Point<int>(546, 1300), placed, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        juce::Component window;
        window.setBounds(placed);
        WindowPlaceKeeper keeper(c.extent);
        keeper.Begin(window, c.comingBack);
        const auto move = [&](const juce::Rectangle<int>& bounds) { window.setBounds(bounds); };
        window.setBounds(c.change);
        if (c.ownChange)
            keeper.Placed(window);
        else
            keeper.Reported(window, c.shown, move);
        EXPECT_EQ(window.getBounds().toString().toStdString(), c.expected.toString().toStdString());
        EXPECT_EQ(keeper.IsKeeping(), c.stillKept);
        // Once the window is on the screen, later changes are the user's.
        if (c.stillKept)
            continue;
        window.setBounds(10, 10, 200, 150);
        EXPECT_FALSE(keeper.Reported(window, juce::Point<int>(10, 10), move));
        EXPECT_EQ(window.getPosition(), juce::Point<int>(10, 10));
    }
}

} // namespace WindowPlaceKeeperTests
