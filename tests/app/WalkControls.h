#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SubWindow;
class XButton;
class XControl;
class XParam;
class XPopupMenu;
class XView;

/** The session walk's user at the editor's windows: it finds the control of a parameter in the
    windows it was given and works it as a user does, a click or a wheel step landing where the user
    points (a view above the control, as Compare's covers, takes it instead), and it opens a
    drop-down's list and closes it by keys, choosing an item or none. What a control does with the
    input (nothing while the edit hold holds its parameter, say) is the control's own. Message thread. */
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

    /** The button bound to param that sets matchValue; the drop-down bound to param (null: none). */
    XButton* FindButton(const XParam& param, float matchValue) const;
    XPopupMenu* FindDropDown(const XParam& param) const;

private:
    /** Every control of the windows, in the order of their views. */
    std::vector<XControl*> Controls() const;
    /** Whether a press at the control's middle reaches it (no view above it there). */
    static bool Reaches(XControl& control);

    std::vector<SubWindow*> windows;
};
