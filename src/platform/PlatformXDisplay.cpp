/*
 * Holds the process's one X connection and small helpers around it.
 */
#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>
#include <cstdint>
#include <mutex>

Display* PlatformXDisplay::Get()
{
    static std::once_flag once;
    static Display* display = nullptr; // kept open for the process's life
    // call_once opens the display once, across threads; a failed open stays null and is never
    // retried.
    std::call_once(once, [] { display = XOpenDisplay(nullptr); });
    return display;
}

unsigned long PlatformXDisplay::WindowOf(void* handle)
{
    // A handle carries the window id itself as its pointer value.
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(handle));
}

unsigned int PlatformXDisplay::HeldState()
{
    Display* display = Get();
    if (display == nullptr)
        return 0;
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int state = 0;
    // XQueryPointer returns False when the pointer lies on another screen than this root.
    if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &state) ==
        0)
        return 0;
    return state;
}
