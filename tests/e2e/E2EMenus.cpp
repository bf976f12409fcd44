#include "e2e/E2EMenus.h"

#include "e2e/E2EPoll.h"
#include "e2e/E2EWorld.h"

#include <chrono>
#include <thread>

namespace
{
/** A menu opens up to this far left of where it was asked for (under its title's middle) and this
    far below it. */
constexpr int kLeftSlack = 60;
constexpr int kAboveSlack = 2;
constexpr int kBelowSlack = 6;
/** Smaller pop-ups are tool tips. */
constexpr int kMinMenuHeight = 30;
/** The pointer rests on the item at least this long before the click. */
constexpr int kRestMs = 400;
/** Inside the menu's left edge, clear of an item's tick: its padding above the items, or an item's highlight.
 */
constexpr int kEdgeInset = 3;
constexpr int kPaddingRow = 1;

/** Whether the item whose row holds y shows highlighted: at the menu's left edge it has another
    colour than the padding above the first item. */
bool IsHighlighted(E2EWorld& world, const E2EWindows::Window& menu, int y)
{
    const juce::Image padding = world.Screen().Grab(menu.x + kEdgeInset, menu.y + kPaddingRow, 1, 1);
    const juce::Image item = world.Screen().Grab(menu.x + kEdgeInset, y, 1, 1);
    return padding.isValid() && item.isValid() && E2EScreenshot::CountDifferentPixels(padding, item) > 0;
}
} // namespace

std::optional<E2EWindows::Window> E2EMenus::WaitForMenuAt(E2EWorld& world, int x, int y, int timeoutMs)
{
    std::optional<E2EWindows::Window> menu;
    E2EPoll::Until(
        [&]
        {
            for (const auto& popup : world.Windows().Popups())
                if (popup.x <= x && popup.x >= x - kLeftSlack && popup.y >= y - kAboveSlack &&
                    popup.y <= y + kBelowSlack && popup.height >= kMinMenuHeight)
                    menu = popup;
            return menu.has_value();
        },
        timeoutMs);
    return menu;
}

bool E2EMenus::ChooseItem(E2EWorld& world, const E2EWindows::Window& menu, int index, int count)
{
    const int itemHeight = (menu.height - 2 * kPadding) / count;
    return ChooseAt(world, menu, menu.x + menu.width / 2,
                    menu.y + kPadding + itemHeight * index + itemHeight / 2);
}

bool E2EMenus::ChooseAt(E2EWorld& world, const E2EWindows::Window& menu, int x, int y)
{
    world.Input().MoveTo(x, y);
    const auto rested = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRestMs);
    // A menu window that is there may not follow the pointer yet on a loaded machine: a click then
    // chooses nothing.
    const bool highlighted = E2EPoll::Until([&] { return IsHighlighted(world, menu, y); }, kOpenMs);
    std::this_thread::sleep_until(rested);
    world.Input().Click(x, y);
    return highlighted;
}
