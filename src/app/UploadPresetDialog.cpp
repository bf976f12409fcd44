/*
 * Builds the question asked when a unit connects, on XYesNoCancelDialog, in one of two forms fixed
 * by the constructor. The three-way form puts the description file's own OK and No labels back
 * after the base set-up. The two-way form keeps the OK label it was given and hides No.
 * LoadDescription must run before InitControls, because it reads the labels that InitControls
 * restores. Return and the letter keys are then sent to the chosen answers.
 */
#include "app/UploadPresetDialog.h"

#include "gui/XButton.h"
#include "gui/XControl.h"

UploadPresetDialog::UploadPresetDialog(const XString& title, const XString& text, XView* parent,
                                       const XString& cancelLabel)
    : XYesNoCancelDialog(title, text, parent, kDescription, XString(), XString(), cancelLabel), twoWay(false)
{
}

UploadPresetDialog::UploadPresetDialog(const XString& title, const XString& text, XView* parent,
                                       const XString& okLabel, const XString& cancelLabel)
    : XYesNoCancelDialog(title, text, parent, kDescription, okLabel, XString(), cancelLabel), twoWay(true)
{
}

void UploadPresetDialog::LoadDescription(const char* name)
{
    XYesNoCancelDialog::LoadDescription(name);
    // The buttons' own labels, before the dialog's set-up writes the labels it was given.
    if (XView* ok = FindView(kOKButtonName))
        fileOKLabel = ok->GetLabel();
    if (XView* no = FindView(kNoButtonName))
        fileNoLabel = no->GetLabel();
}

void UploadPresetDialog::InitControls()
{
    XYesNoCancelDialog::InitControls();
    XView* ok = FindView(kOKButtonName);
    XView* no = FindView(kNoButtonName);
    // In the two-way form the OK label passed to the constructor stays as the base set-up wrote
    // it, and No is only hidden, so its letter key is handled in HandleLetterKey.
    if (twoWay)
    {
        if (no != nullptr)
            no->Hide();
        return;
    }
    // The three-way form passed empty OK and No labels to the base, so the labels read from the
    // file are written back here.
    if (ok != nullptr)
        ok->SetLabel(fileOKLabel, false);
    if (no != nullptr)
        no->SetLabel(fileNoLabel, false);
    // Return answers OK unless told otherwise; the button it presses instead is drawn as such.
    if (auto* noButton = dynamic_cast<XButton*>(no))
        noButton->SetDrawnAsDefault(returnAnswer == kNo);
}

bool UploadPresetDialog::ReturnPressed()
{
    // Takes the place of the base Return handling: it ends the run with returnAnswer (kOK unless
    // SetReturnAnswer changed it) and reports the key as handled.
    EndModal(returnAnswer);
    return true;
}

bool UploadPresetDialog::HandleLetterKey(int32_t keyCode)
{
    // Only the two-way form maps N to Cancel, because its No button is hidden; every other key,
    // and N in the three-way form, goes to the base handling.
    if (twoWay && (keyCode == 'N' || keyCode == 'n'))
    {
        EndModal(kCancel);
        return true;
    }
    return XYesNoCancelDialog::HandleLetterKey(keyCode);
}
