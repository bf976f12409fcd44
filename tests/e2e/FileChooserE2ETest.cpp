// The preset file chooser starts in the user's home the first time and, from then on, in the folder
// preset files were last opened from, also when the editor is started anew. While a chooser is up it
// holds the editor as the editor's own dialogs do, whatever chooser programs the machine has.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EWindowManagerCase.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace
{
constexpr int kTimeScale = 4;
constexpr int kQuitWithinMs = 10000;
constexpr const char* kOpenTitle = "Open...";
/** Opening a file that is not a preset ends in this error, after the choice was made. */
constexpr const char* kOpenFailedTitle = "Error...";
/** The chooser's file name field lies this far above its window's bottom edge. */
constexpr int kFileFieldFromBottom = 63;
/** More pixels than a blinking caret: the chooser shows another folder. */
constexpr int kListChangePixels = 200;
constexpr const char* kSaveAsTitle = "Save As...";
/** The chooser's question before it replaces a file. */
constexpr const char* kReplaceTitle = "File already exists";
/** A point of the main window's empty area, left of where a chooser opens over it. */
constexpr int kMainEmptyX = 40;
constexpr int kMainEmptyY = 500;

/** The chooser cases that hold the editor run under each window manager. */
class ChooserHoldsTheEditorE2ETest : public E2EWindowManagerCase
{
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST_F(E2ECase, ThePresetChooserStartsAtHomeThenWherePresetsWereLastOpenedAlsoInTheNextRun)
{
    World().SetTimeScale(kTimeScale);
    const std::string sets = World().Folder() + "/home/sets";
    ::mkdir(sets.c_str(), 0755);
    std::ofstream(sets + "/show.qm7") << "<not a preset/>";

    // Opens the chooser with Ctrl+O, types name into its file field and Return (after a folder's
    // name, once more when the chooser shows that folder); true when the editor then tried to open
    // the file, which it found from the folder the chooser started in.
    const auto openByName =
        [&](const E2EWindows::Window& main, const std::string& name, bool throughFolder, const char* shot)
    {
        if (!KeyTo(main, "ctrl+o"))
            return false;
        const auto chooser = WaitForWindow(kOpenTitle, kActMs);
        if (!chooser)
            return false;
        Shot(shot);
        World().Input().Click(chooser->CentreX(), chooser->y + chooser->height - kFileFieldFromBottom);
        World().Input().Type(name);
        if (throughFolder)
        {
            const auto grab = [&]
            { return World().Screen().Grab(chooser->x, chooser->y, chooser->width, chooser->height); };
            const juce::Image before = grab();
            World().Input().Key("Return");
            if (!E2EPoll::Until(
                    [&] { return E2EScreenshot::CountDifferentPixels(grab(), before) > kListChangePixels; },
                    kActMs))
                return false;
        }
        World().Input().Key("Return");
        return AnswerDialog(kOpenFailedTitle, "Return", kActMs);
    };

    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    EXPECT_TRUE(openByName(*main, "sets/show.qm7", true, "home")) << "the first chooser starts in the home";
    ASSERT_TRUE(KeyTo(*main, "ctrl+q"));
    const auto question = WaitForWindow(kQuitTitle, kActMs);
    ASSERT_TRUE(question);
    E2EDialogs::ClickButton(World(), *question, E2EDialogs::kOkCancelOk);
    ASSERT_TRUE(World().Editor().WaitForExit(kQuitWithinMs));

    const int requests = World().UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand);
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    // As at the first start: the presets come in, then the values.
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, requests + 1));
    ASSERT_TRUE(WaitForNoWindow(kReceivingPresetsTitle, kStartupMs));
    const auto again = WaitForWindow(kMainTitle);
    ASSERT_TRUE(again);
    EXPECT_TRUE(openByName(*again, "show.qm7", false, "sets"))
        << "the next run starts where presets were opened";
}

TEST_P(ChooserHoldsTheEditorE2ETest, WhileAChooserIsUpTheEditorTakesNoInputAndSaveAsOffersTheDocumentsName)
{
    World().SetTimeScale(kTimeScale);
    const std::string sets = World().Folder() + "/home/sets";
    ::mkdir(sets.c_str(), 0755);
    const std::string preset = sets + "/show.qm7";
    // A preset with every group, none of them with a value: the editor's values stay as they are.
    std::ofstream(preset) << "<QM-Seven><InputA/><InputB/><Output1/><Output2/><Output3/><Output4/><Output5/>"
                             "<Output6/><preset/></QM-Seven>";

    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    const std::string mainTitle = main->title;

    // Opens the chooser from the main window by key and waits until it has the keyboard; then the
    // user tries the editor behind it: a click on the main window, F8 (a window's key), Ctrl+O
    // (another chooser), Ctrl+Q (quit). The chooser stays on top and keeps the keyboard.
    const auto openHeldChooser = [&](const char* key, const char* title, const char* shot)
    {
        std::optional<E2EWindows::Window> chooser;
        if (!KeyTo(*main, key) || !(chooser = WaitForWindow(title, kActMs)))
            return chooser;
        const auto hasKeyboard = [&] { return World().Windows().Active() == chooser->id; };
        EXPECT_TRUE(E2EPoll::Until(hasKeyboard, kActMs)) << title << " did not take the keyboard";
        const int clickX = main->x + kMainEmptyX;
        const int clickY = main->y + kMainEmptyY;
        EXPECT_FALSE(clickX >= chooser->x && clickX < chooser->x + chooser->width && clickY >= chooser->y &&
                     clickY < chooser->y + chooser->height)
            << "the click meant for the main window falls on " << title;
        World().Input().Click(clickX, clickY);
        for (const char* tried : {"F8", "ctrl+o", "ctrl+q"})
            World().Input().Key(tried);
        EXPECT_TRUE(E2EPoll::Until(hasKeyboard, kActMs)) << title << " lost the keyboard to the editor";
        const auto topmost = World().Windows().Topmost();
        EXPECT_TRUE(topmost && topmost->id == chooser->id) << title << " went behind the editor";
        Shot(shot);
        return chooser;
    };
    // What the editor shows once a chooser has done its work: the main window alone, so that
    // nothing tried behind the chooser reached it (an editor window, a second chooser, the quit
    // question would all be there by then).
    const auto onlyTheMainWindow = [&]
    {
        const std::vector<std::string> titles = World().Windows().Titles();
        EXPECT_EQ(titles.size(), 1u) << "windows: " << ::testing::PrintToString(titles);
    };

    // Open: the chooser starts at home; the name typed (through the folder) opens the preset.
    const auto open = openHeldChooser("ctrl+o", kOpenTitle, "open-held");
    ASSERT_TRUE(open);
    World().Input().Type("sets/show.qm7");
    const auto grab = [&] { return World().Screen().Grab(open->x, open->y, open->width, open->height); };
    const juce::Image home = grab();
    World().Input().Key("Return");
    ASSERT_TRUE(E2EPoll::Until(
        [&] { return E2EScreenshot::CountDifferentPixels(grab(), home) > kListChangePixels; }, kActMs))
        << "the chooser did not take the typed folder";
    World().Input().Key("Return");
    ASSERT_TRUE(WaitWhileRunning(
        [&]
        {
            const auto now = World().Windows().Refresh(main->id);
            return now && now->title != mainTitle;
        },
        kActMs))
        << "the chosen preset was not opened";
    ASSERT_TRUE(WaitForNoWindow(kOpenTitle));
    onlyTheMainWindow();

    // Save As offers the document's own name where presets were opened: taken as offered, it
    // replaces the preset (after the chooser's question) with the editor's values.
    ASSERT_TRUE(openHeldChooser("ctrl+shift+s", kSaveAsTitle, "save-as-held"));
    World().Input().Key("Return");
    ASSERT_TRUE(AnswerDialog(kReplaceTitle, "Return", kActMs)) << "Save As did not offer show.qm7 in sets";
    ASSERT_TRUE(
        WaitWhileRunning([&] { return ReadFile(preset).find("<InputA") != std::string::npos; }, kActMs))
        << "the preset was not saved";
    ASSERT_TRUE(WaitForNoWindow(kSaveAsTitle));
    onlyTheMainWindow();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ChooserHoldsTheEditorE2ETest, E2EWindowManagerCase::Managers(),
                         E2EWindowManagerCase::Name);
