#include "support/gui/DisplayKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace
{
/** The keyboard's connection, opened on first use and kept for the test program's life. */
Display* KeyboardDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

KeyCode AltKey(Display* display)
{
    return XKeysymToKeycode(display, XK_Alt_L);
}
} // namespace

bool DisplayKeyboard::PressAlt()
{
    Display* display = KeyboardDisplay();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        return false;
    XTestFakeKeyEvent(display, AltKey(display), True, CurrentTime);
    XSync(display, False);
    return true;
}

void DisplayKeyboard::ReleaseAltUnseen()
{
    Display* display = KeyboardDisplay();
    if (display == nullptr)
        return;
    XSetInputFocus(display, None, RevertToPointerRoot, CurrentTime);
    XTestFakeKeyEvent(display, AltKey(display), False, CurrentTime);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
}
