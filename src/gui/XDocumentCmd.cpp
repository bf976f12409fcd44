/*
 * These are the file helpers of a document command. They find the document of its type through the
 * application, choose a file through the installed chooser or the system one, build failure
 * messages, and ask whether to save changes. AskSaveChanges returns 1 to go on, 2 to stop, or 3
 * for the No answer. It saves under the document's own path, or through the Save As command (else
 * RunSaveAs) when there is none, then reads back whether that save happened. The installed chooser
 * and the template folder are shared by every command.
 */
#include "gui/XDocumentCmd.h"

#include "core/RememberedFolders.h"
#include "core/XApplication.h"
#include "core/XCommandManager.h"
#include "core/XDocument.h"
#include "core/XMessage.h"
#include "gui/JUCEDocumentFileChooser.h"
#include "gui/XErrorDialog.h"
#include "gui/XYesNoCancelDialog.h"
#include "platform/PlatformPath.h"

namespace
{
// Set by SetFileChooser; while null, ChooseFile uses its static system chooser.
IDocumentFileChooser* installedDocumentChooser = nullptr; // not owned; GUI thread
/** The reason a failure message gives when the system gave none. */
constexpr const char* kUnknownReason = "Unknown error";

// This is a function-local static, so one template folder is shared by all commands and starts
// empty.
XString& TemplateFolder()
{
    static XString folder;
    return folder;
}

// Both separator kinds count, so "a/b\c.x" gives 3 and GetPathFileName returns "c.x". With no
// separator, -1 plus one gives 0, and the whole path is the name.
int LastSeparator(const XString& path)
{
    for (int index = path.Length() - 1; index >= 0; --index)
    {
        const char c = path.CharAt(static_cast<unsigned>(index));
        if (c == '\\' || c == '/')
            return index;
    }
    return -1;
}
} // namespace

XDocumentCmd::XDocumentCmd(const XString& documentTypeIn, const XString& titleIn, const XString& folderIn,
                           int32_t frameworkDialogsIn)
    : documentType(documentTypeIn), title(titleIn), folder(folderIn), frameworkDialogs(frameworkDialogsIn)
{
}

XDocument* XDocumentCmd::GetDocument()
{
    XApplication* application = GetApplication();
    if (application == nullptr)
        return nullptr;
    // A document that is not an XDocument reads as null, the same as no document.
    return dynamic_cast<XDocument*>(application->GetDocumentFor(documentType.CStr()));
}

void XDocumentCmd::SetFileChooser(IDocumentFileChooser* chooser)
{
    installedDocumentChooser = chooser;
}

IDocumentFileChooser* XDocumentCmd::GetFileChooser()
{
    return installedDocumentChooser;
}

void XDocumentCmd::SetTemplateFolder(const XString& folderIn)
{
    TemplateFolder() = folderIn;
}

XString XDocumentCmd::GetTemplateFolder()
{
    return TemplateFolder();
}

XString XDocumentCmd::GetFileDialogLabel(const char* text)
{
    XApplication* application = GetApplication();
    // Without an application the text itself is the label.
    return application != nullptr ? application->GetMenuLabel(kLabelSection, text) : XString(text);
}

XString XDocumentCmd::GetPathFileName(const XString& path)
{
    return path.From(LastSeparator(path) + 1);
}

XString XDocumentCmd::GetPathExtension(const XString& path)
{
    // Only the file name counts: folders such as "~/.config" hold dots too.
    const XString name = GetPathFileName(path);
    // The last dot wins: "a.b.c" gives "c", and a name with no dot gives an empty extension.
    const int dot = name.FindLast(".");
    return dot < 0 ? XString() : name.From(dot + 1);
}

XView* XDocumentCmd::GetWidget(XMessage* message)
{
    // The view stored under kWidgetItem is what dialogs centre over; with a null message they fall
    // back to the main window.
    return message != nullptr ? static_cast<XView*>(message->GetPointer(kWidgetItem)) : nullptr;
}

void XDocumentCmd::ShowError(const XString& text, XView* over)
{
    // RunModal blocks until the dialog is answered; there is no time-out.
    XErrorDialog dialog(text);
    dialog.RunModal(over, 0);
}

// For example, an empty reason gives sentence, a blank line, the quoted system path with a colon,
// then "Unknown error.".
XString XDocumentCmd::FailureText(const XString& sentence, const XString& path, const XString& reason)
{
    XString text = sentence;
    text += "\r\n\r\n\"";
    text += PlatformPath::ToSystemPath(path.CStr()).c_str();
    text += "\":\r\n";
    text += reason.IsEmpty() ? XString(kUnknownReason) : reason;
    text += ".";
    return text;
}

void XDocumentCmd::ShowSaveFailure(const char* sentence, const XDocument& doc, const XString& path,
                                   XView* over)
{
    ShowError(FailureText(XString(sentence), path, doc.GetSaveFailure()), over);
}

// The test uses the trimmed path and ignores case, but on a match the path comes back untouched.
// "a.X " with "x" stays as it is; "a" becomes "a.x".
XString XDocumentCmd::WithExtension(const XString& path, const XString& extension)
{
    XString dotted(".");
    dotted += extension;
    const XString trimmed = path.TrimRight();
    if (trimmed.Length() >= dotted.Length() && trimmed.Right(dotted.Length()).EqualsNoCase(dotted))
        return path;
    XString result(path);
    result += dotted;
    return result;
}

bool XDocumentCmd::ChooseFile(XDocument& doc, IDocumentFileChooser::Kind kind, XString& path)
{
    // Built once, on the first call.
    static JUCEDocumentFileChooser systemChooser;
    IDocumentFileChooser& chooser =
        installedDocumentChooser != nullptr ? *installedDocumentChooser : systemChooser;
    XString filter("*.");
    filter += doc.GetFileExtension();
    // The program's documents are preset files: every choice starts where they were last used,
    // also in an earlier run, else in this command's folder, else in the user's home.
    XString start;
    // Without a remembered folder, the command's own folder is used unless it is empty or a
    // program folder.
    if (!RememberedFolders::Recall(RememberedFolders::kPresets, start))
        start = folder.IsEmpty() || RememberedFolders::IsProgramFolder(folder)
                    ? RememberedFolders::StartFolder(RememberedFolders::kPresets)
                    : folder;
    XString chosen(path);
    // A cancelled choice returns false and leaves the path and the remembered folder unchanged.
    if (!chooser.Choose(kind, frameworkDialogs != 0, title, start, filter, doc.GetFileFilter(), chosen))
        return false;
    folder = start;
    RememberedFolders::Remember(RememberedFolders::kPresets, folder);
    path = chosen;
    // An accepted but empty choice counts as no file.
    return !path.IsEmpty();
}

bool XDocumentCmd::ChooseSavePath(XDocument& doc, XString& path)
{
    if (!ChooseFile(doc, IDocumentFileChooser::Kind::Save, path))
        return false;
    // The extension is added only when the user left it off.
    path = WithExtension(path, doc.GetFileExtension());
    return true;
}

std::unique_ptr<XYesNoCancelDialog> XDocumentCmd::SaveChangesQuestion(const XString& fileName)
{
    XString question("Save changes to ");
    if (fileName.IsEmpty())
        question += "the current project";
    else
    {
        question += "\"";
        question += fileName;
        question += "\"";
    }
    question += "?";
    return std::make_unique<XYesNoCancelDialog>(XString(kSaveQuestionTitle), question, nullptr, nullptr,
                                                XString("Yes"), XString("No"), XString("Cancel"));
}

int32_t XDocumentCmd::AskSaveChanges(XMessage* message)
{
    XDocument* doc = GetDocument();
    // Without a document the answer is stop, so the caller does not go on.
    if (doc == nullptr)
        return 2;
    // With no changes there is nothing to save, and the caller goes on.
    if (!doc->IsModified())
        return 1;
    const XString path = doc->GetPath();
    const int32_t answer = SaveChangesQuestion(GetPathFileName(path))->RunModal(GetWidget(message), 0);
    if (answer == XDialog::kCancel || answer == XDialog::kNo)
        return answer;
    // Any other result, such as 0, stops the caller.
    if (answer != XDialog::kOK)
        return 2;
    if (!path.IsEmpty())
    {
        if (doc->SaveAs(path.CStr()) != 0)
        {
            // Going on would drop the changes that could not be written.
            ShowSaveFailure(kSaveFailedText, *doc, path, GetWidget(message));
            return 2;
        }
        return 1;
    }
    // When the document has no path, the Save As command found by name is used if it is a document
    // command; otherwise this command saves through RunSaveAs.
    auto* saveAs = dynamic_cast<XDocumentCmd*>(FindCommandByName(kSaveAsCommandName));
    if (saveAs != nullptr)
        saveAs->Execute(message);
    else
        RunSaveAs(message);
    // A cancelled or failed Save As leaves the changes unsaved: the caller must not go on.
    const bool saved = saveAs != nullptr ? saveAs->DidSave() : lastSaveDone;
    return saved ? 1 : 2;
}

void XDocumentCmd::RunSaveAs(XMessage* message)
{
    // Cleared first so that every early return reads as not saved.
    lastSaveDone = false;
    XDocument* doc = GetDocument();
    if (doc == nullptr)
        return;
    // The document is saved anew under its own name unless the user gives another.
    const XString ownPath = doc->GetPath();
    // Only the file name is offered; the folder comes from ChooseFile, and an untitled document
    // starts with an empty name.
    XString path = ownPath.EqualsNoCase(kUntitledPath) ? XString() : GetPathFileName(ownPath);
    if (!ChooseSavePath(*doc, path))
        return;
    if (doc->SaveAs(path.CStr()) != 0)
    {
        ShowSaveFailure(kSaveFailedText, *doc, path, GetWidget(message));
        return;
    }
    lastSaveDone = true;
}
