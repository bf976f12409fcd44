#pragma once

#include "e2e/E2EWindows.h"

#include <optional>

class E2EWorld;

/** The program's pop-up menus as a user works them: a menu opens as an unmanaged window where it
    was asked for (under a menu bar's title, or at the pointer for a context menu), its items one
    under the other, each of the same height between a thin padding at the top and the bottom. The
    item under the pointer shows highlighted (filled across the menu's width) once the menu follows
    the pointer: only then does a click choose it. */
namespace E2EMenus
{
/** The padding above the first item and below the last. */
constexpr int kPadding = 2;
/** How long a case waits for a menu to open. */
constexpr int kOpenMs = 5000;

/** Waits for a menu whose top left corner lies within a few pixels below and left of (x, y). */
std::optional<E2EWindows::Window> WaitForMenuAt(E2EWorld& world, int x, int y, int timeoutMs = kOpenMs);
/** Chooses item number index (0 the first) of an open menu of count items (ChooseAt). */
bool ChooseItem(E2EWorld& world, const E2EWindows::Window& menu, int index, int count);
/** Chooses the item of the open menu that lies at the screen position (x, y): the pointer goes
    there and rests until the item shows highlighted, as a hand's would (a menu takes a click as a
    choice only once it follows the pointer, and has been open for a quarter of a second), then
    clicks. Whether the item showed highlighted; a disabled item never does (it is clicked all the
    same, after kOpenMs). */
bool ChooseAt(E2EWorld& world, const E2EWindows::Window& menu, int x, int y);
} // namespace E2EMenus
