#include "gui/ChooserFileBrowser.h"

#include <algorithm>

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
