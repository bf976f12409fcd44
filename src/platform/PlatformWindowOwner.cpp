/*
 * Writes and reads a window's WM_TRANSIENT_FOR property on the platform's display.
 */
#include "platform/PlatformWindowOwner.h"

#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdint>

bool PlatformWindowOwner::SetOwner(void* windowHandle, void* ownerHandle)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr || ownerHandle == nullptr)
        return false;
    XSetTransientForHint(display, PlatformXDisplay::WindowOf(windowHandle),
                         PlatformXDisplay::WindowOf(ownerHandle));
    // XSync makes the hint reach the server before SetOwner returns.
    XSync(display, False);
    return true;
}

void* PlatformWindowOwner::GetOwner(void* windowHandle)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr)
        return nullptr;
    ::Window owner = 0;
    // Zero when the property is not set.
    if (XGetTransientForHint(display, PlatformXDisplay::WindowOf(windowHandle), &owner) == 0)
        return nullptr;
    // The id is turned back into a handle the way WindowOf reads it, and a zero id becomes null.
    return owner != 0 ? reinterpret_cast<void*>(static_cast<uintptr_t>(owner)) : nullptr;
}
