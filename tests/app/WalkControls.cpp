#include "WalkControls.h"

#include "core/XParam.h"
#include "core/XPoint.h"
#include "gui/MenuTestSupport.h"
#include "gui/XButton.h"
#include "gui/XControl.h"
#include "gui/XPopupMenu.h"
#include "gui/XView.h"
#include "windows/SubWindow.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <utility>

namespace
{
/** The middle of a view, in its own coordinates. */
XPoint Middle(const juce::Component& view)
{
    return XPoint(view.getWidth() / 2, view.getHeight() / 2);
}

void CollectControls(juce::Component& view, std::vector<XControl*>& controls)
{
    if (auto* control = dynamic_cast<XControl*>(&view))
        controls.push_back(control);
    for (juce::Component* child : view.getChildren())
        CollectControls(*child, controls);
}

} // namespace

WalkControls::WalkControls(std::vector<SubWindow*> shownWindows) : windows(std::move(shownWindows)) {}

std::vector<XControl*> WalkControls::Controls() const
{
    std::vector<XControl*> controls;
    for (SubWindow* window : windows)
        CollectControls(*window, controls);
    return controls;
}

XControl* WalkControls::Find(const XParam& param) const
{
    for (XControl* control : Controls())
        if (control->GetPot() == &param && control->isShowing())
            return control;
    return nullptr;
}

XButton* WalkControls::FindButton(const XParam& param, float matchValue) const
{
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

bool WalkControls::Reaches(XControl& control)
{
    // As the window hands a click at its point to the view on top there.
    juce::Component* window = control.getTopLevelComponent();
    const juce::Point<int> middle = window->getLocalPoint(&control, control.getLocalBounds().getCentre());
    juce::Component* top = window->getComponentAt(middle);
    return top == &control || (top != nullptr && control.isParentOf(top));
}

WalkControls::Tried WalkControls::Edit(const XParam& param, bool up)
{
    XControl* control = Find(param);
    if (control == nullptr)
        return Tried::noControl;
    if (auto* button = dynamic_cast<XButton*>(control))
        return Click(*button);
    if (!Reaches(*control))
        return Tried::covered;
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
    return keys.HasActed();
}
