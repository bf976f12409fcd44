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
/** The pointer rests on the item this long before the click. */
constexpr int kRestMs = 400;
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

void E2EMenus::ChooseItem(E2EWorld& world, const E2EWindows::Window& menu, int index, int count)
{
    const int itemHeight = (menu.height - 2 * kPadding) / count;
    ChooseAt(world, menu.x + menu.width / 2, menu.y + kPadding + itemHeight * index + itemHeight / 2);
}

void E2EMenus::ChooseAt(E2EWorld& world, int x, int y)
{
    world.Input().MoveTo(x, y);
    std::this_thread::sleep_for(std::chrono::milliseconds(kRestMs));
    world.Input().Click(x, y);
}
