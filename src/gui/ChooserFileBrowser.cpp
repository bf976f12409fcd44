#include "gui/ChooserFileBrowser.h"

#include <algorithm>

namespace
{
/** A place that is no folder, inside another that is none: the program's own file, a plain file,
    holds nothing. JUCE's browser built on it reads nothing. */
juce::File NoFolder()
{
    return juce::File::getSpecialLocation(juce::File::currentExecutableFile).getChildFile("none");
}

/** JUCE's file name field: the browser's one text editor of its own. */
juce::TextEditor* FileNameField(juce::FileBrowserComponent& browser)
{
    for (juce::Component* child : browser.getChildren())
        if (auto* field = dynamic_cast<juce::TextEditor*>(child))
            return field;
    return nullptr;
}
} // namespace

ChooserFileBrowser::ChooserFileBrowser(int flags, const juce::File& start, const juce::FileFilter* filter)
    : juce::FileBrowserComponent(flags, NoFolder(), filter, nullptr)
{
    ShowStart(start);
}

void ChooserFileBrowser::ShowStart(const juce::File& start)
{
    juce::TextEditor* field = FileNameField(*this);
    if (field == nullptr || !field->onReturnKey)
    {
        setRoot(start.isDirectory() ? start : start.getParentDirectory());
        return;
    }
    // A whole path taken by the field: a folder becomes the root with the field emptied; a file's
    // folder becomes the root, with the file chosen and its name in the field.
    field->setText(start.getFullPathName(), false);
    field->onReturnKey();
    // The list takes the news of its new folder now, as it was built on it in JUCE's constructor:
    // taken later, it would drop the file it waits to select below as one of an earlier folder.
    getDisplayComponent()->directoryContentsList.dispatchPendingMessages();
    // The file is selected once the list has it, as JUCE's constructor asks; a folder offers no name.
    if (start.isDirectory())
        field->setText({}, false);
    else
        setFileName(start.getFileName());
    // The list of paths holds the roots only, as JUCE's constructor leaves it: the start folder is
    // no path the user went to.
    resetRecentPaths();
}

bool ChooserFileBrowser::NoteKeyboard(bool programHasKeyboard)
{
    if (!programHasKeyboard)
    {
        looksAway = std::min(looksAway + 1, kAwayLooks);
        return false;
    }
    const bool wasAway = looksAway >= kAwayLooks;
    looksAway = 0;
    if (wasAway)
        refresh();
    return wasAway;
}

bool ChooserFileBrowser::ProgramHasKeyboard()
{
    for (int index = 0; index < juce::ComponentPeer::getNumPeers(); ++index)
        if (juce::ComponentPeer* peer = juce::ComponentPeer::getPeer(index);
            peer != nullptr && peer->isFocused())
            return true;
    return false;
}

void ChooserFileBrowser::timerCallback()
{
    NoteKeyboard(ProgramHasKeyboard());
}
