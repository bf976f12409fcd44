#pragma once

/** The keyboard of the GUI tests' display as a user's hand works it: real key events made by the
    XTest extension, which the server takes as a keyboard's and sends to the window that has the
    keyboard, on a connection of its own. Keys by their X names ("Alt_L", "F7"). */
namespace DisplayKeyboard
{
/** Presses the key; false without a display, XTest or such a key. */
bool Press(const char* key);
/** Lets the key go. */
void Release(const char* key);
/** Lets the key go while no window has the keyboard (as while a window manager hands it from one
    window to another), then gives the keyboard back to the window that had it. */
void ReleaseUnseen(const char* key);
} // namespace DisplayKeyboard
