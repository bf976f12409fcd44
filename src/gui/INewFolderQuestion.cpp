/*
 * Holds the installed new-folder question, not owned; null until one is installed.
 */
#include "gui/INewFolderQuestion.h"

namespace
{
INewFolderQuestion* installedNewFolderQuestion = nullptr; // not owned; GUI thread
} // namespace

void SetNewFolderQuestion(INewFolderQuestion* question)
{
    installedNewFolderQuestion = question;
}

INewFolderQuestion* GetNewFolderQuestion()
{
    return installedNewFolderQuestion;
}
