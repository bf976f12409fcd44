#pragma once

#include "e2e/E2EWindows.h"

#include <optional>

class E2EWorld;

/** The program's pop-up menus as a user works them: a menu opens as an unmanaged window where it
    was asked for (under a menu bar's title, or at the pointer for a context menu), its items one
    under the other, each of the same height between a thin padding at the top and the bottom. */
namespace E2EMenus
{
/** The padding above the first item and below the last. */
constexpr int kPadding = 2;
/** How long a case waits for a menu to open. */
constexpr int kOpenMs = 5000;

/** Waits for a menu whose top left corner lies within a few pixels below and left of (x, y). */
std::optional<E2EWindows::Window> WaitForMenuAt(E2EWorld& world, int x, int y, int timeoutMs = kOpenMs);
/** Chooses item number index (0 the first) of an open menu of count items: the pointer rests on
    the item a moment first, as a hand's would (a menu takes a click as a choice only once it has
    been open for a quarter of a second). */
void ChooseItem(E2EWorld& world, const E2EWindows::Window& menu, int index, int count);
/** Chooses the item of an open menu that lies at the screen position (x, y), resting first. */
void ChooseAt(E2EWorld& world, int x, int y);
} // namespace E2EMenus
