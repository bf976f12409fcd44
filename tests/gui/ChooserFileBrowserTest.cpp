// The chooser's browser reads its folder again when the user comes back from another program,
// and only then: one look without the keyboard is a focus move, not the user away.

#include "gui/ChooserFileBrowser.h"

#include "support/TestSupport.h"
#include "support/gui/GuiTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
constexpr int kReadMs = 20000;

struct LooksCase
{
    const char* what;
    std::vector<bool> looks; // whether the program had the keyboard, look by look
    int reads;               // the reads started again
};

TEST(ChooserFileBrowser, ReadsTheFolderAgainOnlyWhenTheProgramHadNoKeyboardForTwoLooksInARow)
{
    TestSupport::TempFolder folder;
    const LooksCase cases[] = {
        {"always with the keyboard", {true, true, true}, 0},
        {"one look without, between windows", {true, false, true, false, true}, 0},
        {"two looks without, then back", {false, false, true}, 1},
        {"long away, back, and staying", {false, false, false, false, true, true}, 1},
        {"away twice over", {false, false, true, false, false, true}, 2},
        {"still away", {false, false, false}, 0},
    };
    for (const LooksCase& c : cases)
    {
        ChooserFileBrowser browser(juce::FileBrowserComponent::openMode |
                                       juce::FileBrowserComponent::canSelectFiles,
                                   juce::File(folder.Path()), nullptr, nullptr);
        int reads = 0;
        for (bool look : c.looks)
            reads += browser.NoteKeyboard(look) ? 1 : 0;
        EXPECT_EQ(reads, c.reads) << c.what;
    }
}

TEST(ChooserFileBrowser, ShowsAFileMadeWhileTheUserWasAwayOnceBack)
{
    TestSupport::TempFolder folder;
    ChooserFileBrowser browser(juce::FileBrowserComponent::openMode |
                                   juce::FileBrowserComponent::canSelectFiles,
                               juce::File(folder.Path()), nullptr, nullptr);
    juce::DirectoryContentsList& contents = browser.getDisplayComponent()->directoryContentsList;
    const auto read = [&]
    { return GuiTestSupport::RunLoopUntil([&] { return !contents.isStillLoading(); }, kReadMs); };
    ASSERT_TRUE(read());
    ASSERT_EQ(contents.getNumFiles(), 0);

    browser.NoteKeyboard(false);
    browser.NoteKeyboard(false);
    std::ofstream(folder.Child("made-meanwhile.txt")) << "x";
    ASSERT_TRUE(browser.NoteKeyboard(true));
    ASSERT_TRUE(read());
    ASSERT_EQ(contents.getNumFiles(), 1);
    EXPECT_EQ(contents.getFile(0).getFileName(), "made-meanwhile.txt");
}
} // namespace
