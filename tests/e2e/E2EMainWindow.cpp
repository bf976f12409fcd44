#include "e2e/E2EMainWindow.h"

#include "e2e/E2EMenus.h"
#include "e2e/E2EPoll.h"
#include "e2e/E2EWorld.h"

#include <algorithm>
#include <iterator>

namespace
{
/** The menu bar's titles, about their middles. */
constexpr int kFileMenuX = 18;
constexpr int kWindowMenuX = 84;
constexpr int kMenuItemInset = 12;
constexpr int kCloseBoxFromRight = 12;
constexpr int kCloseBoxAboveClient = 11;
/** The toolbar's buttons are 46 pixels wide; the window buttons follow New, Open, Save, a gap,
    Store, Recall, a gap, the compare button and another gap. */
constexpr int kToolbarButtonWidth = 46;
/** The part of a window button's face that only its state changes: a compositing window manager
    (metacity) darkens the toolbar's bottom rows with the shadow of an editor window below them. */
constexpr int kButtonFaceTop = 6;
constexpr int kButtonFaceHeight = 20;
constexpr int kFirstWindowButtonLeft = 548;
/** The compare button lies between the gaps before the window buttons, as wide as its image. */
constexpr int kCompareGap = 80;
constexpr int kCompareButtonWidth = 64;
constexpr int kCompareButtonHeight = 22;
constexpr int kCompareButtonLeft = kFirstWindowButtonLeft - kCompareGap - kCompareButtonWidth;
/** The front panel's MUTE buttons, one per output strip. */
constexpr int kFirstMuteX = 526;
constexpr int kMuteStepX = 85;
constexpr int kMuteY = 202;
/** The middle of a MUTE button's picture, where it shows whether it is lit. */
constexpr int kMuteShownWidth = 24;
constexpr int kMuteShownHeight = 10;
/** The front panel's gain faders, one per output strip (a strip's step as the MUTE buttons'): the
    first one's track, and how far a drag moves along it. */
constexpr int kFirstFaderLeft = 548;
constexpr int kFaderTop = 97;
constexpr int kFaderWidth = 34;
constexpr int kFaderHeight = 87;
constexpr int kFaderDrag = kFaderHeight / 4;
constexpr int kFaderDragSteps = 10;
/** The front panel's USB light, in the window. */
constexpr int kUsbLightX = 20;
constexpr int kUsbLightY = 150;
constexpr int kUsbLightSize = 12;
/** Where a drag takes the main window's frame: its title bar, left of the middle. */
constexpr int kTitleGripX = 300;
constexpr int kDragSteps = 20;
/** A window manager's move ends with the pointer's last event. */
constexpr int kMoveSettleMs = 10000;
} // namespace

bool E2EMainWindow::ChooseFileMenuItem(const std::string& item)
{
    if (item != kFileExitItem)
        return false;
    world.Input().Click(window.x + kFileMenuX, window.y + kMenuBarHeight / 2);
    const auto menu = E2EMenus::WaitForMenuAt(world, window.x + kFileMenuX, window.y + kMenuBarHeight);
    if (!menu)
        return false;
    // The items are not of one height (spacers lie between them): Exit is the last.
    return E2EMenus::ChooseAt(world, *menu, menu->x + menu->width / 2,
                              menu->y + menu->height - kMenuItemInset);
}

bool E2EMainWindow::ChooseWindowMenuItem(const std::string& item)
{
    const auto* const end = std::end(kWindowMenuItems);
    const auto* const found = std::find(std::begin(kWindowMenuItems), end, item);
    if (found == end)
        return false;
    world.Input().Click(window.x + kWindowMenuX, window.y + kMenuBarHeight / 2);
    const auto menu = E2EMenus::WaitForMenuAt(world, window.x + kWindowMenuX, window.y + kMenuBarHeight);
    if (!menu)
        return false;
    return E2EMenus::ChooseItem(world, *menu, static_cast<int>(found - std::begin(kWindowMenuItems)),
                                static_cast<int>(std::size(kWindowMenuItems)));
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

juce::Image E2EMainWindow::GrabWindowButton(int index) const
{
    return world.Screen().Grab(window.x + kFirstWindowButtonLeft + kToolbarButtonWidth * index,
                               window.y + kMenuBarHeight + kButtonFaceTop, kToolbarButtonWidth,
                               kButtonFaceHeight);
}

std::optional<E2EWindows::Window> E2EMainWindow::DragTo(int x, int y)
{
    world.Input().Drag(window.x + kTitleGripX, window.y - kCloseBoxAboveClient, x + kTitleGripX,
                       y - kCloseBoxAboveClient, kDragSteps);
    std::optional<E2EWindows::Window> moved;
    std::optional<E2EWindows::Window> previous;
    E2EPoll::Until(
        [&]
        {
            previous = moved;
            moved = world.Windows().Refresh(window.id);
            return moved && previous && moved->x == previous->x && moved->y == previous->y &&
                   (moved->x != window.x || moved->y != window.y);
        },
        kMoveSettleMs);
    if (!moved || (moved->x == window.x && moved->y == window.y))
        return std::nullopt;
    // The window manager's move has ended once it lets go of the pointer (and the keyboard).
    if (!world.Input().WaitUntilUngrabbed(kMoveSettleMs))
        return std::nullopt;
    window = *moved;
    return moved;
}

void E2EMainWindow::ClickCompareButton()
{
    world.Input().Click(window.x + kCompareButtonLeft + kCompareButtonWidth / 2,
                        window.y + kMenuBarHeight + kToolbarHeight / 2);
}

juce::Image E2EMainWindow::GrabCompareButton() const
{
    return world.Screen().Grab(window.x + kCompareButtonLeft,
                               window.y + kMenuBarHeight + kToolbarHeight / 2 - kCompareButtonHeight / 2,
                               kCompareButtonWidth, kCompareButtonHeight);
}

void E2EMainWindow::ClickOutputMute(int index)
{
    world.Input().Click(window.x + kFirstMuteX + kMuteStepX * index, window.y + kMuteY);
}

juce::Image E2EMainWindow::GrabOutputMute(int index) const
{
    return world.Screen().Grab(window.x + kFirstMuteX + kMuteStepX * index - kMuteShownWidth / 2,
                               window.y + kMuteY - kMuteShownHeight / 2, kMuteShownWidth, kMuteShownHeight);
}

void E2EMainWindow::DragOutputFader(int index)
{
    const int x = window.x + kFirstFaderLeft + kMuteStepX * index + kFaderWidth / 2;
    const int middle = window.y + kFaderTop + kFaderHeight / 2;
    world.Input().Drag(x, middle, x, middle - kFaderDrag, kFaderDragSteps);
}

juce::Image E2EMainWindow::GrabOutputFader(int index) const
{
    return world.Screen().Grab(window.x + kFirstFaderLeft + kMuteStepX * index, window.y + kFaderTop,
                               kFaderWidth, kFaderHeight);
}

juce::Image E2EMainWindow::GrabStatusLine() const
{
    return world.Screen().Grab(window.x, window.y + window.height - kStatusBarHeight, window.width,
                               kStatusBarHeight);
}

juce::Image E2EMainWindow::GrabUsbLight() const
{
    return world.Screen().Grab(window.x + kUsbLightX, window.y + kUsbLightY, kUsbLightSize, kUsbLightSize);
}
