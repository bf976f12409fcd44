#include "e2e/E2EMainWindow.h"

#include "e2e/E2EPoll.h"
#include "e2e/E2EWorld.h"

#include <chrono>

namespace
{
constexpr int kFileMenuX = 18;
constexpr int kMenuItemInset = 12;
constexpr int kCloseBoxFromRight = 12;
constexpr int kCloseBoxAboveClient = 11;
constexpr int kMenuWaitMs = 5000;
constexpr int kMenuSettleMs = 400;
/** The toolbar's buttons are 46 pixels wide; the window buttons follow New, Open, Save, a gap,
    Store, Recall, a gap, the compare button and another gap. */
constexpr int kToolbarButtonWidth = 46;
constexpr int kFirstWindowButtonLeft = 548;
} // namespace

bool E2EMainWindow::ChooseFileMenuItem(const std::string& item)
{
    if (item != kFileExitItem)
        return false;
    world.Input().Click(window.x + kFileMenuX, window.y + kMenuBarHeight / 2);
    std::optional<E2EWindows::Window> menu;
    if (!E2EPoll::Until(
            [&]
            {
                // The menu opens under its title; tool tips are pop-ups too.
                for (const auto& popup : world.Windows().Popups())
                    if (popup.y >= window.y + kMenuBarHeight - 2 &&
                        popup.y <= window.y + kMenuBarHeight + 4 && popup.x <= window.x + kFileMenuX &&
                        popup.height > kMenuItemInset * 4)
                        menu = popup;
                return menu.has_value();
            },
            kMenuWaitMs))
        return false;
    // A menu takes a click as a choice only once it has been open for a moment (a quarter of a
    // second); a hand on the mouse takes that long anyway. The pointer rests on the item meanwhile.
    const int itemX = menu->x + menu->width / 2;
    const int itemY = menu->y + menu->height - kMenuItemInset;
    world.Input().MoveTo(itemX, itemY);
    const auto shown = std::chrono::steady_clock::now();
    E2EPoll::Until(
        [&] { return std::chrono::steady_clock::now() - shown > std::chrono::milliseconds(kMenuSettleMs); },
        kMenuWaitMs);
    world.Input().Click(itemX, itemY);
    return true;
}

bool E2EMainWindow::ClickCloseBox()
{
    world.Input().Click(window.x + window.width - kCloseBoxFromRight, window.y - kCloseBoxAboveClient);
    return true;
}

void E2EMainWindow::ClickWindowButton(int index)
{
    world.Input().Click(window.x + kFirstWindowButtonLeft + kToolbarButtonWidth * index +
                            kToolbarButtonWidth / 2,
                        window.y + kMenuBarHeight + kToolbarHeight / 2);
}
