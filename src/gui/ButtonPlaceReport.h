#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <string>
#include <vector>

/** Tells programs outside where the buttons of the program's modal windows are (its dialogs, the
    toolkit's questions, the file chooser), as the keyboard report tells where its keyboard is: each
    such window carries the property kProperty, one line per button showing in it, "left top width
    height name", in the window system's pixels from the top-left corner of the window's content.
    The name is the description's name of one of the program's buttons ("OKButton"), else the
    toolkit button's own name, which is its text ("Cancel"). Rewritten on the loop turn after a button
    of such a window moved, resized, showed or hid, and emptied once the window is no longer modal;
    the end-to-end tests press a dialog's buttons where it says. GUI thread. */
class ButtonPlaceReport final
{
public:
    static constexpr const char* kProperty = "_KRX640_BUTTONS";

    /** The report's text for the top-level window. */
    static std::string Describe(juce::Component& window);

    /** Writes the report on each modal window where it changed since the last write there. */
    void Update();

private:
    struct Written
    {
        juce::Component::SafePointer<juce::Component> window;
        void* handle = nullptr; // the window's native handle when written
        std::string text;
    };

    std::vector<Written> written;
};
