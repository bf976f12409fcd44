#pragma once

#include "e2e/E2EDialogs.h"
#include "e2e/E2EPoll.h"
#include "e2e/E2EWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

/** The base of every end-to-end case: a world of its own (E2EWorld: display, window manager, the
    simulated unit and the editor as separate programs) and the steps a user takes, each with a
    generous bound. The editor is driven only by real X input (E2EInput) and judged only by what a
    user and the unit see: windows and their titles (E2EWindows), the screen's pixels
    (E2EScreenshot) and the frames in the unit's log (E2EUnitLog).

    Writing a case:

        TEST_F(E2ECase, ...)                      // or a fixture derived from E2ECase
        {
            const auto main = StartConnected(kTakeUnitsData);   // unit, editor, connect answered
            ASSERT_TRUE(main);
            const size_t before = World().UnitLog().Received().size();
            World().Input().Key("F2");                          // or Click(x, y), Drag, Type
            ASSERT_TRUE(E2EPoll::Until([&] { return ...; }, kActMs));
            Shot("configuration-open");                         // build/screenshots/e2e/<case>-<name>.png
        }

    Every program the case started ends when the case ends, also when it fails or is killed; a
    failing case leaves a screenshot of the whole screen ("<case>-failure.png"). Never sleep a fixed
    time: poll (E2EPoll::Until) with the bounds below. Cases run in parallel with each other.

    The waits below end early, failing the case with the program's output, once nothing can come any
    more: every editor has ended (and, through start-up, the unit's program). */
class E2ECase : public ::testing::Test
{
public:
    /** Start-up with a unit takes seconds (the hand-shake's waits); bounds are generous. */
    static constexpr int kStartupMs = 60000;
    /** A reaction to one input event. */
    static constexpr int kActMs = 10000;
    /** The quit, after the answer to its question, in the program's own time: the goodbye's second,
        then the shut-down, whose pauses end once the other threads have. A stalled message loop
        never ends. */
    static constexpr int kQuitBoundMs = 3000;
    static constexpr const char* kMainTitle = "KRX-640 Editor";

    /** The answers of the connect question, its buttons. */
    static constexpr E2EDialogs::Button kTakeUnitsData = E2EDialogs::kConnectTakeUnitsData;
    static constexpr E2EDialogs::Button kSendEditorsData = E2EDialogs::kConnectSendEditorsData;

protected:
    void SetUp() override;
    void TearDown() override;

    /** The window manager of the case's display: openbox unless a case runs under another. */
    virtual E2EWorld::WindowManager WindowManager() const { return E2EWorld::WindowManager::openbox; }

    E2EWorld& World() { return *world; }

    /** Starts the unit (options as krx640-sim takes them); fails the case when it cannot. */
    bool StartUnit(const std::vector<std::string>& options = {});
    /** Starts the unit on an emulated USB bus instead (options as krx640-usb-emulator takes them);
        fails the case when it cannot. */
    bool StartUsbUnit(const std::vector<std::string>& options = {});
    /** Starts the editor; fails the case when it cannot. */
    E2EProcess* StartEditor();

    /** Where StartConnected starts the unit. */
    enum class UnitOn
    {
        pipes, ///< the simulated unit on the device folder's pipes
        usb    ///< the emulated unit on a USB bus
    };
    /** Unit (with the options of its program) and editor, and the connect question answered by a
        click on its button (kTakeUnitsData or kSendEditorsData); the main window. */
    std::optional<E2EWindows::Window> StartConnected(const E2EDialogs::Button& answer,
                                                     UnitOn unitOn = UnitOn::pipes,
                                                     const std::vector<std::string>& unitOptions = {});
    /** The editor without a unit, its "hardware was not found" message answered; the main window. */
    std::optional<E2EWindows::Window> StartWithoutUnit();
    /** Clicks the button of a dialog with the title once it shows, and waits until it has gone. */
    bool ClickDialogButton(const std::string& title, const E2EDialogs::Button& button,
                           int timeoutMs = kStartupMs);

    /** Whether the window shows more than one colour (it has been painted). */
    bool IsDrawn(const E2EWindows::Window& window);
    /** Waits for a shown window with the title, in its place and painted. */
    std::optional<E2EWindows::Window> WaitForWindow(const std::string& title, int timeoutMs = kStartupMs);
    /** Waits until no shown window has the title. */
    bool WaitForNoWindow(const std::string& title, int timeoutMs = kActMs);
    /** Gives the window the focus and presses the key there. */
    bool KeyTo(const E2EWindows::Window& window, const std::string& key);
    /** Waits until the X input focus lies in a window of the editor, where the key a user types
        goes: the window manager hands the keyboard to a window that opens, or to the window below
        one that closes, on its own schedule, and a key typed before goes elsewhere. Fails the case
        with KeyboardReport when it does not come. */
    bool WaitForKeyboard(int timeoutMs = kActMs);
    /** Presses the key as a user types it, to whatever window has the keyboard, once a window of
        the editor has it (WaitForKeyboard); the pointer stays where it is. */
    bool TypeKey(const std::string& key);
    /** Where the keyboard is, for a failure message: the window with the X input focus, the window
        manager's active window, and the editor's own report on its main window (which of its views
        has the keyboard focus, which modifier keys it counts as held). */
    std::string KeyboardReport();
    /** Answers a dialog with the title by a key, once it shows. */
    bool AnswerDialog(const std::string& title, const std::string& key, int timeoutMs = kStartupMs);
    /** Clicks the close box that the editor's own windows (the editor windows, its dialogs) draw at
        the right end of their title bar. */
    void ClickEditorWindowCloseBox(const E2EWindows::Window& window);
    /** Clicks the minimise box that the editor windows draw left of their close box. */
    void ClickEditorWindowMinimiseBox(const E2EWindows::Window& window);
    /** Grabs with grab until two grabs steadyMs apart are alike, up to timeoutMs; the last grab,
        invalid when it never held still. */
    juce::Image WaitUntilSteady(const std::function<juce::Image()>& grab, int steadyMs = 500,
                                int timeoutMs = kActMs);
    /** Whether the place of a window that has gone shows, with the pointer still, what it shows
        once the pointer has moved aside: a stalled message loop leaves the window's picture there
        until the next input event. Moves the pointer. */
    bool LeftTheScreen(const E2EWindows::Window& gone);
    /** Polls condition until it holds, up to timeoutMs; gives up at once, failing the case with
        the reason (E2EWorld::WhyEnded), when every editor has ended or (withUnit) the unit's
        program has. Whether condition held. */
    bool WaitWhileRunning(const std::function<bool()>& condition, int timeoutMs, bool withUnit = false);
    /** Waits until the unit has received count frames of the command. */
    bool WaitForUnitFrames(int command, int count, int timeoutMs = kStartupMs);

    /** Saves the whole screen as build/screenshots/e2e/<suite>-<case>-<name>.png. */
    std::string Shot(const std::string& name);
    /** The case's own name, for file names. */
    static std::string CaseName();

private:
    std::unique_ptr<E2EWorld> world;
    bool toldWhyEnded = false;
};
