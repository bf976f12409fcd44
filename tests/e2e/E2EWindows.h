#pragma once

// The X connection, without X11 headers, whose macros clash with other headers.
typedef struct _XDisplay Display;
#include <optional>
#include <string>
#include <vector>

/** Finds the windows of a display as a user sees them: the window manager's managed windows with
    their titles, and the unmanaged pop-ups (menus, tool tips) that lie on top. Positions are the
    client area's, in screen pixels. Brings a window to the front and gives it the focus through the
    window manager, as a click on its task-bar entry would. Does not own the display connection. */
class E2EWindows final
{
public:
    struct Window
    {
        unsigned long id = 0;
        std::string title;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool viewable = false;

        int CentreX() const { return x + width / 2; }
        int CentreY() const { return y + height / 2; }
    };

    explicit E2EWindows(Display* display) : display(display) {}

    /** The managed windows, bottom to top, those that are shown only. */
    std::vector<Window> Managed() const;
    /** The viewable unmanaged top-level windows (pop-up menus), bottom to top. */
    std::vector<Window> Popups() const;
    /** The shown managed window with exactly this title (the topmost when several). */
    std::optional<Window> Find(const std::string& title) const;
    /** Titles of the shown managed windows, bottom to top. */
    std::vector<std::string> Titles() const;
    /** The window as it is now (none when it is gone or hidden). */
    std::optional<Window> Refresh(unsigned long id) const;

    /** Asks the window manager to raise and focus the window (bringing it back when it is
        minimised), and waits up to timeoutMs until it is the active window. */
    bool Activate(unsigned long id, int timeoutMs = 5000) const;
    /** Asks the window manager to minimise the window, as its frame's minimise button would
        (xdotool windowminimize), and waits up to timeoutMs until it is no longer shown. */
    bool Minimise(unsigned long id, int timeoutMs = 5000) const;
    /** The window manager's active window (0 for none). */
    unsigned long Active() const;
    /** The window that has the X input focus, where the server sends key events: a program's
        window, a frame of the window manager, the root, 0 for none or 1 for the window under the
        pointer (PointerRoot). */
    unsigned long FocusedWindow() const;
    /** The managed window that is the window or holds it (none for a frame, the root or none). */
    std::optional<Window> ClientOf(unsigned long id) const;
    /** The process that made the window (_NET_WM_PID), 0 when it does not say. */
    unsigned long ProcessOf(unsigned long id) const;
    /** A text property of the window (empty when it has none). */
    std::string Text(unsigned long id, const char* property) const;
    /** A window for a report: its id and the title of the managed window it lies in, or what it
        is instead ("none", "PointerRoot", "the root", "no managed window"). */
    std::string Name(unsigned long id) const;
    /** The topmost shown managed window. */
    std::optional<Window> Topmost() const;
    /** Has the window's owner paint all of it again (an expose) and waits up to timeoutMs until it
        did: a window mapped but not painted yet still shows what lay there before. False when no
        paint came (also for a window that nothing of shows). */
    bool AwaitRepaint(unsigned long id, int timeoutMs) const;

private:
    std::optional<Window> Describe(unsigned long id) const;
    std::string TitleOf(unsigned long id) const;

    Display* display;
};
