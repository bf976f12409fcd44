// The preset file chooser starts in the user's home the first time and, from then on, in the folder
// preset files were last opened from, also when the editor is started anew.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogs.h"

#include <fstream>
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
