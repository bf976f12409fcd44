/*
 * Asks for the pointer's state with one XQueryPointer on the root window and keeps only its Shift,
 * Control and Mod1 bits as the three flags.
 */
#include "platform/PlatformModifierKeys.h"

#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>

bool PlatformModifierKeys::GetHeld(Held& held)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr)
        return false;
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    // The pointer's place is asked only because the mask comes with it; False, the pointer on
    // another screen than this root, counts as no answer.
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                      &mask) == False)
        return false;
    held.shift = (mask & ShiftMask) != 0;
    held.ctrl = (mask & ControlMask) != 0;
    // Alt is the first modifier group on the keyboards X sets up.
    held.alt = (mask & Mod1Mask) != 0;
    return true;
}
