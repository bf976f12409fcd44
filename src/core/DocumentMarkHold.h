#pragma once

/** Holds back the changed mark of the application's document on the thread that makes the hold:
    while one lives, the parameter changes made on that thread leave the mark as it was, both the
    document's modified flag that a change sets through the parameters' host and the preset
    document's own watch of its parameters (which runs on the changing thread). For what is no
    user's edit: the unit's reports, the values a window writes while it builds its content, the
    labels and masks the application derives.

    Holds nest; changes made on other threads meanwhile mark the document as before. Make it on the
    stack of the thread whose changes it holds back. */
class DocumentMarkHold final
{
public:
    DocumentMarkHold();
    ~DocumentMarkHold();
    DocumentMarkHold(const DocumentMarkHold&) = delete;
    DocumentMarkHold& operator=(const DocumentMarkHold&) = delete;

    /** Whether a hold lives on the calling thread. */
    static bool IsHeld();
};
