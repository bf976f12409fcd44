/*
 * Answers a document command's file request with a ModalFileChooser, in save or open mode. When a
 * file is chosen, folder becomes that file's parent and path its full path; on cancel both are
 * left as they were and false is returned.
 */
#include "gui/JUCEDocumentFileChooser.h"

#include "core/XStringConversion.h"
#include "gui/ModalFileChooser.h"

bool JUCEDocumentFileChooser::Choose(Kind kind, bool, const XString& title, XString& folder,
                                     const XString& filter, const XString&, XString& path)
{
    const auto mode =
        kind == Kind::Save ? ModalFileChooser::Mode::saveFile : ModalFileChooser::Mode::openFile;
    ModalFileChooser chooser(ToJuceString(title), mode, ModalFileChooser::FolderOf(folder),
                             ToJuceString(filter), kind == Kind::Save ? ToJuceString(path) : juce::String());
    const juce::File file = chooser.Run(nullptr);
    if (file == juce::File())
        return false;
    folder = ToXString(file.getParentDirectory().getFullPathName());
    path = ToXString(file.getFullPathName());
    return true;
}
