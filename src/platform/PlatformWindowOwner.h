#pragma once

/** Names a top-level window's owner to the window system (an X11 transient-for hint on the native
    window): window managers keep the secondary window above its owner, minimise it with the owner
    and bring it back with it. Some (openbox) also minimise the owner with the window, so a window
    meant to go alone is hidden rather than minimised. Handles are the toolkit peers' native handles
    (X window ids). Uses the platform's own connection to the display (PlatformXDisplay). GUI
    thread. */
class PlatformWindowOwner final
{
public:
    /** False when no display opens or a handle is null. */
    static bool SetOwner(void* windowHandle, void* ownerHandle);
    /** The owner recorded by SetOwner for the window as the window system reports it; null when
        there is none or no display. */
    static void* GetOwner(void* windowHandle);

    PlatformWindowOwner() = delete;
};
