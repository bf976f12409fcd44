/*
 * The file browser's list view, with renaming in place in the name column and delete requests
 * passed on as a signal. EditCell and PrepareCellEdit let one file row's name be edited at a time.
 * PrepareCellEdit records that row's old name and path and makes the text editor on first use.
 * EndCellEdit renames when the text changed, then clears the recorded state before the base class
 * ends the edit. RenameEditedRow checks the name, refuses a target that exists, moves the item and
 * emits the changed signal on success; each failure shows an error dialog.
 */
#include "files/XFileBrowserListView.h"

#include "files/FileOperations.h"
#include "files/FileTexts.h"
#include "files/XFileErrorDialog.h"
#include "files/XFileRow.h"
#include "gui/XDocumentCmd.h"
#include "gui/XErrorDialog.h"
#include "platform/PlatformFileSystem.h"
#include "widgets/XTextEditView.h"

XFileBrowserListView::XFileBrowserListView() = default;

XFileBrowserListView::~XFileBrowserListView() = default;

void XFileBrowserListView::RequestDelete()
{
    deleteRequestedSignal.Emit();
}

void XFileBrowserListView::EditCell(int32_t rowIndex, int32_t columnIndex)
{
    auto* row = dynamic_cast<XFileRow*>(GetRowAt(rowIndex));
    // Only a file row's name column is editable, and only while no other row is being edited; any
    // other cell is ignored.
    if (columnIndex != XFileRow::kNameColumn || row == nullptr || editedRow != nullptr)
        return;
    XListView::EditCell(rowIndex, columnIndex);
}

bool XFileBrowserListView::PrepareCellEdit(int32_t columnIndex, XListRow* row)
{
    auto* fileRow = dynamic_cast<XFileRow*>(row);
    if (columnIndex != XFileRow::kNameColumn || fileRow == nullptr || editedRow != nullptr)
        return false;
    // The old path is kept because the rename target is built in its folder, and the old name
    // tells EndCellEdit whether anything changed.
    editedRow = fileRow;
    oldName = fileRow->GetName();
    oldPath = fileRow->GetPath();
    if (GetCellEditor() == nullptr)
        SetCellEditor(new XTextEditView());
    return false;
}

void XFileBrowserListView::EndCellEdit()
{
    XTextEditView* editor = GetCellEditor();
    if (editor != nullptr && editedRow != nullptr)
    {
        const XString text = editor->GetText();
        // An unchanged name is no rename, so it brings no dialog and no disk access.
        if (GetEditingColumn() == XFileRow::kNameColumn && text != oldName)
            RenameEditedRow(text);
    }
    // Cleared whether or not the rename worked, and before the base class ends the edit, so the
    // next edit can start.
    editedRow = nullptr;
    oldName = XString();
    oldPath = XString();
    XListView::EndCellEdit();
    Invalidate();
}

void XFileBrowserListView::RenameEditedRow(const XString& newName)
{
    // A bad name stops here, before anything on the disk is looked at.
    const int32_t check = ValidateFileName(newName.CStr());
    switch (check)
    {
    case kFileNameEmpty:
    {
        XErrorDialog error{XDocumentCmd::GetFileDialogLabel(kBlankNameText)};
        error.RunModal(this, 0);
        return;
    }
    case kFileNameTooLong:
    case kFileNameBadCharacter:
    {
        XFileErrorDialog error(XFileErrorDialog::KindOfNameCheck(check), XString());
        error.RunModal(this, 0);
        return;
    }
    default:
        break;
    }
    if (editedRow == nullptr)
        return;
    // The new name stays in the old folder: old path "C:\a\old.txt" and name "new.txt" give
    // "C:\a\" and then "C:\a\new.txt".
    XString target = GetFolderAbove(oldPath);
    target.AddTrailingBackslash();
    target += newName;
    // A folder of that name is checked before a file, so each clash gets its own message, with the
    // new name filled in.
    const char* existsText = PlatformFileSystem::PathIsFolder(target.CStr()) ? kFolderExistsText
                             : PlatformFileSystem::FileExists(target.CStr()) ? kFileExistsText
                                                                             : nullptr;
    if (existsText != nullptr)
    {
        XErrorDialog error{XDocumentCmd::GetFileDialogLabel(existsText).Arg(newName)};
        error.RunModal(this, 0);
        return;
    }
    // Only a successful move emits changed.
    if (MoveFileOrFolder(oldPath.CStr(), target.CStr(), true) == 0)
        changedSignal.Emit();
    else
    {
        XErrorDialog error{XDocumentCmd::GetFileDialogLabel(kRenameFailedText)};
        error.RunModal(this, 0);
    }
}
