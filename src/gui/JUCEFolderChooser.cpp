/*
 * Lets the user pick a folder in a ModalFileChooser, which starts in folder only when that is an
 * absolute path; on success folder becomes the full path picked, otherwise it is left as it was.
 */
#include "gui/JUCEFolderChooser.h"

#include "core/XStringConversion.h"
#include "gui/ModalFileChooser.h"

bool JUCEFolderChooser::ChooseFolder(const XString& title, const XString& wildcard, XString& folder)
{
    ModalFileChooser chooser(ToJuceString(title), ModalFileChooser::Mode::chooseFolder,
                             ModalFileChooser::FolderOf(folder), ToJuceString(wildcard));
    const juce::File chosen = chooser.Run(nullptr);
    if (chosen == juce::File())
        return false;
    folder = ToXString(chosen.getFullPathName());
    return true;
}
