#include "e2e/E2EMainWindow.h"

#include "e2e/E2EPoll.h"
#include "e2e/E2EWorld.h"

namespace
{
constexpr int kFileMenuX = 18;
constexpr int kMenuItemInset = 12;
constexpr int kCloseBoxFromRight = 12;
constexpr int kCloseBoxAboveClient = 11;
constexpr int kMenuWaitMs = 5000;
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
                const auto popups = world.Windows().Popups();
                if (!popups.empty())
                    menu = popups.back();
                return menu.has_value();
            },
            kMenuWaitMs))
        return false;
    world.Input().Click(menu->x + menu->width / 2, menu->y + menu->height - kMenuItemInset);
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
