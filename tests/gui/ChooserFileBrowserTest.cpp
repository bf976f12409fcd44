// The chooser's browser reads its folder again when the user comes back from another program,
// and only then: one look without the keyboard is a focus move, not the user away. It reads no
// folder before it is whole, and starts as JUCE's own browser does.

#include "gui/ChooserFileBrowser.h"

#include "support/TestSupport.h"
#include "support/gui/GuiTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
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
                                   juce::File(folder.Path()), nullptr);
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
                               juce::File(folder.Path()), nullptr);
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

/** The look of windows without one of their own, which notes whether a browser it lays out is
    reading a folder while `building` is set: JUCE's browser lays itself out from its constructor,
    after it has set its folder. */
class LookThatSeesReads final : public juce::LookAndFeel_V4
{
public:
    LookThatSeesReads() { juce::LookAndFeel::setDefaultLookAndFeel(this); }
    ~LookThatSeesReads() override { juce::LookAndFeel::setDefaultLookAndFeel(nullptr); }

    void layoutFileBrowserComponent(juce::FileBrowserComponent& browser,
                                    juce::DirectoryContentsDisplayComponent* list,
                                    juce::FilePreviewComponent* preview, juce::ComboBox* path,
                                    juce::TextEditor* name, juce::Button* up) override
    {
        if (building && list != nullptr)
        {
            laidOutWhileBuilt = true;
            readWhileBuilt = readWhileBuilt || list->directoryContentsList.isStillLoading();
        }
        juce::LookAndFeel_V4::layoutFileBrowserComponent(browser, list, preview, path, name, up);
    }

    bool building = false;
    bool laidOutWhileBuilt = false;
    bool readWhileBuilt = false;
};

/** What a browser shows of its start: the folder, the name offered, the file chosen, the list of
    paths and, once read (read), its rows and those selected (a file offered is selected for a
    moment where the folder was read before the browser asked for it, which the reading thread's
    pace decides). */
std::vector<std::string> StartShown(juce::FileBrowserComponent& browser, bool read)
{
    std::vector<std::string> shown{"root " + browser.getRoot().getFullPathName().toStdString()};
    for (juce::Component* child : browser.getChildren())
    {
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            shown.push_back("name " + field->getText().toStdString());
        if (auto* paths = dynamic_cast<juce::ComboBox*>(child))
        {
            shown.push_back("path " + paths->getText().toStdString());
            for (int index = 0; index < paths->getNumItems(); ++index)
                shown.push_back("path item " + paths->getItemText(index).toStdString());
        }
    }
    shown.push_back("chosen " + std::to_string(browser.getNumSelectedFiles()) + " " +
                    browser.getSelectedFile(0).getFullPathName().toStdString() +
                    (browser.currentFileIsValid() ? " valid" : " not valid"));
    juce::DirectoryContentsList& contents = browser.getDisplayComponent()->directoryContentsList;
    if (!read)
        return shown;
    for (int index = 0; index < contents.getNumFiles(); ++index)
        shown.push_back("row " + contents.getFile(index).getFileName().toStdString());
    shown.push_back("rows selected " + std::to_string(browser.getDisplayComponent()->getNumSelectedFiles()));
    return shown;
}

TEST(ChooserFileBrowser, ReadsNoFolderBeforeItIsWholeAndStartsAsJucesBrowserDoes)
{
    TestSupport::TempFolder folder;
    const juce::File root(folder.Path());
    ASSERT_TRUE(root.getChildFile("show.qm7").replaceWithText("x"));
    ASSERT_TRUE(root.getChildFile("notes.txt").replaceWithText("x"));
    ASSERT_TRUE(root.getChildFile("sets").createDirectory().wasOk());
    const juce::WildcardFileFilter presets("*.qm7", "*", {});
    using Browser = juce::FileBrowserComponent;
    struct Case
    {
        const char* what;
        int flags;
        const char* start; // in the folder; empty: the folder
    };
    const Case cases[] = {
        {"open, a folder", Browser::openMode | Browser::canSelectFiles, ""},
        {"save, a file there", Browser::saveMode | Browser::canSelectFiles, "show.qm7"},
        {"save, a new name", Browser::saveMode | Browser::canSelectFiles, "new.qm7"},
        {"save, a folder", Browser::saveMode | Browser::canSelectFiles, ""},
        {"a folder to choose", Browser::openMode | Browser::canSelectDirectories, ""},
        {"a folder to choose, a folder in it", Browser::openMode | Browser::canSelectDirectories, "sets"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const juce::File start = *c.start != 0 ? root.getChildFile(c.start) : root;
        LookThatSeesReads look;
        look.building = true;
        std::optional<ChooserFileBrowser> browser;
        browser.emplace(c.flags, start, &presets);
        look.building = false;
        EXPECT_TRUE(look.laidOutWhileBuilt) << "JUCE's browser no longer lays itself out as it is built";
        EXPECT_FALSE(look.readWhileBuilt) << "the folder was read before the browser was whole";

        Browser juces(c.flags, start, &presets, nullptr);
        const auto read = [](Browser& b)
        {
            juce::DirectoryContentsList& contents = b.getDisplayComponent()->directoryContentsList;
            return GuiTestSupport::RunLoopUntil([&] { return !contents.isStillLoading(); }, kReadMs);
        };
        EXPECT_EQ(StartShown(*browser, false), StartShown(juces, false)) << "before the folder is read";
        ASSERT_TRUE(read(*browser) && read(juces));
        // The lists take the news of the reads on later turns of the loop.
        GuiTestSupport::RunLoopUntil([&] { return StartShown(*browser, true) == StartShown(juces, true); },
                                     kReadMs);
        EXPECT_EQ(StartShown(*browser, true), StartShown(juces, true)) << "once read";
        browser.reset();
    }
}
} // namespace
