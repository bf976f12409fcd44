#pragma once

/** Asks the window system which modifier keys are held down now, whatever window has the focus.
    The toolkit follows the modifier keys through the key events its own windows receive, so a key
    let go while no window of the program had the focus (Alt after Alt+F4 closed the window that
    had it) stays held there until the next event says otherwise. One round trip on the platform's
    own connection to the display (PlatformXDisplay). GUI thread. Needing a display, it is tested
    through XPopupWindow (tests/gui/XPopupWindowTest), which forgets the keys it reports let go. */
class PlatformModifierKeys final
{
public:
    struct Held
    {
        bool shift = false;
        bool ctrl = false;
        bool alt = false;
    };

    /** True, with the keys held, when the display answers; false without a display. */
    static bool GetHeld(Held& held);

    PlatformModifierKeys() = delete;
};
