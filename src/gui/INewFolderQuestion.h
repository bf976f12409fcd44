#pragma once

#include "core/XString.h"

class XView;

/** The question that makes a new folder in a folder: asks the user for its name, refuses a name
    that cannot be used and says why, makes the folder and says so when that fails. The program
    installs its own at start-up (SetNewFolderQuestion); the file chooser offers New Folder through
    it. GUI thread; modal. */
class INewFolderQuestion
{
public:
    virtual ~INewFolderQuestion() = default;

    /** Asks for a new folder in folder over the view (null: the program's main window). True with
        the folder made in made; false when the user cancelled or the folder could not be made
        (the user was told). */
    virtual bool Ask(const XString& folder, XView* over, XString& made) = 0;
};

/** Installs the question (not owned; null: none). GUI thread. */
void SetNewFolderQuestion(INewFolderQuestion* question);
/** The installed question; null when none is. */
INewFolderQuestion* GetNewFolderQuestion();
