#pragma once

#include "gui/IFolderChooser.h"

/** The folder choice through JUCE's own chooser window, modal over the program (ModalFileChooser). */
class JUCEFolderChooser final : public IFolderChooser
{
public:
    bool ChooseFolder(const XString& title, const XString& wildcard, XString& folder) override;
};
