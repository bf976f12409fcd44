#pragma once

#include "gui/XDialog.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

/** The session walk's user at the editor's dialogs: it answers every dialog through the answer hook
    (no modal loop runs), each question with the answer the walk drew for its step and every other
    dialog with OK, and records each dialog asked with the thread that ran it. Made and used on the
    message thread, whose dialogs it tells apart. */
class WalkDialogs final
{
public:
    /** A dialog as it was asked. */
    struct Asked
    {
        std::string title;
        /** A question before a configuration or edit-mode change. */
        bool changeQuestion;
        /** Run on another thread than the message thread. */
        bool offMessageThread;
        XDialogResult answer;
    };

    WalkDialogs();
    ~WalkDialogs();
    WalkDialogs(const WalkDialogs&) = delete;
    WalkDialogs& operator=(const WalkDialogs&) = delete;

    /** How the next questions are answered: Yes (true) or No. */
    void AnswerQuestionsWith(bool yes) { questionsYes = yes; }
    /** How the next other dialogs with two ways are answered: OK (true) or Cancel. */
    void AnswerOthersWith(bool ok) { othersOk = ok; }
    /** The dialogs asked since the last call. */
    std::vector<Asked> Take();
    /** Whether a dialog of that title was asked since the last Take. */
    bool WasAsked(const std::string& title);

private:
    XDialogResult Answer(XDialog& dialog);

    const std::thread::id messageThread = std::this_thread::get_id();
    bool questionsYes = true;
    bool othersOk = true;
    std::mutex lock; // guards asked: a dialog may run on any thread
    std::vector<Asked> asked;
};
