/*
 * Answers dialogs in place of a modal loop. The constructor puts Answer in as the hook and the
 * destructor removes it, so only one WalkDialogs should live at a time. Each dialog is answered by
 * its title and kind and recorded; Take hands over the record.
 */
#include "WalkDialogs.h"

#include "app/ShellTexts.h"
#include "gui/XOKCancelDialog.h"
#include "gui/XOKDialog.h"

#include <utility>

WalkDialogs::WalkDialogs()
{
    XDialog::SetAnswerHook([this](XDialog& dialog) { return Answer(dialog); });
}

WalkDialogs::~WalkDialogs()
{
    XDialog::SetAnswerHook({});
}

XDialogResult WalkDialogs::Answer(XDialog& dialog)
{
    const auto* box = dynamic_cast<XOKDialog*>(&dialog);
    // A dialog that is not an XOKDialog is known by its class name.
    const std::string title = box != nullptr ? box->GetDialogTitle().CStr() : dialog.GetClassNameText();
    const bool question = title == ConfigurationChangeTexts::kConfigChangeTitle ||
                          title == ConfigurationChangeTexts::kEditModeChangeTitle;
    const bool twoWays = dynamic_cast<XOKCancelDialog*>(&dialog) != nullptr;
    // Dialogs with one way, and those with two when othersOk holds, get OK.
    XDialogResult answer = XDialog::kOK;
    if (question)
        answer = questionsYes ? XDialog::kOK : XDialog::kCancel;
    else if (twoWays && !othersOk)
        answer = XDialog::kCancel;
    std::lock_guard<std::mutex> hold(lock);
    // The thread is compared with the one that built this object.
    asked.push_back({title, question, std::this_thread::get_id() != messageThread, answer});
    return answer;
}

std::vector<WalkDialogs::Asked> WalkDialogs::Take()
{
    std::lock_guard<std::mutex> hold(lock);
    return std::exchange(asked, {});
}

bool WalkDialogs::WasAsked(const std::string& title)
{
    std::lock_guard<std::mutex> hold(lock);
    for (const Asked& dialog : asked)
        if (dialog.title == title)
            return true;
    return false;
}
