/*
 * Shows either the system file chooser or the framework's own open or save dialog, and returns the
 * chosen path and folder through the reference arguments.
 */
#include "files/FileDialogChooser.h"

#include "files/XFileDialog.h"
#include "files/XOpenFileDialog.h"
#include "files/XSaveFileDialog.h"
#include "gui/JUCEDocumentFileChooser.h"

#include <memory>

bool FileDialogChooser::Choose(Kind kind, bool frameworkDialog, const XString& title, XString& folder,
                               const XString& filter, const XString& filterText, XString& path)
{
    if (!frameworkDialog)
    {
        JUCEDocumentFileChooser system;
        return system.Choose(kind, frameworkDialog, title, folder, filter, filterText, path);
    }
    std::unique_ptr<XFileDialog> dialog;
    if (kind == Kind::Save)
        dialog = std::make_unique<XSaveFileDialog>(title, folder, true, nullptr);
    else
        dialog = std::make_unique<XOpenFileDialog>(title, folder, true, nullptr);
    if (!filter.IsEmpty())
        dialog->AddFilter(filterText.IsEmpty() ? filter : filterText, filter, true);
    // When saving, a path passed in fills the file name field.
    if (kind == Kind::Save && !path.IsEmpty())
        dialog->SetFileName(path);
    if (dialog->RunModal(nullptr, 0) != XDialog::kOK)
        return false;
    path = dialog->GetFilePath();
    folder = dialog->GetFolder();
    // A confirmed dialog that yields an empty path still counts as no choice.
    return !path.IsEmpty();
}

FileDialogChooser& FileDialogChooser::Instance()
{
    // Built once on the first call and shared by every caller.
    static FileDialogChooser chooser;
    return chooser;
}
