/*
 * Publishes, for the top-level window of each modal component, a text property listing its visible
 * buttons and their bounds in window-system pixels. Update builds each window's text once through
 * Describe, which walks the component tree with DescribeButtons and names buttons with ButtonName.
 * It writes the property only where the text or the native window changed since the previous call.
 * The member written carries those entries from one call to the next, so Update has to keep
 * running for the reports to follow the windows.
 */
#include "gui/ButtonPlaceReport.h"

#include "gui/XButton.h"
#include "platform/PlatformWindowText.h"

#include <algorithm>
#include <cmath>

namespace
{
/** A button's name in the report; empty for a component that is no button. */
std::string ButtonName(juce::Component& component)
{
    // The program's own button is tried first, so its description name is used whenever the
    // component is one.
    if (auto* button = dynamic_cast<XButton*>(&component))
        return button->GetName().CStr();
    if (auto* button = dynamic_cast<juce::Button*>(&component))
        return (button->getName().isNotEmpty() ? button->getName() : button->getButtonText()).toStdString();
    return {};
}

/** Adds a line for each button showing in parent and its children. */
void DescribeButtons(juce::Component& window, juce::Component& parent, float scale, std::string& text)
{
    for (juce::Component* child : parent.getChildren())
    {
        // A hidden component is skipped together with its whole subtree.
        if (!child->isVisible())
            continue;
        const std::string name = ButtonName(*child);
        if (!name.empty())
        {
            // Bounds are mapped into the window's coordinates, scaled and rounded: with scale 1.5,
            // a button at 10,20 sized 80x24 gives "15 30 120 36 OKButton".
            const juce::Rectangle<float> place =
                window.getLocalArea(child, child->getLocalBounds()).toFloat() * scale;
            text += std::to_string(std::lround(place.getX())) + " " +
                    std::to_string(std::lround(place.getY())) + " " +
                    std::to_string(std::lround(place.getWidth())) + " " +
                    std::to_string(std::lround(place.getHeight())) + " " + name + "\n";
        }
        // Every visible child is searched, button or not, because buttons sit inside nested
        // panels.
        DescribeButtons(window, *child, scale, text);
    }
}
} // namespace

std::string ButtonPlaceReport::Describe(juce::Component& window)
{
    const juce::ComponentPeer* peer = window.getPeer();
    const float scale = peer != nullptr ? static_cast<float>(peer->getPlatformScaleFactor()) : 1.0F;
    std::string text;
    DescribeButtons(window, window, scale, text);
    return text;
}

void ButtonPlaceReport::Update()
{
    std::vector<Written> now;
    juce::ModalComponentManager& modals = *juce::ModalComponentManager::getInstance();
    for (int index = 0; index < modals.getNumModalComponents(); ++index)
    {
        juce::Component* modal = modals.getModalComponent(index);
        juce::Component* window = modal != nullptr ? modal->getTopLevelComponent() : nullptr;
        juce::ComponentPeer* peer = window != nullptr ? window->getPeer() : nullptr;
        // Several modal components can share one top-level window, which is described only once;
        // windows without a native peer are skipped.
        if (peer == nullptr || std::any_of(now.begin(), now.end(),
                                           [window](const Written& entry) { return entry.window == window; }))
            continue;
        now.push_back({window, peer->getNativeHandle(), Describe(*window)});
    }
    for (const Written& entry : now)
    {
        const auto before = std::find_if(written.begin(), written.end(),
                                         [&entry](const Written& old) {
                                             return old.window == entry.window && old.handle == entry.handle;
                                         });
        // A changed native handle means a new native window, so it is written even when the text
        // is the same.
        if (before == written.end() || before->text != entry.text)
            PlatformWindowText::Set(entry.handle, kProperty, entry.text);
    }
    // A window that is no longer modal, but still on the screen with the same native window, keeps no
    // report that a later run of it would find stale.
    for (const Written& old : written)
    {
        juce::Component* window = old.window.getComponent();
        const juce::ComponentPeer* peer = window != nullptr ? window->getPeer() : nullptr;
        const bool stillModal = std::any_of(
            now.begin(), now.end(), [window](const Written& entry) { return entry.window == window; });
        if (!stillModal && peer != nullptr && peer->getNativeHandle() == old.handle && !old.text.empty())
            PlatformWindowText::Set(old.handle, kProperty, {});
    }
    // Windows no longer modal are forgotten, so a later modal run of them counts as new.
    written = std::move(now);
}
