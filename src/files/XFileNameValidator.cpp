/*
 * Checks a file name typed into a dialog's text field before it is accepted. The name part must
 * pass ValidateFileName, and if the path built from the folder, the name and the extension already
 * exists, the user must agree to replace it. Either refusal shows a modal dialog, returns the
 * focus to the text field and makes Check return false.
 */
#include "files/XFileNameValidator.h"

#include "files/FileTexts.h"
#include "files/XFileErrorDialog.h"
#include "files/XOverwriteFileDialog.h"
#include "gui/TextFieldAccess.h"
#include "gui/XDialog.h"
#include "gui/XView.h"
#include "platform/PlatformFileSystem.h"

XFileNameValidator::XFileNameValidator(const XString& extensionIn, const XString& folderIn)
    : extension(extensionIn), folder(folderIn)
{
}

// Looks for the field named kTextFieldName, first through the dialog's own FindView when view is
// an XDialog, then among all of view's descendants. Without a view or a field nothing happens.
// Otherwise the field's text is set back to itself with the third argument true, and the field
// takes the focus.
void XFileNameValidator::SelectTextField(XView* view)
{
    if (view == nullptr)
        return;
    XView* field = nullptr;
    if (auto* dialog = dynamic_cast<XDialog*>(view))
        field = dialog->FindView(kTextFieldName);
    if (field == nullptr)
        field = view->FindChild(XString(kTextFieldName), true);
    if (field == nullptr)
        return;
    XString text;
    TextFieldAccess::GetText(field, text);
    TextFieldAccess::SetText(field, text, true);
    field->FocusChanged(true);
}

// Trims trailing blanks and appends the extension unless the name already ends with it (case
// ignored). A dot is added only when the name does not end with one and the extension does not
// start with one. E.g. folder "C:\Songs", extension "wav" and text "take1 " give
// "C:\Songs\take1.wav".
XString XFileNameValidator::CandidatePath(const XString& text) const
{
    XString name = text.TrimRight(' ');
    const bool hasExtension = !extension.IsEmpty() && name.Length() >= extension.Length() &&
                              name.Right(extension.Length()).CompareWithCase(extension.CStr(), false) == 0;
    if (!hasExtension && !extension.IsEmpty())
    {
        if (!name.EndsWithChar('.') && !extension.StartsWith("."))
            name += ".";
        name += extension;
    }
    XString path = folder;
    path.AddTrailingBackslash();
    path += name;
    return path;
}

bool XFileNameValidator::Check(const XString& text, XView* view)
{
    // The name part is validated as typed, before CandidatePath trims it or adds the extension.
    XString copy = text;
    XString name;
    copy.GetFileName(name);
    const int32_t check = ValidateFileName(name.CStr());
    if (check != kFileNameValid)
    {
        XFileErrorDialog error(XFileErrorDialog::KindOfNameCheck(check), XString());
        error.RunModal(view, 0);
        SelectTextField(view);
        return false;
    }
    const XString path = CandidatePath(text);
    if (PlatformFileSystem::FileExists(path.CStr()))
    {
        XString fileName;
        XString pathCopy = path;
        pathCopy.GetFileName(fileName);
        XOverwriteFileDialog replace(fileName, false);
        // Any answer other than kOK to the overwrite question counts as a refusal.
        if (replace.RunModal(view, 0) != XDialog::kOK)
        {
            SelectTextField(view);
            return false;
        }
    }
    return true;
}
