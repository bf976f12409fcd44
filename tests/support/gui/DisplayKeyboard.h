#pragma once

/** The keyboard of the GUI tests' display as a user's hand works it: real key events made by the
    XTest extension, which the server takes as a keyboard's, on a connection of its own. */
namespace DisplayKeyboard
{
/** Holds Alt down; false without a display or XTest. */
bool PressAlt();
/** Lets Alt go while the keyboard goes to no window (as while a window manager hands it from one
    window to another), then gives the keyboard back to the window under the pointer. */
void ReleaseAltUnseen();
} // namespace DisplayKeyboard
