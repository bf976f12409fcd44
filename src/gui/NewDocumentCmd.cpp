/*
 * After the save question, where an answer of 2 ends the command, the command takes its document.
 * A document that uses templates is filled from a template picked in a dialog; any other is made
 * new at a path the user chooses, and a nonzero result shows an error.
 */
#include "gui/NewDocumentCmd.h"

#include "core/XDocument.h"
#include "gui/XTemplateDialog.h"

NewDocumentCmd::NewDocumentCmd(const XString& documentType, const XString& title, const XString& folder,
                               int32_t frameworkDialogs)
    : XDocumentCmd(documentType, title, folder, frameworkDialogs)
{
}

void NewDocumentCmd::Execute(XMessage* message)
{
    if (AskSaveChanges(message) == 2)
        return;
    XDocument* doc = GetDocument();
    if (doc == nullptr)
        return;
    if (doc->UsesTemplates())
    {
        XTemplateDialog dialog(GetTemplateFolder());
        const int32_t answer = dialog.RunModal(GetWidget(message), 0);
        // A cancelled dialog or an empty selection leaves the document as it was, with no error
        // shown.
        if (answer != XDialog::kCancel && !dialog.GetSelectedPath().IsEmpty() &&
            doc->ImportFrom(dialog.GetSelectedPath().CStr()) != 0)
            ShowError(XString(kTemplateFailedText), GetWidget(message));
        return;
    }
    XString path;
    if (!ChooseSavePath(*doc, path))
        return;
    if (doc->New(path.CStr()) != 0)
        ShowSaveFailure(kNewFailedText, *doc, path, GetWidget(message));
}
