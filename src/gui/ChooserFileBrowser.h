#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's file browser, which reads its folder again when the user comes back to the program from
    another one, as JUCE's does, but counts the program as left only when none of its windows had
    the keyboard at two of the browser's two-second looks in a row, asked of the window system at
    each. JUCE's own look reads a flag that a focus move between the program's windows, or the
    window manager's moment between two windows, can leave false at one look: the folder was then
    read again with nobody away, its list hidden and deaf to keys right under the user's click.
    Message thread only. */
class ChooserFileBrowser final : public juce::FileBrowserComponent
{
public:
    /** Looks in a row without the keyboard that count as the user away. */
    static constexpr int kAwayLooks = 2;

    using juce::FileBrowserComponent::FileBrowserComponent;

    /** Takes one look: whether a window of the program has the keyboard. Reads the folder again,
        and says so, when it has it back after kAwayLooks looks or more without it. */
    bool NoteKeyboard(bool programHasKeyboard);

    /** Whether a window of this program has the keyboard now, asked of the window system. */
    static bool ProgramHasKeyboard();

private:
    void timerCallback() override;

    int looksAway = 0;
};
