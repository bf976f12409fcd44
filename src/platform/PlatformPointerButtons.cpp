/*
 * Translates the held-button mask from PlatformXDisplay::HeldState into the kLeft, kRight and
 * kMiddle bits.
 */
#include "platform/PlatformPointerButtons.h"

#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>

int PlatformPointerButtons::Held()
{
    const unsigned int state = PlatformXDisplay::HeldState();
    int held = 0;
    held |= (state & Button1Mask) != 0 ? kLeft : 0;
    // X numbers the right button 3.
    held |= (state & Button3Mask) != 0 ? kRight : 0;
    held |= (state & Button2Mask) != 0 ? kMiddle : 0;
    return held;
}
