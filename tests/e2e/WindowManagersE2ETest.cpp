// The editor windows under the kinds of window manager users meet: openbox, which keeps a window's
// group above the group, metacity, which like the managers of GNOME-style desktops keeps only a
// transient above its owner, and xfwm4, which hands the keyboard on on its own schedule. Under each,
// the editor windows stay above the main window through a click on it, a question and its minimise
// and restore, with their toolbar buttons lit; and the keyboard goes on working without a click after
// start-up and after a window or a question closes, whichever way it closed (a minimised editor
// window hides alone), the keys typed as a user types them, to whichever window has the keyboard.

#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EWindowManagerCase.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
constexpr const char* kCrossoverTitle = "Crossover";
constexpr const char* kOutputEqTitle = "Output Parametric Eq";
/** The crossover's toolbar window button (E2EMainWindow's order). */
constexpr int kCrossoverButton = 5;

/** An editor window a case opens from the main window. */
struct EditorWindow
{
    const char* title;
    const char* key;
    int toolbarButton;
};

constexpr EditorWindow kWindows[] = {
    {"Configuration", "F2", 0},
    {kCrossoverTitle, "F7", kCrossoverButton},
    {kOutputEqTitle, "F8", 6},
};

/** How many times the keys case closes the crossover by Alt+F4 and opens it again by its key:
    KRX640_E2E_ALT_F4_ROUNDS when set (to prove a mend many rounds over), else kAltF4Rounds. */
constexpr int kAltF4Rounds = 20;
int AltF4Rounds()
{
    const char* text = std::getenv("KRX640_E2E_ALT_F4_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : kAltF4Rounds;
}

/** Clear of the editor windows (which open at the main window's area top-left), above the status bar. */
constexpr int kFromMainsRight = 60;
constexpr int kFromMainsBottom = 120;
/** The title bar of the editor windows: their pictures below it are what they show, active or not. */
constexpr int kEditorTitleHeight = 32;
/** Far from every window. */
constexpr int kAsideX = E2EWorld::kScreenWidth - 2;
constexpr int kAsideY = E2EWorld::kScreenHeight - 2;

std::string Names(const std::vector<E2EWindows::Window>& windows)
{
    std::string names;
    for (const auto& window : windows)
        names += "\"" + window.title + "\" ";
    return names;
}

class WindowManagersE2ETest : public E2EWindowManagerCase
{
protected:
    /** Whether the main window and every window of kWindows are shown, the editor windows above the
        main window (the stacking the window manager keeps, bottom first). */
    bool EditorWindowsAboveMain()
    {
        const std::vector<E2EWindows::Window> stacking = World().Windows().Managed();
        const auto at = [&](const std::string& title)
        {
            return std::find_if(stacking.begin(), stacking.end(),
                                [&](const E2EWindows::Window& window) { return window.title == title; });
        };
        const auto main = at(kMainTitle);
        if (main == stacking.end())
            return false;
        return std::all_of(std::begin(kWindows), std::end(kWindows),
                           [&](const EditorWindow& window)
                           {
                               const auto editor = at(window.title);
                               return editor != stacking.end() && editor > main;
                           });
    }

    /** Whether no window of kWindows is shown. */
    bool NoEditorWindowShown()
    {
        return std::none_of(std::begin(kWindows), std::end(kWindows),
                            [&](const EditorWindow& window)
                            { return World().Windows().Find(window.title).has_value(); });
    }

    /** What the window shows below its title bar. */
    juce::Image Body(const E2EWindows::Window& window)
    {
        return World().Screen().Grab(window.x, window.y + kEditorTitleHeight, window.width,
                                     window.height - kEditorTitleHeight);
    }
};
} // namespace

TEST_P(WindowManagersE2ETest, EditorWindowsStayAboveTheMainWindowThroughAClickAQuestionAndAMinimise)
{
    World().SetTimeScale(kTimeScale);
    const auto main = StartWithoutUnit();
    ASSERT_TRUE(main);
    E2EMainWindow mainWindow(World(), *main);
    std::vector<juce::Image> unlit;
    for (const EditorWindow& window : kWindows)
    {
        unlit.push_back(WaitUntilSteady([&] { return mainWindow.GrabWindowButton(window.toolbarButton); }));
        ASSERT_TRUE(unlit.back().isValid());
    }
    std::vector<E2EWindows::Window> opened;
    for (const EditorWindow& window : kWindows)
    {
        ASSERT_TRUE(KeyTo(*main, window.key));
        const auto editor = WaitForWindow(window.title, kActMs);
        ASSERT_TRUE(editor) << window.title << " not opened by " << window.key;
        opened.push_back(*editor);
    }
    // The last one opened lies over the others; what it shows stays on the screen.
    const E2EWindows::Window& top = opened.back();
    const juce::Image topBody = WaitUntilSteady([&] { return Body(top); });
    ASSERT_TRUE(topBody.isValid());

    const auto expectAboveAndLit = [&](const std::string& after)
    {
        SCOPED_TRACE(after);
        EXPECT_TRUE(WaitWhileRunning([&] { return EditorWindowsAboveMain(); }, kActMs))
            << "bottom to top: " << Names(World().Windows().Managed());
        for (size_t index = 0; index < std::size(kWindows); ++index)
            EXPECT_TRUE(E2EPoll::Until(
                [&] {
                    return !E2EScreenshot::Alike(mainWindow.GrabWindowButton(kWindows[index].toolbarButton),
                                                 unlit[index]);
                },
                kActMs))
                << kWindows[index].title << "'s toolbar button is not lit";
        EXPECT_TRUE(E2EPoll::Until([&] { return E2EScreenshot::Alike(Body(top), topBody); }, kActMs))
            << top.title << " is not on the screen as it was";
        Shot(after);
    };

    // A click on the main window's empty area makes it the active window.
    const int emptyX = main->x + main->width - kFromMainsRight;
    const int emptyY = main->y + main->height - kFromMainsBottom;
    for (const auto& window : opened)
        ASSERT_GT(emptyX, window.x + window.width) << "the click would land on " << window.title;
    World().Input().Click(emptyX, emptyY);
    EXPECT_TRUE(E2EPoll::Until([&] { return World().Windows().Active() == main->id; }, kActMs))
        << "the click did not activate the main window";
    expectAboveAndLit("after-a-click-on-the-main-window");

    // A question over the main window, answered.
    ASSERT_TRUE(KeyTo(*main, "ctrl+q"));
    ASSERT_TRUE(ClickDialogButton(kQuitTitle, E2EDialogs::kOkCancelCancel, kActMs));
    expectAboveAndLit("after-a-question");

    // Minimised, the main window takes them along; back, it brings them back above it.
    ASSERT_TRUE(World().Windows().Minimise(main->id, kActMs)) << "the main window was not minimised";
    EXPECT_TRUE(E2EPoll::Until([&] { return NoEditorWindowShown(); }, kActMs))
        << "left on the desktop: " << Names(World().Windows().Managed());
    Shot("main-window-minimised");
    ASSERT_TRUE(World().Windows().Activate(main->id, kActMs)) << "the main window did not come back";
    const auto back = WaitForWindow(kMainTitle, kActMs);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->x, main->x) << "the main window came back elsewhere";
    EXPECT_EQ(back->y, main->y) << "the main window came back elsewhere";
    expectAboveAndLit("after-the-main-window-came-back");

    // The crossover's key closes the crossover the user sees, at the first press.
    ASSERT_TRUE(TypeKey("F7"));
    EXPECT_TRUE(WaitForNoWindow(kCrossoverTitle)) << "F7 did not close the crossover; " << KeyboardReport();
    EXPECT_TRUE(E2EPoll::Until(
        [&] { return E2EScreenshot::Alike(mainWindow.GrabWindowButton(kCrossoverButton), unlit[1]); },
        kActMs))
        << "the crossover's toolbar button stays lit";
}

TEST_P(WindowManagersE2ETest, AKeyActsAtOnceAfterStartUpAndAfterAnEditorWindowOrAQuestionCloses)
{
    World().SetTimeScale(kTimeScale);
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    E2EMainWindow mainWindow(World(), *main);
    ASSERT_TRUE(WaitUntilSteady([&] { return mainWindow.GrabStatusLine(); }).isValid());

    // After start-up, with the pointer off the windows and no click, the main window has the keyboard.
    World().Input().MoveTo(kAsideX, kAsideY);
    // The editor tells outside where its keyboard is (the key cases' failure messages show it).
    ASSERT_TRUE(WaitForKeyboard());
    const std::string mainHasTheKeyboard =
        "in \"" + std::string(kMainTitle) + "\" (its window has the keyboard); modifiers held: none";
    EXPECT_TRUE(E2EPoll::Until([&] { return KeyboardReport().find(mainHasTheKeyboard) != std::string::npos; },
                               kActMs))
        << KeyboardReport();
    ASSERT_TRUE(TypeKey("F8"));
    ASSERT_TRUE(WaitForWindow(kOutputEqTitle, kActMs))
        << "the first key after start-up was lost; " << KeyboardReport();
    ASSERT_TRUE(TypeKey("F7"));
    auto crossover = WaitForWindow(kCrossoverTitle, kActMs);
    ASSERT_TRUE(crossover) << "the key after a window opened was lost; " << KeyboardReport();

    struct Closing
    {
        std::string way;
        std::function<void(const E2EWindows::Window&)> close;
    };
    // The window manager's close, to the window that has the keyboard, round after round: the
    // manager hands the keyboard on while Alt comes up, sometimes to no window of the editor.
    const auto altF4 = [&](const E2EWindows::Window&) { ASSERT_TRUE(TypeKey("alt+F4")); };
    std::vector<Closing> closings;
    for (int round = 1; round <= AltF4Rounds(); ++round)
        closings.push_back({"alt-F4-" + std::to_string(round), altF4});
    closings.push_back(
        {"close-box", [&](const E2EWindows::Window& window) { ClickEditorWindowCloseBox(window); }});
    closings.push_back(
        {"minimise-box", [&](const E2EWindows::Window& window) { ClickEditorWindowMinimiseBox(window); }});
    // F7 again, in the crossover.
    closings.push_back({"its-key", [&](const E2EWindows::Window&) { ASSERT_TRUE(TypeKey("F7")); }});
    for (const Closing& closing : closings)
    {
        SCOPED_TRACE(closing.way);
        closing.close(*crossover);
        ASSERT_TRUE(WaitForNoWindow(kCrossoverTitle)) << "not closed; " << KeyboardReport();
        // It goes alone.
        EXPECT_TRUE(World().Windows().Find(kMainTitle)) << "the main window went with it";
        EXPECT_TRUE(World().Windows().Find(kOutputEqTitle)) << "the output EQ went with it";
        ASSERT_TRUE(TypeKey("F7"));
        crossover = WaitForWindow(kCrossoverTitle, kActMs);
        ASSERT_TRUE(crossover) << "the key after the crossover closed was lost; " << KeyboardReport();
    }
    Shot("after-the-closings");

    // A question, answered: the key after it acts (the crossover, open, closes).
    ASSERT_TRUE(TypeKey("ctrl+q"));
    ASSERT_TRUE(ClickDialogButton(kQuitTitle, E2EDialogs::kOkCancelCancel, kActMs))
        << "no question; " << KeyboardReport();
    ASSERT_TRUE(TypeKey("F7"));
    EXPECT_TRUE(WaitForNoWindow(kCrossoverTitle))
        << "the key after the question was lost; " << KeyboardReport();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowManagersE2ETest, E2EWindowManagerCase::Managers(),
                         E2EWindowManagerCase::Name);
