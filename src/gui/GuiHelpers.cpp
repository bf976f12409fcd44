/*
 * Answers the GUI's questions about displays, the mouse pointer, the wait cursor and colour
 * choice, going to JUCE's desktop unless a monitor list or colour chooser has been installed. Each
 * monitor query builds a fresh list of work areas with the main display first, so index 0 and
 * every fallback mean the main display. The pointer-shown and busy flags are atomics that only
 * record state; of these calls, the wait-cursor calls and SetMousePosition also reach JUCE. The
 * installers keep plain pointers and take no ownership.
 */
#include "gui/GuiHelpers.h"

#include "gui/IColourChooser.h"
#include "gui/IMonitorList.h"
#include "gui/JUCEColourChooser.h"
#include "gui/XDebugConsole.h"
#include "gui/XView.h"

#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** The work areas of JUCE's displays, the main display first. */
class JUCEMonitorList final : public IMonitorList
{
public:
    std::vector<XRect> GetWorkAreas() override
    {
        std::vector<XRect> areas;
        for (const juce::Displays::Display& display : juce::Desktop::getInstance().getDisplays().displays)
        {
            const juce::Rectangle<int> area = display.userArea;
            // JUCE's getRight and getBottom give the edges just past the area, so the XRect takes
            // left, top, right, bottom directly from them.
            const XRect rect(area.getX(), area.getY(), area.getRight(), area.getBottom());
            // Putting the main display at the front makes front() the main display: displays
            // listed [secondary, main] come out as [main, secondary].
            if (display.isMain)
                areas.insert(areas.begin(), rect);
            else
                areas.push_back(rect);
        }
        return areas;
    }
};

IMonitorList* injectedMonitors = nullptr;
IColourChooser* injectedChooser = nullptr;
std::atomic<bool> pointerShown{true};
std::atomic<bool> busy{false};

std::vector<XRect> WorkAreas()
{
    // An installed list wins over JUCE, and nothing is cached: every call asks again, so a display
    // change shows at once.
    if (injectedMonitors != nullptr)
        return injectedMonitors->GetWorkAreas();
    JUCEMonitorList displays;
    return displays.GetWorkAreas();
}

} // namespace

int32_t GetMonitorCount()
{
    return static_cast<int32_t>(WorkAreas().size());
}

XRect GetMonitorArea(int32_t index)
{
    const std::vector<XRect> areas = WorkAreas();
    if (areas.empty())
        return kFallbackMonitorArea;
    // An index out of range, negative or too large, falls back to the main display: with two
    // areas, index 5 or -1 gives areas[0].
    return index >= 0 && static_cast<size_t>(index) < areas.size() ? areas[static_cast<size_t>(index)]
                                                                   : areas.front();
}

XRect GetWindowArea(const XView* view)
{
    const std::vector<XRect> areas = WorkAreas();
    if (areas.empty())
        return kFallbackMonitorArea;
    if (view != nullptr)
    {
        const juce::Rectangle<int> screen = view->getScreenBounds();
        const XRect rect(screen.getX(), screen.getY(), screen.getRight(), screen.getBottom());
        // The first overlapping area wins, in list order, so a window spanning two displays counts
        // as being on the main one if it touches it.
        for (const XRect& area : areas)
        {
            if (area.Overlaps(rect))
                return area;
        }
    }
    // A null view, or one that overlaps no area, gets the main display.
    return areas.front();
}

void SetMonitorList(IMonitorList* list)
{
    injectedMonitors = list;
}

XRect CenterRectIn(const XRect& rect, const XRect& outer)
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    // Centre minus half the size: a rect 200 wide in an outer area from 0 to 1000 gets left = 0 +
    // 500 - 100 = 400.
    int32_t left = outer.left + (outer.right - outer.left) / 2 - width / 2;
    int32_t top = outer.top + (outer.bottom - outer.top) / 2 - height / 2;
    // Only a negative position is pulled back to 0, and the size is kept: a rect 1200 wide in 0 to
    // 1000 gets left -100, then 0, and right 1200, past the outer area.
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    return XRect(left, top, left + width, top + height);
}

void HideMousePointer()
{
    pointerShown = false;
}

void ShowMousePointer()
{
    pointerShown = true;
}

bool IsMousePointerShown()
{
    return pointerShown;
}

void SetMousePosition(int32_t x, int32_t y)
{
    juce::Desktop::setMousePosition(juce::Point<int>(x, y));
}

void ShowWaitCursor()
{
    // The flag is set before JUCE shows the cursor, so IsBusy already reads true while that call
    // runs.
    busy = true;
    juce::MouseCursor::showWaitCursor();
}

void HideWaitCursor()
{
    busy = false;
    juce::MouseCursor::hideWaitCursor();
}

bool IsBusy()
{
    return busy;
}

bool ChooseSystemColour(XRGB& colour)
{
    JUCEColourChooser juceChooser;
    // Without an installed chooser a JUCE chooser is made for this one call.
    IColourChooser& chooser = injectedChooser != nullptr ? *injectedChooser : juceChooser;
    XRGB chosen;
    // On a cancel, colour keeps its value and false is returned.
    if (!chooser.Choose(XRGB(colour.r, colour.g, colour.b), chosen))
        return false;
    colour = XRGB(chosen.r, chosen.g, chosen.b);
    return true;
}

void SetColourChooser(IColourChooser* chooser)
{
    injectedChooser = chooser;
}

void FlushDebugConsole(XDebugConsole* console)
{
    if (console != nullptr)
        console->Flush();
}
