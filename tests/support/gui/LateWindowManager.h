#pragma once

#include "support/gui/GuiTestSupport.h"

#include <functional>
#include <memory>

/** A window manager that the test plays on the GUI tests' display, on a connection of its own: it
    carries out what the program asks of its top-level windows (moves, sizes, maps) only when told,
    in the order asked, as a busy window manager does. Framing, it also takes a window it is asked to
    show into a frame of its own that still lies at the screen's corner before it places the frame
    where the window asked to be (at its latest request) and shows both, as openbox does. Takes the
    role on construction when no other manager holds it (IsManaging); the role ends with the object.
    Windows are X window ids (a toolkit peer's native handle). Test thread. */
class LateWindowManager final
{
public:
    /** The frame's thickness round a window it frames: its title bar above, a border elsewhere. */
    static constexpr int kFrameTitle = 20;
    static constexpr int kFrameBorder = 1;

    explicit LateWindowManager(bool framing = false);
    ~LateWindowManager();
    LateWindowManager(const LateWindowManager&) = delete;
    LateWindowManager& operator=(const LateWindowManager&) = delete;

    bool IsManaging() const { return managing; }

    /** Takes the requests that came: they wait, in the order they came, until CatchUp (after it,
        each is carried out as it comes). */
    void Take();
    /** Whether a request to move or size the window waits. */
    bool AskedToPlace(unsigned long window) const;
    /** Whether a request to show the window waits. */
    bool AskedToShow(unsigned long window) const;
    /** Carries out the first waiting request to move or size the window, ahead of the rest. */
    void PlaceFirst(unsigned long window);
    /** Framing: takes the window into a frame at the screen's corner, not yet shown; the requests
        wait on. */
    void FrameAtCorner(unsigned long window);
    /** Carries out every waiting request, and from now on each as it comes. */
    void CatchUp();
    /** Where the window system shows the window (its top-left corner on the screen), and whether it
        is on the screen. */
    bool ShownPlace(unsigned long window, int& x, int& y);
    /** Runs the toolkit's loop, taking the requests that come, until condition holds (true) or
        timeoutMs pass (false). */
    bool RunLoopUntil(const std::function<bool()>& condition, int timeoutMs)
    {
        return GuiTestSupport::RunLoopUntil(
            [&]
            {
                Take();
                return condition();
            },
            timeoutMs);
    }

private:
    struct State;
    std::unique_ptr<State> state;
    bool managing = false;
};
