#pragma once

#include <vector>

/** A top-level window's state as the window manager keeps it (normal, minimised, withdrawn), on
    the platform's own connection to the display (PlatformXDisplay), so that no event is taken from
    the toolkit's. Handles are the toolkit peers' native handles (X window ids). GUI thread; nothing
    without a display. Tested on the GUI tests' display (tests/gui/PlatformWindowStateTest), with
    the test playing the window manager. */
class PlatformWindowState final
{
public:
    /** Starts watching the window's state (its WM_STATE property), for every change made once it
        returns: the toolkit learns of a minimise only when the window next moves, which a minimised
        window does not. Nothing for null. */
    static void Watch(void* windowHandle);
    /** The watched windows whose state changed since the last call, each once; empty at once when
        none did. A window that is gone may be among them. Takes every event queued on the
        platform's connection, of whatever kind (see PlatformXDisplay). */
    static std::vector<void*> TakeChanged();
    /** Tells the window manager that the hidden window is no longer its to keep: a minimised window
        that the program hides would otherwise stay minimised (and could be brought back by the
        window manager alone). Nothing for null. */
    static void Withdraw(void* windowHandle);

    PlatformWindowState() = delete;
};
