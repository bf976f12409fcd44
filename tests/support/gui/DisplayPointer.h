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

/** Lets go of the left button when it ends, whatever the case did meanwhile. */
struct LeftReleasedAtEnd
{
    LeftReleasedAtEnd() = default;
    LeftReleasedAtEnd(const LeftReleasedAtEnd&) = delete;
    LeftReleasedAtEnd& operator=(const LeftReleasedAtEnd&) = delete;
    ~LeftReleasedAtEnd() { Left(false); }
};
} // namespace DisplayPointer
