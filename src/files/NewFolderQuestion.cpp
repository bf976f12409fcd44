/*
 * Asks for a new folder's name in a modal text dialog whose validator is bound to the parent
 * folder. It then makes the folder with CreateFolderPath and hands its full path back through
 * made. The same dialog is run again in a loop when the name is found taken, so the prompt keeps
 * the user's text. Cancel or a failed creation gives false, and success gives true.
 */
#include "files/NewFolderQuestion.h"

#include "files/FileOperations.h"
#include "files/FileTexts.h"
#include "files/XFolderNameValidator.h"
#include "gui/XDocumentCmd.h"
#include "gui/XErrorDialog.h"
#include "gui/XGetTextDialog.h"
#include "platform/PlatformFileSystem.h"

bool NewFolderQuestion::Ask(const XString& folder, XView* over, XString& made)
{
    XFolderNameValidator validator(folder);
    XGetTextDialog dialog(XDocumentCmd::GetFileDialogLabel(kTitle), XDocumentCmd::GetFileDialogLabel(kPrompt),
                          XString(), &validator, nullptr, XGetTextDialog::kDefaultDescription, XString("OK"),
                          XString("Cancel"), false);
    for (;;)
    {
        if (dialog.RunModal(over, 0) != XDialog::kOK)
            return false;
        XString name;
        dialog.GetText(name);
        XString path = WithTrailingBackslash(folder);
        path += name;
        // The validator found no such folder, but one may have come since.
        if (PlatformFileSystem::PathIsFolder(path.CStr()))
        {
            XErrorDialog exists{XDocumentCmd::GetFileDialogLabel(kFolderExistsText).Arg(name)};
            exists.RunModal(over, 0);
            continue;
        }
        // The system's reason is read on this thread right after the failed call, as LastErrorText
        // requires.
        if (CreateFolderPath(path.CStr()) != 0)
        {
            XErrorDialog failed{
                XDocumentCmd::FailureText(XDocumentCmd::GetFileDialogLabel(kCreateFailedText), path,
                                          XString(PlatformFileSystem::LastErrorText().c_str()))};
            failed.RunModal(over, 0);
            return false;
        }
        // made is written only on success and is left untouched otherwise.
        made = path;
        return true;
    }
}

NewFolderQuestion& NewFolderQuestion::Instance()
{
    static NewFolderQuestion question;
    return question;
}
