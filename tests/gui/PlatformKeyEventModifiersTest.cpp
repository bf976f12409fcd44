// The key event hook on the JUCE this build found: it goes into JUCE's table of X11 functions, and a
// key JUCE's windowing reads after carries the modifier keys of its own event, whatever JUCE counted
// as held before. Another JUCE whose windowing the hook cannot reach fails here.

#include "platform/PlatformKeyEventModifiers.h"

#include "platform/PlatformDisplayEvents.h"
#include "support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <optional>

// JUCE's display connection and X's key events; after gtest, whose names X's macros (None, Bool)
// would clash with.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

/** X's type of a key press event, which X names KeyPress, the name of JUCE's key class. */
constexpr int kKeyPressType = KeyPress;
#undef KeyPress

namespace PlatformKeyEventModifiersTests
{
constexpr int kWaitMs = 5000;

/** A window that keeps the last key JUCE handed it. */
class KeyWindow final : public juce::Component
{
public:
    KeyWindow()
    {
        setSize(120, 80);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
    ~KeyWindow() override { removeFromDesktop(); }

    bool keyPressed(const juce::KeyPress& key) override
    {
        lastKey = key;
        return true;
    }

    std::optional<juce::KeyPress> lastKey;
};

/** Sends the window, through the server, a press and a release of key whose events state the X
    modifiers state. Each event has a time of its own: a release followed by a press of the same key
    at the same time is what JUCE takes for the window system's auto-repeat, and it would drop the
    release and take the next stroke for a held key. */
void SendKeyStroke(KeyWindow& window, KeySym key, unsigned int state)
{
    static ::Time eventTime = 1;
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent event{};
    event.xkey.type = kKeyPressType;
    event.xkey.display = display;
    event.xkey.window = reinterpret_cast<::Window>(window.getPeer()->getNativeHandle());
    event.xkey.root = DefaultRootWindow(display);
    event.xkey.keycode = XKeysymToKeycode(display, key);
    event.xkey.state = state;
    event.xkey.same_screen = True;
    event.xkey.time = eventTime++;
    XSendEvent(display, event.xkey.window, False, KeyPressMask, &event);
    event.xkey.type = KeyRelease;
    event.xkey.time = eventTime++;
    XSendEvent(display, event.xkey.window, False, KeyReleaseMask, &event);
    XFlush(display);
}

TEST(PlatformKeyEventModifiersTest, InstallsOnThisJuce)
{
    ASSERT_TRUE(PlatformKeyEventModifiers::Install()) << "the hook cannot be installed on this JUCE";
    // Again: nothing changes (a hook over itself would call itself for ever).
    ASSERT_TRUE(PlatformKeyEventModifiers::Install());
}

TEST(PlatformKeyEventModifiersTest, EveryKeyCarriesItsOwnModifierKeys)
{
    ASSERT_TRUE(PlatformKeyEventModifiers::Install());
    KeyWindow window;
    ASSERT_NE(window.getPeer(), nullptr);

    struct Case
    {
        const char* what;
        int heldBefore;     // JUCE's modifier flags counted as held when the key comes
        unsigned int state; // the key event's own X modifiers
        int expected;
    };
    const Case cases[] = {
        {"Alt let go unseen", juce::ModifierKeys::altModifier, 0, 0},
        {"Alt pressed unseen", 0, Mod1Mask, juce::ModifierKeys::altModifier},
        {"Shift and Ctrl", juce::ModifierKeys::altModifier, ShiftMask | ControlMask,
         juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier},
    };
    for (const Case& c : cases)
    {
        window.lastKey.reset();
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys(c.heldBefore);
        SendKeyStroke(window, XK_F7, c.state);
        // JUCE's own waits for the server's answers may have taken the stroke off the connection
        // into the display's queue, where JUCE looks only when more comes: handed over as the
        // application's loop does.
        ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
            [&]
            {
                PlatformDisplayEvents::DispatchQueued();
                return window.lastKey.has_value();
            },
            kWaitMs))
            << c.what;
        EXPECT_EQ(window.lastKey->getKeyCode(), juce::KeyPress::F7Key) << c.what;
        EXPECT_EQ(window.lastKey->getModifiers().getRawFlags(), c.expected) << c.what;
    }
}

// Alt let go while no window of the program had the keyboard (an Alt+F4 closed the window that had
// it) counts as held no longer once a window of the program gets the keyboard again: the window
// system has no key held.
TEST(PlatformKeyEventModifiersTest, AModifierLetGoElsewhereCountsAsHeldNoLongerOnceAWindowGetsTheKeyboard)
{
    ASSERT_TRUE(PlatformKeyEventModifiers::Install());
    KeyWindow window;
    ASSERT_NE(window.getPeer(), nullptr);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::altModifier);
    {
        ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XEvent event{};
        event.xfocus.type = FocusIn;
        event.xfocus.display = display;
        event.xfocus.window = reinterpret_cast<::Window>(window.getPeer()->getNativeHandle());
        event.xfocus.mode = NotifyNormal;
        event.xfocus.detail = NotifyNonlinear;
        XSendEvent(display, event.xfocus.window, False, FocusChangeMask, &event);
        XFlush(display);
    }
    EXPECT_TRUE(GuiTestSupport::RunLoopUntil(
        [&]
        {
            PlatformDisplayEvents::DispatchQueued();
            return !juce::ModifierKeys::currentModifiers.isAltDown();
        },
        kWaitMs))
        << "Alt still counts as held";
}

} // namespace PlatformKeyEventModifiersTests
