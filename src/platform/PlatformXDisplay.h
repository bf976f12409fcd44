#pragma once

// The X connection, without X11 headers, whose macros clash with other headers.
typedef struct _XDisplay Display;

/** The platform layer's own connection to the X display, for the questions and hints the toolkit
    gives no way to ask or set (a window's owner, where the window system shows a window, a text
    for outside programs, the keyboard's modifier mapping). Opened on first use and kept for the life
    of the process; null when no display opens. GUI thread.

    Its events are PlatformWindowState's: the only events selected on it are the watched windows'
    property changes, and PlatformWindowState::TakeChanged takes every event queued on it (keeping
    only those) on each loop turn. A class that selected other events here would never see them:
    it needs a connection of its own. */
class PlatformXDisplay final
{
public:
    static Display* Get();
    /** The X window id of a toolkit peer's native handle. */
    static unsigned long WindowOf(void* handle);
    /** The mouse buttons and modifier keys held now, as the server has them (X's key-and-button mask
        of the pointer's state); 0 without a display or when the server does not answer. */
    static unsigned int HeldState();

    PlatformXDisplay() = delete;
};
