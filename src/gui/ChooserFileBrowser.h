#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** JUCE's file browser, which reads its folder again when the user comes back to the program from
    another one, as JUCE's does, but counts the program as left only when none of its windows had
    the keyboard at two of the browser's two-second looks in a row, asked of the window system at
    each. JUCE's own look reads a flag that a focus move between the program's windows, or the
    window manager's moment between two windows, can leave false at one look: the folder was then
    read again with nobody away, its list hidden and deaf to keys right under the user's click.

    JUCE's browser starts reading its folder on its reading thread from its own constructor, with
    itself as the filter of what it lists: read from there, the thread would call this object while
    its own part is still being built. So JUCE's part is built on a place that is no folder, where
    nothing is read, and this one then shows its start as JUCE's constructor would have (the same
    root, name field, chosen file and list of paths), which starts the read on the whole object.
    It finds JUCE's file name field as its one juce::TextEditor child and has it take the start as
    a typed path (the field's onReturnKey), as JUCE 7 lays the browser out
    (juce_FileBrowserComponent.cpp).
    Message thread only. */
class ChooserFileBrowser final : public juce::FileBrowserComponent
{
public:
    /** Looks in a row without the keyboard that count as the user away. */
    static constexpr int kAwayLooks = 2;

    /** flags and filter (not owned; null: every file) as JUCE's browser takes them; start: the folder
        shown first, or a file in it whose name the file name field offers. */
    ChooserFileBrowser(int flags, const juce::File& start, const juce::FileFilter* filter);

    /** Takes one look: whether a window of the program has the keyboard. Reads the folder again,
        and says so, when it has it back after kAwayLooks looks or more without it. */
    bool NoteKeyboard(bool programHasKeyboard);

    /** Whether a window of this program has the keyboard now, asked of the window system. */
    static bool ProgramHasKeyboard();

private:
    /** Shows start as JUCE's constructor shows the start it is given, and starts reading its folder. */
    void ShowStart(const juce::File& start);
    void timerCallback() override;

    int looksAway = 0;
};
