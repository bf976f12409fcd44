/*
 * Works the editor's windows as a user's mouse and keyboard would. Controls are found by walking
 * the component trees of the given windows, parent before children, and matching the parameter
 * they are bound to. Before any press, Reaches hit-tests the control's middle in its top-level
 * window, so a view over it yields covered. Keys go to the window's peer and never straight to a
 * field.
 */
#include "WalkControls.h"

#include "core/XParam.h"
#include "core/XPoint.h"
#include "gui/MenuTestSupport.h"
#include "gui/XButton.h"
#include "gui/XControl.h"
#include "gui/XPopupMenu.h"
#include "gui/XView.h"
#include "widgets/XTextEditView.h"
#include "windows/SubWindow.h"

#include <cctype>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <utility>

namespace
{
/** The middle of a view, in its own coordinates. */
XPoint Middle(const juce::Component& view)
{
    // Integer halves: a view 101 wide gives x 50.
    return XPoint(view.getWidth() / 2, view.getHeight() / 2);
}

// Preorder, so a control comes before any controls inside it, and the order follows the view tree.
template <typename Control> void CollectControls(juce::Component& view, std::vector<Control*>& controls)
{
    // Only views of the asked type are collected; others are still searched for children.
    if (auto* control = dynamic_cast<Control*>(&view))
        controls.push_back(control);
    for (juce::Component* child : view.getChildren())
        CollectControls(*child, controls);
}

} // namespace

WalkControls::WalkControls(std::vector<SubWindow*> shownWindows) : windows(std::move(shownWindows)) {}

std::vector<XControl*> WalkControls::Controls() const
{
    std::vector<XControl*> controls;
    // The list is rebuilt on each call, so controls added or removed since the last call are seen.
    for (SubWindow* window : windows)
        CollectControls(*window, controls);
    return controls;
}

XControl* WalkControls::Find(const XParam& param) const
{
    // Find takes only a showing control; FindButton and FindDropDown do not check that.
    for (XControl* control : Controls())
        if (control->GetPot() == &param && control->isShowing())
            return control;
    return nullptr;
}

XButton* WalkControls::FindButton(const XParam& param, float matchValue) const
{
    // The match value is compared exactly as a float; Choose passes the integer value cast to
    // float.
    for (XControl* control : Controls())
        if (auto* button = dynamic_cast<XButton*>(control);
            button != nullptr && button->GetPot() == &param && button->GetMatchValue() == matchValue)
            return button;
    return nullptr;
}

XPopupMenu* WalkControls::FindDropDown(const XParam& param) const
{
    for (XControl* control : Controls())
        if (auto* dropDown = dynamic_cast<XPopupMenu*>(control);
            dropDown != nullptr && dropDown->GetPot() == &param)
            return dropDown;
    return nullptr;
}

bool WalkControls::Reaches(juce::Component& control)
{
    // As the window hands a click at its point to the view on top there.
    juce::Component* window = control.getTopLevelComponent();
    // The control's centre, converted into the window's coordinates, is where the window
    // hit-tests.
    const juce::Point<int> middle = window->getLocalPoint(&control, control.getLocalBounds().getCentre());
    juce::Component* top = window->getComponentAt(middle);
    // A child of the control on top there, such as a view inside it, still counts as reaching it.
    return top == &control || (top != nullptr && control.isParentOf(top));
}

WalkControls::Tried WalkControls::Edit(const XParam& param, bool up)
{
    XControl* control = Find(param);
    if (control == nullptr)
        return Tried::noControl;
    // A button is clicked whatever up says; only other controls take a wheel step.
    if (auto* button = dynamic_cast<XButton*>(control))
        return Click(*button);
    if (!Reaches(*control))
        return Tried::covered;
    // One wheel step: +1 up, -1 down.
    control->MouseWheel(Middle(*control), up ? 1 : -1);
    return Tried::worked;
}

WalkControls::Tried WalkControls::Click(XButton& button)
{
    if (!Reaches(button))
        return Tried::covered;
    button.MouseDown(Middle(button), XView::kButtonLeft);
    button.MouseUp(Middle(button), XView::kButtonLeft);
    return Tried::worked;
}

bool WalkControls::UseList(XPopupMenu& dropDown, int position)
{
    if (!Reaches(dropDown))
        return false;
    // The driver runs the callback on the list once the list opens; HasActed tells whether that
    // happened.
    MenuTest::ModalMenuDriver keys(
        [position](juce::Component& list)
        {
            if (position < 0)
                list.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
            else
                MenuTest::ChooseByKeys(list, position);
        });
    // The list runs modally inside the press, and the release follows once it has closed.
    dropDown.MouseDown(Middle(dropDown), XView::kButtonLeft);
    dropDown.MouseUp(Middle(dropDown), XView::kButtonLeft);
    // False when the list never opened, so the keys never acted.
    return keys.HasActed();
}

WalkControls::Tried WalkControls::Choose(const XParam& param, int value)
{
    // A drop-down wins over buttons for the same parameter; a list that did not act counts as
    // covered.
    if (XPopupMenu* dropDown = FindDropDown(param))
        return UseList(*dropDown, value) ? Tried::worked : Tried::covered;
    if (XButton* button = FindButton(param, static_cast<float>(value)))
        return Click(*button);
    return Tried::noControl;
}

// The keyboard --------------------------------------------------------------------------------------

std::vector<XTextEditView*> WalkControls::Fields(SubWindow& window)
{
    std::vector<XTextEditView*> fields;
    CollectControls(window, fields);
    return fields;
}

XTextEditView* WalkControls::Focused()
{
    // Searches every text field view known to XTextEditView, not only those in the walk's windows.
    for (int32_t index = 0; index < XTextEditView::CountViews(); ++index)
        if (XTextEditView* view = XTextEditView::ViewAt(index);
            view->GetEditor() != nullptr && view->GetEditor() == XTextEditView::GetFocusedEditor())
            return view;
    return nullptr;
}

WalkControls::Tried WalkControls::ClickInto(XTextEditView& field)
{
    XTextEditView::XTextEdit* editor = field.GetEditor();
    // A field with no editor is reported as covered, the same as one under another view.
    if (editor == nullptr || !Reaches(*editor))
        return Tried::covered;
    editor->MouseDown(Middle(*editor), XView::kButtonLeft);
    editor->MouseUp(Middle(*editor), XView::kButtonLeft);
    return Tried::worked;
}

void WalkControls::Press(XTextEditView& focused, const juce::KeyPress& key)
{
    // The display's key goes to the peer of the window the field lies in; the window hands it to
    // its focused view.
    if (juce::ComponentPeer* peer = focused.getTopLevelComponent()->getPeer())
        peer->handleKeyPress(key);
}

void WalkControls::TypeOver(XTextEditView& focused, const std::string& text)
{
    // Ctrl+A selects the whole field first, so the typed text replaces what was there.
    Press(focused, juce::KeyPress('a', juce::ModifierKeys::ctrlModifier, 0));
    for (const char c : text)
        Press(focused, juce::KeyPress(c,
                                      std::isupper(static_cast<unsigned char>(c)) != 0
                                          ? juce::ModifierKeys::shiftModifier
                                          : juce::ModifierKeys::noModifiers,
                                      static_cast<juce::juce_wchar>(c)));
    // Return ends the typing, so the field takes the text.
    Press(focused, juce::KeyPress(juce::KeyPress::returnKey));
}

void WalkControls::Tab(XTextEditView& focused, bool backwards)
{
    Press(focused,
          juce::KeyPress(juce::KeyPress::tabKey,
                         backwards ? juce::ModifierKeys::shiftModifier : juce::ModifierKeys::noModifiers, 0));
}
