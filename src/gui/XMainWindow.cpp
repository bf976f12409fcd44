/*
 * Gives the main window its style, clears framing and fixes the title height before attaching, and
 * offers its whole screen bounds as the child-window area.
 */
#include "gui/XMainWindow.h"

XMainWindow::XMainWindow(const XRect& frame, const char* title) : XPopupWindow(frame, title, nullptr)
{
    SetWindowStyle(kMainWindowStyle);
}

void XMainWindow::Attach()
{
    GetOptions().framed = 0;
    GetOptions().fixedTitleHeight = 1;
    XPopupWindow::Attach();
}

XRect XMainWindow::GetChildWindowArea() const
{
    const juce::Rectangle<int> bounds = getScreenBounds();
    return XRect(bounds.getX(), bounds.getY(), bounds.getRight(), bounds.getBottom());
}
