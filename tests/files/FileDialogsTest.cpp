/*
 * Tests the dialogs built on the file browser: the name validators and their error texts, the open
 * and save dialogs, the browser's delete, new folder and in-place rename, the juce chooser's New
 * Folder question, and the document chooser. Dialogs are answered without a user by
 * DialogTest::DialogAnswerer, which records each dialog shown and uses its answers list in order.
 * Where a test must act inside a dialog, it does so through XDialog::SetAnswerHook, which TearDown
 * clears. Modal loops are worked by ModalDialogDriver, whose callback gets the modal component on
 * each turn and returns false to be called again. RealInput sends real mouse and key events
 * through a window's peer.
 */
#include "FileTestPaths.h"
#include "FileViewSkin.h"
#include "core/XMessage.h"
#include "files/FileDialogChooser.h"
#include "files/FileTexts.h"
#include "files/FileViewTypes.h"
#include "files/NewFolderQuestion.h"
#include "files/XFileBrowser.h"
#include "files/XFileBrowserListView.h"
#include "files/XFileDialog.h"
#include "files/XFileErrorDialog.h"
#include "files/XFileNameValidator.h"
#include "files/XFileRow.h"
#include "files/XFolderNameValidator.h"
#include "files/XListContainer.h"
#include "files/XOpenFileDialog.h"
#include "files/XOverwriteFileDialog.h"
#include "files/XSaveFileDialog.h"
#include "gui/ModalFileChooser.h"
#include "gui/TextFieldAccess.h"
#include "gui/ViewFactory.h"
#include "gui/XButton.h"
#include "gui/XGetTextDialog.h"
#include "gui/XStyle.h"
#include "platform/PlatformWindowOwner.h"
#include "support/TestSupport.h"
#include "support/gui/DialogTestSupport.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/WidgetViewTypes.h"
#include "widgets/XTextEditView.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace FileDialogsTests
{
using FileTestPaths::Backslashed;
using GuiTestSupport::FindButton;
using GuiTestSupport::ModalDialogDriver;
using M = juce::ModifierKeys;

// Upper bound in milliseconds for waits on a window being shown or a rename reaching the disk.
constexpr int kWaitMs = 5000;

/** Presses a running prompt's OK from the modal loop, unless the prompt has gone by then. */
void PressOK(XDialog& dialog)
{
    // The OK message is posted, not sent, so it arrives from inside the prompt's modal loop after
    // the answer hook that called this has returned. The SafePointer becomes nullptr if the prompt
    // is deleted first, and the message is then dropped.
    juce::MessageManager::callAsync(
        [prompt = juce::Component::SafePointer<XDialog>(&dialog)]
        {
            XMessage ok(XDialog::kOKMessage);
            if (prompt != nullptr)
                prompt->MessageReceived(ok);
        });
}

/** Dialogs, validators and browser operations over a temporary folder tree, with the skin. */
class FileDialogsTest : public ::testing::Test
{
protected:
    // As in the browser tests, the application exists before any view, and the test is skipped
    // when the skin is missing.
    void SetUp() override
    {
        ViewTest::Application();
        if (!UseFileViewSkin(style))
            GTEST_SKIP() << "build the target krx_skin";
        folder = Backslashed(temp.Path());
        folder.AddTrailingBackslash();
        window.SetFrameXYWH(0, 0, 620, 460);
        window.setTopLeftPosition(100, 100);
    }

    // The answer hook is cleared first, so no later dialog reaches this test's lambdas and their
    // captures, which no longer exist.
    void TearDown() override
    {
        XDialog::SetAnswerHook({});
        window.removeFromDesktop();
        XStyle::SetCurrentStyle(nullptr);
    }

    void MakeFile(const std::string& name) { juce::File(temp.Child(name)).replaceWithText("x"); }
    void MakeFolder(const std::string& name) { juce::File(temp.Child(name)).createDirectory(); }
    // Checks the real file system, not the browser's rows.
    bool Exists(const std::string& name) const { return juce::File(temp.Child(name)).exists(); }
    // Appends name to folder as it stands; nested parts use backslashes, so "sub\\" gives the
    // temporary folder's path followed by sub and a trailing backslash.
    XString InFolder(const char* name) const
    {
        XString path = folder;
        path += name;
        return path;
    }

    // The browser is opened on the temporary folder at once, so it has rows as soon as the window
    // is shown.
    XFileBrowser& AddBrowser()
    {
        browser = new XFileBrowser("OpsBrowser");
        browser->SetFrame(XRect(0, 0, 620, 460));
        window.AddChild(browser);
        browser->SetFolder(folder, true);
        return *browser;
    }

    bool Show() { return ShowFileViewWindow(window, kWaitMs); }

    XFileRow* RowNamed(const char* name) const
    {
        for (XFileRow* row : browser->GetFileRows())
            if (row->GetName() == name)
                return row;
        return nullptr;
    }

    // The first name replaces any selection (true) and each later name adds to it, so the call
    // leaves exactly the named rows selected.
    void Select(std::initializer_list<const char*> names)
    {
        bool first = true;
        for (const char* name : names)
        {
            const int32_t index = browser->GetList()->IndexOfRow(RowNamed(name));
            browser->GetList()->SelectRow(index, first);
            first = false;
        }
    }

    /** The texts of the dialogs shown so far (the title for a dialog without text). */
    std::vector<std::string> ShownTexts() const
    {
        // An OK box without text is known by its title instead.
        std::vector<std::string> texts;
        for (const auto& shown : answerer.dialogs)
            texts.push_back(shown.text.empty() ? shown.title : shown.text);
        return texts;
    }

    XStyle style;
    XView window;
    TestSupport::TempFolder temp;
    XString folder;
    XFileBrowser* browser = nullptr;
    // Records every dialog shown while it lives and answers them from its answers list; tests
    // clear dialogs before each case to read only that case's dialogs.
    DialogTest::DialogAnswerer answerer;
};

using TextList = std::vector<std::string>;

TEST_F(FileDialogsTest, TheFileNameValidatorTellsWhatIsWrongWithAName)
{
    MakeFile("old.qm7");
    // The validator gets the filter's extension without a dot and the folder in which existing
    // names are looked up.
    XFileNameValidator validator(XString("qm7"), folder);
    struct Case
    {
        std::string text;
        bool accepted;
        const char* shown; // nullptr: no dialog
    };
    // 256 characters is one past the longest name accepted; 255 passes.
    const std::string longName(256, 'n');
    const char* const kBadCharacters =
        "A filename cannot contain any of the following characters: \\ / : * ? \" < > |";
    std::vector<Case> cases = {
        {"", false, "You must specify a filename."},
        {longName, false, "A filename cannot be longer than 255 characters."},
        {std::string(255, 'n'), true, nullptr},
        {"notes", true, nullptr},
        {"folder\\notes", true, nullptr}, // the file name part is checked
    };
    for (const char* bad : {":", "*", "?", "\"", "<", ">", "|"})
        cases.push_back({std::string("a") + bad + "b", false, kBadCharacters});
    for (const Case& c : cases)
    {
        answerer.dialogs.clear();
        // Check may show a dialog owned by the window; a refusal returns false with exactly one
        // dialog, and an accepted name shows none.
        EXPECT_EQ(validator.Check(XString(c.text.c_str()), &window), c.accepted) << c.text;
        EXPECT_EQ(ShownTexts(), c.shown != nullptr ? TextList{c.shown} : TextList{}) << c.text;
    }

    answerer.dialogs.clear();
    // The two answers are used in order: Cancel for the first check that meets old.qm7, then OK
    // for the second.
    answerer.answers = {XDialog::kCancel, XDialog::kOK};
    // The extension is added to "old" before the existence check, so it meets old.qm7 and asks.
    EXPECT_FALSE(validator.Check(XString("old"), &window)) << "replacing declined";
    EXPECT_TRUE(validator.Check(XString("old.qm7"), &window)) << "replacing agreed";
    // On a case-sensitive file system old.QM7 names another file, so no question is asked, and
    // only two dialogs are recorded in all.
    EXPECT_TRUE(validator.Check(XString("old.QM7"), &window)) << "another file: names differ in case";
    ASSERT_EQ(answerer.dialogs.size(), 2u);
    EXPECT_EQ(answerer.dialogs[0].title, "Confirm File Replace");
    EXPECT_EQ(answerer.dialogs[0].text,
              "A file named \"old.qm7\" already exists.\r\nDo you wish to overwrite the existing file?");
    // CandidatePath trims trailing spaces and completes a trailing dot with the extension. An
    // extension given with its dot, as ".qm7", gives the same result as one without.
    EXPECT_STREQ(validator.CandidatePath(XString("notes  ")).CStr(), InFolder("notes.qm7").CStr());
    EXPECT_STREQ(validator.CandidatePath(XString("notes.")).CStr(), InFolder("notes.qm7").CStr());
    EXPECT_STREQ(XFileNameValidator(XString(".qm7"), folder).CandidatePath(XString("notes")).CStr(),
                 InFolder("notes.qm7").CStr());
}

TEST_F(FileDialogsTest, TheFolderNameValidatorRefusesBadAndExistingNames)
{
    MakeFolder("sub");
    XFolderNameValidator validator(folder);
    // A real prompt is built around the validator, so a refusal has a text field to select from.
    // InitControls creates that field.
    XGetTextDialog prompt(XString("Create New Folder"), XString("New Folder Name:"), XString(), &validator,
                          nullptr, XGetTextDialog::kDefaultDescription, XString("OK"), XString("Cancel"),
                          true);
    prompt.InitControls();
    XView* field = prompt.GetTextField();
    ASSERT_NE(field, nullptr);
    const char* const kBad =
        "A folder name cannot contain any of the following characters: \\ / : * ? \" < > "
        "|\r\nPlease enter a valid filename.";
    struct Case
    {
        std::string text;
        bool accepted;
        const char* shown;
    };
    std::vector<Case> cases = {
        {"", false, nullptr},
        {std::string(256, 'f'), false,
         "A folder name cannot be longer than 255 characters. Please enter a shorter filename."},
        {"sub", false, "A folder named \"sub\" already exists. Please enter a different name."},
        {"Sub", true, nullptr}, // names differ in case
        {"fresh", true, nullptr},
    };
    for (const char* bad : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"})
        cases.push_back({std::string("a") + bad + "b", false, kBad});
    // The field must be an XTextEditView, whose editor is checked for focus and selection.
    auto* entry = dynamic_cast<XTextEditView*>(field);
    ASSERT_NE(entry, nullptr);
    for (const Case& c : cases)
    {
        answerer.dialogs.clear();
        // Taking the focus away before each case means that a focused editor afterwards can only
        // come from this case's refusal.
        entry->FocusChanged(false);
        TextFieldAccess::SetText(field, XString(c.text.c_str()), false);
        EXPECT_EQ(validator.Check(XString(c.text.c_str()), &prompt), c.accepted) << c.text;
        EXPECT_EQ(ShownTexts(), c.shown != nullptr ? TextList{c.shown} : TextList{}) << c.text;
        // A refused name is selected whole in the focused "TextField", the blank one too.
        const bool focused = XTextEditView::GetFocusedEditor() == entry->GetEditor();
        EXPECT_EQ(focused, !c.accepted) << c.text;
        if (focused)
        {
            // The selection's width must equal the text's length, so the whole refused name is
            // selected; for the blank name both are 0.
            EXPECT_EQ(entry->GetEditor()->GetSelectionEnd().x - entry->GetEditor()->GetSelectionStart().x,
                      static_cast<int32_t>(c.text.size()))
                << c.text;
        }
    }
    // With no view to own its dialogs, Check refuses even a good name.
    EXPECT_FALSE(validator.Check(XString("fresh"), nullptr)) << "no view";
}

TEST_F(FileDialogsTest, TheErrorAndReplaceDialogsSayWhatHappened)
{
    struct Case
    {
        int32_t kind;
        const char* name;
        const char* text;
    };
    // Kinds 0 to 6 each have a fixed text. Kinds 0 and 1 name the file only when a name is given.
    // Kind 7 and -1 give no text.
    const Case cases[] = {
        {0, "a.qm7", "An error occurred reading the file a.qm7."},
        {0, "", "An error occurred reading the file."},
        {1, "a.qm7", "An error occurred writing the file a.qm7."},
        {1, "", "An error occurred writing the file."},
        {2, "a", "A filename cannot be longer than 255 characters."},
        {3, "a", "A filename cannot contain any of the following characters: \\ / : * ? \" < > |"},
        {4, "", "You must specify a filename."},
        {5, "", "Incorrect file extension."},
        {6, "", "The file cannot be opened because the file format is obsolete."},
        {7, "a", ""},
        {-1, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(XFileErrorDialog(c.kind, XString(c.name)).GetText().CStr(), c.text) << c.kind << c.name;
    // A refused name check tells its kind; every name check of the views goes through this one mapping.
    EXPECT_EQ(XFileErrorDialog::KindOfNameCheck(ValidateFileName(std::string(256, 'a').c_str())),
              XFileErrorDialog::kNameTooLong);
    EXPECT_EQ(XFileErrorDialog::KindOfNameCheck(ValidateFileName("a:b")),
              XFileErrorDialog::kNameBadCharacter);
    EXPECT_EQ(XFileErrorDialog::KindOfNameCheck(ValidateFileName("")), XFileErrorDialog::kNameMissing);

    // The second argument picks the wording: false for a file, true for a folder, which changes
    // both the title and the text.
    const XOverwriteFileDialog file(XString("a.qm7"), false);
    EXPECT_STREQ(file.GetDialogTitle().CStr(), "Confirm File Replace");
    EXPECT_STREQ(file.GetText().CStr(),
                 "A file named \"a.qm7\" already exists.\r\nDo you wish to overwrite the existing file?");
    const XOverwriteFileDialog folderBox(XString("sets"), true);
    EXPECT_STREQ(folderBox.GetDialogTitle().CStr(), "Confirm Folder Replace");
    EXPECT_STREQ(folderBox.GetText().CStr(),
                 "A folder named \"sets\" already exists.\r\nDo you wish to overwrite the existing folder?");
}

TEST_F(FileDialogsTest, AddExtensionFollowsTheCurrentFilter)
{
    // No title and no owner; AddFilter's true makes the .txt filter current.
    XSaveFileDialog dialog(XString(), folder, true, nullptr);
    dialog.AddFilter(XString("Text (*.txt)"), XString("*.txt"), true);
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // "notes" gets .txt. "notes.TXT" is kept because its extension matches when case is ignored.
    // "notes." has its dot completed. "a.qm7" has another extension, so .txt is added after it.
    for (const Case& c : {Case{"notes", "notes.txt"}, Case{"notes.TXT", "notes.TXT"},
                          Case{"notes.", "notes.txt"}, Case{"a.qm7", "a.qm7.txt"}})
        EXPECT_STREQ(dialog.AddExtension(XString(c.name)).CStr(), c.expected) << c.name;
    // Entry 0 is the all-files filter.
    dialog.GetBrowser()->GetFilterParam().SetValue(0, true);
    EXPECT_STREQ(dialog.AddExtension(XString("notes")).CStr(), "notes") << "\"*\" adds nothing";
}

TEST_F(FileDialogsTest, AStartFolderThatIsGoneFallsBackToItsNearestParent)
{
    MakeFolder("sub");
    XString deep = InFolder("sub\\gone\\deeper\\");
    XOpenFileDialog dialog(XString(), deep, true, nullptr);
    EXPECT_STREQ(dialog.GetFolder().CStr(), InFolder("sub\\").CStr());
    // "root" maps to the drive list, "Root"; a relative path of which nothing exists maps to the
    // file system root.
    EXPECT_STREQ(XFileDialog::ExistingStartFolder(XString("root")).CStr(), "Root");
    EXPECT_STREQ(XFileDialog::ExistingStartFolder(XString("nowhere\\at\\all")).CStr(), "\\");
    XOpenFileDialog lost(XString(), XString("nowhere\\at\\all"), true, nullptr);
    EXPECT_STREQ(lost.GetFolder().CStr(), "\\") << "a path of which nothing exists opens the root folder";
    // The root folder is listed, not left empty.
    EXPECT_GT(lost.GetBrowser()->GetList()->GetRowCount(), 0);
}

TEST_F(FileDialogsTest, SavingOverAFileAsksFirst)
{
    MakeFile("old.qm7");
    XSaveFileDialog dialog(XString(), folder, true, nullptr);
    dialog.AddFilter(XString("QM7 (*.qm7)"), XString("*.qm7"), true);
    // The answers are used in order: 0 for the save dialog itself, so it keeps running for the
    // driver; Cancel for the first overwrite question; OK for the second.
    answerer.answers = {0, XDialog::kCancel, XDialog::kOK};
    XDialogResult afterDecline = -1;
    ModalDialogDriver driver(
        [&](juce::Component&)
        {
            // kActionMessage is the dialog's save action, sent directly, which saves the current
            // name into the current folder.
            XMessage action(XFileDialog::kActionMessage);
            // In the drive list the action does nothing, because there is no folder to save into.
            dialog.GetBrowser()->SetFolder(XString(), true);
            dialog.GetBrowser()->SetFileName(XString("notes"));
            dialog.MessageReceived(action);
            EXPECT_EQ(dialog.GetResult(), XDialog::kNotEnded) << "no saving among the drives";
            dialog.GetBrowser()->SetFolder(folder, true);
            // Typed without an extension; the dialog adds .qm7 and so meets old.qm7.
            dialog.GetBrowser()->SetFileName(XString("old"));
            dialog.MessageReceived(action);
            afterDecline = dialog.GetResult();
            // The same action again meets the second answer, OK, and ends the dialog.
            dialog.MessageReceived(action);
            return true;
        });
    // RunModal returns once the driver's last action has ended it.
    EXPECT_EQ(dialog.RunModal(nullptr, 0), XDialog::kOK);
    EXPECT_EQ(afterDecline, XDialog::kNotEnded) << "declining keeps the dialog open";
    ASSERT_EQ(answerer.dialogs.size(), 3u);
    EXPECT_EQ(answerer.dialogs[1].title, "Confirm Overwrite");
    EXPECT_EQ(answerer.dialogs[1].text,
              "A file named \"old.qm7\" already exists.\r\nDo you wish to overwrite the existing file?");
    EXPECT_STREQ(dialog.GetFilePath().CStr(), InFolder("old.qm7").CStr());
}

TEST_F(FileDialogsTest, DeleteAsksTheRightQuestionAndDeletesOnlyAfterOK)
{
    MakeFolder("sub");
    // A file inside sub, so deleting sub must remove a folder that is not empty.
    MakeFile("sub/inner.txt");
    MakeFile("a.txt");
    MakeFile("b.txt");
    XFileBrowser& files = AddBrowser();
    ASSERT_TRUE(Show());
    struct Case
    {
        std::vector<const char*> rows;
        const char* question;
    };
    // The question depends on the selection: one folder, one file, or several items of any kind.
    const Case cases[] = {
        {{"sub"}, "Are you sure you want to delete the selected folder?"},
        {{"a.txt"}, "Are you sure you want to delete the selected file?"},
        {{"a.txt", "sub"}, "Are you sure you want to delete all selected files and folders?"},
    };
    for (const Case& c : cases)
    {
        answerer.dialogs.clear();
        // Each case answers Cancel, so nothing is deleted and the same rows remain for the next
        // case.
        answerer.answers = {XDialog::kCancel};
        bool first = true;
        for (const char* name : c.rows)
        {
            files.GetList()->SelectRow(files.GetList()->IndexOfRow(RowNamed(name)), first);
            first = false;
        }
        // DeleteSelected returns 0 even when the user declines.
        EXPECT_EQ(files.DeleteSelected(), 0);
        ASSERT_EQ(answerer.dialogs.size(), 1u);
        EXPECT_EQ(answerer.dialogs[0].title, "Confirm Delete");
        EXPECT_EQ(answerer.dialogs[0].text, c.question);
    }
    EXPECT_TRUE(Exists("sub") && Exists("a.txt")) << "Cancel deletes nothing";

    // The selection left by the last case, a.txt and sub, is deleted on OK.
    answerer.answers = {XDialog::kOK};
    EXPECT_EQ(files.DeleteSelected(), 0);
    EXPECT_FALSE(Exists("sub")) << "with its content";
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_EQ(files.GetFileRows().size(), 1u) << "the list is refreshed";

    files.SetFolder(XString(), true);
    answerer.dialogs.clear();
    // Row 0 of the drive list is selected; neither delete nor new folder asks anything there.
    files.GetList()->SelectRow(0, true);
    EXPECT_EQ(files.DeleteSelected(), 0);
    files.NewFolder();
    EXPECT_TRUE(answerer.dialogs.empty()) << "New and Del do nothing in Root";
}

/** A current document at a path, lent to the test application while it lives. */
class LentDocument final : public IAppDocument
{
public:
    // Registers itself as the application's current document on construction and removes itself on
    // destruction, so the browser sees its path as in use for exactly the object's lifetime.
    explicit LentDocument(std::string pathIn) : path(std::move(pathIn))
    {
        ViewTest::Application().document = this;
    }
    ~LentDocument() override { ViewTest::Application().document = nullptr; }

    int32_t Open(const char*) override { return 0; }
    int32_t SaveAs(const char*) override { return 0; }
    int32_t New(const char*) override { return 0; }
    void Reset() override {}
    // Only the path has an effect here; every other member does nothing and reports 0.
    XString GetPath() const override { return XString(path.c_str()); }
    void SetModified(bool) override {}

private:
    std::string path;
};

TEST_F(FileDialogsTest, TheFolderHoldingTheDocumentIsKeptAndTheRestDeleted)
{
    MakeFolder("sets");
    MakeFile("sets/show.qm7");
    MakeFile("a.txt");
    // The document lies in sets, so the folder holding it counts as in use.
    const LentDocument document(temp.Child("sets/show.qm7"));
    XFileBrowser& files = AddBrowser();
    ASSERT_TRUE(Show());
    Select({"a.txt", "sets"});
    // One OK for the delete question and one for the error that follows it.
    answerer.answers = {XDialog::kOK, XDialog::kOK};
    EXPECT_EQ(files.DeleteSelected(), 0);
    ASSERT_EQ(answerer.dialogs.size(), 2u);
    EXPECT_EQ(answerer.dialogs[1].title, "Error");
    EXPECT_EQ(answerer.dialogs[1].text,
              "A file you have chosen to delete is currently in use by the system.");
    EXPECT_TRUE(Exists("sets/show.qm7")) << "in use";
    // The item in use is skipped while the rest of the selection is still deleted.
    EXPECT_FALSE(Exists("a.txt")) << "the other item goes on";
    EXPECT_EQ(files.GetFileRows().size(), 1u) << "the list is refreshed";
}

TEST_F(FileDialogsTest, AFailedDeleteNamesTheItemItsReasonAndHowManyWereDeleted)
{
    MakeFile("a.txt");
    MakeFile("b.txt");
    MakeFile("c.txt");
    // b.txt cannot be deleted: the file system keeps it unchangeable.
    const auto setImmutable = [&](bool on)
    {
        // Reads the inode flags and writes them back with FS_IMMUTABLE_FL set or cleared. Setting
        // it needs privilege and a file system that keeps the flag, so false means the flag is
        // unchanged and the test is skipped.
        const int fd = ::open(temp.Child("b.txt").c_str(), O_RDONLY);
        int flags = 0;
        // The assignment inside the call stores the new flags before their address is passed, and
        // && stops at the first failing step.
        const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                          ::ioctl(fd, FS_IOC_SETFLAGS,
                                  &(flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL)) == 0;
        if (fd >= 0)
            ::close(fd);
        return done;
    };
    if (!setImmutable(true))
        GTEST_SKIP() << "no unchangeable files here";
    XFileBrowser& files = AddBrowser();
    ASSERT_TRUE(Show());
    Select({"a.txt", "b.txt", "c.txt"});
    answerer.answers = {XDialog::kOK, XDialog::kOK};
    files.DeleteSelectedWithMessage();
    // The flag is cleared before any assertion can return, so the temporary folder can still be
    // removed.
    setImmutable(false);
    ASSERT_EQ(answerer.dialogs.size(), 2u);
    // The message names the full path and the system's error text, then the count: a.txt was
    // deleted, b.txt failed and c.txt was not tried, so 1 of 3.
    EXPECT_EQ(answerer.dialogs[1].text,
              "Could not delete \"" + temp.Child("b.txt") +
                  "\":\r\nOperation not permitted.\r\n\r\n1 of 3 items were deleted.");
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_TRUE(Exists("b.txt") && Exists("c.txt")) << "the delete stops at the failing item";
}

TEST(FileBrowserDelete, OnlyTheDocumentAndTheFoldersHoldingItAreInUse)
{
    const XString document("\\home\\sets\\show.qm7");
    struct Case
    {
        const char* path;
        bool isFolder;
        bool inUse;
    };
    // In use: the document itself and each folder on its path, with or without a trailing
    // backslash. Not in use: a sibling, a prefix that is not a whole name (set), a name that
    // differs in case (Sets), a longer file name, and a folder below the document's folder.
    const Case cases[] = {
        {"\\home\\sets\\show.qm7", false, true},
        {"\\home\\sets\\other.qm7", false, false},
        {"\\home\\sets", true, true},
        {"\\home\\sets\\", true, true},
        {"\\home", true, true},
        {"\\home\\set", true, false},
        {"\\home\\Sets", true, false},
        {"\\home\\sets\\show.qm7.bak", false, false},
        {"\\home\\sets\\deeper", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XFileBrowser::IsInUse(XString(c.path), document), c.inUse) << c.path;
    EXPECT_FALSE(XFileBrowser::IsInUse(XString("\\home"), XString())) << "no document, nothing in use";
}

TEST_F(FileDialogsTest, ANewFolderWithAnExistingNameIsAskedForAgain)
{
    MakeFolder("sub");
    XFileBrowser& files = AddBrowser();
    ASSERT_TRUE(Show());
    std::vector<std::string> shown;
    XGetTextDialog* prompt = nullptr;
    // Puts text in the prompt's field and posts OK; prompt must already point at the prompt being
    // shown.
    const auto type = [&](const char* text)
    {
        TextFieldAccess::SetText(prompt->GetTextField(), XString(text), false);
        PressOK(*prompt);
    };
    // The first dialog is the prompt: "sub" is typed and refused, and the validator shows an OK
    // box. Answering that box types "fresh" into the same prompt and posts OK again, which makes
    // the folder.
    XDialog::SetAnswerHook(
        [&](XDialog& dialog) -> XDialogResult
        {
            if (auto* asked = dynamic_cast<XGetTextDialog*>(&dialog))
            {
                shown.push_back(asked->GetDialogTitle().CStr());
                prompt = asked;
                type("sub");
                // 0 leaves the prompt running modally so that the posted OK reaches it.
                return 0;
            }
            auto* box = dynamic_cast<XOKDialog*>(&dialog);
            shown.push_back(box != nullptr ? box->GetText().CStr() : "?");
            type("fresh");
            return XDialog::kOK;
        });
    files.NewFolder();
    XDialog::SetAnswerHook({});
    EXPECT_EQ(shown, (TextList{"Create New Folder",
                               "A folder named \"sub\" already exists. Please enter a different name."}));
    EXPECT_TRUE(Exists("fresh"));
    EXPECT_STREQ(files.GetFolder().CStr(), InFolder("fresh\\").CStr()) << "the new folder opens";
}

TEST_F(FileDialogsTest, ANewFolderThatCannotBeMadeIsReported)
{
    MakeFolder("sub");
    XFileBrowser& files = AddBrowser();
    files.SetFolder(InFolder("sub"), true);
    ASSERT_TRUE(Show());
    // sub becomes a file after the browser has opened it as a folder, so making a folder inside it
    // fails with Not a directory.
    juce::File(temp.Child("sub")).deleteRecursively();
    MakeFile("sub"); // a file where the shown folder was
    XDialog::SetAnswerHook(
        [&](XDialog& dialog) -> XDialogResult
        {
            auto* prompt = dynamic_cast<XGetTextDialog*>(&dialog);
            if (prompt == nullptr)
            {
                // Other dialogs are recorded through the answerer so that ShownTexts reads them.
                answerer.dialogs.push_back({"", "", dynamic_cast<XOKDialog&>(dialog).GetText().CStr()});
                return XDialog::kOK;
            }
            TextFieldAccess::SetText(prompt->GetTextField(), XString("fresh"), false);
            PressOK(*prompt);
            return 0;
        });
    files.NewFolder();
    XDialog::SetAnswerHook({});
    EXPECT_EQ(ShownTexts(), TextList{"Cannot create directory. Please try again.\r\n\r\n\"" +
                                     temp.Child("sub/fresh") + "\":\r\nNot a directory."});
    EXPECT_STREQ(files.GetFolder().CStr(), InFolder("sub\\").CStr()) << "the folder stays";
}

TEST_F(FileDialogsTest, TheChoosersNewFolderAsksOverItTellsWhatIsWrongAndShowsTheFolderMadeSelected)
{
    // Installs the question that the chooser's New Folder asks; it is removed after the run with
    // SetNewFolderQuestion(nullptr).
    SetNewFolderQuestion(&NewFolderQuestion::Instance());
    MakeFolder("taken");
    ModalFileChooser chooser("Save As...", ModalFileChooser::Mode::saveFile, juce::File(temp.Path()), "*.qm7",
                             "show.qm7");
    juce::FileChooserDialogBox& window = chooser.GetWindow();
    juce::DirectoryContentsDisplayComponent* display = nullptr;
    // The display component of the embedded juce::FileBrowserComponent shows which file is
    // selected after a folder is made.
    for (juce::Component* child : window.getContentComponent()->getChildren())
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*>(child))
            display = browser->getDisplayComponent();
    ASSERT_NE(display, nullptr);
    struct Case
    {
        const char* typed;
        const char* told; // null: the folder is made
    };
    // A blank name and a bad character get fixed texts, an existing name gets the "already exists"
    // text, and "new set" is made and shown selected with nothing told.
    const Case cases[] = {
        {"", XGetTextDialog::kBlankEntryText},
        {"a:b", XFolderNameValidator::kBadCharacterText},
        {"taken", "A folder named \"taken\" already exists. Please enter a different name."},
        {"new set", nullptr},
    };
    // Driver state, reset before each case: next and current track the cases, while told and
    // problems collect what went wrong instead of asserting from inside the loop.
    size_t next = 0;               // the case the next New Folder tries
    const Case* current = nullptr; // the case asked, until the chooser is back
    // The current case's question once it has been asked; once answered it is gone, and only
    // compared with the modal window.
    XGetTextDialog* question = nullptr;
    std::vector<std::string> told;
    std::vector<std::string> problems;
    // Questions are left running for the driver; every other dialog is an error box, which is
    // recorded and answered OK.
    XDialog::SetAnswerHook(
        [&](XDialog& dialog) -> XDialogResult
        {
            if (auto* asked = dynamic_cast<XGetTextDialog*>(&dialog))
            {
                question = asked;
                return 0; // shown, for the driver to work
            }
            told.push_back(dynamic_cast<XOKDialog&>(dialog).GetText().CStr());
            return XDialog::kOK;
        });
    int ticks = 0;
    bool typed = false;
    bool gaveUp = false;
    ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            // After 20 s of turns the driver records where it got stuck and keeps ending every
            // modal loop until the chooser's Run returns.
            if (gaveUp || ++ticks > 20000 / ModalDialogDriver::kPeriodMs)
            {
                if (!gaveUp)
                    problems.push_back(std::string("stuck at \"") +
                                       (current != nullptr ? current->typed : "") + "\", question " +
                                       (question != nullptr ? "asked" : "not asked"));
                gaveUp = true;
                // Every loop ends, the question's and its errors' too, and so does any that a click
                // still on its way opens, until the chooser's has returned.
                GuiTestSupport::EndEveryModal();
                return false;
            }
            // Only the live question, running as the modal component, is worked on.
            if (question != nullptr && &modal == question && question->isShowing())
            {
                if (!typed)
                {
                    // Over the chooser, owned by it, with the keyboard in its field.
                    auto* entry = dynamic_cast<XTextEditView*>(question->GetTextField());
                    // Types only once the field has the keyboard and the question's native window
                    // is owned by the chooser's, so the answer lands where a user's would.
                    if (entry == nullptr || XTextEditView::GetFocusedEditor() != entry->GetEditor() ||
                        PlatformWindowOwner::GetOwner(question->getPeer()->getNativeHandle()) !=
                            window.getPeer()->getNativeHandle())
                        return false;
                    typed = true;
                    TextFieldAccess::SetText(question->GetTextField(), XString(current->typed), false);
                    PressOK(*question);
                    return false;
                }
                // Refused and told, the question stays, and one Escape ends it.
                if (told.empty())
                    return false;
                question->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
                if (question->GetResult() == XDialog::kNotEnded)
                {
                    problems.push_back(std::string("\"") + current->typed +
                                       "\": still asked after one Escape");
                    question->EndModal(XDialog::kCancel);
                }
                return false;
            }
            // Between cases the driver waits until the chooser is the modal component again, on
            // screen, with its folder list fully loaded.
            if (&modal != &window || !window.isShowing() || display->directoryContentsList.isStillLoading())
                return false;
            if (current != nullptr)
            {
                // The click on New Folder acts on a turn of the loop of its own, which may come after
                // this driver's next turn: the chooser is not back before its question was asked.
                if (question == nullptr)
                    return false;
                if (current->told == nullptr &&
                    (display->getNumSelectedFiles() != 1 ||
                     display->getSelectedFile(0) != juce::File(temp.Child(current->typed))))
                    return false; // the folder made shows selected once the list has it
                // A wrong set of told texts is recorded as a problem rather than asserted, so the
                // driver carries on and still ends the loop.
                if (told != (current->told != nullptr ? TextList{current->told} : TextList{}))
                    problems.push_back(std::string("\"") + current->typed + "\": told " +
                                       ::testing::PrintToString(told));
                current = nullptr;
            }
            // After the last case Cancel ends the chooser, which therefore returns an empty File.
            if (next == std::size(cases))
            {
                FindButton(window, "Cancel")->triggerClick();
                return true;
            }
            // Each case starts with its state reset and then a click on New Folder.
            current = &cases[next++];
            told.clear();
            typed = false;
            question = nullptr;
            FindButton(window, "New Folder")->triggerClick();
            return false;
        });
    EXPECT_EQ(chooser.Run(nullptr), juce::File());
    SetNewFolderQuestion(nullptr);
    EXPECT_EQ(problems, TextList{});
    EXPECT_EQ(next, std::size(cases));
    EXPECT_TRUE(Exists("new set"));
    EXPECT_FALSE(Exists("a:b"));
}

TEST_F(FileDialogsTest, OneEscapeEndsTheNewFolderQuestionWithCancelFreshOrRefusedWhateverItsFieldHolds)
{
    // No letter here answers the question's buttons (c, n, o, y), so each goes into the field.
    MakeFolder("shared");
    const juce::KeyPress returnKey(juce::KeyPress::returnKey);
    // One KeyPress per character, the character serving both as key code and as text.
    const auto letters = [](const char* text)
    {
        std::vector<juce::KeyPress> keys;
        for (const char* letter = text; *letter != 0; ++letter)
            keys.emplace_back(*letter, juce::ModifierKeys(), static_cast<juce::juce_wchar>(*letter));
        return keys;
    };
    // keys is taken by value, so the lists passed in stay as they are and the joined copy is
    // returned.
    const auto then = [](std::vector<juce::KeyPress> keys, const std::vector<juce::KeyPress>& more)
    {
        keys.insert(keys.end(), more.begin(), more.end());
        return keys;
    };
    const std::string blank = XGetTextDialog::kBlankEntryText;
    const std::string exists = "A folder named \"shared\" already exists. Please enter a different name.";
    struct Case
    {
        const char* name;
        std::vector<juce::KeyPress> before; // the keys before the Escape
        TextList told;
    };
    // Each case ends in exactly one Escape. Before it, Return on an empty field gives
    // kBlankEntryText, and Return on "shared" gives the "already exists" text.
    const Case cases[] = {
        {"fresh, the field empty", {}, {}},
        {"fresh, a name typed", letters("fresh"), {}},
        {"after a blank refusal, the field empty", {returnKey}, {blank}},
        {"after a blank refusal, a name typed", then({returnKey}, letters("fresh")), {blank}},
        {"after the validator's refusal, the field emptied",
         then(then(letters("shared"), {returnKey}), {juce::KeyPress(juce::KeyPress::backspaceKey)}),
         {exists}},
        {"after the validator's refusal, a name typed over the refused one",
         then(then(letters("shared"), {returnKey}), letters("fresh")),
         {exists}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A SafePointer, so the check after Escape sees nullptr if the question has already been
        // deleted.
        juce::Component::SafePointer<XGetTextDialog> question;
        std::vector<XDialogResult> results;
        TextList told;
        std::vector<std::string> problems;
        XDialog::SetAnswerHook(
            [&](XDialog& dialog) -> XDialogResult
            {
                if (auto* asked = dynamic_cast<XGetTextDialog*>(&dialog))
                {
                    question = asked;
                    // Records every result the question ends with; exactly one, kCancel, is
                    // expected.
                    asked->resultSignal.Connect([&](XDialogResult result) { results.push_back(result); });
                    return 0; // shown, for the driver to work
                }
                told.push_back(dynamic_cast<XOKDialog&>(dialog).GetText().CStr());
                return XDialog::kOK;
            });
        int ticks = 0;
        ModalDialogDriver driver(
            [&](juce::Component& modal)
            {
                if (question == nullptr || &modal != question.getComponent() || !question->isShowing())
                    return false;
                auto* entry = dynamic_cast<XTextEditView*>(question->GetTextField());
                if (entry == nullptr || XTextEditView::GetFocusedEditor() != entry->GetEditor())
                {
                    // Far more than a question takes to show with its field's keyboard: 20 s.
                    if (++ticks < 20000 / ModalDialogDriver::kPeriodMs)
                        return false;
                    problems.push_back("the field never had the keyboard");
                    // kNo ends a stuck question with a result no case expects, so the failure also
                    // shows in results.
                    question->EndModal(XDialog::kNo);
                    return true;
                }
                // The keys as the window system hands them to the question's window; each is
                // handled before the next comes.
                for (const juce::KeyPress& key : c.before)
                    question->getPeer()->handleKeyPress(key);
                question->getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
                if (question != nullptr && question->GetResult() == XDialog::kNotEnded)
                {
                    problems.push_back("still asked after one Escape");
                    question->EndModal(XDialog::kNo);
                }
                return true;
            });
        XString made;
        // Ask runs the question over folder with no owner and returns false when nothing is made;
        // made stays empty.
        EXPECT_FALSE(NewFolderQuestion::Instance().Ask(folder, nullptr, made));
        XDialog::SetAnswerHook({});
        EXPECT_EQ(problems, TextList{});
        EXPECT_EQ(results, std::vector<XDialogResult>{XDialog::kCancel});
        EXPECT_EQ(told, c.told);
        TextList names;
        // Lists the temporary folder's direct children, where a made folder would appear.
        for (const juce::File& file :
             juce::File(temp.Path()).findChildFiles(juce::File::findFilesAndDirectories, false))
            names.push_back(file.getFileName().toStdString());
        EXPECT_EQ(names, TextList{"shared"}) << "nothing made";
        EXPECT_STREQ(made.CStr(), "");
    }
}

TEST_F(FileDialogsTest, RenameRefusesBlankBadAndExistingNames)
{
    MakeFolder("sub");
    MakeFile("a.txt");
    MakeFile("other.txt");
    XFileBrowser& files = AddBrowser();
    // Allows renaming in place, so that activating a name cell starts an edit.
    files.SetAllowRename(true);
    ASSERT_TRUE(Show());
    XFileBrowserListView& list = *files.GetList();
    struct Case
    {
        std::string name;
        const char* shown; // nullptr: renamed without a word
    };
    std::vector<Case> cases = {
        {"", "The filename cannot be blank. Please enter a valid filename."},
        {std::string(256, 'n'), "A filename cannot be longer than 255 characters."},
    };
    // The whole typed name is checked: a separator is a bad character here.
    for (const char* bad : {"\\", "/", ":", "*", "?", "\"", "<", ">", "|"})
        cases.push_back({std::string("a") + bad + "b",
                         "A filename cannot contain any of the following characters: \\ / : * ? \" < > |"});
    // Existing names are refused with file or folder wording, and typing the current name changes
    // nothing. b.txt is the one real rename and comes last, so a.txt still exists for every
    // earlier case.
    cases.insert(cases.end(),
                 {{"other.txt", "A file named \"other.txt\" already exists. Please enter a different name."},
                  {"sub", "A folder named \"sub\" already exists. Please enter a different name."},
                  {"a.txt", nullptr}, // unchanged: nothing happens
                  {"b.txt", nullptr}});
    for (const Case& c : cases)
    {
        answerer.dialogs.clear();
        // Each case starts a fresh edit on a.txt's name column; the editor's text is then replaced
        // and EndCellEdit commits it.
        files.RowActivated(RowNamed("a.txt"), XFileRow::kNameColumn);
        ASSERT_TRUE(files.IsEditingName()) << c.name;
        list.GetCellEditor()->SetText(XString(c.name.c_str()));
        list.EndCellEdit();
        EXPECT_FALSE(files.IsEditingName());
        EXPECT_EQ(ShownTexts(), c.shown != nullptr ? TextList{c.shown} : TextList{}) << c.name;
        // a.txt must still exist after each refusal and after the unchanged name.
        if (c.shown != nullptr || c.name == "a.txt")
        {
            EXPECT_TRUE(Exists("a.txt")) << c.name;
        }
    }
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_TRUE(Exists("b.txt"));
    EXPECT_NE(RowNamed("b.txt"), nullptr) << "the list follows the rename";

    answerer.dialogs.clear();
    files.RowActivated(RowNamed("b.txt"), XFileRow::kNameColumn);
    // The file is removed while its edit is open, so the rename itself fails and the general
    // message is shown.
    juce::File(temp.Child("b.txt")).deleteFile(); // gone while its name is edited
    list.GetCellEditor()->SetText(XString("c.txt"));
    list.EndCellEdit();
    EXPECT_EQ(ShownTexts(), TextList{"Could not rename this item."});
    EXPECT_FALSE(Exists("c.txt"));
}

/** Real mouse and key events through a window's peer. */
class RealInput
{
public:
    // window must have a peer: every event goes through it.
    explicit RealInput(juce::Component& window) : window(window), mouse(window) {}

    // Press, release, then a 1000 ms wait so that the next press is not taken as part of a double
    // click, then a pump so that the click's work runs.
    void Click(juce::Component& inside, juce::Point<int> point)
    {
        mouse.Send(inside, point, M(M::leftButtonModifier));
        mouse.Send(inside, point, {});
        mouse.Wait(1000);
        ViewTest::Pump();
    }
    // Two press and release pairs with no wait between them, so the second pair makes a double
    // click.
    void DoubleClick(juce::Component& inside, juce::Point<int> point)
    {
        for (int press = 0; press < 2; ++press)
        {
            mouse.Send(inside, point, M(M::leftButtonModifier));
            mouse.Send(inside, point, {});
        }
        mouse.Wait(1000);
        ViewTest::Pump();
    }
    // Keys go to the window's peer, so the component with the keyboard focus gets them; the loop
    // is pumped after each key.
    void Key(int keyCode, juce::juce_wchar character = 0)
    {
        window.getPeer()->handleKeyPress(juce::KeyPress(keyCode, {}, character));
        ViewTest::Pump();
    }
    // Each character is sent as its own key code and text.
    void Type(const char* text)
    {
        for (const char* c = text; *c != 0; ++c)
            Key(*c, static_cast<juce::juce_wchar>(*c));
    }

private:
    juce::Component& window;
    GuiTestSupport::PeerMouse mouse;
};

juce::Point<int> Centre(const juce::Component& component)
{
    return component.getLocalBounds().getCentre();
}

/** The middle of a row's name cell, in the row area's coordinates. */
juce::Point<int> NameCell(XFileBrowser& files, XFileRow* row)
{
    // x lies 30% across the list, in the name column; y is the middle of the row's rectangle. For
    // example, a list 600 wide and a row from 40 to 60 give (180, 50).
    const XRect rect = files.GetList()->GetRowRect(row);
    return {files.GetList()->GetWidth() * 30 / 100, (rect.top + rect.bottom) / 2};
}

TEST_F(FileDialogsTest, CancelEscapeAndCloseEndTheDialogWithTwo)
{
    using Way = std::function<void(XFileDialog&, RealInput&)>;
    // Four ways to end the dialog: a real click on Cancel, a real Escape, the close request
    // message, and the window's close box callback. Each must give kCancel.
    const std::vector<std::pair<const char*, Way>> ways = {
        {"Cancel",
         [](XFileDialog& d, RealInput& input)
         {
             XView* cancel = d.FindView(XFileDialog::kCancelName);
             ASSERT_NE(cancel, nullptr);
             input.Click(*cancel, Centre(*cancel));
         }},
        {"Escape", [](XFileDialog&, RealInput& input) { input.Key(juce::KeyPress::escapeKey); }},
        {"close request",
         [](XFileDialog& d, RealInput&)
         {
             XMessage m(XFileDialog::kCloseRequestMessage);
             d.MessageReceived(m);
         }},
        {"close box", [](XFileDialog& d, RealInput&) { d.userTriedToCloseWindow(); }},
    };
    for (const auto& [name, act] : ways)
    {
        // Answer 0 lets the dialog run modally for the driver.
        answerer.answers = {0};
        XOpenFileDialog dialog(XString(), folder, true, nullptr);
        ModalDialogDriver driver(
            [&](juce::Component& modal)
            {
                // Waits until the dialog has a peer and its browser is on screen before acting.
                if (modal.getPeer() == nullptr || !dialog.GetBrowser()->isShowing())
                    return false;
                RealInput input(modal);
                act(dialog, input);
                return true;
            });
        EXPECT_EQ(dialog.RunModal(nullptr, 0), XDialog::kCancel) << name;
    }
}

TEST_F(FileDialogsTest, EscapeAndReturnGoToANameBeingEditedInPlace)
{
    MakeFile("a.qm7");
    XOpenFileDialog dialog(XString(), folder, true, nullptr);
    dialog.GetBrowser()->SetAllowRename(true);
    answerer.answers = {0};
    std::vector<XDialogResult> whileEditing;
    ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            XFileBrowser* files = dialog.GetBrowser();
            if (modal.getPeer() == nullptr || !files->isShowing())
                return false;
            // The fixture's browser is pointed at the dialog's browser so that RowNamed searches
            // it.
            browser = files;
            RealInput input(modal);
            input.DoubleClick(*files->GetList()->GetContainer(), NameCell(*files, RowNamed("a.qm7")));
            EXPECT_TRUE(files->IsEditingName());
            // The editor starts with the whole name selected, so the typed text replaces it.
            input.Type("gone");
            input.Key(juce::KeyPress::escapeKey); // ends the edit, keeping the old name
            whileEditing.push_back(dialog.GetResult());
            EXPECT_FALSE(files->IsEditingName());
            input.DoubleClick(*files->GetList()->GetContainer(), NameCell(*files, RowNamed("a.qm7")));
            EXPECT_TRUE(files->IsEditingName());
            input.Type("b.qm7");
            input.Key(juce::KeyPress::returnKey); // renames
            whileEditing.push_back(dialog.GetResult());
            input.Key(juce::KeyPress::escapeKey); // no edit now: the dialog's own
            return true;
        });
    EXPECT_EQ(dialog.RunModal(nullptr, 0), XDialog::kCancel);
    // Neither key ended the dialog while a name was being edited.
    EXPECT_EQ(whileEditing, (std::vector<XDialogResult>{XDialog::kNotEnded, XDialog::kNotEnded}));
    EXPECT_FALSE(Exists("a.qm7"));
    EXPECT_TRUE(Exists("b.qm7"));
    EXPECT_FALSE(Exists("gone"));
}

TEST_F(FileDialogsTest, TheSaveDialogIsWorkedWithRealClicksAndKeys)
{
    MakeFolder("sub");
    MakeFile("sub/inside.qm7");
    MakeFile("old.qm7");
    XSaveFileDialog dialog(XString(), folder, true, nullptr);
    dialog.AddFilter(XString("QM7 Files (*.qm7)"), XString("*.qm7"), true);
    answerer.answers = {0};
    XString insideSub;
    ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            XFileBrowser* files = dialog.GetBrowser();
            if (modal.getPeer() == nullptr || !files->isShowing())
                return false;
            RealInput input(modal);
            GuiTestSupport::TakeScreenshot(modal, "save_dialog");
            XFileRow* sub = nullptr;
            for (XFileRow* row : files->GetFileRows())
                if (row->GetName() == "sub")
                    sub = row;
            // Nothing is done until the sub row is listed.
            if (sub == nullptr)
                return false;
            input.DoubleClick(*files->GetList()->GetContainer(), NameCell(*files, sub));
            insideSub = files->GetFolder();
            input.Click(*files->GetUpButton(), Centre(*files->GetUpButton()));
            input.Click(*files->GetNameField(), Centre(*files->GetNameField()));
            input.Type("notes");
            // Return in the name field saves: notes plus the filter's extension, in the folder
            // that Up returned to.
            input.Key(juce::KeyPress::returnKey);
            return true;
        });
    EXPECT_EQ(dialog.RunModal(nullptr, 0), XDialog::kOK);
    EXPECT_STREQ(insideSub.CStr(), InFolder("sub\\").CStr()) << "double-click into the folder";
    EXPECT_STREQ(dialog.GetFolder().CStr(), folder.CStr()) << "Up";
    EXPECT_STREQ(dialog.GetFilePath().CStr(), InFolder("notes.qm7").CStr());
}

TEST_F(FileDialogsTest, TheOpenDialogAndTheDrivesArePictured)
{
    MakeFolder("sub");
    MakeFile("show.qm7");
    XOpenFileDialog dialog(XString(), folder, true, nullptr);
    dialog.AddFilter(XString("QM7 Files (*.qm7)"), XString("*.qm7"), true);
    answerer.answers = {0};
    size_t drives = 0;
    XString openedDrive;
    ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            XFileBrowser* files = dialog.GetBrowser();
            if (modal.getPeer() == nullptr || !files->isShowing())
                return false;
            // Pumped so that the screenshot shows a fully painted dialog.
            ViewTest::Pump();
            GuiTestSupport::TakeScreenshot(modal, "open_dialog");
            RealInput input(modal);
            XFileRow* show = nullptr;
            for (XFileRow* row : files->GetFileRows())
                if (row->GetName() == "show.qm7")
                    show = row;
            // Switches to the drive list for the second screenshot and to count the drives.
            files->SetFolder(XString(), true);
            ViewTest::Pump();
            drives = files->GetFileRows().size();
            GuiTestSupport::TakeScreenshot(modal, "file_browser_root");
            // Open on a selected drive opens it and keeps the dialog up.
            for (XFileRow* row : files->GetFileRows())
                if (row->GetPath() == "\\")
                    files->GetList()->SelectRow(files->GetList()->IndexOfRow(row), true);
            XMessage action(XFileDialog::kActionMessage);
            dialog.MessageReceived(action);
            openedDrive = files->GetFolder();
            EXPECT_EQ(dialog.GetResult(), XDialog::kNotEnded);
            // Back in the temporary folder, show.qm7 is looked up again among the new listing's
            // rows.
            files->SetFolder(folder, true);
            for (XFileRow* row : files->GetFileRows())
                if (row->GetName() == "show.qm7")
                    show = row;
            // Double clicking a file ends the dialog with OK and that file as its path.
            if (show != nullptr)
                input.DoubleClick(*files->GetList()->GetContainer(), NameCell(*files, show));
            return true;
        });
    EXPECT_EQ(dialog.RunModal(nullptr, 0), XDialog::kOK) << "a double-clicked file opens";
    EXPECT_GE(drives, 1u);
    EXPECT_STREQ(openedDrive.CStr(), "\\") << "a drive opened from the drives";
    EXPECT_STREQ(dialog.GetFilePath().CStr(), InFolder("show.qm7").CStr());
}

TEST_F(FileDialogsTest, NewDelTheDeleteKeyAndRenameInPlaceWorkWithRealInput)
{
    MakeFile("a.txt");
    MakeFile("b.txt");
    MakeFile("c.txt");
    XFileBrowser& files = AddBrowser();
    files.SetAllowRename(true);
    ASSERT_TRUE(Show());
    RealInput input(window);
    XFileBrowserListView& list = *files.GetList();
    XView& rows = *list.GetContainer();

    // Del and the Delete key, each answered OK.
    answerer.answers = {XDialog::kOK, XDialog::kOK};
    input.Click(rows, NameCell(files, RowNamed("a.txt")));
    input.Click(*files.GetDeleteButton(), Centre(*files.GetDeleteButton()));
    EXPECT_FALSE(Exists("a.txt"));
    input.Click(rows, NameCell(files, RowNamed("b.txt")));
    input.Key(juce::KeyPress::deleteKey);
    EXPECT_FALSE(Exists("b.txt"));
    EXPECT_EQ(ShownTexts(), (TextList{"Are you sure you want to delete the selected file?",
                                      "Are you sure you want to delete the selected file?"}));

    // A rename typed in place.
    input.DoubleClick(rows, NameCell(files, RowNamed("c.txt")));
    ASSERT_TRUE(files.IsEditingName());
    input.Type("d.txt"); // over the old name, which the editor starts with all selected
    input.Key(juce::KeyPress::returnKey);
    // The rename is waited for rather than assumed done when the key returns.
    EXPECT_TRUE(ViewTest::PumpUntil([&] { return Exists("d.txt"); }, kWaitMs));
    EXPECT_FALSE(Exists("c.txt"));
    EXPECT_FALSE(files.IsEditingName());

    // New, its name typed into the prompt.
    XDialog::SetAnswerHook(
        [&](XDialog& dialog) -> XDialogResult
        {
            auto* prompt = dynamic_cast<XGetTextDialog*>(&dialog);
            if (prompt == nullptr)
                return XDialog::kCancel;
            TextFieldAccess::SetText(prompt->GetTextField(), XString("made"), false);
            PressOK(*prompt);
            return 0;
        });
    input.Click(*files.GetNewButton(), Centre(*files.GetNewButton()));
    XDialog::SetAnswerHook({});
    EXPECT_TRUE(Exists("made"));
    EXPECT_STREQ(files.GetFolder().CStr(), InFolder("made\\").CStr());
}

TEST_F(FileDialogsTest, TheDocumentCommandsChooserRunsTheseDialogsWhenAskedFor)
{
    MakeFile("show.qm7");
    struct Case
    {
        IDocumentFileChooser::Kind kind;
        const char* title;
        const char* expected;
    };
    // Save offers the name from the path passed in and returns notes.qm7, with the extension
    // added. Open returns the selected show.qm7.
    const Case cases[] = {
        {IDocumentFileChooser::Kind::Save, "Save Preset", "notes.qm7"},
        {IDocumentFileChooser::Kind::Open, "Open Preset", "show.qm7"},
    };
    for (const Case& c : cases)
    {
        answerer.answers = {0};
        std::string ran;
        std::string title;
        std::string offered;
        ModalDialogDriver driver(
            [&](juce::Component& modal)
            {
                auto* dialog = dynamic_cast<XFileDialog*>(&modal);
                if (dialog == nullptr || !dialog->GetBrowser()->isShowing())
                    return false;
                // The kind of dialog shown tells which one Choose ran.
                ran = dynamic_cast<XSaveFileDialog*>(dialog) != nullptr ? "save" : "open";
                title = dialog->GetTitle().CStr();
                XFileBrowser& files = *dialog->GetBrowser();
                if (XTextEditView* name = files.GetNameField())
                    offered = name->GetText().CStr();
                if (c.kind == IDocumentFileChooser::Kind::Save)
                    files.SetFileName(XString("notes"));
                else
                    for (XFileRow* row : files.GetFileRows())
                        if (row->GetName() == "show.qm7")
                            files.GetList()->SelectRow(files.GetList()->IndexOfRow(row), true);
                XMessage action(XFileDialog::kActionMessage);
                dialog->MessageReceived(action);
                return true;
            });
        XString chosenFolder = folder;
        // path is both input and output: for Save its name is offered, and on success it becomes
        // the full chosen path. chosenFolder is read and written the same way.
        XString path("offered.qm7"); // offered by a save choice only
        EXPECT_TRUE(FileDialogChooser::Instance().Choose(c.kind, true, XString(c.title), chosenFolder,
                                                         XString("*.qm7"), XString("Preset Files (*.qm7)"),
                                                         path))
            << c.title;
        EXPECT_EQ(ran, c.kind == IDocumentFileChooser::Kind::Save ? "save" : "open");
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(offered, c.kind == IDocumentFileChooser::Kind::Save ? "offered.qm7" : "");
        EXPECT_STREQ(path.CStr(), InFolder(c.expected).CStr());
        EXPECT_STREQ(chosenFolder.CStr(), folder.CStr());
    }

    // A cancelled choice returns false and leaves path as it was given.
    answerer.answers = {XDialog::kCancel};
    XString chosenFolder = folder;
    XString path("untouched");
    EXPECT_FALSE(FileDialogChooser::Instance().Choose(IDocumentFileChooser::Kind::Open, true, XString("Open"),
                                                      chosenFolder, XString("*.qm7"), XString(), path));
    EXPECT_STREQ(path.CStr(), "untouched") << "cancelled";
}

} // namespace FileDialogsTests
