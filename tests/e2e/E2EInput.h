#pragma once

// The X connection, without X11 headers, whose macros clash with other headers.
typedef struct _XDisplay Display;
#include <string>

/** A user's hands on a display: real X input events made by the XTest extension, which the server
    treats as a keyboard's and a mouse's (they go to whatever window lies under the pointer or has
    the focus, through the window manager). Positions are screen pixels. Every call waits until the
    server has taken the events. Does not own the display connection. */
class E2EInput final
{
public:
    explicit E2EInput(Display* display) : display(display) {}

    /** Whether the server offers XTest. */
    bool IsAvailable() const;

    void MoveTo(int x, int y);
    void Press(int button = 1);
    void Release(int button = 1);
    /** Moves there, presses and releases the button. */
    void Click(int x, int y, int button = 1);
    /** Presses at the start, moves in steps to the end and releases there. */
    void Drag(int fromX, int fromY, int toX, int toY, int steps = 10);

    /** A key with modifiers, written as "ctrl+q", "alt+F4", "F2", "Return", "Escape", "y": the
        modifiers (ctrl, shift, alt) are held while the key goes down and up, each step a short gap
        after the one before as the server counts time, so that no key is held long enough to repeat.
        False when a name is no key of the keyboard. */
    bool Key(const std::string& combination);
    /** Types printable ASCII text, with shift where a character needs it. */
    bool Type(const std::string& text);

    /** Waits until no program holds the pointer grabbed: a window manager moving a window holds
        the pointer and the keyboard until it has handled the button's release, and a key typed
        before then goes to the window manager, not to the focused window. False when a grab stays
        timeoutMs. */
    bool WaitUntilUngrabbed(int timeoutMs);

private:
    bool KeyCodeOf(unsigned long keysym, unsigned int& keycode, bool& shifted) const;
    void Settle();

    Display* display;
};
