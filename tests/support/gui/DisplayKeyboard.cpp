/*
 * Makes real key events on the display through the XTest extension, on one connection that
 * KeyboardDisplay opens on first use and every call shares. Press checks for a display, the
 * extension and a keycode for the X key name before it sends the key-down. Release and
 * ReleaseUnseen send the key-up without those checks. ReleaseUnseen sends it while no window has
 * the input focus, then puts the focus back.
 */
#include "support/gui/DisplayKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
/** The keyboard's connection, opened on first use and kept for the test program's life. */
Display* KeyboardDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

KeyCode CodeOf(Display* display, const char* key)
{
    const KeySym symbol = XStringToKeysym(key);
    // An unknown name gives NoSymbol; 0 then stands for no key, which Press refuses.
    return symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
}

void Send(Display* display, const char* key, bool down)
{
    XTestFakeKeyEvent(display, CodeOf(display, key), down ? True : False, CurrentTime);
    // XSync waits until the server has handled the fake event, so the event has reached the server
    // when the call returns.
    XSync(display, False);
}
} // namespace

bool DisplayKeyboard::Press(const char* key)
{
    Display* display = KeyboardDisplay();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) ||
        CodeOf(display, key) == 0)
        return false;
    Send(display, key, true);
    return true;
}

void DisplayKeyboard::Release(const char* key)
{
    if (Display* display = KeyboardDisplay())
        Send(display, key, false);
}

void DisplayKeyboard::ReleaseUnseen(const char* key)
{
    Display* display = KeyboardDisplay();
    if (display == nullptr)
        return;
    Window had = None;
    int revertTo = RevertToParent;
    // The focus window and its revert mode are read first, so that the same pair is set back after
    // the key-up.
    XGetInputFocus(display, &had, &revertTo);
    XSetInputFocus(display, None, RevertToParent, CurrentTime);
    Send(display, key, false);
    XSetInputFocus(display, had, revertTo, CurrentTime);
    XSync(display, False);
}
