/*
 * Answers questions about the X display's windows by reading EWMH properties on the root and
 * walking the window tree, and asks the window manager to activate or minimise windows. WindowList
 * reads 32-bit properties and TopLevelOf climbs to a child of the root. StackingOrder combines
 * them into a bottom-to-top list, which Managed turns into descriptions of the viewable windows;
 * Find, Titles, Refresh and Topmost all filter that list. Readers that need the server's current
 * view call XSync first, and the waiting actions poll these readers until the change shows.
 */
#include "e2e/E2EWindows.h"

#include "e2e/E2EPoll.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <algorithm>
#include <sstream>

namespace
{
/** A window property of 32-bit items (X gives them as longs). */
std::vector<unsigned long> WindowList(Display* display, ::Window window, const char* name)
{
    std::vector<unsigned long> items;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    // Xlib hands format-32 items over as an array of longs whatever the size of long, so they are
    // copied as unsigned long. Any other format yields an empty list, though the buffer is still
    // freed.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, AnyPropertyType, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr)
    {
        if (format == 32)
        {
            const auto* values = reinterpret_cast<unsigned long*>(data);
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}
/** The child of the root that holds the window (its window manager's frame, or the window itself);
    0 when the window is gone. */
::Window TopLevelOf(Display* display, ::Window window)
{
    for (;;)
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        // A query on a window that has gone fails, which ends the climb with 0.
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            return 0;
        if (children != nullptr)
            XFree(children);
        // The climb stops at the window whose parent is the root: the frame for a reparented
        // client, otherwise the client itself. Each step frees the children list it doesn't use.
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

/** The window manager's windows, bottom to top. Its stacking list when that holds every window it
    manages; else (xfwm4 puts a window in its stacking list only once it restacks it: the main window
    it maps at start-up without raising it is missing there until a question opens above it) the
    managed windows in the order the server stacks the frames they lie in. */
std::vector<unsigned long> StackingOrder(Display* display)
{
    const ::Window rootWindow = DefaultRootWindow(display);
    std::vector<unsigned long> stacking = WindowList(display, rootWindow, "_NET_CLIENT_LIST_STACKING");
    const std::vector<unsigned long> clients = WindowList(display, rootWindow, "_NET_CLIENT_LIST");
    // Each client must appear in the stacking list. With an empty client list this holds, and the
    // stacking list is returned as it is.
    const bool listsAll =
        std::all_of(clients.begin(), clients.end(),
                    [&](unsigned long client)
                    { return std::find(stacking.begin(), stacking.end(), client) != stacking.end(); });
    if (listsAll)
        return stacking;
    stacking.clear();
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, rootWindow, &root, &parent, &children, &count) == 0)
        return stacking;
    // XQueryTree lists the root's children bottom to top, so emitting each client under the child
    // it lies in keeps the server's stacking. A client under no child of the root is left out.
    for (unsigned int index = 0; index < count; ++index)
        for (unsigned long client : clients)
            if (TopLevelOf(display, client) == children[index])
                stacking.push_back(client);
    if (children != nullptr)
        XFree(children);
    return stacking;
}
} // namespace

std::string E2EWindows::TitleOf(::Window id) const
{
    // _NET_WM_NAME is preferred; WM_NAME is read only when it is empty or missing.
    std::string title = Text(id, "_NET_WM_NAME");
    if (!title.empty())
        return title;
    // WM_NAME in whatever encoding the program chose (JUCE writes UTF-8 there).
    XTextProperty name{};
    if (XGetWMName(display, id, &name) != 0 && name.value != nullptr)
    {
        // Only 8-bit text is kept; other formats leave the title empty.
        if (name.format == 8)
            title.assign(reinterpret_cast<char*>(name.value), name.nitems);
        XFree(name.value);
    }
    return title;
}

std::optional<E2EWindows::Window> E2EWindows::Describe(::Window id) const
{
    XWindowAttributes attributes;
    // A window that has gone fails here and yields none.
    if (XGetWindowAttributes(display, id, &attributes) == 0)
        return std::nullopt;
    Window window;
    window.id = id;
    window.title = TitleOf(id);
    window.width = attributes.width;
    window.height = attributes.height;
    window.viewable = attributes.map_state == IsViewable;
    ::Window child = 0;
    // Translating the window's own origin to root coordinates gives the client area's position in
    // screen pixels, not its frame's.
    XTranslateCoordinates(display, id, DefaultRootWindow(display), 0, 0, &window.x, &window.y, &child);
    return window;
}

std::vector<E2EWindows::Window> E2EWindows::Managed() const
{
    // XSync makes the server handle earlier requests, such as an activation or a minimise, before
    // the properties are read.
    XSync(display, False);
    std::vector<Window> windows;
    // Hidden or gone windows are dropped, so a minimised window drops out of this list.
    for (unsigned long id : StackingOrder(display))
        if (auto window = Describe(id); window && window->viewable)
            windows.push_back(*window);
    return windows;
}

std::vector<E2EWindows::Window> E2EWindows::Popups() const
{
    XSync(display, False);
    std::vector<Window> windows;
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return windows;
    for (unsigned int index = 0; index < count; ++index)
    {
        XWindowAttributes attributes;
        // Override-redirect children of the root bypass the window manager, as pop-up menus and
        // tool tips do; windows 1 pixel or less across are left out.
        if (XGetWindowAttributes(display, children[index], &attributes) != 0 &&
            attributes.override_redirect && attributes.map_state == IsViewable && attributes.width > 1 &&
            attributes.height > 1)
            if (auto window = Describe(children[index]))
                windows.push_back(*window);
    }
    if (children != nullptr)
        XFree(children);
    return windows;
}

std::optional<E2EWindows::Window> E2EWindows::Find(const std::string& title) const
{
    std::optional<Window> found;
    // The list runs bottom to top and later matches overwrite earlier ones, so among windows with
    // the same title the topmost wins.
    for (const Window& window : Managed())
        if (window.title == title)
            found = window;
    return found;
}

std::vector<std::string> E2EWindows::Titles() const
{
    std::vector<std::string> titles;
    for (const Window& window : Managed())
        titles.push_back(window.title);
    return titles;
}

std::optional<E2EWindows::Window> E2EWindows::Refresh(::Window id) const
{
    for (const Window& window : Managed())
        if (window.id == id)
            return window;
    return std::nullopt;
}

std::optional<E2EWindows::Window> E2EWindows::Topmost() const
{
    const std::vector<Window> windows = Managed();
    if (windows.empty())
        return std::nullopt;
    return windows.back();
}

::Window E2EWindows::Active() const
{
    XSync(display, False);
    const std::vector<unsigned long> active =
        WindowList(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
    // The property holds one window; the result is 0 when the property is absent or empty.
    return active.empty() ? 0 : active.front();
}

unsigned long E2EWindows::FocusedWindow() const
{
    ::Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    return focus;
}

std::optional<E2EWindows::Window> E2EWindows::ClientOf(unsigned long id) const
{
    const std::vector<unsigned long> clients =
        WindowList(display, DefaultRootWindow(display), "_NET_CLIENT_LIST");
    // Climbs from the window through its parents until one is in _NET_CLIENT_LIST. Reaching the
    // root or 0, or a failed query, gives none, and so does a frame, which lies above its client.
    for (::Window window = id; window != 0 && window != DefaultRootWindow(display);)
    {
        if (std::find(clients.begin(), clients.end(), window) != clients.end())
            return Describe(window);
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            XFree(children);
        window = parent;
    }
    return std::nullopt;
}

unsigned long E2EWindows::ProcessOf(unsigned long id) const
{
    const std::vector<unsigned long> pid = WindowList(display, id, "_NET_WM_PID");
    return pid.empty() ? 0 : pid.front();
}

std::string E2EWindows::Text(unsigned long id, const char* property) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string text;
    if (XGetWindowProperty(display, id, XInternAtom(display, property, False), 0, 4096, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data != nullptr)
    {
        if (format == 8)
            text.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return text;
}

std::string E2EWindows::Name(unsigned long id) const
{
    if (id == None)
        return "none";
    if (id == PointerRoot)
        return "PointerRoot";
    std::ostringstream name;
    name << "0x" << std::hex << id;
    // For example, a child window 0x400005 of the client titled Main prints 0x400005 ("Main"
    // inside); the client itself prints without "inside".
    if (id == DefaultRootWindow(display))
        name << " (the root)";
    else if (const auto client = ClientOf(id))
        name << " (\"" << client->title << "\"" << (client->id != id ? " inside" : "") << ")";
    else
        name << " (no managed window)";
    return name.str();
}

bool E2EWindows::Activate(::Window id, int timeoutMs) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager: the window manager obeys at once
    event.xclient.data.l[1] = CurrentTime;
    // The request goes to the root with the substructure masks, so the window manager, which
    // redirects the root's substructure, receives it.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
    // Success shows only in the manager's _NET_ACTIVE_WINDOW, polled until it names this window or
    // timeoutMs passes.
    return E2EPoll::Until([&] { return Active() == id; }, timeoutMs);
}

bool E2EWindows::Minimise(::Window id, int timeoutMs) const
{
    // XIconifyWindow asks the window manager through the root instead of unmapping the window
    // itself.
    XIconifyWindow(display, id, DefaultScreen(display));
    XFlush(display);
    // Refresh sees only viewable managed windows, so a minimised window reads as gone.
    return E2EPoll::Until([&] { return !Refresh(id).has_value(); }, timeoutMs);
}

bool E2EWindows::AwaitRepaint(unsigned long id, int timeoutMs) const
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase))
        return true; // the server cannot tell: the pictures' own checks decide
    XWindowAttributes attributes;
    // A window that cannot be described, for example one that has gone, gives false before any
    // damage object is made.
    if (XGetWindowAttributes(display, id, &attributes) == 0)
        return false;
    // A new damage object starts with the whole window damaged: that is cleared and its report
    // dropped, so that what comes next is new painting.
    const Damage damage = XDamageCreate(display, id, XDamageReportNonEmpty);
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    // Drains every queued damage event, not only this window's.
    for (XEvent event; XCheckTypedEvent(display, eventBase + XDamageNotify, &event);)
    {
    }
    // An expose sent to the owner, not made by clearing (which itself counts as damage): only the
    // owner's own painting of the window is reported.
    XEvent expose{};
    expose.xexpose.type = Expose;
    expose.xexpose.display = display;
    expose.xexpose.window = id;
    expose.xexpose.width = attributes.width;
    expose.xexpose.height = attributes.height;
    XSendEvent(display, id, False, ExposureMask, &expose);
    const auto painted = [&]
    {
        XSync(display, False);
        XEvent event;
        bool found = false;
        // Each poll drains all queued damage events and counts one only when it names this window.
        while (XCheckTypedEvent(display, eventBase + XDamageNotify, &event))
            found = found || reinterpret_cast<const XDamageNotifyEvent&>(event).drawable == id;
        return found;
    };
    const bool done = E2EPoll::Until(painted, timeoutMs);
    // The damage object is destroyed whether or not the paint came, and XSync sends that request
    // before returning.
    XDamageDestroy(display, damage);
    XSync(display, False);
    return done;
}
