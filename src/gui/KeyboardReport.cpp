/*
 * Builds one line of text about the keyboard focus, the held modifiers and the modal component,
 * and writes it as a property on the main window's native handle through PlatformWindowText.
 * Update gathers the facts on each call and compares them with the Facts last written, so the text
 * is built and written only when something differs. Describe names views by their XView name or
 * their JUCE name, and windows by their popup title or their peer's component.
 */
#include "gui/KeyboardReport.h"

#include "core/XStringConversion.h"
#include "gui/XPopupWindow.h"
#include "platform/PlatformWindowText.h"

namespace
{
/** How a component is named in the report: an XView by its handler name, else by its JUCE name. */
std::string NameOf(juce::Component& component)
{
    // An XView with an empty name falls back to its JUCE name.
    if (auto* view = dynamic_cast<XView*>(&component); view != nullptr && !view->GetName().IsEmpty())
        return view->GetName().CStr();
    return component.getName().toStdString();
}

/** A top-level window by its title, an XPopupWindow's own or the peer's. */
std::string TitleOf(juce::Component& window)
{
    if (auto* popup = dynamic_cast<XPopupWindow*>(&window))
        return popup->GetTitle().CStr();
    // A window with no peer, which is not on the desktop, is named as a view.
    if (juce::ComponentPeer* peer = window.getPeer())
        return peer->getComponent().getName().toStdString();
    return NameOf(window);
}

std::string ModifierNames(juce::ModifierKeys modifiers)
{
    std::string names;
    // With shift and alt held the result is "shift+alt", and with none of the three it is "none";
    // other modifiers are not listed.
    const auto add = [&names](bool held, const char* name)
    {
        if (held)
            names += (names.empty() ? "" : "+") + std::string(name);
    };
    add(modifiers.isShiftDown(), "shift");
    add(modifiers.isCtrlDown(), "ctrl");
    add(modifiers.isAltDown(), "alt");
    return names.empty() ? "none" : names;
}
} // namespace

std::string KeyboardReport::Describe(juce::Component* focused, juce::ModifierKeys modifiers,
                                     juce::Component* modal)
{
    std::string text = "focus: ";
    if (focused == nullptr)
    {
        text += "none";
    }
    else
    {
        juce::Component* window = focused->getTopLevelComponent();
        const juce::ComponentPeer* peer = focused->getPeer();
        // A focused component with no peer counts as its window not having the keyboard.
        text += "view \"" + NameOf(*focused) + "\" in \"" + TitleOf(*window) + "\" (its window " +
                (peer != nullptr && peer->isFocused() ? "has" : "does not have") + " the keyboard)";
    }
    text += "; modifiers held: " + ModifierNames(modifiers) + "; modal: ";
    // A modal view takes every key typed into the program's other windows.
    return text + (modal == nullptr ? "none" : "view \"" + NameOf(*modal) + "\" in \"" +
                                                   TitleOf(*modal->getTopLevelComponent()) + "\"");
}

bool KeyboardReport::Facts::operator==(const Facts& other) const
{
    return window == other.window && focused == other.focused && modal == other.modal &&
           focusedWindowHasKeyboard == other.focusedWindowHasKeyboard && modifiers == other.modifiers;
}

void KeyboardReport::Update(juce::Component* mainWindow)
{
    // Without a main window or its peer nothing is written and written keeps its old facts.
    juce::ComponentPeer* peer = mainWindow != nullptr ? mainWindow->getPeer() : nullptr;
    if (peer == nullptr)
        return;
    Facts now;
    now.window = peer->getNativeHandle();
    now.focused = juce::Component::getCurrentlyFocusedComponent();
    now.modal = juce::Component::getCurrentlyModalComponent();
    const juce::ComponentPeer* focusedPeer = now.focused != nullptr ? now.focused->getPeer() : nullptr;
    now.focusedWindowHasKeyboard = focusedPeer != nullptr && focusedPeer->isFocused();
    const juce::ModifierKeys modifiers = juce::ModifierKeys::currentModifiers;
    // Mouse buttons are stripped, so a mouse press alone does not rewrite the report.
    now.modifiers = modifiers.withoutMouseButtons().getRawFlags();
    // The native handle is compared too, so a peer made anew rewrites the text even when focus and
    // keys are unchanged.
    if (now == written)
        return;
    PlatformWindowText::Set(now.window, kProperty, Describe(now.focused, modifiers, now.modal));
    // Recorded only after the write, so the next call compares against what was actually set.
    written = now;
}
