#include "gui/WindowPlaceHold.h"

#include "platform/PlatformWindowPlace.h"

namespace
{
/** The property that marks a window Keep holds already. */
const juce::Identifier kKeptProperty("krxPlaceKept");
} // namespace

std::optional<juce::Point<int>> WindowPlaceHold::ShownPlace(const juce::Component& window)
{
    const juce::ComponentPeer* peer = window.getPeer();
    int x = 0;
    int y = 0;
    if (peer == nullptr || !PlatformWindowPlace::GetShownPlace(peer->getNativeHandle(), x, y))
        return std::nullopt;
    return juce::Point<int>(x, y);
}

void WindowPlaceHold::Begin(const juce::Component& window, bool isComingBack)
{
    holding = true;
    comingBack = isComingBack;
    held = window.getBounds();
}

void WindowPlaceHold::Placed(const juce::Component& window)
{
    if (holding)
        held = window.getBounds();
}

bool WindowPlaceHold::Reported(const juce::Component& window, std::optional<juce::Point<int>> shown,
                               const Mover& move)
{
    if (!holding || EndIfShown(window, shown, move))
        return false;
    const juce::Rectangle<int> wanted =
        extent == Extent::placeAndSize ? held : window.getBounds().withPosition(held.getPosition());
    if (window.getBounds() != wanted)
        move(wanted);
    return true;
}

bool WindowPlaceHold::EndIfShown(const juce::Component& window, std::optional<juce::Point<int>> shown,
                                 const Mover& move)
{
    if (!holding || !shown)
        return false;
    holding = false;
    // Brought back from minimised, the window returns where it was: a place it shows at meanwhile is
    // on the window manager's way back (openbox slides the frame up from the screen's bottom).
    const juce::Point<int> place = comingBack ? held.getPosition() : *shown;
    // A held size stays too: the change that first shows the window can carry the size the manager
    // read when it framed it, before the program's own size reached it (nobody sized it meanwhile).
    const juce::Rectangle<int> bounds =
        extent == Extent::placeAndSize ? held.withPosition(place) : window.getBounds().withPosition(place);
    if (window.getBounds() != bounds)
        move(bounds);
    return true;
}

/** The hold of a window the toolkit shows: it begins each time the window shows or is minimised,
    takes every change of the window's bounds as reported, and goes with the window. */
class WindowPlaceHold::Keeper final : private juce::ComponentListener
{
public:
    Keeper(juce::Component& windowIn, Extent extent) : window(windowIn), hold(extent)
    {
        window.getProperties().set(kKeptProperty, true);
        window.addComponentListener(this);
        if (window.isVisible())
            hold.Begin(window, IsMinimised());
    }

private:
    bool IsMinimised() const
    {
        const juce::ComponentPeer* peer = window.getPeer();
        return peer != nullptr && peer->isMinimised();
    }

    void Move(const juce::Rectangle<int>& bounds) { window.setBounds(bounds); }

    void componentVisibilityChanged(juce::Component&) override
    {
        // The toolkit tells a change of the minimised state as a change of visibility too.
        if (!window.isVisible())
            hold.Stop();
        else if (IsMinimised())
            hold.Begin(window, true);
        else if (!hold.IsHolding())
            hold.Begin(window, false);
    }

    void componentMovedOrResized(juce::Component&, bool, bool) override
    {
        hold.Reported(window, ShownPlace(window),
                      [this](const juce::Rectangle<int>& bounds) { Move(bounds); });
    }

    void componentBroughtToFront(juce::Component&) override
    {
        hold.EndIfShown(window, ShownPlace(window),
                        [this](const juce::Rectangle<int>& bounds) { Move(bounds); });
    }

    void componentBeingDeleted(juce::Component&) override
    {
        window.removeComponentListener(this);
        delete this;
    }

    juce::Component& window;
    WindowPlaceHold hold;
};

void WindowPlaceHold::Keep(juce::Component& window, Extent extent)
{
    if (window.getProperties().contains(kKeptProperty))
        return;
    new Keeper(window, extent); // deletes itself with the window
}
