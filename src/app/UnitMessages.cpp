#include "app/UnitMessages.h"

#include "core/MessageThreadCheck.h"

#include <algorithm>

XDialogResult UnitMessages::Run(XDialog& dialog, XView* parent, Kind kind, bool* withdrawn,
                                const XString& subject)
{
    KRX_ASSERT_MESSAGE_THREAD;
    ForgetEnded();
    open.push_back({&dialog, kind, subject, false, nullptr});
    const XDialogResult result = dialog.RunModal(parent, 0);
    // Runs end newest first, but a withdrawn one may return after one opened over it: find it.
    const auto entry =
        std::find_if(open.begin(), open.end(), [&](const Entry& e) { return e.dialog == &dialog; });
    const bool ended = entry != open.end() && entry->withdrawn;
    if (entry != open.end())
        open.erase(entry);
    if (withdrawn != nullptr)
        *withdrawn = ended;
    return ended ? XDialog::kCancel : result;
}

void UnitMessages::Open(std::unique_ptr<XDialog> dialog, XView* parent, Kind kind, const XString& subject)
{
    KRX_ASSERT_MESSAGE_THREAD;
    ForgetEnded();
    XDialog& shown = *dialog;
    open.push_back({&shown, kind, subject, false, std::move(dialog)});
    shown.OpenModal(parent);
}

void UnitMessages::Withdraw(Kind kind)
{
    WithdrawIf(kind, [](const XString&) { return true; });
}

void UnitMessages::WithdrawIf(Kind kind, const std::function<bool(const XString& subject)>& over)
{
    KRX_ASSERT_MESSAGE_THREAD;
    ForgetEnded();
    // Marked first: ending a dialog emits its result, whose receivers may open another.
    std::vector<XDialog*> withdrawn;
    for (Entry& entry : open)
        if (entry.kind == kind && !entry.withdrawn && !HasEnded(entry) && over(entry.subject))
        {
            entry.withdrawn = true;
            withdrawn.push_back(entry.dialog);
        }
    // A run returns only after the runs opened over it, and so after this call: the dialogs live.
    // An opened one is kept until the next call, which may come from a receiver of its result.
    ++withdrawing;
    for (XDialog* dialog : withdrawn)
    {
        dialog->EndModal(XDialog::kCancel);
        // It leaves the screen now, not when its run returns.
        dialog->Hide();
    }
    --withdrawing;
}

bool UnitMessages::IsOpen(Kind kind) const
{
    KRX_ASSERT_MESSAGE_THREAD;
    return std::any_of(open.begin(), open.end(),
                       [kind](const Entry& e) { return e.kind == kind && !e.withdrawn && !HasEnded(e); });
}

bool UnitMessages::HasEnded(const Entry& entry)
{
    return entry.opened != nullptr && !entry.opened->IsOpenModal();
}

void UnitMessages::ForgetEnded()
{
    // Never from the dialog's own handling (a dialog ends by its button's message, and these calls
    // come from the connection's steps and pulse), nor while WithdrawIf ends dialogs.
    if (withdrawing > 0)
        return;
    open.erase(std::remove_if(open.begin(), open.end(), [](const Entry& entry) { return HasEnded(entry); }),
               open.end());
}
