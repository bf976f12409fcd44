#include "platform/PlatformPointerButtons.h"

#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>

int PlatformPointerButtons::Held()
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr)
        return 0;
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int state = 0;
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state) ==
        0)
        return 0;
    int held = 0;
    held |= (state & Button1Mask) != 0 ? kLeft : 0;
    held |= (state & Button3Mask) != 0 ? kRight : 0;
    held |= (state & Button2Mask) != 0 ? kMiddle : 0;
    return held;
}
