/*
 * Lists the template files of one folder in a dialog and lets the user load or delete one.
 * InitControls finds the list view, fills it and wires the OK, Cancel and Delete buttons to
 * messages that MessageReceived handles. The rows vector mirrors the list, and row 0 is always
 * kEmptyRow, which stands for starting without a template. OK ends the dialog only when
 * LoadSelectedTemplate succeeds. On success, selectedPath holds the chosen file's path, or is
 * empty for row 0.
 */
#include "gui/XTemplateDialog.h"

#include "core/XMessage.h"
#include "core/XStringConversion.h"
#include "gui/ITextListView.h"
#include "gui/XControl.h"
#include "gui/XDocumentCmd.h"
#include "gui/XErrorDialog.h"
#include "gui/XOKCancelDialog.h"
#include "platform/PlatformPath.h"

#include <juce_core/juce_core.h>

namespace
{
// The dialog's path form is converted to the platform's path before JUCE sees it; both the folder
// and each template file go through here.
juce::File SystemFile(const XString& path)
{
    return juce::File(ToJuceString(PlatformPath::ToSystemPath(path.CStr()).c_str()));
}

// The label is looked up first, and then every "%1" in the looked-up text is replaced by the name.
XString WithName(const XString& labelText, const XString& name)
{
    return XDocumentCmd::GetFileDialogLabel(labelText.CStr()).ReplaceAll("%1", name.CStr());
}
} // namespace

XTemplateDialog::XTemplateDialog(const XString& folder)
    : XDialog(nullptr, true, kDescription), templateFolder(folder)
{
}

// Joins the folder, a backslash, the name, a dot and kTemplateExtension; for example, folder "T"
// and name "Pad" give "T\Pad." followed by the extension.
XString XTemplateDialog::GetTemplatePath(const XString& name) const
{
    XString path(templateFolder);
    path += "\\";
    path += name;
    path += ".";
    path += kTemplateExtension;
    return path;
}

void XTemplateDialog::InitControls()
{
    XDialog::InitControls();
    // templateList may be null or may not be a text list; every later use checks for both cases.
    templateList = FindView(kListName);
    FillTemplateList();
    WireButton(dynamic_cast<XControl*>(FindView(kOKButtonName)), XString("OK"), kOKMessage);
    WireButton(dynamic_cast<XControl*>(FindView(kCancelButtonName)), XString("Cancel"), kCancelMessage);
    WireButton(dynamic_cast<XControl*>(FindView(kDeleteButtonName)), XString("Delete"), kDeleteMessage);
}

void XTemplateDialog::FillTemplateList()
{
    rows.clear();
    // Row 0 is always the empty row, so the list is never empty and SelectRow(0) below is always
    // in range.
    rows.emplace_back(kEmptyRow);
    const juce::File folder = SystemFile(templateFolder);
    // An empty folder string or a missing folder leaves only the empty row.
    if (!templateFolder.IsEmpty() && folder.isDirectory())
    {
        juce::Array<juce::File> files =
            folder.findChildFiles(juce::File::findFiles, false, juce::String("*.") + kTemplateExtension);
        // The files are sorted, so the row order does not depend on the order the file system
        // returns; row indices index straight into rows.
        files.sort();
        for (const juce::File& file : files)
            rows.emplace_back(file.getFileNameWithoutExtension().toRawUTF8());
    }
    if (ITextListView* list = GetTemplateListView())
    {
        list->ClearTextRows();
        for (const XString& row : rows)
            list->AddTextRow(row);
    }
    // Every fill, including the refill after a delete, selects the empty row again.
    SelectRow(0);
    if (templateList != nullptr)
        templateList->repaint();
}

ITextListView* XTemplateDialog::GetTemplateListView() const
{
    return dynamic_cast<ITextListView*>(templateList);
}

void XTemplateDialog::SelectRow(int32_t index)
{
    // An index outside 0 .. row count - 1 is stored as kNoSelection.
    selectedRow = index >= 0 && index < GetRowCount() ? index : kNoSelection;
    if (ITextListView* list = GetTemplateListView())
        list->SelectTextRow(selectedRow);
}

int32_t XTemplateDialog::GetSelectedRow() const
{
    // The list view's own selection wins; selectedRow is used only when there is no text list
    // view.
    if (const ITextListView* list = GetTemplateListView())
    {
        const int32_t index = list->GetSelectedTextRow();
        return index >= 0 && index < GetRowCount() ? index : kNoSelection;
    }
    return selectedRow;
}

bool XTemplateDialog::LoadSelectedTemplate()
{
    const int32_t chosenRow = GetSelectedRow();
    if (chosenRow == kNoSelection)
    {
        XErrorDialog error{XString("Please select a template to load.")};
        error.RunModal(this, 0);
        return false;
    }
    // The empty row succeeds with an empty selectedPath.
    if (chosenRow == 0)
    {
        selectedPath = XString();
        return true;
    }
    const XString& name = GetRowText(chosenRow);
    const XString path = GetTemplatePath(name);
    // The file is checked again when OK is pressed, because it may have gone since the list was
    // filled.
    if (SystemFile(path).existsAsFile())
    {
        selectedPath = path;
        return true;
    }
    XErrorDialog error{WithName(XString("This template file %1 no longer exists."), name)};
    error.RunModal(this, 0);
    return false;
}

void XTemplateDialog::DeleteSelectedTemplate()
{
    const int32_t chosenRow = GetSelectedRow();
    // Row 0, the empty row, and anything below it are never deleted.
    if (chosenRow <= 0)
        return;
    const XString name = GetRowText(chosenRow);
    const juce::File file = SystemFile(GetTemplatePath(name));
    // When the file no longer exists, no question is asked and the list is simply refilled.
    if (file.existsAsFile())
    {
        XOKCancelDialog question(XDocumentCmd::GetFileDialogLabel("Delete Template"),
                                 WithName(XString("Are you sure you want to delete the template %1?"), name),
                                 this, nullptr, XString("OK"), XString("Cancel"));
        // Cancel or a failed delete leaves the list untouched; only a successful delete refills
        // it.
        if (question.RunModal(this, 0) == kCancel || !file.deleteFile())
            return;
    }
    FillTemplateList();
}

void XTemplateDialog::MessageReceived(XMessage& message)
{
    switch (message.GetWhat())
    {
    case kOKMessage:
        // When loading fails, the dialog stays open so the user can pick again.
        if (LoadSelectedTemplate())
            EndModal(kOK);
        return;
    case kCancelMessage:
        EndModal(kCancel);
        return;
    case kDeleteMessage:
        DeleteSelectedTemplate();
        return;
    default:
        XDialog::MessageReceived(message);
    }
}
