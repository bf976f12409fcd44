#pragma once

#include "gui/XYesNoCancelDialog.h"

/** The question asked when a unit connects, from "Dialogs\uploadPresetdialog.txt": which way to
    synchronise (OK takes the unit's data, No sends the editor's, Cancel quits), with the OK and No
    labels of the description file; or, for a locked-out unit, Yes or No alone (the file's No button
    is hidden then and the N key answers Cancel). Return (and the O and Y keys) answer OK unless
    SetReturnAnswer says otherwise; the No button is then drawn as the default. Created, run and deleted on
   the GUI thread. */
class UploadPresetDialog final : public XYesNoCancelDialog
{
public:
    static constexpr const char* kDescription = "Dialogs\\uploadPresetdialog.txt";

    /** The three-way question: the file's OK and No labels, Cancel labelled cancelLabel. */
    UploadPresetDialog(const XString& title, const XString& text, XView* parent, const XString& cancelLabel);
    /** The two-way question: OK labelled okLabel (result 1), Cancel labelled cancelLabel (2). */
    UploadPresetDialog(const XString& title, const XString& text, XView* parent, const XString& okLabel,
                       const XString& cancelLabel);

    /** What Return answers (kOK, or kNo: send the editor's data). */
    void SetReturnAnswer(XDialogResult answer) { returnAnswer = answer; }

    void LoadDescription(const char* name) override;
    void InitControls() override;
    bool ReturnPressed() override;
    const char* GetClassNameText() const override { return "UploadPresetDialog"; }

protected:
    bool HandleLetterKey(int32_t keyCode) override;

private:
    const bool twoWay;
    XDialogResult returnAnswer = kOK;
    XString fileOKLabel;
    XString fileNoLabel;
};
