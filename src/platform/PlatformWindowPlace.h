#pragma once

/** Asks the window system where it shows a top-level window now. A window manager frames a window
    that is shown (or brought back from minimised) in steps: it takes the window into a frame that
    still lies at the screen's corner, places the frame, and only then maps it; a window read in
    between seems to lie at that corner. Only a window that is on the screen (mapped with every
    frame around it) has a place of its own.

    Handles are the toolkit peers' native handles (X window ids). One round trip on the platform's
    own connection to the display (PlatformXDisplay). GUI thread. Needing a window manager's
    display, it is tested through XPopupWindow (tests/gui/XPopupWindowTest) and the end-to-end
    window places. */
class PlatformWindowPlace final
{
public:
    /** True, with the screen position of the window's top-left corner in x and y, when the window
        is on the screen; false (x and y unchanged) while it is hidden, minimised or being framed,
        for a null handle, a window that is gone, or without a display. */
    static bool GetShownPlace(void* windowHandle, int& x, int& y);

    PlatformWindowPlace() = delete;
};
