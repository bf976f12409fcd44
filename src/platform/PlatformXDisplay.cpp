#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>
#include <cstdint>
#include <mutex>

Display* PlatformXDisplay::Get()
{
    static std::once_flag once;
    static Display* display = nullptr; // kept open for the process's life
    std::call_once(once, [] { display = XOpenDisplay(nullptr); });
    return display;
}

unsigned long PlatformXDisplay::WindowOf(void* handle)
{
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(handle));
}
