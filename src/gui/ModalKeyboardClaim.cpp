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
    // A dialog enters its modal state right after it shows, before the first tick.
    if (peer == nullptr || !window.isVisible() || !window.isCurrentlyModal() || --ticksLeft < 0 ||
        PlatformWindowFocus::Has(peer->getNativeHandle()))
    {
        stopTimer();
        return;
    }
    // Give does nothing while the window is not on the screen yet.
    if (AnotherWindowHasTheKeyboard(*peer))
        PlatformWindowFocus::Give(peer->getNativeHandle());
}
