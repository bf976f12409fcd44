#pragma once

#include "gui/INewFolderQuestion.h"

/** The framework's question for a new folder, which the file browser's New button and the file
    chooser's New Folder button ask: a text prompt titled "Create New Folder". A blank name is
    refused ("The entry is blank."), so is a name the folder-name validator refuses (too long, a bad
    character, an existing folder: it says which); a folder of that name that appears before it is
    made is told and the name asked again; a failure to make the folder names it and the system's
    reason. Stateless; GUI thread; modal. */
class NewFolderQuestion final : public INewFolderQuestion
{
public:
    static constexpr const char* kTitle = "Create New Folder";
    static constexpr const char* kPrompt = "New Folder Name:";
    static constexpr const char* kFolderExistsText =
        "A folder with the name \"%1\" already exists. Please enter a different name.";
    static constexpr const char* kCreateFailedText = "Cannot create directory. Please try again.";

    bool Ask(const XString& folder, XView* over, XString& made) override;

    static NewFolderQuestion& Instance();
};
