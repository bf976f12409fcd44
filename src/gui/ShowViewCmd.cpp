/*
 * Toggles a view between shown and hidden, and reports it checked while it is open.
 */
#include "gui/ShowViewCmd.h"

#include "gui/XPopupWindow.h"

namespace
{
// A popup window answers through its own IsOpen; any other view counts as open while it is
// visible.
bool IsOpen(const XView& view)
{
    const auto* window = dynamic_cast<const XPopupWindow*>(&view);
    return window != nullptr ? window->IsOpen() : view.IsVisible();
}
} // namespace

ShowViewCmd::ShowViewCmd(XView* viewIn, const XString& titleIn) : view(viewIn), title(titleIn) {}

void ShowViewCmd::Execute(XMessage* request)
{
    if (view == nullptr)
        return;
    if (IsOpen(*view))
        view->Hide();
    else
        view->Show();
}

bool ShowViewCmd::IsChecked()
{
    return view != nullptr && IsOpen(*view);
}
