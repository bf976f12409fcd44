/*
 * A text prompt whose OK and Return both lead to Validate, which ends the modal run with kOK only
 * once the field's text passes the blank check and the validator. The dialog listens to every
 * desktop focus change from construction to destruction. InitControls must find the field first:
 * every later step that reads the field returns early without it. FocusField and focusGained keep
 * keys going to the field, and the frame follows the field's keyboard focus.
 */
#include "gui/XGetTextDialog.h"

#include "core/XMessage.h"
#include "gui/TextFieldAccess.h"
#include "gui/XErrorDialog.h"
#include "gui/XTextValidator.h"

XGetTextDialog::XGetTextDialog(const XString& title, const XString& text, const XString& initialTextIn,
                               XTextValidator* validatorIn, XView* parent, const char* path,
                               const XString& okLabel, const XString& cancelLabel, bool blankAllowedIn)
    : XOKCancelDialog(title, text, parent, path, kDefaultDescription, okLabel, cancelLabel),
      initialText(initialTextIn), validator(validatorIn), blankAllowed(blankAllowedIn)
{
    // Needed so globalFocusChanged can move the frame; the destructor removes the listener so the
    // desktop never calls a destroyed dialog.
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

XGetTextDialog::~XGetTextDialog()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void XGetTextDialog::InitControls()
{
    XOKCancelDialog::InitControls();
    textField = FindView(kTextFieldName);
    if (textField == nullptr)
        return;
    SetAttachedObject(textField);
    // Added to the field's parent, so the frame sits beside the field.
    if (juce::Component* fieldParent = textField->getParentComponent())
        fieldParent->addChildComponent(fieldFrame);
}

void XGetTextDialog::ResetResult()
{
    XOKCancelDialog::ResetResult();
    // An empty initial text leaves the field as it is.
    if (textField != nullptr && !initialText.IsEmpty())
        TextFieldAccess::SetText(textField, initialText, true);
}

void XGetTextDialog::MessageReceived(XMessage& message)
{
    // OK is kept from the base class so the entry is checked before the prompt ends.
    if (message.GetWhat() == kOKMessage)
    {
        Validate();
        return;
    }
    XOKCancelDialog::MessageReceived(message);
}

bool XGetTextDialog::ReturnPressed()
{
    Validate();
    return true;
}

void XGetTextDialog::Validate()
{
    if (textField == nullptr)
        return;
    XString text;
    TextFieldAccess::GetText(textField, text);
    // Stored before the checks, so a refused entry is also what GetText returns.
    enteredText = text;
    if (enteredText.IsEmpty() && !blankAllowed)
    {
        XErrorDialog blank{XString(kBlankEntryText)};
        blank.RunModal(this, 0);
        FocusField();
        return;
    }
    if (validator != nullptr && !validator->Check(enteredText, this))
    {
        FocusField();
        return;
    }
    EndModal(kOK);
}

void XGetTextDialog::FocusField()
{
    if (textField == nullptr || !textField->isShowing())
        return;
    textField->FocusChanged(true);
    XString text;
    TextFieldAccess::GetText(textField, text);
    // Writing the text back with true selects all of it, so new typing replaces a refused entry.
    TextFieldAccess::SetText(textField, text, true);
}

void XGetTextDialog::globalFocusChanged(juce::Component*)
{
    const bool fieldHasKeyboard = textField != nullptr && textField->hasKeyboardFocus(true);
    // hasKeyboardFocus(true) also counts the field's children.
    fieldFrame.Frame(fieldHasKeyboard ? textField : nullptr);
}

void XGetTextDialog::focusGained(FocusChangeType cause)
{
    XOKCancelDialog::focusGained(cause);
    // The window itself took the keyboard (the window system gave it back after an error, say): the
    // field is where the keys go.
    if (hasKeyboardFocus(false) && textField != nullptr && textField->isShowing())
        textField->FocusChanged(true);
}
