/*
 * Reports a mapped window's top-left corner in root coordinates, with one attributes query and one
 * translation.
 */
#include "platform/PlatformWindowPlace.h"

#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>

bool PlatformWindowPlace::GetShownPlace(void* windowHandle, int& x, int& y)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr)
        return false;
    const ::Window window = PlatformXDisplay::WindowOf(windowHandle);
    XWindowAttributes attributes;
    bool shown =
        XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    int rootX = 0;
    int rootY = 0;
    ::Window child = 0;
    if (shown)
        shown = XTranslateCoordinates(display, window, attributes.root, 0, 0, &rootX, &rootY, &child) != 0;
    if (!shown)
        return false;
    x = rootX;
    y = rootY;
    return true;
}
