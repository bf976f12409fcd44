/*
 * Hands out the installed folder chooser, or else a JUCE system chooser made on first use;
 * installing takes no ownership.
 */
#include "gui/IFolderChooser.h"

#include "gui/JUCEFolderChooser.h"

namespace
{
IFolderChooser* installedFolderChooser = nullptr; // not owned; GUI thread
} // namespace

void SetFolderChooser(IFolderChooser* chooser)
{
    installedFolderChooser = chooser;
}

IFolderChooser& GetFolderChooser()
{
    static JUCEFolderChooser systemChooser;
    return installedFolderChooser != nullptr ? *installedFolderChooser : systemChooser;
}
