// The preset file chooser starts in the user's home the first time and, from then on, in the folder
// preset files were last opened from, also when the editor is started anew. While a chooser is up it
// holds the editor as the editor's own dialogs do, whatever chooser programs the machine has; it opens
// centred over the main window and keeps what the user typed and picked while the user clicks between
// the two windows.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EWindowManagerCase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
constexpr int kQuitWithinMs = 10000;
/** Opening a file that is not a preset ends in this error, after the choice was made. */
constexpr const char* kOpenFailedTitle = kErrorTitle;
/** The chooser's file name field lies this far above its window's bottom edge. */
constexpr int kFileFieldFromBottom = 63;
/** More pixels than a blinking caret: the chooser shows another folder. */
constexpr int kListChangePixels = 200;
/** A point of the main window's empty area, left of where a chooser opens over it. */
constexpr int kMainEmptyX = 40;
constexpr int kMainEmptyY = 500;
/** A point of a chooser's own title bar, below its top edge, left of the middle. */
constexpr int kChooserTitleX = 100;
constexpr int kChooserTitleY = 12;

/** Where the chooser (at its first size) shows its list of files, from its window's top left
    corner; the list's rows are kRowHeight high from its top. */
constexpr int kListLeft = 23;
constexpr int kListTop = 83;
constexpr int kListWidth = 554;
constexpr int kListHeight = 330;
constexpr int kRowHeight = 22;
/** The list inside its outline, in the list's picture. */
const juce::Rectangle<int> kListInside(1, 1, kListWidth - 2, kListHeight - 2);
/** A strip across a row's file name, as high as its letters. */
constexpr int kRowStripFromLeft = 40;
constexpr int kRowStripWidth = 300;
constexpr int kRowStripHeight = 12;
/** The program's errors, the blank name's among them, have the title of the failed open's. */
constexpr const char* kBlankNameTitle = kOpenFailedTitle;
/** A new folder's name with the letters that answer the question's buttons ("c", "y"), sorted
    second in the home. */
constexpr const char* kNewFolderName = "my cycle";
/** The presets saved by name once a New Folder question was answered, each with letters that would
    answer the question's buttons. */
constexpr const char* kSavedAfterMadeName = "cycle one.qm7";
constexpr const char* kSavedAfterEscapeName = "cycle two.qm7";
/** A name typed before a question of the chooser: the name typed after the question replaces it. */
constexpr const char* kDraftName = "draft";
/** A preset in the home whose name, typed, asks whether to replace it, and the presets saved by the
    names typed once that question was declined by Escape and by its Cancel button. */
constexpr const char* kExistingName = "exists.qm7";
constexpr const char* kExistingText = "<kept/>";
constexpr const char* kSavedAfterEscapedReplaceName = "kept by escape.qm7";
constexpr const char* kSavedAfterCancelledReplaceName = "kept by cancel.qm7";
/** The selected row's colour in the skin (popupBackgroundHighlight). */
const juce::Colour kSelectedRow(58, 108, 160);
constexpr int kSelectedRowTolerance = 12;
/** A chooser opens centred over the window it was opened from; its centre may lie this far from
    that window's centre by the rounding of odd sizes. */
constexpr int kCentredWithinPixels = 1;
/** Clicks from the chooser to the main window and back while the user picks a file. */
constexpr int kClicksBetweenWindows = 6;
/** A folder of this many presets takes JUCE's list seconds to read on a busy machine. */
constexpr int kManyPresets = 2000;
/** The row the pointer rests on while they are read, counted from 0 at the list's top. */
constexpr int kPointedRow = 5;
/** Reading a folder of kManyPresets: seconds on a busy machine, bounded generously. */
constexpr int kReadManyMs = 120000;
/** Choosers opened on that folder until keys are typed while it is read. */
constexpr int kMostReadAttempts = 5;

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

/** Whether every pixel of the image has the colour of its first one: no text on it. */
bool IsPlain(const juce::Image& image)
{
    return image.isValid() && E2EScreenshot::CountPixelsNear(image, image.getPixelAt(0, 0), 2) ==
                                  image.getWidth() * image.getHeight();
}

/** A strip across the file name of a row of the chooser's list. */
juce::Image GrabRow(E2EWorld& world, const E2EWindows::Window& chooser, int row)
{
    return world.Screen().Grab(chooser.x + kListLeft + kRowStripFromLeft,
                               chooser.y + kListTop + row * kRowHeight + (kRowHeight - kRowStripHeight) / 2,
                               kRowStripWidth, kRowStripHeight);
}

/** Whether a row's strip shows the row selected. */
bool ShowsSelected(const juce::Image& row)
{
    return E2EScreenshot::CountPixelsNear(row, kSelectedRow, kSelectedRowTolerance) >
           row.getWidth() * row.getHeight() / 2;
}

/** "/preset-0005.qm7" for 5. */
std::string PresetName(int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "/preset-%04d.qm7", index);
    return name;
}

bool IsFolder(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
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
        // Where the chooser is at each step: on a busy machine openbox at times moved it to the
        // screen's corner after it had shown it in its place.
        const auto now = [&] { return World().Windows().Refresh(chooser->id).value_or(*chooser); };
        const E2EWindows::Window atClick = now();
        World().Input().Click(atClick.CentreX(), atClick.y + atClick.height - kFileFieldFromBottom);
        World().Input().Type(name);
        if (throughFolder)
        {
            const auto grab = [&]
            {
                const E2EWindows::Window at = now();
                return World().Screen().Grab(at.x, at.y, at.width, at.height);
            };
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

    // Opens the chooser from the main window by key and waits until it has the keyboard; it lies
    // centred over the main window. Then the user tries the editor behind it: a click on the main
    // window, F8 (a window's key), Ctrl+O (another chooser), Ctrl+Q (quit). The chooser stays on top
    // and keeps the keyboard.
    const auto openHeldChooser = [&](const char* key, const char* title, const char* shot)
    {
        std::optional<E2EWindows::Window> chooser;
        if (!KeyTo(*main, key) || !(chooser = WaitForWindow(title, kActMs)))
            return chooser;
        const auto hasKeyboard = [&] { return World().Windows().Active() == chooser->id; };
        EXPECT_TRUE(E2EPoll::Until(hasKeyboard, kActMs)) << title << " did not take the keyboard";
        const E2EWindows::Window placed = World().Windows().Refresh(chooser->id).value_or(*chooser);
        EXPECT_TRUE(std::abs(placed.CentreX() - main->CentreX()) <= kCentredWithinPixels &&
                    std::abs(placed.CentreY() - main->CentreY()) <= kCentredWithinPixels)
            << title << " opened at " << placed.x << "," << placed.y << " (" << placed.width << "x"
            << placed.height << "), not centred over the main window at " << main->x << "," << main->y << " ("
            << main->width << "x" << main->height << ")";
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
    // Where the chooser is at each step: a window manager on a busy machine may still move it.
    const auto now = [&] { return World().Windows().Refresh(open->id).value_or(*open); };
    // The user clicks the main window and the chooser by turns, and types on at once each time,
    // while the window manager hands the keyboard from one to the other.
    bool toMain = true;
    const auto clickAcross = [&]
    {
        const E2EWindows::Window chooser = now();
        if (toMain)
            World().Input().Click(main->x + kMainEmptyX, main->y + kMainEmptyY);
        else
            World().Input().Click(chooser.x + kChooserTitleX, chooser.y + kChooserTitleY);
        toMain = !toMain;
    };
    // The name typed in pieces, a click between each two.
    const char* const pieces[] = {"sets/", "sh", "ow.", "qm7"};
    for (const char* piece : pieces)
    {
        if (piece != pieces[0])
            clickAcross();
        World().Input().Type(piece);
    }
    const auto grab = [&]
    {
        const E2EWindows::Window at = now();
        return World().Screen().Grab(at.x, at.y, at.width, at.height);
    };
    const juce::Image home = grab();
    World().Input().Key("Return");
    ASSERT_TRUE(E2EPoll::Until(
        [&] { return E2EScreenshot::CountDifferentPixels(grab(), home) > kListChangePixels; }, kActMs))
        << "the chooser did not take the typed folder";
    // The preset picked in the list (its one row) stays picked through clicks on the main window
    // and back.
    ASSERT_TRUE(E2EPoll::Until([&] { return !IsPlain(GrabRow(World(), now(), 0)); }, kActMs))
        << "the folder's preset never showed";
    {
        const E2EWindows::Window at = now();
        World().Input().Click(at.x + kListLeft + kListWidth / 2, at.y + kListTop + kRowHeight / 2);
    }
    ASSERT_TRUE(E2EPoll::Until([&] { return ShowsSelected(GrabRow(World(), now(), 0)); }, kActMs))
        << "the click did not pick the preset";
    toMain = true;
    for (int click = 0; click < kClicksBetweenWindows; ++click)
        clickAcross();
    ASSERT_TRUE(WaitForKeyboard());
    Shot("open-picked-after-clicks");
    EXPECT_TRUE(ShowsSelected(GrabRow(World(), now(), 0))) << "the preset picked is no longer picked";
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

TEST_P(ChooserHoldsTheEditorE2ETest, SaveAsMakesAFolderByKeysShowsAFolderOnlyWholeAndSaysWhyASaveFailed)
{
    World().SetTimeScale(kTimeScale);
    const std::string home = World().Folder() + "/home";
    // Two folders that cannot be written once the chooser has entered them: root may write to any
    // folder there is, but not to one that has gone, nor to one a file took the place of.
    const std::string gone = home + "/gone";
    const std::string taken = home + "/taken";
    ::mkdir(gone.c_str(), 0755);
    ::mkdir(taken.c_str(), 0755);
    const std::string presets = home + "/presets";
    ::mkdir(presets.c_str(), 0755);
    for (int index = 0; index < kManyPresets; ++index)
        std::ofstream(presets + PresetName(index)) << "<not a preset/>";

    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    const auto openSaveAs = [&]
    {
        std::optional<E2EWindows::Window> chooser;
        if (KeyTo(*main, "ctrl+shift+s") && (chooser = WaitForWindow(kSaveAsTitle, kActMs)))
        {
            EXPECT_TRUE(E2EPoll::Until([&] { return World().Windows().Active() == chooser->id; }, kActMs))
                << "the chooser did not take the keyboard";
        }
        return chooser;
    };
    const auto grabList = [&](const E2EWindows::Window& chooser)
    { return World().Screen().Grab(chooser.x + kListLeft, chooser.y + kListTop, kListWidth, kListHeight); };
    const auto grabRow = [&](const E2EWindows::Window& chooser, int row)
    { return GrabRow(World(), chooser, row); };

    // Once the window manager has handed the chooser the keyboard back after a question, the name
    // typed goes into the name field, and Return saves it in the folder shown: the keyboard is not
    // on the New Folder button that asked the question, where the name would go nowhere and Return
    // would ask for a new folder again.
    const auto hasKeyboard = [&](const E2EWindows::Window& window)
    {
        const auto client = World().Windows().ClientOf(World().Windows().FocusedWindow());
        return client && client->id == window.id;
    };
    const auto saveTypedName =
        [&](const E2EWindows::Window& chooser, const std::string& name, const char* shot)
    {
        if (!E2EPoll::Until([&] { return hasKeyboard(chooser); }, kActMs))
        {
            ADD_FAILURE() << "the chooser did not get the keyboard back after the question; "
                          << KeyboardReport();
            return false;
        }
        World().Input().Type(name);
        World().Input().Key("Return");
        const bool saved = WaitWhileRunning(
            [&] { return ReadFile(home + "/" + name).find("<InputA") != std::string::npos; }, kActMs);
        Shot(shot);
        if (!saved)
        {
            ADD_FAILURE() << "\"" << name << "\" typed after the question was not saved"
                          << (World().Windows().Find(kNewFolderTitle)
                                  ? ": Return asked for a new folder again"
                                  : "")
                          << "; " << KeyboardReport();
            return false;
        }
        // Home lists what it listed before: the cases below look at its rows.
        std::remove((home + "/" + name).c_str());
        return WaitForNoWindow(kSaveAsTitle);
    };

    // New Folder, after a name was typed: its question has the keyboard, so the name is typed without
    // a click. Return on a blank name is told, and after the error the field has the keyboard again:
    // the letters of the name go into it, the "c" and "y" that would answer the question's buttons
    // too. Return makes the folder, which the chooser shows selected (home holds gone, my cycle,
    // presets, taken). The name typed then replaces the one typed before.
    const auto chooser = openSaveAs();
    ASSERT_TRUE(chooser);
    World().Input().Type(kDraftName);
    ASSERT_TRUE(E2EDialogs::ClickButton(World(), *chooser, E2EDialogs::kChooserNewFolder));
    ASSERT_TRUE(WaitForWindow(kNewFolderTitle, kActMs)) << "New Folder asked nothing";
    Shot("new-folder-asked");
    World().Input().Key("Return");
    ASSERT_TRUE(WaitForWindow(kBlankNameTitle, kActMs)) << "a blank name was not told";
    Shot("new-folder-blank-told");
    ASSERT_TRUE(AnswerDialog(kBlankNameTitle, "Return", kActMs));
    const auto question = WaitForWindow(kNewFolderTitle, kActMs);
    ASSERT_TRUE(question) << "the question went with the error";
    EXPECT_TRUE(E2EPoll::Until([&] { return World().Windows().Active() == question->id; }, kActMs))
        << "the question did not get the keyboard back after the error";
    World().Input().Type(kNewFolderName);
    Shot("new-folder-typed-after-blank");
    World().Input().Key("Return");
    ASSERT_TRUE(WaitForNoWindow(kNewFolderTitle)) << "Return did not answer the question";
    EXPECT_TRUE(WaitWhileRunning([&] { return IsFolder(home + "/" + kNewFolderName); }, kActMs))
        << "no folder \"" << kNewFolderName << "\" made: the letters typed after the error went elsewhere";
    EXPECT_TRUE(E2EPoll::Until([&] { return ShowsSelected(grabRow(*chooser, 1)); }, kActMs))
        << "the new folder does not show selected";
    Shot("new-folder-made");
    ASSERT_TRUE(saveTypedName(*chooser, kSavedAfterMadeName, "saved-after-new-folder"));

    // The same once Escape has ended the question.
    const auto escaped = openSaveAs();
    ASSERT_TRUE(escaped);
    World().Input().Type(kDraftName);
    ASSERT_TRUE(E2EDialogs::ClickButton(World(), *escaped, E2EDialogs::kChooserNewFolder));
    const auto asked = WaitForWindow(kNewFolderTitle, kActMs);
    ASSERT_TRUE(asked) << "New Folder asked nothing";
    ASSERT_TRUE(E2EPoll::Until([&] { return hasKeyboard(*asked); }, kActMs))
        << "the question did not get the keyboard; " << KeyboardReport();
    World().Input().Key("Escape");
    ASSERT_TRUE(WaitForNoWindow(kNewFolderTitle)) << "Escape did not end the question";
    ASSERT_TRUE(saveTypedName(*escaped, kSavedAfterEscapeName, "saved-after-new-folder-escaped"));

    // An existing preset's name typed and Return: the replace question, declined by Escape and by its
    // Cancel button. The preset stays as it was, and the name typed next replaces the one typed.
    const std::string existing = home + "/" + kExistingName;
    std::ofstream(existing) << kExistingText;
    for (const bool byEscape : {true, false})
    {
        const auto declined = openSaveAs();
        ASSERT_TRUE(declined);
        World().Input().Type(kExistingName);
        World().Input().Key("Return");
        const auto replace = WaitForWindow(kReplaceTitle, kActMs);
        ASSERT_TRUE(replace) << "typing an existing preset's name asked nothing";
        ASSERT_TRUE(E2EPoll::Until([&] { return hasKeyboard(*replace); }, kActMs))
            << "the replace question did not get the keyboard; " << KeyboardReport();
        Shot(byEscape ? "replace-asked-escape" : "replace-asked-cancel");
        if (byEscape)
            World().Input().Key("Escape");
        else
            ASSERT_TRUE(E2EDialogs::ClickButton(World(), *replace, E2EDialogs::kReplaceCancel));
        ASSERT_TRUE(WaitForNoWindow(kReplaceTitle)) << "the replace question stayed";
        ASSERT_TRUE(saveTypedName(
            *declined, byEscape ? kSavedAfterEscapedReplaceName : kSavedAfterCancelledReplaceName,
            byEscape ? "saved-after-replace-escaped" : "saved-after-replace-cancelled"));
        EXPECT_EQ(ReadFile(existing), kExistingText) << "the declined replace replaced the preset";
    }
    std::remove(existing.c_str());

    // Open, in the folder of 2,000 presets: Tab, Down and Return while the list says it reads pick
    // and open no row the user cannot see, and nothing reaches the unit. A folder read before the
    // keys came (a quiet machine) is entered again from a new chooser.
    const auto grabMiddleOf = [&](const E2EWindows::Window& at)
    {
        return World().Screen().Grab(at.x + kListLeft + 1, at.y + kListTop + kListHeight / 2 - kRowHeight,
                                     kListWidth - 2, 2 * kRowHeight);
    };
    bool keysWhileReading = false;
    for (int attempt = 0; attempt < kMostReadAttempts && !keysWhileReading; ++attempt)
    {
        std::optional<E2EWindows::Window> open;
        ASSERT_TRUE(KeyTo(*main, "ctrl+o") && (open = WaitForWindow(kOpenTitle, kActMs)));
        ASSERT_TRUE(E2EPoll::Until([&] { return World().Windows().Active() == open->id; }, kActMs))
            << "the chooser did not take the keyboard";
        const size_t framesBefore = World().UnitLog().Received().size();
        World().Input().Type(presets);
        World().Input().Key("Return");
        const auto saysReading = [&]
        { return IsPlain(grabRow(*open, kPointedRow)) && !IsPlain(grabMiddleOf(*open)); };
        const auto rowsShown = [&] { return !IsPlain(grabRow(*open, kPointedRow)); };
        ASSERT_TRUE(WaitWhileRunning([&] { return saysReading() || rowsShown(); }, kReadManyMs))
            << "the chooser showed the folder neither reading nor read";
        for (const char* key : {"Tab", "Down", "Return"})
            World().Input().Key(key);
        keysWhileReading = saysReading();
        if (keysWhileReading)
            Shot("open-keys-while-reading");
        ASSERT_TRUE(WaitWhileRunning(
            [&] { return rowsShown() || World().Windows().Find(kOpenFailedTitle).has_value(); }, kReadManyMs))
            << "the rows never showed";
        if (keysWhileReading)
        {
            Shot("open-read-after-keys");
            const std::vector<std::string> titles = World().Windows().Titles();
            EXPECT_EQ(std::count(titles.begin(), titles.end(), kOpenFailedTitle), 0)
                << "a key typed while the list was read opened a preset";
            EXPECT_EQ(std::count(titles.begin(), titles.end(), kOpenTitle), 1) << "the chooser went";
            EXPECT_TRUE(World().UnitLog().WireIdsReceivedAfter(framesBefore).empty())
                << "values reached the unit";
        }
        if (World().Windows().Find(kOpenFailedTitle).has_value())
        {
            ASSERT_TRUE(AnswerDialog(kOpenFailedTitle, "Return", kActMs));
        }
        if (World().Windows().Find(kOpenTitle))
            World().Input().Key("Escape");
        ASSERT_TRUE(WaitForNoWindow(kOpenTitle));
    }
    EXPECT_TRUE(keysWhileReading) << "the keys never came while the list was read, in " << kMostReadAttempts
                                  << " tries";

    // A folder of 2,000 presets, read while the pointer rests on a row: the list says it is reading
    // and shows no row until it has them all, so the row under the pointer never changes under it,
    // and a click there picks the file it shows.
    const std::string titleBeforeSave = World().Windows().Refresh(main->id).value_or(*main).title;
    const auto reading = openSaveAs();
    ASSERT_TRUE(reading);
    const int pointedX = reading->x + kListLeft + kListWidth / 2;
    const int pointedY = reading->y + kListTop + kPointedRow * kRowHeight + kRowHeight / 2;
    World().Input().MoveTo(pointedX, pointedY);
    World().Input().Type(presets);
    World().Input().Key("Return");
    // The middle of the list, where it says that it reads.
    const auto grabMiddle = [&]
    {
        return World().Screen().Grab(reading->x + kListLeft + 1,
                                     reading->y + kListTop + kListHeight / 2 - kRowHeight, kListWidth - 2,
                                     2 * kRowHeight);
    };
    std::vector<juce::Image> pointedRows; // each picture the row under the pointer showed, in turn
    bool toldReading = false;
    auto since = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitWhileRunning(
        [&]
        {
            const juce::Image row = grabRow(*reading, kPointedRow);
            if (!toldReading && IsPlain(row) && !IsPlain(grabMiddle()))
            {
                toldReading = true;
                Shot("presets-reading");
            }
            if (pointedRows.empty() || !E2EScreenshot::Alike(row, pointedRows.back()))
            {
                pointedRows.push_back(row);
                since = std::chrono::steady_clock::now();
                return false;
            }
            return !IsPlain(row) && std::chrono::steady_clock::now() - since > std::chrono::seconds(2);
        },
        kReadManyMs))
        << "the row under the pointer never showed a file for long";
    for (size_t index = 0; index + 1 < pointedRows.size(); ++index)
        EXPECT_TRUE(IsPlain(pointedRows[index]))
            << "the row under the pointer showed something else before its file (picture " << index + 1
            << " of " << pointedRows.size() << ")";
    EXPECT_TRUE(toldReading) << "the list never said it was reading the folder";
    Shot("presets-read");
    World().Input().Click(pointedX, pointedY);
    // The window manager holds a click back until it has looked at it, a key not: Return waits until
    // the click has picked the row.
    ASSERT_TRUE(E2EPoll::Until([&] { return ShowsSelected(grabRow(*reading, kPointedRow)); }, kActMs))
        << "the click picked no row";
    World().Input().Key("Return");
    ASSERT_TRUE(AnswerDialog(kReplaceTitle, "Return", kActMs)) << "the click picked no file";
    EXPECT_TRUE(WaitWhileRunning(
        [&] { return ReadFile(presets + PresetName(kPointedRow)).find("<InputA") != std::string::npos; },
        kActMs))
        << "the preset saved is not the one under the pointer";
    ASSERT_TRUE(WaitForNoWindow(kSaveAsTitle));
    std::optional<E2EWindows::Window> saved;
    ASSERT_TRUE(WaitWhileRunning(
        [&] { return (saved = World().Windows().Refresh(main->id)) && saved->title != titleBeforeSave; },
        kActMs))
        << "the editor does not show the saved preset's name";

    // Saves into a folder that has gone and into one that a file took the place of, after the
    // chooser entered it: each error names its file and the system's reason, so the two differ, and
    // the editor keeps its document as it was.
    struct Broken
    {
        const std::string& folder;
        std::function<void()> breakIt;
        const char* shot;
    };
    const Broken broken[] = {
        {gone, [&] { ::rmdir(gone.c_str()); }, "save-into-a-folder-gone"},
        {taken,
         [&]
         {
             ::rmdir(taken.c_str());
             std::ofstream(taken) << "a file where the folder was";
         },
         "save-into-a-file-in-a-folders-place"},
    };
    std::vector<juce::Image> errors;
    for (const Broken& b : broken)
    {
        const auto again = openSaveAs();
        ASSERT_TRUE(again);
        World().Input().Type(b.folder + "/show.qm7");
        World().Input().Key("Return");
        ASSERT_TRUE(
            E2EPoll::Until([&] { return IsPlain(grabList(*again).getClippedImage(kListInside)); }, kActMs))
            << "the chooser did not show the empty folder " << b.folder;
        b.breakIt();
        World().Input().Key("Return");
        const auto error = WaitForWindow(kOpenFailedTitle, kActMs);
        ASSERT_TRUE(error) << "no error for " << b.folder;
        errors.push_back(World().Screen().Grab(error->x, error->y, error->width, error->height));
        Shot(b.shot);
        ASSERT_TRUE(AnswerDialog(kOpenFailedTitle, "Return", kActMs));
        const auto now = World().Windows().Refresh(main->id);
        EXPECT_TRUE(now && now->title == saved->title) << "the failed save changed the document";
    }
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_TRUE(errors[0].getBounds() != errors[1].getBounds() ||
                E2EScreenshot::CountDifferentPixels(errors[0], errors[1]) > kListChangePixels)
        << "both errors show the same text: neither names its file and reason";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ChooserHoldsTheEditorE2ETest, E2EWindowManagerCase::Managers(),
                         E2EWindowManagerCase::Name);
