#pragma once

/** The window system's keyboard focus between a program's own top-level windows. A window that
    has the keyboard and is hidden gives it to the window round it, the window manager's frame,
    which the manager takes down only later and then gives the keyboard to a window of its choice: a
    key typed in between reaches no window of the program. Handing the keyboard on before the window
    hides leaves no such gap. Handles are the toolkit peers' native handles (X window ids). Uses
    the platform's own connection to the display (PlatformXDisplay). GUI thread. */
class PlatformWindowFocus final
{
public:
    /** Whether the window (or a window inside it) has the keyboard; false for null or no display. */
    static bool Has(void* windowHandle);
    /** Gives the keyboard to the window and waits until the window system has done so, so that a
        request the toolkit makes afterwards (the hiding of the window that had it) comes after it.
        False, nothing done, for a window not on the screen, null, or no display. */
    static bool Give(void* windowHandle);

    PlatformWindowFocus() = delete;
};
