#include "app/UnitMessages.h"

#include "core/MessageThreadCheck.h"

#include <algorithm>

XDialogResult UnitMessages::Run(XDialog& dialog, XView* parent, Kind kind, bool* withdrawn,
                                const XString& subject)
{
    KRX_ASSERT_MESSAGE_THREAD;
    open.push_back({&dialog, kind, subject, false});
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

void UnitMessages::Withdraw(Kind kind)
{
    WithdrawIf(kind, [](const XString&) { return true; });
}

void UnitMessages::WithdrawIf(Kind kind, const std::function<bool(const XString& subject)>& over)
{
    KRX_ASSERT_MESSAGE_THREAD;
    // Marked first: ending a dialog emits its result, whose receivers may open another.
    std::vector<XDialog*> withdrawn;
    for (Entry& entry : open)
        if (entry.kind == kind && !entry.withdrawn && over(entry.subject))
        {
            entry.withdrawn = true;
            withdrawn.push_back(entry.dialog);
        }
    // A run returns only after the runs opened over it, and so after this call: the dialogs live.
    for (XDialog* dialog : withdrawn)
    {
        dialog->EndModal(XDialog::kCancel);
        // It leaves the screen now, not when its run returns.
        dialog->Hide();
    }
}

bool UnitMessages::IsOpen(Kind kind) const
{
    KRX_ASSERT_MESSAGE_THREAD;
    return std::any_of(open.begin(), open.end(),
                       [kind](const Entry& e) { return e.kind == kind && !e.withdrawn; });
}
