/*
 * Tests the open, new, save and save-as document commands against a fake document, a fake file
 * chooser and a dialog answerer that supplies each dialog's reply and records the dialog.
 * FakeDocument logs every request as "verb path" and adopts the path when a request succeeds.
 * FakeChooser either returns its fixed answer or cancels, and logs each request. Bound<Cmd> points
 * a command at the fixture's document. The fixture installs the chooser for all XDocumentCmd
 * instances in SetUp and removes it in TearDown, so each test's chooser outlives every command
 * that uses it.
 */
#include "core/XCommandManager.h"
#include "core/XDocument.h"
#include "core/XMessage.h"
#include "core/XResult.h"
#include "gui/NewDocumentCmd.h"
#include "gui/OpenDocumentCmd.h"
#include "gui/SaveDocumentAsCmd.h"
#include "gui/SaveDocumentCmd.h"
#include "gui/XErrorDialog.h"
#include "support/gui/DialogTestSupport.h"
#include "support/gui/ViewTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace XDocumentCmdTests
{
/** A document that records what the commands ask of it. */
class FakeDocument final : public XDocument
{
public:
    XString GetFileExtension() override { return XString("krx"); }
    bool UsesTemplates() override { return usesTemplates; }
    int32_t SaveAs(const char* path) override { return Record("save", path, saveResult); }
    int32_t Open(const char* path) override { return Record("open", path, 0); }
    int32_t New(const char* path) override { return Record("new", path, saveResult); }
    int32_t ImportFrom(const char* path) override { return Record("import", path, 0); }

    // Logs "what path" so tests can compare whole call lists. A success adopts the path, except
    // for imports, so a later Save reuses it. The save failure is cleared on success and otherwise
    // set to saveFailure, which the error dialog later shows as the reason.
    int32_t Record(const char* what, const char* path, int32_t result)
    {
        calls.push_back(std::string(what) + " " + path);
        if (result == 0 && std::string(what) != "import")
            SetPath(path);
        SetSaveFailure(XString(result == 0 ? "" : saveFailure));
        return result;
    }

    std::vector<std::string> calls;
    bool usesTemplates = false;
    // Returned by both SaveAs and New, so setting it to a failure makes both kinds of write fail.
    int32_t saveResult = 0;
    const char* saveFailure = ""; // the system's reason a failed save gives
};

/** A file chooser that hands back a fixed path (empty: cancelled) and records its requests. */
class FakeChooser final : public IDocumentFileChooser
{
public:
    // The chooser logs the kind, title and filter of each request. It also stores the incoming
    // path, which is the file name the command proposed, before it overwrites that path.
    bool Choose(Kind kind, bool, const XString& title, XString& folder, const XString& filter, const XString&,
                XString& path) override
    {
        requests.push_back(std::string(kind == Kind::Save ? "save " : "open ") + title.CStr() + " " +
                           filter.CStr());
        offered.push_back(path.CStr());
        // An empty answer means the user cancelled. The path stays as the command offered it.
        if (answer.empty())
            return false;
        path = answer.c_str();
        folder = "/chosen";
        return true;
    }

    std::string answer;
    std::vector<std::string> requests;
    std::vector<std::string> offered; // the file name each request offered
};

/** A document command of type Cmd bound to a given document instead of the application's. */
template <typename Cmd> class Bound final : public Cmd
{
public:
    // The title given here is the one the chooser request shows: "Save" becomes the request "save
    // Save *.krx".
    Bound(XDocument* docIn, const char* title) : Cmd(XString("preset"), XString(title)), doc(docIn) {}
    // May return null, which models a command that has no document.
    XDocument* GetDocument() override { return doc; }
    XDocument* doc;
};

class DocumentCmdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ViewTest::Application();
        // Every command in a test uses this chooser until TearDown removes it again.
        XDocumentCmd::SetFileChooser(&chooser);
    }
    void TearDown() override { XDocumentCmd::SetFileChooser(nullptr); }

    FakeDocument doc;
    FakeChooser chooser;
    DialogTest::DialogAnswerer answerer;
};

// AskSaveChanges returns 2 when there is no document, and 1 with no dialog when nothing is
// modified. For a modified document the answer picks the result: No gives 3 and no save, Cancel
// gives 2, OK gives 1 and one save to the current path. The question names only the file name.
TEST_F(DocumentCmdTest, AskSaveChangesAnswersByDocumentStateAndTheUsersChoice)
{
    Bound<OpenDocumentCmd> open(&doc, "Open...");
    Bound<OpenDocumentCmd> none(nullptr, "Open...");
    EXPECT_EQ(none.AskSaveChanges(nullptr), 2);
    EXPECT_EQ(open.AskSaveChanges(nullptr), 1);
    EXPECT_TRUE(answerer.dialogs.empty());

    doc.SetPath("/home/user/.config/show.krx");
    doc.SetModified(true);
    struct Case
    {
        XDialogResult answer;
        int32_t expected;
        size_t saves;
    };
    // The calls are cleared in each round, so after the loop they hold only the OK round's save.
    for (const Case& test :
         {Case{XDialog::kNo, 3, 0}, Case{XDialog::kCancel, 2, 0}, Case{XDialog::kOK, 1, 1}})
    {
        doc.calls.clear();
        answerer.answers = {test.answer};
        EXPECT_EQ(open.AskSaveChanges(nullptr), test.expected);
        EXPECT_EQ(doc.calls.size(), test.saves);
    }
    EXPECT_EQ(doc.calls.front(), "save /home/user/.config/show.krx");
    EXPECT_EQ(answerer.dialogs.back().kind, "XYesNoCancelDialog");
    EXPECT_EQ(answerer.dialogs.back().title, "Save?");
    EXPECT_EQ(answerer.dialogs.back().text, "Save changes to \"show.krx\"?");
}

// A modified document with no path makes Yes run the Save As command found by its registration.
// The chosen "/tmp/a/named" gets the document's extension and becomes "/tmp/a/named.krx".
TEST_F(DocumentCmdTest, YesWithoutAPathRunsTheRegisteredSaveAsAndACancelledSaveAsStopsTheCaller)
{
    XCommandManager manager;
    Bound<SaveDocumentAsCmd> saveAs(&doc, "Save As...");
    ASSERT_TRUE(saveAs.Register(XString("SaveDocumentAsCmd"), XString("File"), XString("Ctrl+Shift+S")));
    Bound<NewDocumentCmd> newCmd(&doc, "New...");
    doc.SetModified(true);

    answerer.answers = {XDialog::kOK};
    chooser.answer = "/tmp/a/named";
    EXPECT_EQ(newCmd.AskSaveChanges(nullptr), 1);
    EXPECT_EQ(answerer.dialogs.back().text, "Save changes to the current project?");
    ASSERT_EQ(doc.calls.size(), 1u);
    EXPECT_EQ(doc.calls[0], "save /tmp/a/named.krx");

    // The user cancels the file choice: the changes are not saved, so New must not go on.
    doc.SetPath("");
    doc.calls.clear();
    answerer.answers = {XDialog::kOK};
    chooser.answer.clear();
    newCmd.Execute(nullptr);
    EXPECT_TRUE(doc.calls.empty());
    // The two requests are the earlier save and the cancelled one. New never reached its own
    // chooser.
    EXPECT_EQ(chooser.requests.size(), 2u);
}

// The path "untitled" counts as having no file, so Save asks for a file with the title "Save" and
// the filter "*.krx". An answer that already ends in the extension is used as is, case and
// trailing space included.
TEST_F(DocumentCmdTest, SaveOfAnUntitledDocumentRunsSaveAsAndAFailedSaveIsReported)
{
    Bound<SaveDocumentCmd> save(&doc, "Save");
    doc.SetPath("untitled");
    chooser.answer = "/tmp/b/mix.KRX ";
    save.Execute(nullptr);
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0], "save Save *.krx");
    EXPECT_EQ(doc.calls, std::vector<std::string>{"save /tmp/b/mix.KRX "});

    doc.calls.clear();
    doc.saveResult = XResult::kFailed;
    answerer.answers = {XDialog::kOK};
    // The document now has a path, so Save writes there without asking. The failure shows the
    // sentence, a blank line, the quoted path and the reason. An empty reason reads "Unknown
    // error.".
    save.Execute(nullptr);
    EXPECT_EQ(doc.calls, std::vector<std::string>{"save /tmp/b/mix.KRX "});
    ASSERT_EQ(answerer.dialogs.size(), 1u);
    EXPECT_EQ(answerer.dialogs[0].kind, "XErrorDialog");
    EXPECT_EQ(answerer.dialogs[0].text,
              "An error occurred while saving the document.\r\n\r\n\"/tmp/b/mix.KRX \":\r\nUnknown error.");
    EXPECT_FALSE(save.DidSave());
}

// Each way of writing a file, on failure, shows its sentence, the quoted path and the system's
// reason with a period added. For Save As and New the path is the chosen file. For Save and the
// save question it is the document's own path, with backslashes shown as slashes.
TEST_F(DocumentCmdTest, EveryFailedWriteNamesTheFileAndTheSystemsReason)
{
    Bound<SaveDocumentCmd> save(&doc, "Save");
    Bound<SaveDocumentAsCmd> saveAs(&doc, "Save As...");
    Bound<NewDocumentCmd> newCmd(&doc, "New...");
    const std::string saveFailed = "An error occurred while saving the document.";
    struct Case
    {
        const char* name;
        const char* ownPath; // the document's path before
        bool modified;       // the document has changes, which New offers to save first
        std::function<void()> run;
        std::string sentence;
        const char* failedPath;
    };
    const Case cases[] = {
        {"Save As", "/home/a/show.krx", true, [&] { saveAs.Execute(nullptr); }, saveFailed, "/gone/set.krx"},
        {"Save", "/home/a/show.krx", true, [&] { save.Execute(nullptr); }, saveFailed, "/home/a/show.krx"},
        {"Yes to the save question", "\\home\\a\\show.krx", true, [&] { save.AskSaveChanges(nullptr); },
         saveFailed, "/home/a/show.krx"},
        {"New", "", false, [&] { newCmd.Execute(nullptr); },
         "An error occurred while creating a new document.", "/gone/set.krx"},
    };
    chooser.answer = "/gone/set.krx";
    doc.saveResult = XResult::kFailed;
    doc.saveFailure = "Permission denied";
    for (const Case& c : cases)
    {
        doc.SetPath(c.ownPath);
        doc.SetModified(c.modified);
        answerer.dialogs.clear();
        // There are two replies: one for the save question, where one is asked, and one for the
        // error dialog.
        answerer.answers = {XDialog::kOK, XDialog::kOK};
        c.run();
        ASSERT_FALSE(answerer.dialogs.empty()) << c.name;
        EXPECT_EQ(answerer.dialogs.back().text,
                  c.sentence + "\r\n\r\n\"" + c.failedPath + "\":\r\nPermission denied.")
            << c.name;
    }
}

// The extension is read from the last name in the path only. A dot in a folder name does not
// count, so a name without an extension gets ".krx" added. The extension is compared without
// regard to case. Any other extension is refused with "Incorrect file type." and leaves the
// document as it was.
TEST_F(DocumentCmdTest, OpenTakesTheExtensionFromTheFileNameOnlyAndRefusesOtherKinds)
{
    Bound<OpenDocumentCmd> open(&doc, "Open...");
    struct Case
    {
        const char* chosen;
        const char* opened; // null: refused
    };
    const Case cases[] = {
        {"/home/u/.config/show", "/home/u/.config/show.krx"},
        {"C:\\a.b\\show", "C:\\a.b\\show.krx"},
        {"/tmp/show.KRX", "/tmp/show.KRX"},
        {"/tmp/show.txt", nullptr},
        {"/home/u/.config/show.txt", nullptr},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.chosen);
        doc.calls.clear();
        answerer.dialogs.clear();
        doc.SetPath("/before.krx");
        chooser.answer = test.chosen;
        open.Execute(nullptr);
        if (test.opened != nullptr)
        {
            EXPECT_EQ(doc.calls, std::vector<std::string>{std::string("open ") + test.opened});
            EXPECT_TRUE(answerer.dialogs.empty());
        }
        else
        {
            EXPECT_TRUE(doc.calls.empty());
            EXPECT_STREQ(doc.GetPath().CStr(), "/before.krx");
            ASSERT_EQ(answerer.dialogs.size(), 1u);
            EXPECT_EQ(answerer.dialogs[0].text, "Incorrect file type.");
        }
    }
    // A cancelled chooser ends the command quietly.
    doc.calls.clear();
    chooser.answer.clear();
    open.Execute(nullptr);
    EXPECT_TRUE(doc.calls.empty());
}

// The chooser's answer is left empty, so every request here is cancelled and only the offered
// names matter. Save As offers the file-name part of a real path, and nothing for an empty or
// "Untitled" path. New always offers nothing.
TEST_F(DocumentCmdTest, SaveAsOffersTheDocumentsOwnFileNameAndNewOffersNone)
{
    Bound<SaveDocumentAsCmd> saveAs(&doc, "Save As...");
    Bound<NewDocumentCmd> newCmd(&doc, "New...");
    struct Case
    {
        const char* path;
        const char* offered;
    };
    for (const Case& c : {Case{"", ""}, Case{"Untitled", ""}, Case{"/home/user/sets/show.krx", "show.krx"}})
    {
        doc.SetPath(c.path);
        chooser.offered.clear();
        saveAs.Execute(nullptr);
        newCmd.Execute(nullptr);
        EXPECT_EQ(chooser.offered, (std::vector<std::string>{c.offered, ""})) << c.path;
    }
}

// Without templates, New creates the chosen file with the extension added. With templates, a
// template dialog comes first. Taking its first entry, "Empty", leaves the call list empty.
TEST_F(DocumentCmdTest, NewStartsAChosenFileOrImportsTheChosenTemplate)
{
    Bound<NewDocumentCmd> newCmd(&doc, "New...");
    chooser.answer = "/tmp/c/fresh";
    newCmd.Execute(nullptr);
    EXPECT_EQ(doc.calls, std::vector<std::string>{"new /tmp/c/fresh.krx"});

    // With templates: "Empty" is selected first, and taking it imports nothing.
    doc.calls.clear();
    doc.usesTemplates = true;
    answerer.answers = {XDialog::kOK};
    newCmd.Execute(nullptr);
    EXPECT_TRUE(doc.calls.empty());
    ASSERT_EQ(answerer.dialogs.size(), 1u);
    EXPECT_EQ(answerer.dialogs[0].kind, "XTemplateDialog");
}

} // namespace XDocumentCmdTests
