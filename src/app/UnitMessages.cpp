#include "app/UnitMessages.h"

#include <algorithm>

XDialogResult UnitMessages::Run(XDialog& dialog, XView* parent, Kind kind, bool* withdrawn)
{
    open.push_back({&dialog, kind, false});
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
    for (Entry& entry : open)
    {
        if (entry.kind != kind || entry.withdrawn)
            continue;
        entry.withdrawn = true;
        entry.dialog->EndModal(XDialog::kCancel);
        // Its run returns only after the runs over it: it leaves the screen now.
        entry.dialog->Hide();
    }
}

bool UnitMessages::IsOpen(Kind kind) const
{
    return std::any_of(open.begin(), open.end(),
                       [kind](const Entry& e) { return e.kind == kind && !e.withdrawn; });
}
