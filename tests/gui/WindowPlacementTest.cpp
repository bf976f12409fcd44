/*
 * Checks WindowPlacement::Fit against a table of frames. Each frame must end up on a monitor and
 * not above the main window's area below its bars, and it keeps its size. TwoMonitors supplies
 * fixed work areas through SetMonitorList, which is set back to null at the end of the case.
 */
#include "gui/WindowPlacement.h"

#include "gui/GuiHelpers.h"
#include "gui/IMonitorList.h"

#include <gtest/gtest.h>

namespace WindowPlacementTests
{
/** Two monitors side by side; the second one lower. */
class TwoMonitors final : public IMonitorList
{
public:
    std::vector<XRect> GetWorkAreas() override
    {
        // Rectangles are left, top, right, bottom: the first monitor is 1280x1024 at the origin,
        // the second is the same size, starts at x 1280 and sits 200 lower.
        return {XRect(0, 0, 1280, 1024), XRect(1280, 200, 2560, 1224)};
    }
};

XRect Sized(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Turns a width and height into the right and bottom edges XRect takes; for example,
    // Sized(300, 300, 800, 600) is (300, 300, 1100, 900).
    return XRect(left, top, left + width, top + height);
}

TEST(WindowPlacement, AWindowStaysOnItsMonitorAndBelowTheMainWindowsBars)
{
    TwoMonitors monitors;
    SetMonitorList(&monitors);
    // The main window's area below its bars.
    const XRect area(240, 220, 1264, 906);
    struct Case
    {
        const char* what;
        XRect frame;
        XRect placed;
    };
    // A frame ending at x 1700 moves left to 1280 - 800 = 480, and one ending at y 1200 moves up
    // to 1024 - 600 = 424. A frame taller than the room below the bars keeps its size and sits at
    // the area's top, 220. The left edge clamps to the monitor's 0, not the area's 240, and a
    // frame on no monitor goes to the area's top-left corner.
    const Case cases[] = {
        {"inside the area", Sized(300, 300, 800, 600), Sized(300, 300, 800, 600)},
        {"partly beside the main window", Sized(100, 300, 800, 600), Sized(100, 300, 800, 600)},
        {"over the bars", Sized(300, 180, 800, 600), Sized(300, 220, 800, 600)},
        {"above the screen", Sized(300, -50, 800, 600), Sized(300, 220, 800, 600)},
        {"past the right edge", Sized(900, 300, 800, 600), Sized(480, 300, 800, 600)},
        {"past the bottom", Sized(300, 600, 800, 600), Sized(300, 424, 800, 600)},
        {"taller than the room below the bars", Sized(300, 300, 800, 900), Sized(300, 220, 800, 900)},
        {"past the left edge", Sized(-300, 300, 800, 600), Sized(0, 300, 800, 600)},
        {"off every monitor", Sized(5000, 5000, 800, 600), Sized(240, 220, 800, 600)},
        {"on the second monitor", Sized(1400, 400, 800, 600), Sized(1400, 400, 800, 600)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlacement::Fit(c.frame, area), c.placed);
    }
    SetMonitorList(nullptr);
}

} // namespace WindowPlacementTests
