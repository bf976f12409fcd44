#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SubWindow;
class XButton;
class XControl;
class XParam;
class XPopupMenu;
class XTextEditView;
class XView;
namespace juce
{
class Component;
class KeyPress;
} // namespace juce

/** The session walk's user at the editor's windows: it finds the control of a parameter in the
    windows it was given and works it as a user does, a click or a wheel step landing where the user
    points (a view above the control, as Compare's covers, takes it instead), and it opens a
    drop-down's list and closes it by keys, choosing an item or none. At a text field it clicks into
    the field and types keys as the display brings them to the window: characters, Ctrl+A, Tab and
    Return. What a control does with the input (nothing while the edit hold holds its parameter, say)
    is the control's own. Message thread. */
class WalkControls final
{
public:
    /** What the user's try came to. */
    enum class Tried
    {
        noControl, ///< no window shows a control of the parameter
        covered,   ///< another view over the control took the input
        worked     ///< the control had the input (it may have taken no edit)
    };

    /** Looks for controls in windows (each shown for the walk's life). */
    explicit WalkControls(std::vector<SubWindow*> windows);

    /** The first control bound to param in the windows (null: none). */
    XControl* Find(const XParam& param) const;
    /** A wheel step up or down on the control of param, or a click when it is a button. */
    Tried Edit(const XParam& param, bool up);
    /** A click on a button: pressed and released over its middle. */
    Tried Click(XButton& button);
    /** The drop-down's list opened by a press, then closed by keys: with Escape (position < 0) or
        with Return on the item at position (0-based); whether the list opened and closed. */
    bool UseList(XPopupMenu& dropDown, int position);

    /** param set to value through its control: the drop-down's item at value chosen by keys, or the
        button that sets value clicked. */
    Tried Choose(const XParam& param, int value);

    /** The text fields in window, in the order of its views. */
    static std::vector<XTextEditView*> Fields(SubWindow& window);
    /** The field whose editor has the caret (null: none). */
    static XTextEditView* Focused();
    /** A click into the field: its editor takes the caret. */
    Tried ClickInto(XTextEditView& field);
    /** Keys to the window of the field with the caret: Ctrl+A, the characters of text (a capital
        with Shift), then Return. */
    static void TypeOver(XTextEditView& focused, const std::string& text);
    /** Tab, or Shift+Tab when backwards, to the window of the field with the caret. */
    static void Tab(XTextEditView& focused, bool backwards);

    /** The button bound to param that sets matchValue; the drop-down bound to param (null: none). */
    XButton* FindButton(const XParam& param, float matchValue) const;
    XPopupMenu* FindDropDown(const XParam& param) const;

private:
    /** Every control of the windows, in the order of their views. */
    std::vector<XControl*> Controls() const;
    /** Whether a press at the control's middle reaches it (no view above it there). */
    static bool Reaches(juce::Component& control);

    /** A key as the display brings it to the window of the field with the caret. */
    static void Press(XTextEditView& focused, const juce::KeyPress& key);

    std::vector<SubWindow*> windows;
};
