#pragma once

/** Where the window system had the pointer on the screen for the last pointer event (a press, a
    release, a move, an entry or a leave) that the toolkit took off its display connection: the
    place the window system stamped on the event. JUCE hands its mouse events only the place within
    their window, measured against where the window stood when the event was made, so a window
    dragged by its own title bar asks the pointer's place anew at each step (ComponentDragger); on a
    busy machine that is the place of a later event, and a drag step handled after the pointer had
    gone on to click elsewhere took the window there. Noted by the toolkit's event hook
    (PlatformKeyEventModifiers). GUI thread. */
class PlatformPointerEventPlace final
{
public:
    /** Notes the pointer event just taken: its place in its own window and on the screen. */
    static void Note(int windowX, int windowY, int screenX, int screenY);

    /** The screen place of the last pointer event taken, when that event lay at windowX, windowY in
        its window: the event the toolkit handles now. False otherwise (an event the toolkit made
        up, or none taken yet): the caller then has only the toolkit's place. */
    static bool ScreenPlaceOf(int windowX, int windowY, int& screenX, int& screenY);

    PlatformPointerEventPlace() = delete;
};
