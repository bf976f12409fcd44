#include "e2e/E2EInput.h"

#include "e2e/E2EPoll.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

namespace
{
/** A short breath between events, as a hand's would be; the programs see separate events. */
constexpr int kEventGapMs = 15;

unsigned long ModifierKeysym(const std::string& name)
{
    if (name == "ctrl" || name == "control")
        return XK_Control_L;
    if (name == "shift")
        return XK_Shift_L;
    if (name == "alt")
        return XK_Alt_L;
    return NoSymbol;
}
} // namespace

bool E2EInput::IsAvailable() const
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    return XTestQueryExtension(display, &event, &error, &major, &minor) != 0;
}

void E2EInput::Settle()
{
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(kEventGapMs));
}

void E2EInput::MoveTo(int x, int y)
{
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    Settle();
}

void E2EInput::Press(int button)
{
    XTestFakeButtonEvent(display, static_cast<unsigned int>(button), True, CurrentTime);
    Settle();
}

void E2EInput::Release(int button)
{
    XTestFakeButtonEvent(display, static_cast<unsigned int>(button), False, CurrentTime);
    Settle();
}

void E2EInput::Click(int x, int y, int button)
{
    MoveTo(x, y);
    Press(button);
    Release(button);
}

void E2EInput::Drag(int fromX, int fromY, int toX, int toY, int steps)
{
    MoveTo(fromX, fromY);
    Press(1);
    for (int step = 1; step <= steps; ++step)
        MoveTo(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
    Release(1);
}

bool E2EInput::WaitUntilUngrabbed(int timeoutMs)
{
    // Only a grab of its own succeeds while another program holds one; it is let go at once.
    return E2EPoll::Until(
        [&]
        {
            const int result = XGrabPointer(display, DefaultRootWindow(display), False, 0, GrabModeAsync,
                                            GrabModeAsync, None, None, CurrentTime);
            if (result == GrabSuccess)
                XUngrabPointer(display, CurrentTime);
            XSync(display, False);
            return result == GrabSuccess;
        },
        timeoutMs);
}

bool E2EInput::KeyCodeOf(unsigned long keysym, unsigned int& keycode, bool& shifted) const
{
    keycode = XKeysymToKeycode(display, keysym);
    if (keycode == 0)
        return false;
    // The keysym on the key's shifted level needs shift.
    shifted = XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0) != keysym &&
              XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 1) == keysym;
    return true;
}

bool E2EInput::Key(const std::string& combination)
{
    std::vector<std::string> parts;
    std::istringstream split(combination);
    for (std::string part; std::getline(split, part, '+');)
        parts.push_back(part);
    if (parts.empty())
        return false;
    std::vector<unsigned int> held;
    for (size_t index = 0; index + 1 < parts.size(); ++index)
    {
        const unsigned long modifier = ModifierKeysym(parts[index]);
        const unsigned int code = modifier == NoSymbol ? 0 : XKeysymToKeycode(display, modifier);
        if (code == 0)
            return false;
        held.push_back(code);
    }
    const unsigned long keysym = XStringToKeysym(parts.back().c_str());
    unsigned int keycode = 0;
    bool shifted = false;
    if (keysym == NoSymbol || !KeyCodeOf(keysym, keycode, shifted))
        return false;
    if (shifted)
        held.push_back(XKeysymToKeycode(display, XK_Shift_L));
    // The whole stroke goes in one batch, its gaps kept by the server (XTest's delay holds each
    // event back that long after the one before), so that a key is down as briefly as a hand holds
    // it whatever this program's own pauses on a busy machine: a key the server sees held past its
    // auto-repeat delay (660 ms) is typed again.
    unsigned long gap = CurrentTime;
    for (unsigned int code : held)
    {
        XTestFakeKeyEvent(display, code, True, gap);
        gap = kEventGapMs;
    }
    XTestFakeKeyEvent(display, keycode, True, gap);
    XTestFakeKeyEvent(display, keycode, False, kEventGapMs);
    for (auto code = held.rbegin(); code != held.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, kEventGapMs);
    Settle();
    return true;
}

bool E2EInput::Type(const std::string& text)
{
    for (char character : text)
    {
        // Latin-1 keysyms equal their character codes.
        const unsigned long keysym = static_cast<unsigned char>(character);
        char name[2] = {character, 0};
        std::string keyName = XKeysymToString(keysym) != nullptr ? XKeysymToString(keysym) : name;
        if (!Key(keyName))
            return false;
    }
    return true;
}
