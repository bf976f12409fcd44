#include "gui/ModalKeyboardClaim.h"

#include "platform/PlatformWindowFocus.h"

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
    if (peer == nullptr || !window.isVisible() || --ticksLeft < 0 ||
        PlatformWindowFocus::Has(peer->getNativeHandle()))
    {
        stopTimer();
        return;
    }
    // Before the window is modal, or while it is not on the screen, there is nothing to give yet;
    // Give does nothing for a window that is not on the screen.
    if (window.isCurrentlyModal() && AnotherWindowHasTheKeyboard(*peer))
        PlatformWindowFocus::Give(peer->getNativeHandle());
}
