#include "gui/WindowPlaceKeeper.h"

#include "platform/PlatformWindowPlace.h"

namespace
{
/** The property that marks a window Keep keeps already. */
const juce::Identifier kKeptProperty("krxPlaceKept");
} // namespace

std::optional<juce::Point<int>> WindowPlaceKeeper::ShownPlace(const juce::Component& window)
{
    const juce::ComponentPeer* peer = window.getPeer();
    int x = 0;
    int y = 0;
    if (peer == nullptr || !PlatformWindowPlace::GetShownPlace(peer->getNativeHandle(), x, y))
        return std::nullopt;
    return juce::Point<int>(x, y);
}

void WindowPlaceKeeper::Begin(const juce::Component& window, bool isComingBack)
{
    keeping = true;
    comingBack = isComingBack;
    kept = window.getBounds();
}

void WindowPlaceKeeper::Placed(const juce::Component& window)
{
    if (keeping)
        kept = window.getBounds();
}

bool WindowPlaceKeeper::Reported(const juce::Component& window, std::optional<juce::Point<int>> shown,
                                 const Mover& move)
{
    if (!keeping || EndIfShown(window, shown, move))
        return false;
    const juce::Rectangle<int> wanted =
        extent == Extent::placeAndSize ? kept : window.getBounds().withPosition(kept.getPosition());
    if (window.getBounds() != wanted)
        move(wanted);
    return true;
}

bool WindowPlaceKeeper::EndIfShown(const juce::Component& window, std::optional<juce::Point<int>> shown,
                                   const Mover& move)
{
    if (!keeping || !shown)
        return false;
    keeping = false;
    // Brought back from minimised, the window returns where it was: a place it shows at meanwhile is
    // on the window manager's way back (openbox slides the frame up from the screen's bottom).
    const juce::Point<int> place = comingBack ? kept.getPosition() : *shown;
    // A kept size stays too: the change that first shows the window can carry the size the manager
    // read when it framed it, before the program's own size reached it (nobody sized it meanwhile).
    const juce::Rectangle<int> bounds =
        extent == Extent::placeAndSize ? kept.withPosition(place) : window.getBounds().withPosition(place);
    if (window.getBounds() != bounds)
        move(bounds);
    return true;
}

/** The keeping of a window the toolkit shows: it begins each time the window shows or is minimised,
    takes every change of the window's bounds as reported, and goes with the window. */
class WindowPlaceKeeper::Keeper final : private juce::ComponentListener
{
public:
    Keeper(juce::Component& windowIn, Extent extent) : window(windowIn), placeKeeper(extent)
    {
        window.getProperties().set(kKeptProperty, true);
        window.addComponentListener(this);
        if (window.isVisible())
            placeKeeper.Begin(window, IsMinimised());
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
            placeKeeper.Stop();
        else if (IsMinimised())
            placeKeeper.Begin(window, true);
        else if (!placeKeeper.IsKeeping())
            placeKeeper.Begin(window, false);
    }

    void componentMovedOrResized(juce::Component&, bool, bool) override
    {
        placeKeeper.Reported(window, ShownPlace(window),
                             [this](const juce::Rectangle<int>& bounds) { Move(bounds); });
    }

    void componentBroughtToFront(juce::Component&) override
    {
        placeKeeper.EndIfShown(window, ShownPlace(window),
                               [this](const juce::Rectangle<int>& bounds) { Move(bounds); });
    }

    void componentBeingDeleted(juce::Component&) override
    {
        window.removeComponentListener(this);
        delete this;
    }

    juce::Component& window;
    WindowPlaceKeeper placeKeeper;
};

void WindowPlaceKeeper::Keep(juce::Component& window, Extent extent)
{
    if (window.getProperties().contains(kKeptProperty))
        return;
    new Keeper(window, extent); // deletes itself with the window
}
