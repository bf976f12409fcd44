#include "gui/ModalKeyboardClaim.h"

#include "platform/PlatformWindowFocus.h"
#include "platform/PlatformWindowPlace.h"

namespace
{
/** How often the claim looks, and for how long at most: a manager that has not shown a window in
    that time is not waited for. */
constexpr int kTickMs = 50;
constexpr int kMostTicks = 200;
} // namespace

void ModalKeyboardClaim::Begin()
{
    ticksLeft = kMostTicks;
    broughtToFront = false;
    startTimer(kTickMs);
}

bool ModalKeyboardClaim::AnotherWindowHasTheKeyboard(const juce::ComponentPeer& own)
{
    for (int index = 0; index < juce::ComponentPeer::getNumPeers(); ++index)
    {
        const juce::ComponentPeer* peer = juce::ComponentPeer::getPeer(index);
        if (peer != &own && PlatformWindowFocus::Has(peer->getNativeHandle()))
            return true;
    }
    return false;
}

void ModalKeyboardClaim::timerCallback()
{
    const juce::ComponentPeer* peer = window.getPeer();
    // A dialog is modal from before it shows: one that holds the program no longer is left alone.
    if (peer == nullptr || !window.isVisible() || !window.isCurrentlyModal() || --ticksLeft < 0)
    {
        stopTimer();
        return;
    }
    // Nothing is asked of the window manager before it shows the window: it does not know it yet.
    int x = 0;
    int y = 0;
    if (!PlatformWindowPlace::GetShownPlace(peer->getNativeHandle(), x, y))
        return;
    if (!broughtToFront)
    {
        // The toolkit asked for the front as the window showed, before the manager knew the window,
        // and a manager that does not give a new window the keyboard shows it under the window that
        // has it (an older dialog the user was in): asked again now, it brings the window forward.
        broughtToFront = true;
        window.toFront(true);
    }
    if (PlatformWindowFocus::Has(peer->getNativeHandle()))
    {
        stopTimer();
        return;
    }
    if (AnotherWindowHasTheKeyboard(*peer))
        PlatformWindowFocus::Give(peer->getNativeHandle());
}
