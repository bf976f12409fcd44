/*
 * Replaces a named property of a window with UTF-8 text on the platform's display.
 */
#include "platform/PlatformWindowText.h"

#include "platform/PlatformXDisplay.h"

#include <X11/Xlib.h>

void PlatformWindowText::Set(void* windowHandle, const char* name, const std::string& text)
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr || windowHandle == nullptr || name == nullptr)
        return;
    // With False, XInternAtom creates the atom when the server has none of that name yet.
    const Atom property = XInternAtom(display, name, False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // Format 8 with PropModeReplace stores the text's bytes as the whole value.
    XChangeProperty(display, PlatformXDisplay::WindowOf(windowHandle), property, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    XFlush(display);
}
