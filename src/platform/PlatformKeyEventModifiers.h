#pragma once

/** Makes each key the toolkit's windows take carry the modifier keys that the window system
    reports for that key: the key event's own state. JUCE follows the modifier keys only through the
    presses and releases of modifier keys that reach its own windows, and stamps every key with what
    it followed; a release that reaches none of them (Alt of an Alt+F4 let go while the window
    manager hands the keyboard on, or while it holds the keyboard itself) left the key held there,
    and every key after came with it (F7 as Alt+F7) until the next mouse event. Here the state of
    every key event replaces the modifier keys JUCE counts as held just before JUCE reads the event,
    so that no key is read with a modifier it was not typed with, whatever happened between. And
    each time a window of the program gets the keyboard, the modifier keys held become those the
    window system reports held then, so that a modifier let go elsewhere no longer counts as held
    (which the program tells outside, KeyboardReport) until the next key.

    It sits where JUCE takes each event off its display connection (the X11 function table JUCE's
    windowing calls through), which is the only place the event's state can be seen before JUCE
    handles it; it notes each pointer event's screen place there too (PlatformPointerEventPlace).
    Compiled with JUCE's windowed modules, for the windowed programs only. GUI thread. */
class PlatformKeyEventModifiers final
{
public:
    /** Starts reading the keys' own modifier keys; sets JUCE's windowing up when it is not yet.
        Again after JUCE's windowing was made anew, nothing while it reads them already. False when
        there is no display. */
    static bool Install();

    PlatformKeyEventModifiers() = delete;
};
