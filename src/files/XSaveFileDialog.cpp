/*
 * Adds the save-specific steps to the shared file dialog running in save mode. Once the user
 * confirms, the chosen path gets its extension. A custom validator or the built-in name check then
 * judges the name. An existing file needs an overwrite confirmation before the dialog ends with
 * OK. Each refusal keeps the dialog open, and a refused name moves the focus back to the name
 * field.
 */
#include "files/XSaveFileDialog.h"

#include "files/FileTexts.h"
#include "files/XFileBrowser.h"
#include "files/XFileErrorDialog.h"
#include "files/XFileNameValidator.h"
#include "files/XFolderListing.h"
#include "gui/XDocumentCmd.h"
#include "gui/XOKCancelDialog.h"
#include "platform/PlatformFileSystem.h"
#include "widgets/XTextEditView.h"

// An empty title falls back to "Save", which is also the label of the action button.
XSaveFileDialog::XSaveFileDialog(const XString& titleIn, const XString& startFolder, bool showFilter,
                                 XFileNameValidator* validatorIn)
    : XFileDialog(titleIn.IsEmpty() ? XString("Save") : titleIn, startFolder, XString("Save"), kSaveMode,
                  showFilter, validatorIn)
{
}

void XSaveFileDialog::InitControls()
{
    XFileDialog::InitControls();
    // When the base class set up no browser, no name field or browser option can be set.
    if (browser == nullptr)
        return;
    // The name field is attached only when the browser shows one and has it.
    if (browser->GetShowName() && browser->GetNameField() != nullptr)
        SetAttachedObject(browser->GetNameField());
    browser->SetKeepNameOnFolder(true);
}

void XSaveFileDialog::ActionMessage()
{
    // Nothing is saved while the browser shows the root listing of drives.
    if (browser->GetFolder() == XFolderListing::kRootPath)
        return;
    const XString path = browser->GetSelectedPath();
    if (!path.IsEmpty())
        Action(AddExtension(path));
}

void XSaveFileDialog::Action(const XString& path)
{
    XString copy = path;
    XString name;
    copy.GetFileName(name);
    // A given validator replaces the built-in name check completely.
    if (validator != nullptr)
    {
        if (!validator->Check(path, this))
        {
            // Puts the focus back on the name so the user can correct it.
            FocusNameField();
            return;
        }
    }
    else if (const int32_t check = ValidateFileName(name.CStr()); check != kFileNameValid)
    {
        // Without a validator a bad name is still refused: it could not be saved under.
        XFileErrorDialog error(XFileErrorDialog::KindOfNameCheck(check), XString());
        error.RunModal(this, 0);
        FocusNameField();
        return;
    }
    if (PlatformFileSystem::FileExists(path.CStr()))
    {
        XOKCancelDialog ask(XDocumentCmd::GetFileDialogLabel(kOverwriteTitle),
                            XDocumentCmd::GetFileDialogLabel(kOverwriteText).Arg(name), nullptr, nullptr,
                            XString("OK"), XString("Cancel"));
        // Cancel or any other answer than OK leaves the dialog open and the file untouched.
        if (ask.RunModal(this, 0) != kOK)
            return;
    }
    EndModal(kOK);
}
