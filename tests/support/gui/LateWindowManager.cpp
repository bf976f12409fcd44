/*
 * Plays a window manager on its own X connection. It selects substructure redirect on the root, so
 * the server hands it the map and configure requests of top-level windows instead of carrying them
 * out. Take drains the connection's events into a queue and keeps only those two kinds. The queue
 * is carried out only by PlaceFirst, CatchUp or, once caught up, each Take. State holds the
 * connection, the queue and the frames of framed windows. CarryOut works one request as a framing
 * manager would, and every group of X requests goes through Guarded, so an X error is noted
 * instead of ending the program.
 */
#include "support/gui/LateWindowManager.h"

#include <deque>
#include <map>

// X's headers last: their macros (None, Bool, Status) would clash with names above.
#include <X11/Xlib.h>

namespace
{
// Set by NoteError and read after Guarded; shared by every instance, with 0 meaning no error.
int lastError = 0;

int NoteError(Display*, XErrorEvent* error)
{
    lastError = error->error_code;
    // An error handler that returns leaves the program running, where Xlib's default handler would
    // end it.
    return 0;
}

/** A window the manager framed: its frame and where the window last asked to be. */
struct Framed
{
    ::Window frame = 0;
    // The place and size the window last asked for, in root coordinates; the frame is put round
    // that place.
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
};
} // namespace

struct LateWindowManager::State
{
    Display* display = nullptr;
    // framing: take windows into frames at their map request. caughtUp: carry out requests as soon
    // as Take reads them.
    bool framing = false;
    bool caughtUp = false;
    // Copies of the requests not yet carried out, oldest first.
    std::deque<XEvent> waiting;
    // Keyed by the client window; the entry's frame is the window made to hold it.
    std::map<::Window, Framed> framed;

    /** Makes the requests and waits for the server's answer, noting an error instead of ending. */
    template <typename Requests> void Guarded(const Requests& requests)
    {
        // Reset first, so that an error left from an earlier group is not read as one of these
        // requests'.
        lastError = 0;
        XErrorHandler before = XSetErrorHandler(NoteError);
        requests();
        // XSync makes the server answer every request, so their errors reach NoteError while it is
        // still installed.
        XSync(display, False);
        XSetErrorHandler(before);
    }

    void CarryOutWaiting()
    {
        while (!waiting.empty())
        {
            const XEvent event = waiting.front();
            waiting.pop_front();
            CarryOut(event);
        }
    }

    /** Frames the window at the screen's corner, as a framing manager does before it places it. */
    void Frame(::Window window)
    {
        // A window is framed only once; a later map request of a framed window reuses its frame.
        if (framed.count(window) != 0)
            return;
        Guarded(
            [&]
            {
                XWindowAttributes attributes;
                // A window that is already gone fails here and gets no frame.
                if (XGetWindowAttributes(display, window, &attributes) == 0)
                    return;
                Framed frame;
                frame.x = attributes.x;
                frame.y = attributes.y;
                frame.width = attributes.width;
                frame.height = attributes.height;
                // The frame starts at the root's corner, sized for the window plus a border at the
                // sides and bottom and a title above: a 300 x 200 window gets a 302 x 221 frame.
                frame.frame = XCreateSimpleWindow(
                    display, DefaultRootWindow(display), 0, 0,
                    static_cast<unsigned int>(frame.width + 2 * kFrameBorder),
                    static_cast<unsigned int>(frame.height + kFrameTitle + kFrameBorder), 0, 0, 0);
                // With substructure redirect on the frame, the window's own map and configure
                // requests still come to this connection while it sits inside the frame.
                XSelectInput(display, frame.frame, SubstructureRedirectMask);
                // Back to the root when the manager goes, as a manager's windows go.
                XAddToSaveSet(display, window);
                // The window sits below the title bar and inside the left border.
                XReparentWindow(display, window, frame.frame, kFrameBorder, kFrameTitle);
                framed[window] = frame;
            });
    }

    /** As a window manager does: a framed window's frame follows it, a window it does not frame
        moves itself. A window gone meanwhile is an error, noted and passed over. */
    void CarryOut(const XEvent& event)
    {
        // Only MapRequest and ConfigureRequest get here, because Take queues no other kind;
        // anything else is treated as a configure request.
        if (event.type == MapRequest)
        {
            const ::Window window = event.xmaprequest.window;
            // A window is framed at its map request, unless FrameAtCorner framed it earlier.
            if (framing)
                Frame(window);
            Guarded(
                [&]
                {
                    const auto frame = framed.find(window);
                    if (frame != framed.end())
                    {
                        // The frame is put so that the window inside it lands where the window
                        // asked: for a request at (100, 100), the frame goes to (99, 80).
                        XMoveResizeWindow(
                            display, frame->second.frame, frame->second.x - kFrameBorder,
                            frame->second.y - kFrameTitle,
                            static_cast<unsigned int>(frame->second.width + 2 * kFrameBorder),
                            static_cast<unsigned int>(frame->second.height + kFrameTitle + kFrameBorder));
                        // The window is mapped inside the frame before the frame, so both appear
                        // when the frame is mapped.
                        XMapWindow(display, window);
                        XMapWindow(display, frame->second.frame);
                        return;
                    }
                    // An unframed window is only mapped, where it already is.
                    XMapWindow(display, window);
                });
            return;
        }
        const XConfigureRequestEvent& request = event.xconfigurerequest;
        const auto frame = framed.find(request.window);
        if (frame != framed.end())
        {
            // A framed window asks where it wants to be on the screen; the frame goes round it there.
            if ((request.value_mask & CWX) != 0)
                frame->second.x = request.x;
            if ((request.value_mask & CWY) != 0)
                frame->second.y = request.y;
            if ((request.value_mask & CWWidth) != 0)
                frame->second.width = request.width;
            if ((request.value_mask & CWHeight) != 0)
                frame->second.height = request.height;
            Guarded(
                [&]
                {
                    // Only the size goes to the window itself; its requested place is kept for the
                    // frame, which carries the window there.
                    XResizeWindow(display, request.window, static_cast<unsigned int>(frame->second.width),
                                  static_cast<unsigned int>(frame->second.height));
                    XWindowAttributes attributes;
                    // The frame follows only while the window is mapped; before that, the stored
                    // place waits for the map request to use it.
                    if (XGetWindowAttributes(display, request.window, &attributes) != 0 &&
                        attributes.map_state != IsUnmapped)
                        XMoveResizeWindow(
                            display, frame->second.frame, frame->second.x - kFrameBorder,
                            frame->second.y - kFrameTitle,
                            static_cast<unsigned int>(frame->second.width + 2 * kFrameBorder),
                            static_cast<unsigned int>(frame->second.height + kFrameTitle + kFrameBorder));
                });
            return;
        }
        Guarded(
            [&]
            {
                // An unframed window gets exactly what it asked for: value_mask tells the server
                // which fields to apply, stacking included.
                XWindowChanges changes{};
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                changes.sibling = request.above;
                changes.stack_mode = request.detail;
                XConfigureWindow(display, request.window, static_cast<unsigned int>(request.value_mask),
                                 &changes);
            });
    }
};

LateWindowManager::LateWindowManager(bool framing) : state(std::make_unique<State>())
{
    state->framing = framing;
    state->display = XOpenDisplay(nullptr);
    // Without a server the object still exists, but managing stays false.
    if (state->display == nullptr)
        return;
    state->Guarded(
        [&] { XSelectInput(state->display, DefaultRootWindow(state->display), SubstructureRedirectMask); });
    managing = lastError == 0;
}

LateWindowManager::~LateWindowManager()
{
    if (state->display == nullptr)
        return;
    // The frames go with the connection; the windows in them go back to the root.
    XCloseDisplay(state->display);
}

void LateWindowManager::Take()
{
    // XSync first, so that the events for requests made so far are in the queue before XPending
    // counts them.
    XSync(state->display, False);
    while (XPending(state->display) > 0)
    {
        XEvent event;
        XNextEvent(state->display, &event);
        // Other events read from this connection are dropped.
        if (event.type == ConfigureRequest || event.type == MapRequest)
            state->waiting.push_back(event);
    }
    if (state->caughtUp)
        state->CarryOutWaiting();
}

bool LateWindowManager::AskedToPlace(unsigned long window) const
{
    // Only queued requests count; one already carried out no longer does.
    for (const XEvent& event : state->waiting)
        if (event.type == ConfigureRequest && event.xconfigurerequest.window == window)
            return true;
    return false;
}

bool LateWindowManager::AskedToShow(unsigned long window) const
{
    for (const XEvent& event : state->waiting)
        if (event.type == MapRequest && event.xmaprequest.window == window)
            return true;
    return false;
}

void LateWindowManager::PlaceFirst(unsigned long window)
{
    // Only the first configure request of the window is carried out; later ones and any map
    // request stay queued in order.
    for (auto request = state->waiting.begin(); request != state->waiting.end(); ++request)
    {
        if (request->type == ConfigureRequest && request->xconfigurerequest.window == window)
        {
            const XEvent event = *request;
            state->waiting.erase(request);
            state->CarryOut(event);
            return;
        }
    }
}

void LateWindowManager::FrameAtCorner(unsigned long window)
{
    state->Frame(window);
}

void LateWindowManager::CatchUp()
{
    // Set before draining, so every later Take carries out what it reads straight away.
    state->caughtUp = true;
    state->CarryOutWaiting();
}

bool LateWindowManager::ShownPlace(unsigned long window, int& x, int& y)
{
    XWindowAttributes attributes;
    ::Window child = 0;
    bool shown = false;
    state->Guarded(
        [&]
        {
            // Shown means viewable (mapped, with every ancestor mapped) and translated to root
            // coordinates. A framed window reports its own place, inside the frame.
            shown = XGetWindowAttributes(state->display, window, &attributes) != 0 &&
                    attributes.map_state == IsViewable &&
                    XTranslateCoordinates(state->display, window, DefaultRootWindow(state->display), 0, 0, &x,
                                          &y, &child);
        });
    // The lastError check also catches calls that failed on a window that no longer exists.
    return shown && lastError == 0;
}
