// Where the editor windows open as a user sees it: in the main window's area below its bars, then
// where the user last moved them relative to the main window, when the main window has moved and
// after a restart, wherever the main window stands (at its first place, at 240,160, or hanging over
// the screen's right edge). A window closed through the window manager (Alt+F4) or by its minimise
// box goes alone and comes back on its function key, its toolbar button and its
// Window menu item, and a store or a recall leaves an open window where it is.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EMainWindow.h"

#include <algorithm>
#include <cstdlib>

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
/** The editor ends after Yes within a few (scaled) seconds. */
constexpr int kQuitMs = 10000;
/** The main window's bars above the editor windows' area, and its status bar below it. */
constexpr int kBarsHeight = E2EMainWindow::kMenuBarHeight + E2EMainWindow::kToolbarHeight;
/** Where a drag takes an editor window: its own title bar. */
constexpr int kTitleGripX = 200;
constexpr int kTitleGripY = 14;
constexpr int kDragSteps = 10;
/** How long a window must keep its place while nothing is done to it. */
constexpr int kStillMs = 1000;

constexpr const char* kInputEqTitle = "INPUT PARAMETRIC EQ";
constexpr const char* kInputLinkingTitle = "Input Linking";
constexpr const char* kCrossoverTitle = "Crossover";
constexpr const char* kOutputEqTitle = "Output Parametric Eq";
/** The input EQ's link button, in its content (below its 30-pixel title bar, inside its frame). */
constexpr int kLinkButtonX = 1 + 274 + 45;
constexpr int kLinkButtonY = 30 + 16 + 12;
/** The crossover's toolbar button, in the toolbar's order of window buttons. */
constexpr int kCrossoverButton = 5;

struct Point
{
    int x;
    int y;
};

/** An editor window and how a user opens it: its function key in the main window, or the input EQ's
    link button. */
struct Opening
{
    const char* name;
    const char* title;
    const char* key;
    bool fromInputEq;
};

/** Where the user puts the main window first (none: where it opens), how far the user then drags
    the editor window (its close box stays on the screen), and how far the main window moves while
    the editor window is closed. */
struct MainPlace
{
    const char* name;
    bool moved;
    Point at;
    Point windowDrag;
    Point mainMove;
};

constexpr Opening kOpenings[] = {
    {"Configuration", "Configuration", "F2", false},
    {"Crossover", kCrossoverTitle, "F7", false},
    {"OutputEq", kOutputEqTitle, "F8", false},
    {"InputLinking", kInputLinkingTitle, "F4", true},
};

void PrintTo(const MainPlace& place, std::ostream* out)
{
    *out << place.name;
}

void PrintTo(const Opening& opening, std::ostream* out)
{
    *out << opening.name;
}

constexpr MainPlace kMainPlaces[] = {
    {"FirstPlace", false, {0, 0}, {40, 30}, {100, 50}},
    {"At240x160", true, {240, 160}, {40, 30}, {-120, -100}},
    {"OverTheRightEdge", true, {700, 100}, {-40, 30}, {-100, 50}},
};

std::string Where(const E2EWindows::Window& window)
{
    return "\"" + window.title + "\" at " + std::to_string(window.x) + "," + std::to_string(window.y) + " (" +
           std::to_string(window.width) + "x" + std::to_string(window.height) + ")";
}

/** The editor windows and the main window as a user handles them. */
class WindowPlacesCase : public E2ECase
{
protected:
    /** Starts the editor without a unit, its message answered: the main window. */
    std::optional<E2EWindows::Window> Start()
    {
        World().SetTimeScale(kTimeScale);
        return StartWithoutUnit();
    }

    /** Opens the window the user's way, from the main window; the window once it keeps its place. */
    std::optional<E2EWindows::Window> Open(const E2EWindows::Window& main, const Opening& opening)
    {
        if (!KeyTo(main, opening.key))
            return std::nullopt;
        if (!opening.fromInputEq)
            return WaitForWindow(opening.title, kActMs);
        const auto eq = WaitForWindow(kInputEqTitle, kActMs);
        if (!eq)
            return std::nullopt;
        World().Input().Click(eq->x + kLinkButtonX, eq->y + kLinkButtonY);
        return WaitForWindow(opening.title, kActMs);
    }

    /** Closes the window by its close box (and the input EQ it was opened from). */
    bool Close(const E2EWindows::Window& window, const Opening& opening)
    {
        ClickEditorWindowCloseBox(window);
        if (!WaitForNoWindow(window.title))
            return false;
        if (!opening.fromInputEq)
            return true;
        const auto eq = World().Windows().Find(kInputEqTitle);
        if (!eq)
            return false;
        ClickEditorWindowCloseBox(*eq);
        return WaitForNoWindow(kInputEqTitle);
    }

    /** Drags the window by its title bar; the window where it then stands. */
    std::optional<E2EWindows::Window> Drag(const E2EWindows::Window& window, Point by)
    {
        World().Input().Drag(window.x + kTitleGripX, window.y + kTitleGripY, window.x + kTitleGripX + by.x,
                             window.y + kTitleGripY + by.y, kDragSteps);
        std::optional<E2EWindows::Window> moved;
        E2EPoll::Until(
            [&]
            {
                moved = World().Windows().Refresh(window.id);
                return moved && moved->x == window.x + by.x && moved->y == window.y + by.y;
            },
            kActMs);
        return moved;
    }

    /** Quits by Ctrl+Q and Yes, and starts the editor again. */
    std::optional<E2EWindows::Window> Restart(const E2EWindows::Window& main)
    {
        bool asked = false;
        // A window that has only just shown may miss the first key: a user presses again.
        for (int attempt = 0; attempt < 3 && !asked; ++attempt)
            asked = KeyTo(main, "ctrl+q") && WaitForWindow(kQuitTitle, kActMs / 3).has_value();
        if (!asked || !ClickDialogButton(kQuitTitle, E2EDialogs::kOkCancelOk, kActMs) ||
            !World().Editor().WaitForExit(kQuitMs))
        {
            ADD_FAILURE() << "the editor did not quit";
            return std::nullopt;
        }
        return StartWithoutUnit();
    }

    /** Whether the window lies in the main window's area below its bars, as far as the screen lets it. */
    static void ExpectBelowTheBarsAndOnTheScreen(const E2EWindows::Window& window,
                                                 const E2EWindows::Window& main)
    {
        EXPECT_GE(window.y, main.y + kBarsHeight) << Where(window) << ": over the main window's bars";
        EXPECT_GE(window.x, 0) << Where(window);
        EXPECT_LE(window.x + window.width, E2EWorld::kScreenWidth) << Where(window);
        EXPECT_LE(window.y + window.height, E2EWorld::kScreenHeight) << Where(window);
        EXPECT_LT(window.x, main.x + main.width) << Where(window) << ": beside the main window";
    }

    /** Where a window the user left at inMain, relative to the main window, opens: there, kept on the
        screen, and never over the main window's bars. */
    static Point Expected(const E2EWindows::Window& main, Point inMain, const E2EWindows::Window& window)
    {
        const int x = std::clamp(main.x + inMain.x, 0, E2EWorld::kScreenWidth - window.width);
        const int y = std::clamp(main.y + inMain.y, 0, E2EWorld::kScreenHeight - window.height);
        return {x, std::max(y, main.y + kBarsHeight)};
    }

    /** The window keeps its place, relative to the main window, for a while. */
    bool StaysAt(const std::string& title, int x, int y)
    {
        return E2EPoll::Throughout(
            [&]
            {
                const auto now = World().Windows().Find(title);
                return now && now->x == x && now->y == y;
            },
            kStillMs);
    }
};

class WindowPlaces : public WindowPlacesCase,
                     public ::testing::WithParamInterface<std::tuple<MainPlace, Opening>>
{
};
} // namespace

TEST_P(WindowPlaces, AWindowOpensBelowTheBarsAndReopensWhereTheUserLeftItRelativeToTheMainWindow)
{
    const MainPlace& place = std::get<0>(GetParam());
    const Opening& opening = std::get<1>(GetParam());
    auto main = Start();
    ASSERT_TRUE(main);
    if (place.moved)
    {
        main = E2EMainWindow(World(), *main).DragTo(place.at.x, place.at.y);
        ASSERT_TRUE(main) << "the main window did not move";
    }

    // The first opening: below the bars, at the area's top-left as far as the screen lets it, or in
    // the middle of the input EQ that opened it.
    auto window = Open(*main, opening);
    ASSERT_TRUE(window);
    ExpectBelowTheBarsAndOnTheScreen(*window, *main);
    if (opening.fromInputEq)
    {
        const auto eq = World().Windows().Find(kInputEqTitle);
        ASSERT_TRUE(eq);
        EXPECT_LE(std::abs(window->CentreX() - eq->CentreX()), 1) << Where(*window) << " over " << Where(*eq);
        EXPECT_LE(std::abs(window->CentreY() - eq->CentreY()), 1) << Where(*window) << " over " << Where(*eq);
    }
    else
    {
        EXPECT_EQ(window->x, std::min(main->x, E2EWorld::kScreenWidth - window->width)) << Where(*window);
        EXPECT_EQ(window->y, main->y + kBarsHeight) << Where(*window);
    }
    EXPECT_TRUE(StaysAt(window->title, window->x, window->y));
    Shot("opened");

    // The user moves it; that place relative to the main window is kept.
    window = Drag(*window, place.windowDrag);
    ASSERT_TRUE(window);
    const Point inMain{window->x - main->x, window->y - main->y};
    ASSERT_TRUE(Close(*window, opening));

    // The main window moves; the window reopens with it.
    main = E2EMainWindow(World(), *main).DragTo(main->x + place.mainMove.x, main->y + place.mainMove.y);
    ASSERT_TRUE(main) << "the main window did not move";
    window = Open(*main, opening);
    ASSERT_TRUE(window);
    Point expected = Expected(*main, inMain, *window);
    EXPECT_EQ(window->x, expected.x) << Where(*window) << " with the main window at " << Where(*main);
    EXPECT_EQ(window->y, expected.y) << Where(*window) << " with the main window at " << Where(*main);
    EXPECT_TRUE(StaysAt(window->title, window->x, window->y));
    Shot("reopened");
    ASSERT_TRUE(Close(*window, opening));

    // And after a restart, with the main window where it was left (or, hanging over the screen's
    // edge, back on the screen).
    const E2EWindows::Window before = *main;
    main = Restart(*main);
    ASSERT_TRUE(main);
    if (before.x + before.width <= E2EWorld::kScreenWidth)
        EXPECT_EQ(main->x, before.x);
    else
        EXPECT_LE(main->x + main->width, E2EWorld::kScreenWidth);
    EXPECT_EQ(main->y, before.y);
    window = Open(*main, opening);
    ASSERT_TRUE(window);
    expected = Expected(*main, inMain, *window);
    EXPECT_EQ(window->x, expected.x) << Where(*window) << " with the main window at " << Where(*main);
    EXPECT_EQ(window->y, expected.y) << Where(*window) << " with the main window at " << Where(*main);
    ExpectBelowTheBarsAndOnTheScreen(*window, *main);
    Shot("after-restart");
}

INSTANTIATE_TEST_SUITE_P(MainAndWindow, WindowPlaces,
                         ::testing::Combine(::testing::ValuesIn(kMainPlaces), ::testing::ValuesIn(kOpenings)),
                         [](const ::testing::TestParamInfo<std::tuple<MainPlace, Opening>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TEST_F(WindowPlacesCase,
       AWindowClosedOrMinimisedThroughTheWindowManagerComesBackOnItsKeyItsButtonAndItsMenuItem)
{
    const auto main = Start();
    ASSERT_TRUE(main);
    E2EMainWindow mainWindow(World(), *main);
    const juce::Image unlit = WaitUntilSteady([&] { return mainWindow.GrabWindowButton(kCrossoverButton); });
    ASSERT_TRUE(unlit.isValid());
    // Another editor window, which stays open whatever happens to the crossover.
    ASSERT_TRUE(Open(*main, kOpenings[2]));
    const struct
    {
        const char* way;
        std::function<void()> open;
    } openings[] = {
        {"key", [&] { KeyTo(*main, "F7"); }},
        {"toolbar-button", [&] { mainWindow.ClickWindowButton(kCrossoverButton); }},
        {"menu-item", [&] { mainWindow.ChooseWindowMenuItem("Crossover"); }},
    };
    const struct
    {
        const char* way;
        std::function<bool(const E2EWindows::Window&)> close;
    } closings[] = {
        // Alt+F4 asks the window manager to close the window that has the keyboard.
        {"alt-F4", [&](const E2EWindows::Window& window) { return KeyTo(window, "alt+F4"); }},
        // The window's minimise box hides that window alone.
        {"minimise-box",
         [&](const E2EWindows::Window& window)
         {
             ClickEditorWindowMinimiseBox(window);
             return true;
         }},
    };
    auto window = Open(*main, kOpenings[1]);
    ASSERT_TRUE(window);
    for (const auto& closing : closings)
        for (const auto& opening : openings)
        {
            SCOPED_TRACE(std::string(closing.way) + " then " + opening.way);
            ASSERT_TRUE(closing.close(*window));
            ASSERT_TRUE(WaitForNoWindow(kCrossoverTitle));
            EXPECT_TRUE(World().Windows().Find(kMainTitle)) << "the main window went with it";
            EXPECT_TRUE(World().Windows().Find(kOutputEqTitle)) << "the other window went with it";
            EXPECT_TRUE(E2EPoll::Until(
                [&] { return E2EScreenshot::Alike(mainWindow.GrabWindowButton(kCrossoverButton), unlit); },
                kActMs))
                << "the toolbar button stays lit for a closed window";
            Shot(std::string("closed-by-") + closing.way);
            opening.open();
            window = WaitForWindow(kCrossoverTitle, kActMs);
            ASSERT_TRUE(window) << "the window did not come back";
            EXPECT_TRUE(E2EPoll::Until(
                [&] { return !E2EScreenshot::Alike(mainWindow.GrabWindowButton(kCrossoverButton), unlit); },
                kActMs))
                << "the toolbar button does not light for the open window";
            Shot(std::string("back-by-") + opening.way);
        }
}

TEST_F(WindowPlacesCase, AStoreAndARecallLeaveTheOutputEqWhereItIs)
{
    World().SetTimeScale(kTimeScale);
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    const auto eq = Open(*main, kOpenings[2]);
    ASSERT_TRUE(eq);
    const struct
    {
        const char* what;
        const char* key;
        const char* title;
        bool asksToOverwrite;
    } operations[] = {{"store", "ctrl+t", kStoreTitle, true}, {"recall", "ctrl+r", kRecallTitle, false}};
    for (const auto& operation : operations)
    {
        SCOPED_TRACE(operation.what);
        const int readsBefore = World().UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand);
        ASSERT_TRUE(KeyTo(*eq, operation.key));
        ASSERT_TRUE(AnswerDialog(operation.title, "Return", kActMs)) << "no " << operation.title;
        // The store asks before it overwrites a preset.
        if (operation.asksToOverwrite)
            AnswerDialog(kOverwriteTitle, "Return", kActMs);
        // The unit's values are read again after either.
        ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, readsBefore + 1));
        EXPECT_TRUE(WaitForNoWindow(kReceivingPresetsTitle, kStartupMs));
        EXPECT_TRUE(StaysAt(kOutputEqTitle, eq->x, eq->y)) << "the output EQ left its place";
        Shot(operation.what);
    }
}
