#pragma once

/** The pointer of the GUI tests' display as a user's hand works it: real pointer events made by the
    XTest extension, which the server takes as a mouse's, on a connection of its own. Each call has
    reached the server when it returns. Screen pixels. */
namespace DisplayPointer
{
/** Moves the pointer there; false without a display or XTest. */
bool MoveTo(int x, int y);
/** Presses (down) or lets go of the left button where the pointer is. */
void Left(bool down);
} // namespace DisplayPointer
