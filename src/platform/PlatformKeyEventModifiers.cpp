#include "platform/PlatformKeyEventModifiers.h"

#include "platform/PlatformPointerEventPlace.h"
#include "platform/PlatformXDisplay.h"

// JUCE's own X11 classes (its windowing and its table of X11 functions), which it shows only on request.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** X's event type of a key press: its name, KeyPress, is JUCE's key class once JUCE's header is in. */
constexpr int kKeyPressEvent = 2;
static_assert(kKeyPressEvent + 1 == KeyRelease, "X numbers the key release after the key press");

/** JUCE's own function that takes the next event off its connection. GUI thread. */
juce::X11Symbols::XNextEvent takeNextEvent = nullptr;
/** The X modifier bit of Alt, which X leaves to the keyboard's mapping; 0 until looked up, and again
    after the mapping changed. GUI thread. */
unsigned int altMask = 0;

/** The modifier bit that Alt (left) is mapped to, asked on the platform's own connection: the
    first modifier group on the keyboards X sets up, where the mapping cannot be read. */
unsigned int LookUpAltMask()
{
    Display* display = PlatformXDisplay::Get();
    if (display == nullptr)
        return Mod1Mask;
    unsigned int mask = 0;
    const KeyCode altLeft = XKeysymToKeycode(display, XK_Alt_L);
    if (XModifierKeymap* mapping = XGetModifierMapping(display))
    {
        for (int modifier = 0; modifier < 8 && mask == 0; ++modifier)
            for (int index = 0; index < mapping->max_keypermod; ++index)
                if (altLeft != 0 &&
                    mapping->modifiermap[modifier * mapping->max_keypermod + index] == altLeft)
                    mask = 1u << modifier;
        XFreeModifiermap(mapping);
    }
    return mask != 0 ? mask : Mod1Mask;
}

/** JUCE's modifier flags of the keyboard's modifier keys in an event's state. */
int FlagsOf(unsigned int state)
{
    if (altMask == 0)
        altMask = LookUpAltMask();
    int flags = 0;
    flags |= (state & ShiftMask) != 0 ? juce::ModifierKeys::shiftModifier : 0;
    flags |= (state & ControlMask) != 0 ? juce::ModifierKeys::ctrlModifier : 0;
    flags |= (state & altMask) != 0 ? juce::ModifierKeys::altModifier : 0;
    return flags;
}

/** JUCE's modifier flags become those of the keyboard's modifier keys in state; mouse buttons stay. */
void CountAsHeld(unsigned int state)
{
    juce::ModifierKeys::currentModifiers =
        juce::ModifierKeys::currentModifiers.withOnlyMouseButtons().withFlags(FlagsOf(state));
}

/** Takes the next event as JUCE would; before JUCE handles a key event, the modifier keys it counts
    as held become the event's (mouse buttons stay as they are). A key that is itself a modifier is
    then added or removed by JUCE, as the key's own press or release. When a window of the program
    gets the keyboard, the modifier keys held are asked of the window system: a modifier let go
    while no window of the program had the keyboard (the Alt of an Alt+F4 that closed the window
    that had it) would otherwise count as held until the next key or click. Each pointer event's
    screen place is noted too (PlatformPointerEventPlace). */
int TakeNextEventWithItsModifiers(::Display* display, XEvent* event)
{
    const int result = takeNextEvent(display, event);
    if (event->type == kKeyPressEvent || event->type == KeyRelease)
        CountAsHeld(event->xkey.state);
    else if (event->type == FocusIn)
        CountAsHeld(PlatformXDisplay::HeldState());
    else if (event->type == MappingNotify)
        altMask = 0;
    else if (event->type == ButtonPress || event->type == ButtonRelease)
        PlatformPointerEventPlace::Note(event->xbutton.x, event->xbutton.y, event->xbutton.x_root,
                                        event->xbutton.y_root);
    else if (event->type == MotionNotify)
        PlatformPointerEventPlace::Note(event->xmotion.x, event->xmotion.y, event->xmotion.x_root,
                                        event->xmotion.y_root);
    else if (event->type == EnterNotify || event->type == LeaveNotify)
        PlatformPointerEventPlace::Note(event->xcrossing.x, event->xcrossing.y, event->xcrossing.x_root,
                                        event->xcrossing.y_root);
    return result;
}
} // namespace

bool PlatformKeyEventModifiers::Install()
{
    // Made first: making JUCE's windowing loads its function table, over any function set before.
    juce::XWindowSystem* windowing = juce::XWindowSystem::getInstance();
    if (windowing == nullptr || windowing->getDisplay() == nullptr)
        return false;
    juce::X11Symbols::XNextEvent& slot = juce::X11Symbols::getInstance()->xNextEvent;
    if (slot != &TakeNextEventWithItsModifiers)
    {
        takeNextEvent = slot;
        slot = &TakeNextEventWithItsModifiers;
    }
    return true;
}
