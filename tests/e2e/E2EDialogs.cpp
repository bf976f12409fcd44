/*
 * Finds and clicks dialog buttons using the text the editor stores in a property on each dialog.
 * PlaceIn parses that report line by line. FindButton polls until the report names the button and
 * the dialog's current place can be read, then moves the button from content-relative to screen
 * coordinates. ClickButton clicks the button's centre, or fails the case and quotes the report.
 */
#include "e2e/E2EDialogs.h"

#include "e2e/E2EPoll.h"
#include "e2e/E2EWorld.h"

#include <gtest/gtest.h>
#include <sstream>

namespace
{
/** The button's place in the report, relative to the dialog's content; none when it is not named. */
std::optional<E2EWindows::Window> PlaceIn(const std::string& report, const char* name)
{
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream fields(line);
        E2EWindows::Window place;
        std::string named;
        // Lines that do not start with four integers, or whose remaining text after the leading
        // blanks is not exactly the name, are skipped, and the first match wins. Taking the whole
        // rest of the line lets a name contain spaces, such as "New Folder".
        if (fields >> place.x >> place.y >> place.width >> place.height &&
            std::getline(fields >> std::ws, named) && named == name)
        {
            place.title = named;
            return place;
        }
    }
    return std::nullopt;
}
} // namespace

std::string E2EDialogs::ButtonsReport(E2EWorld& world, const E2EWindows::Window& dialog)
{
    return world.Windows().Text(dialog.id, kButtonsProperty);
}

std::optional<E2EWindows::Window> E2EDialogs::FindButton(E2EWorld& world, const E2EWindows::Window& dialog,
                                                         const Button& button, int timeoutMs)
{
    std::optional<E2EWindows::Window> place;
    std::optional<E2EWindows::Window> shown;
    E2EPoll::Until(
        [&]
        {
            place = PlaceIn(ButtonsReport(world, dialog), button.name);
            // The dialog's place is read again on each poll, so the offset uses where the dialog
            // is now.
            shown = world.Windows().Refresh(dialog.id);
            return place && shown;
        },
        timeoutMs);
    if (!place || !shown)
        return std::nullopt;
    place->id = dialog.id;
    // Example: a button at 12,40 in a dialog at 300,200 lands at 312,240 on the screen.
    place->x += shown->x;
    place->y += shown->y;
    place->viewable = shown->viewable;
    return place;
}

bool E2EDialogs::ClickButton(E2EWorld& world, const E2EWindows::Window& dialog, const Button& button)
{
    const std::optional<E2EWindows::Window> place = FindButton(world, dialog, button);
    if (!place)
    {
        ADD_FAILURE() << "\"" << dialog.title << "\" names no button \"" << button.name
                      << "\"; it reports: " << ButtonsReport(world, dialog);
        return false;
    }
    world.Input().Click(place->CentreX(), place->CentreY());
    return true;
}
