#include "platform/PlatformWindowOwner.h"

#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdint>

namespace
{
/** The window's group leader from its WM_HINTS; 0 when it names none. */
::Window GroupOf(Display* display, ::Window window)
{
    XWMHints* hints = XGetWMHints(display, window);
    if (hints == nullptr)
        return 0;
    const ::Window leader = (hints->flags & WindowGroupHint) != 0 ? hints->window_group : 0;
    XFree(hints);
    return leader;
}

/** Sets the group in the window's WM_HINTS, keeping the hints the toolkit set. */
void SetGroup(Display* display, ::Window window, ::Window leader)
{
    XWMHints* hints = XGetWMHints(display, window);
    XWMHints fresh{};
    XWMHints* edited = hints != nullptr ? hints : &fresh;
    edited->flags |= WindowGroupHint;
    edited->window_group = leader;
    XSetWMHints(display, window, edited);
    if (hints != nullptr)
        XFree(hints);
}
} // namespace

bool PlatformWindowOwner::SetOwner(void* windowHandle, void* ownerHandle, Minimising minimising)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr || ownerHandle == nullptr)
        return false;
    const ::Window window = PlatformXDisplay::WindowOf(windowHandle);
    const ::Window owner = PlatformXDisplay::WindowOf(ownerHandle);
    if (minimising == Minimising::together)
    {
        XSetTransientForHint(display, window, owner);
    }
    else
    {
        // Transient for the root window: by the window managers' convention, a transient of its
        // whole group, kept above the group's main windows but minimised on its own.
        ::Window leader = GroupOf(display, owner);
        if (leader == 0)
        {
            leader = owner;
            SetGroup(display, owner, leader);
        }
        SetGroup(display, window, leader);
        XSetTransientForHint(display, window, DefaultRootWindow(display));
    }
    XSync(display, False);
    return true;
}

void* PlatformWindowOwner::GetOwner(void* windowHandle)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr)
        return nullptr;
    const ::Window window = PlatformXDisplay::WindowOf(windowHandle);
    ::Window owner = 0;
    if (XGetTransientForHint(display, window, &owner) == 0)
        return nullptr;
    if (owner == DefaultRootWindow(display))
        owner = GroupOf(display, window);
    return owner != 0 ? reinterpret_cast<void*>(static_cast<uintptr_t>(owner)) : nullptr;
}
