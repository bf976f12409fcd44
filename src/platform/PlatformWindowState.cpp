#include "platform/PlatformWindowState.h"

#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <cstdint>

void PlatformWindowState::Watch(void* windowHandle)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr)
        return;
    XSelectInput(display, PlatformXDisplay::WindowOf(windowHandle), PropertyChangeMask);
    // A round trip: the server watches before the window manager can change anything.
    XSync(display, False);
}

std::vector<void*> PlatformWindowState::TakeChanged()
{
    std::vector<void*> changed;
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr)
        return changed;
    static const Atom state = XInternAtom(display, "WM_STATE", False);
    while (XPending(display) > 0)
    {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != PropertyNotify || event.xproperty.atom != state)
            continue;
        void* handle = reinterpret_cast<void*>(static_cast<uintptr_t>(event.xproperty.window));
        if (std::find(changed.begin(), changed.end(), handle) == changed.end())
            changed.push_back(handle);
    }
    return changed;
}

void PlatformWindowState::Withdraw(void* windowHandle)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr)
        return;
    // The synthetic unmap to the root window with which a client withdraws a window the window
    // manager has unmapped itself (minimised).
    const ::Window root = DefaultRootWindow(display);
    XEvent event{};
    event.xunmap.type = UnmapNotify;
    event.xunmap.event = root;
    event.xunmap.window = PlatformXDisplay::WindowOf(windowHandle);
    event.xunmap.from_configure = False;
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}
