#pragma once

#include "files/FileViewTypes.h"
#include "gui/ViewFactory.h"
#include "gui/XStyle.h"
#include "gui/XView.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/WidgetViewTypes.h"

/** Sets the file views up as the program does: the built skin, style as the current style, and the
    widget and file view types known to the description builder. False when the skin is not built,
    so the caller can skip. */
inline bool UseFileViewSkin(XStyle& style)
{
    if (!SkinTestSupport::UseBuiltSkin())
        return false;
    XStyle::SetCurrentStyle(&style);
    WidgetViewTypes::Install();
    FileViewTypes::Install();
    InitViewFactory();
    return true;
}

/** Puts the test's window on the desktop and shows it as the program shows one; true once it is
    showing (within waitMs). */
inline bool ShowFileViewWindow(XView& window, int waitMs)
{
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.Show();
    window.Attach();
    return ViewTest::PumpUntil([&] { return window.isShowing(); }, waitMs);
}
