#pragma once

#include "gui/FocusFrame.h"
#include "gui/XOKCancelDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

class XTextValidator;

/** The text prompt: a question, a one-line field ("TextField", which gets the focus) and OK/Cancel.
    OK and Return validate: a blank entry is refused with the nested error "The entry is blank."
    unless blanks are allowed, then the validator (not owned, may be null) decides. After a refusal
    the field has the keyboard again with its text selected, and whenever the window takes the
    keyboard itself it hands it on to the field, so that typed letters go into the field rather than
    to the buttons; a frame round the field shows when it has the keyboard. Escape ends the prompt
    with 2 also from the field. The entered text is valid after result 1. */
class XGetTextDialog : public XOKCancelDialog, private juce::FocusChangeListener
{
public:
    static constexpr const char* kDefaultDescription = "Dialogs\\GetTextDialog.txt";
    static constexpr const char* kTextFieldName = "TextField";
    static constexpr const char* kBlankEntryText = "The entry is blank.";

    XGetTextDialog(const XString& title, const XString& text, const XString& initialText,
                   XTextValidator* validator, XView* parent, const char* path, const XString& okLabel,
                   const XString& cancelLabel, bool blankAllowed);
    ~XGetTextDialog() override;

    /** The entered text. */
    virtual void GetText(XString& out) const { out = enteredText; }
    XView* GetTextField() const { return textField; }

    void InitControls() override;
    void ResetResult() override;
    void MessageReceived(XMessage& message) override;
    bool ReturnPressed() override;
    /** True: Escape in the field cancels the prompt at once, whatever the field holds. */
    bool TakesEscapeFromFields() const override { return true; }
    void focusGained(FocusChangeType cause) override;
    const char* GetClassNameText() const override { return "XGetTextDialog"; }

private:
    void Validate();
    /** Gives the field the keyboard with its whole text selected. */
    void FocusField();
    void globalFocusChanged(juce::Component* focused) override;

    XView* textField = nullptr; // a view of the content
    XString initialText;
    XString enteredText;
    XTextValidator* validator; // not owned
    bool blankAllowed;
    FocusFrame fieldFrame; // a child of the field's parent once the field is found
};
