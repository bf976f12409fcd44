#pragma once

/** Hands the toolkit's windowing the window-system events that wait in its display connection's
    own queue. JUCE reads the X server's events when the connection's socket turns readable; but
    many of its own calls (a window's destruction, showing, hiding, a title change) end in a round
    trip to the server that reads whatever events have come meanwhile off the socket into Xlib's
    queue, where the message loop's poll does not see them. Such an event waits there until some
    later one arrives: the place of a dialog that has just closed stays unpainted on the window
    under it until the pointer moves.

    DispatchQueued runs JUCE's own handler of the connection, which takes every queued event and
    returns at once when none waits; the GUI application calls it a few times a second. Message
    thread only, while JUCE's message loop runs. */
class PlatformDisplayEvents final
{
public:
    static void DispatchQueued();

    PlatformDisplayEvents() = delete;
};
