/*
 * Reads and moves the X keyboard focus for the program's windows on the platform's display. Has
 * asks which window holds the focus and walks up from it to the given window. Give focuses a
 * viewable window and waits for the server.
 */
#include "platform/PlatformWindowFocus.h"

#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>

namespace
{
/** Whether inner is outer or lies inside it. */
bool IsWithin(Display* display, ::Window inner, ::Window outer)
{
    // The walk stops at None (0) and PointerRoot, focus values that name no window, and at a
    // top-level window whose parent is the root.
    while (inner != 0 && inner != PointerRoot)
    {
        if (inner == outer)
            return true;
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, inner, &root, &parent, &children, &count) == 0)
            return false;
        // XQueryTree allocates the child list, which is unused here but must be freed.
        if (children != nullptr)
            XFree(children);
        if (parent == root)
            return false;
        inner = parent;
    }
    return false;
}
} // namespace

bool PlatformWindowFocus::Has(void* windowHandle)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr)
        return false;
    ::Window focused = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focused, &revertTo);
    return IsWithin(display, focused, PlatformXDisplay::WindowOf(windowHandle));
}

bool PlatformWindowFocus::Give(void* windowHandle)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr)
        return false;
    const ::Window window = PlatformXDisplay::WindowOf(windowHandle);
    XWindowAttributes attributes;
    // X refuses the focus for a window that is not viewable, so such a window gets nothing.
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return false;
    // The program has the keyboard now: the current time is the moment of the hand-over.
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    return true;
}
