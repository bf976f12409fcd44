#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Brings a modal window to the front and gives it the keyboard once the window system shows it,
    while another window of the program still has the keyboard. A modal window holds the program, so
    keys typed into a window under it go nowhere, and a click there is a click the user meant for
    what they saw; yet the toolkit asks for the front and the keyboard as the window shows, before a
    window manager knows it, and a busy manager, or one that gives no new window the keyboard, shows
    it under the window that has the keyboard and leaves the keyboard there. The claim watches from
    a showing until the window has had the keyboard once, it is hidden or holds the program no longer
    (a window that is not modal is left alone), or its bound runs out; it asks for the front once,
    when the window shows, and never takes the keyboard from another program. GUI thread. */
class ModalKeyboardClaim final : private juce::Timer
{
public:
    explicit ModalKeyboardClaim(juce::Component& window) : window(window) {}

    /** The window has just been shown. */
    void Begin();
    /** The window has been hidden. */
    void Stop() { stopTimer(); }

private:
    /** Whether the keyboard is in a window of the program's other than this one. */
    static bool AnotherWindowHasTheKeyboard(const juce::ComponentPeer& own);
    void timerCallback() override;

    juce::Component& window;
    int ticksLeft = 0;
    bool broughtToFront = false; // asked for the front since the showing
};
