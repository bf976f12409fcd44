/*
 * Fits a frame onto a monitor by moving it without resizing. MovedTo keeps the width and height
 * while setting the top-left corner, and FindMonitor picks the first monitor the frame overlaps.
 */
#include "gui/WindowPlacement.h"

#include "gui/GuiHelpers.h"

#include <algorithm>

namespace
{
XRect MovedTo(const XRect& rect, int32_t left, int32_t top)
{
    return XRect(left, top, left + rect.Width(), top + rect.Height());
}

/** The work area of the first monitor the rectangle overlaps, in monitor; false when it overlaps none. */
bool FindMonitor(const XRect& rect, XRect& monitor)
{
    const int32_t count = GetMonitorCount();
    for (int32_t index = 0; index < count; ++index)
    {
        if (!rect.Intersect(GetMonitorArea(index)).IsEmpty())
        {
            monitor = GetMonitorArea(index);
            return true;
        }
    }
    return false;
}
} // namespace

XRect WindowPlacement::Fit(const XRect& frame, const XRect& area)
{
    XRect placed = frame;
    XRect monitor;
    if (!FindMonitor(placed, monitor))
    {
        // A frame on no monitor tries area's top-left; if that still overlaps none, monitor 0 is
        // used.
        placed = MovedTo(placed, area.left, area.top);
        if (!FindMonitor(placed, monitor))
            monitor = GetMonitorArea(0);
    }
    const int32_t left = std::max(std::min(placed.left, monitor.right - placed.Width()), monitor.left);
    int32_t top = std::max(std::min(placed.top, monitor.bottom - placed.Height()), monitor.top);
    // Applied last, so area's top wins over the clamp to the monitor's bottom.
    top = std::max(top, area.top);
    return MovedTo(placed, left, top);
}
