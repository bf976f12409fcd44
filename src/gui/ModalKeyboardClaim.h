#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives a modal window the keyboard once the window system shows it, while another window of the
    program still has it. A modal window holds the program, so keys typed into a window under it go
    nowhere; yet a busy window manager can show a new window and leave the keyboard where it was, and
    the toolkit asks for the keyboard only while the window is already on the screen, before a manager
    has shown it. The claim watches from a showing until the window has had the keyboard once, it is
    hidden or holds the program no longer (a window that is not modal is left alone), or its bound runs
    out; it never takes the keyboard from another program. GUI thread. */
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
};
