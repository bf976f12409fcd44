#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>

/** Tells programs outside where the program's keyboard is: which view has the keyboard focus and in
    which window, whether the toolkit counts that window as having the window system's keyboard,
    which modifier keys the toolkit counts as held, and which modal view (if any) takes the keys. The text is the property kProperty of the main
    window, rewritten on the loop turn after any of it changed; the end-to-end tests print it when a
    key did not act. GUI thread. */
class KeyboardReport final
{
public:
    static constexpr const char* kProperty = "_KRX640_KEYBOARD";

    /** The text for the focused component (null for none), the modifier keys and the modal component
        (null for none), e.g. `focus: view "Slider" in "Crossover" (its window has the keyboard);
        modifiers held: alt; modal: none`. */
    static std::string Describe(juce::Component* focused, juce::ModifierKeys modifiers, juce::Component* modal);

    /** Writes the report on the main window when it changed since the last write there. */
    void Update(juce::Component* mainWindow);

private:
    /** What the report says, compared on every turn without making the text. */
    struct Facts
    {
        void* window = nullptr; // the main window's native handle, written to
        juce::Component* focused = nullptr;
        juce::Component* modal = nullptr;
        bool focusedWindowHasKeyboard = false;
        int modifiers = 0;

        bool operator==(const Facts& other) const;
    };

    Facts written;
};
