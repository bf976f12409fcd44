#pragma once

#include "core/XRect.h"

/** Where a window opened from the main window may lie: on a monitor, and below the main window's
    bars. The monitors are GuiHelpers' (a test installs its own). Pure geometry; GUI thread, like the
    monitor list. */
class WindowPlacement final
{
public:
    /** The frame moved, never resized, so that it lies on the work area of the monitor it overlaps
        as far as it fits there (its left and top edges first), and never higher than area's top
        (area: the main window's area below its bars, in screen pixels), which wins over the
        monitor's bottom. A frame on no monitor goes to area's top-left first. */
    static XRect Fit(const XRect& frame, const XRect& area);

    WindowPlacement() = delete;
};
