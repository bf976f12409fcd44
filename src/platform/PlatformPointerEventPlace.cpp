/*
 * Keeps one GUI-thread record of the last pointer event's window and screen places. Each Note
 * overwrites it, and ScreenPlaceOf answers only for an exact window match.
 */
#include "platform/PlatformPointerEventPlace.h"

namespace
{
/** The last pointer event taken. GUI thread. */
struct NotedPointerPlace
{
    bool noted = false;
    int windowX = 0;
    int windowY = 0;
    int screenX = 0;
    int screenY = 0;
};

NotedPointerPlace& LastNotedPointerPlace()
{
    static NotedPointerPlace place;
    return place;
}
} // namespace

void PlatformPointerEventPlace::Note(int windowX, int windowY, int screenX, int screenY)
{
    LastNotedPointerPlace() = NotedPointerPlace{true, windowX, windowY, screenX, screenY};
}

bool PlatformPointerEventPlace::ScreenPlaceOf(int windowX, int windowY, int& screenX, int& screenY)
{
    const NotedPointerPlace& place = LastNotedPointerPlace();
    // When asked for 10,5 while 10,6 was noted, this returns false and leaves screenX and screenY
    // untouched.
    if (!place.noted || place.windowX != windowX || place.windowY != windowY)
        return false;
    screenX = place.screenX;
    screenY = place.screenY;
    return true;
}
