/*
 * Carries out the user's steps of the end-to-end cases against a world built in SetUp and dropped
 * in TearDown, which after a failure first saves a screenshot and prints the windows, the
 * keyboard's place and the editor's output. Most waits go through WaitWhileRunning, which polls a
 * condition but stops as soon as the world gives a reason its programs ended, and reports that
 * reason once per case through toldWhyEnded. WaitForWindow takes a window only when two polls in a
 * row find it with the same place and size and drawn, then waits for a repaint. The dialog steps
 * build on it: they find a button through E2EDialogs, then wait for the title to vanish.
 * StartConnected and StartWithoutUnit chain these steps into the start-ups a case begins with.
 */
#include "e2e/E2ECase.h"

#include "e2e/E2EDialogTitles.h"

#include <chrono>
#include <iostream>

using namespace E2EDialogTitles;

namespace
{
/** A window is drawn once less than this share (percent) of it has the colour of its corner. */
constexpr int kUndrawnShare = 95;
/** The close box of the editor's own title bars, from the window's right edge and top. */
constexpr int kOwnCloseBoxFromRight = 15;
// The minimise box is clicked at this same height from the top.
constexpr int kOwnCloseBoxFromTop = 16;
/** The minimise box left of it. */
constexpr int kOwnMinimiseBoxFromRight = 36;
/** Far from every window: the pointer there changes nothing the program draws. */
constexpr int kAsideX = E2EWorld::kScreenWidth - 2;
// Two pixels inside the screen's bottom-right corner, so the point stays on the screen.
constexpr int kAsideY = E2EWorld::kScreenHeight - 2;
/** The property on its main window where the editor tells where its keyboard is. */
constexpr const char* kKeyboardProperty = "_KRX640_KEYBOARD";
} // namespace

void E2ECase::SetUp()
{
    world = std::make_unique<E2EWorld>();
    std::string error;
    // A fatal assertion in SetUp skips the case's body, but gtest still calls TearDown, which
    // resets the world.
    ASSERT_TRUE(world->StartDisplay(error, WindowManager())) << error;
}

void E2ECase::TearDown()
{
    // The world may exist without a display connection when StartDisplay failed, so X() is checked
    // before the screen is grabbed or the windows are listed.
    if (HasFailure() && world != nullptr && world->X() != nullptr)
    {
        Shot("failure");
        std::cout << "windows at the failure:\n";
        for (const auto& window : world->Windows().Managed())
            std::cout << "  \"" << window.title << "\" " << window.width << "x" << window.height << "+"
                      << window.x << "+" << window.y << "\n";
        std::cout << "keyboard at the failure: " << KeyboardReport() << "\n";
        std::cout << "editor output:\n" << world->EditorOutput() << std::endl;
    }
    world.reset();
}

std::string E2ECase::CaseName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterised gtest names contain '/', which would put a folder into the file name. Example:
    // suite "P/Case" and name "Run/0" become "P_Case-Run_0".
    for (char& character : name)
        if (character == '/')
            character = '_';
    return name;
}

std::string E2ECase::Shot(const std::string& name)
{
    return E2EScreenshot::Save(world->Screen().GrabScreen(), CaseName() + "-" + name);
}

bool E2ECase::StartUnit(const std::vector<std::string>& options)
{
    std::string error;
    const bool started = world->StartUnit(options, error);
    // EXPECT rather than ASSERT: the case goes on, and the caller decides from the returned value.
    EXPECT_TRUE(started) << error;
    return started;
}

bool E2ECase::StartUsbUnit(const std::vector<std::string>& options)
{
    std::string error;
    const bool started = world->StartUsbUnit(options, error);
    EXPECT_TRUE(started) << error;
    return started;
}

E2EProcess* E2ECase::StartEditor()
{
    std::string error;
    E2EProcess* editor = world->StartEditor(error);
    EXPECT_NE(editor, nullptr) << error;
    return editor;
}

bool E2ECase::IsDrawn(const E2EWindows::Window& window)
{
    // A window shown but not yet painted is one colour (black) all over.
    const juce::Image shot = world->Screen().Grab(window.x, window.y, window.width, window.height);
    // A failed grab counts as not drawn, so the caller's poll simply tries again.
    if (!shot.isValid())
        return false;
    const int area = window.width * window.height;
    // Pixels within 2 of the top-left pixel's colour are counted. Integer division rounds down: a
    // 10x10 window must have fewer than 95 of them.
    return E2EScreenshot::CountPixelsNear(shot, shot.getPixelAt(0, 0), 2) < area * kUndrawnShare / 100;
}

std::optional<E2EWindows::Window> E2ECase::WaitForWindow(const std::string& title, int timeoutMs)
{
    std::optional<E2EWindows::Window> found;
    // A new window may still be placed after it shows: it counts once it stays where it is.
    std::optional<E2EWindows::Window> previous;
    WaitWhileRunning(
        [&]
        {
            // The first poll has no previous window, so a window is never taken on the poll that
            // first finds it.
            previous = found;
            found = world->Windows().Find(title);
            return found && previous && found->x == previous->x && found->y == previous->y &&
                   found->width == previous->width && found->height == previous->height && IsDrawn(*found);
        },
        timeoutMs);
    // A window mapped over another one but not painted yet shows that one's picture, which passes
    // for drawn: it counts once its owner has painted it.
    if (found && !world->Windows().AwaitRepaint(found->id, timeoutMs))
        std::cerr << "E2ECase: \"" << title << "\" was not painted again within " << timeoutMs << " ms\n";
    // A missed repaint is only logged to stderr, and the window is still returned so the case can
    // go on.
    return found;
}

bool E2ECase::WaitForNoWindow(const std::string& title, int timeoutMs)
{
    // Uses E2EPoll::Until directly, so unlike WaitWhileRunning it does not stop early when the
    // editor has ended.
    return E2EPoll::Until([&] { return !world->Windows().Find(title).has_value(); }, timeoutMs);
}

bool E2ECase::KeyTo(const E2EWindows::Window& window, const std::string& key)
{
    // If the window cannot be activated, no key is pressed.
    if (!world->Windows().Activate(window.id))
        return false;
    return world->Input().Key(key);
}

bool E2ECase::WaitForKeyboard(int timeoutMs)
{
    E2EWindows& windows = world->Windows();
    const auto editorHasIt = [&]
    {
        const auto client = windows.ClientOf(windows.FocusedWindow());
        // A focused window that maps to no client means no editor window has the keyboard on this
        // poll.
        if (!client)
            return false;
        const unsigned long process = windows.ProcessOf(client->id);
        // Only editors still running count, matched by their process id against the focused
        // client's process.
        for (size_t index = 0; index < world->EditorCount(); ++index)
            if (world->Editor(index).IsRunning() &&
                process == static_cast<unsigned long>(world->Editor(index).Pid()))
                return true;
        return false;
    };
    const bool has = WaitWhileRunning(editorHasIt, timeoutMs);
    // The report is built after the wait, so it shows where the keyboard was when the wait ended.
    EXPECT_TRUE(has) << "no window of the editor got the keyboard; " << KeyboardReport();
    return has;
}

bool E2ECase::TypeKey(const std::string& key)
{
    // Short-circuits: when the keyboard never reaches the editor, no key is sent, and
    // WaitForKeyboard has already failed the case.
    return WaitForKeyboard() && world->Input().Key(key);
}

std::string E2ECase::KeyboardReport()
{
    E2EWindows& windows = world->Windows();
    std::string report = "X input focus: " + windows.Name(windows.FocusedWindow()) +
                         "; _NET_ACTIVE_WINDOW: " + windows.Name(windows.Active()) + "; the editor: ";
    // The main window's title carries the document's name once one is opened or saved.
    std::optional<E2EWindows::Window> main;
    // A title counts when it is exactly kMainTitle or starts with kMainTitle followed by " - "
    // (rfind at 0 tests the prefix). When several titles match, the last one listed wins.
    for (const std::string& title : windows.Titles())
        if (title == kMainTitle || title.rfind(std::string(kMainTitle) + " - ", 0) == 0)
            main = windows.Find(title);
    // An empty property text is read as no report.
    const std::string editors = main ? windows.Text(main->id, kKeyboardProperty) : std::string();
    if (!main)
        report += "no main window shown";
    else if (editors.empty())
        report += "no report on its main window";
    else
        report += editors;
    return report;
}

bool E2ECase::AnswerDialog(const std::string& title, const std::string& key, int timeoutMs)
{
    const auto dialog = WaitForWindow(title, timeoutMs);
    if (!dialog)
        return false;
    // The disappearance is waited for with WaitForNoWindow's default kActMs, not with timeoutMs.
    return KeyTo(*dialog, key) && WaitForNoWindow(title);
}

void E2ECase::ClickEditorWindowCloseBox(const E2EWindows::Window& window)
{
    // Example: a window at x 100 that is 400 wide is clicked at x 485, 16 pixels below its top.
    world->Input().Click(window.x + window.width - kOwnCloseBoxFromRight, window.y + kOwnCloseBoxFromTop);
}

void E2ECase::ClickEditorWindowMinimiseBox(const E2EWindows::Window& window)
{
    // Same row as the close box, 21 pixels further left: 36 from the right edge rather than 15.
    world->Input().Click(window.x + window.width - kOwnMinimiseBoxFromRight, window.y + kOwnCloseBoxFromTop);
}

juce::Image E2ECase::WaitUntilSteady(const std::function<juce::Image()>& grab, int steadyMs, int timeoutMs)
{
    // The first grab is the baseline. The clock restarts on every change, so steadyMs counts from
    // the last difference seen.
    juce::Image last = grab();
    auto since = std::chrono::steady_clock::now();
    const bool steady = E2EPoll::Until(
        [&]
        {
            const juce::Image now = grab();
            if (E2EScreenshot::CountDifferentPixels(now, last) != 0)
            {
                last = now;
                since = std::chrono::steady_clock::now();
                return false;
            }
            return std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(steadyMs);
        },
        timeoutMs);
    // An invalid image tells the caller that no grab held still for steadyMs within timeoutMs.
    return steady ? last : juce::Image();
}

bool E2ECase::LeftTheScreen(const E2EWindows::Window& gone)
{
    const auto grab = [&] { return world->Screen().Grab(gone.x, gone.y, gone.width, gone.height); };
    // The first steady picture is taken before the pointer moves. Moving the pointer aside then
    // gives the program an input event, and the second picture shows what follows it.
    const juce::Image still = WaitUntilSteady(grab);
    world->Input().MoveTo(kAsideX, kAsideY);
    const juce::Image moved = WaitUntilSteady(grab);
    // False when the first picture never held still. Otherwise the place must look alike before
    // and after the pointer moved.
    return still.isValid() && E2EScreenshot::Alike(still, moved);
}

bool E2ECase::WaitWhileRunning(const std::function<bool()>& condition, int timeoutMs, bool withUnit)
{
    std::string why;
    const bool held = E2EPoll::Until(
        [&]
        {
            // The condition is tried before the world's state, so a condition met on the last poll
            // still counts as held.
            if (condition())
                return true;
            why = world->WhyEnded(withUnit);
            return !why.empty();
        },
        timeoutMs);
    // The reason fails the case only once. Later waits that end the same way just return false.
    if (!why.empty() && !toldWhyEnded)
    {
        toldWhyEnded = true;
        ADD_FAILURE() << why;
    }
    // False both after a timeout and when the programs ended.
    return held && why.empty();
}

bool E2ECase::WaitForUnitFrames(int command, int count, int timeoutMs)
{
    // With >=, frames received before the call count too, so a caller waiting for new frames adds
    // them to the count it saw before.
    return WaitWhileRunning([&] { return world->UnitLog().CountReceived(command) >= count; }, timeoutMs);
}

bool E2ECase::ClickDialogButton(const std::string& title, const E2EDialogs::Button& button, int timeoutMs)
{
    // The dialog is waited for with the caller's bound, but its disappearance after the click only
    // with kActMs.
    const auto dialog = WaitForWindow(title, timeoutMs);
    if (!dialog)
        return false;
    // Once shown where it stays, drawn and painted by the program, the dialog takes the first click.
    return E2EDialogs::ClickButton(*world, *dialog, button) && WaitForNoWindow(title, kActMs);
}

std::optional<E2EWindows::Window> E2ECase::StartWithoutUnit()
{
    if (StartEditor() == nullptr)
        return std::nullopt;
    // Without a unit, the editor first shows the no-hardware message, and the main window comes
    // only after its OK.
    if (!ClickDialogButton(kNoHardwareTitle, E2EDialogs::kOkDialogOk))
    {
        ADD_FAILURE() << "the editor did not say that it found no unit";
        return std::nullopt;
    }
    return WaitForWindow(kMainTitle);
}

std::optional<E2EWindows::Window> E2ECase::StartConnected(const E2EDialogs::Button& answer, UnitOn unitOn,
                                                          const std::vector<std::string>& unitOptions)
{
    const bool unitStarted = unitOn == UnitOn::usb ? StartUsbUnit(unitOptions) : StartUnit(unitOptions);
    if (!unitStarted || StartEditor() == nullptr)
        return std::nullopt;
    // The start-up's programs must stay up until the question shows.
    const bool asked =
        WaitWhileRunning([&] { return world->Windows().Find(kConnectTitle).has_value(); }, kStartupMs, true);
    // toldWhyEnded is set only once a failure has been reported, so start-up gives up here without
    // a second message. It also stays set from any earlier wait in the case.
    if (toldWhyEnded)
        return std::nullopt;
    // The screenshot is taken only when the question came and held still. Without it,
    // ClickDialogButton still waits and reports the failure.
    if (asked && WaitForWindow(kConnectTitle))
        Shot("connect-question");
    if (!ClickDialogButton(kConnectTitle, answer))
    {
        ADD_FAILURE() << "no connect question to answer";
        return std::nullopt;
    }
    // The answer's work: the presets come in (a progress window), then the values go one way.
    const bool synchronised = WaitWhileRunning(
        [&]
        {
            // Either command counts, so the same check serves both answers.
            return world->UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand) > 0 ||
                   world->UnitLog().CountReceived(E2EUnitLog::kSetParameterCommand) > 0;
        },
        kStartupMs);
    EXPECT_TRUE(synchronised) << "the unit got neither a request for its values nor the editor's";
    // These checks use EXPECT, so the main window is still waited for and returned after a failed
    // step.
    EXPECT_TRUE(WaitForNoWindow(kReceivingPresetsTitle, kStartupMs));
    auto main = WaitForWindow(kMainTitle);
    EXPECT_TRUE(main.has_value()) << "no main window";
    return main;
}
