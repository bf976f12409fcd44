#pragma once

#include <cstdint>

/** Names a top-level window's owner to the window system, so that the window manager keeps the
    secondary window above its owner (X11 hints on the native window). Handles are the toolkit
    peers' native handles (X window ids). Uses the platform's own connection to the display
    (PlatformXDisplay). GUI thread. */
class PlatformWindowOwner final
{
public:
    /** How minimising goes between the window and its owner. */
    enum class Minimising
    {
        /** Minimising either takes the other along (a transient of the owner). */
        together,
        /** Minimising the owner takes the window along, minimising the window leaves the owner (a
            transient of the owner's window group, which the owner leads when it had none). */
        windowAlone,
    };

    /** False when no display opens or a handle is null. */
    static bool SetOwner(void* windowHandle, void* ownerHandle, Minimising minimising);
    /** The owner recorded by SetOwner for the window as the window system reports it (for a window
        minimised alone, its group's leader); null when there is none or no display. */
    static void* GetOwner(void* windowHandle);

    PlatformWindowOwner() = delete;
};
