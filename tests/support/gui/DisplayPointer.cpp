/*
 * Makes real pointer motion and left-button events through XTest on one connection, opened on
 * first use and kept. MoveTo checks for the display and the extension; Left checks only for the
 * display. Each call syncs, so the server has the event when it returns.
 */
#include "support/gui/DisplayPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
/** The pointer's connection, opened on first use and kept for the test program's life. */
Display* PointerDisplay()
{
    static Display* display = XOpenDisplay(nullptr);
    return display;
}
} // namespace

bool DisplayPointer::MoveTo(int x, int y)
{
    Display* display = PointerDisplay();
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        return false;
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    XSync(display, False);
    return true;
}

void DisplayPointer::Left(bool down)
{
    if (Display* display = PointerDisplay())
    {
        // Button 1 is X's left button.
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        XSync(display, False);
    }
}
