// The file chooser shows where it was placed, centred over the window it was opened from, also when
// the window manager is slow to carry out what the program asks of its window: the case plays such
// a window manager itself, on a display without one.

#include "gui/ModalFileChooser.h"
#include "support/gui/GuiTestSupport.h"

#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <string>

// The case plays the window manager on a connection of its own; after gtest and JUCE, whose names
// X's macros (None, Bool) would clash with.
#include <X11/Xlib.h>

namespace ModalFileChooserFramingTests
{
/** A bound on each step: a window of the program's own process. */
constexpr int kStepMs = 10000;

int lastError = 0;

int NoteError(Display*, XErrorEvent* error)
{
    lastError = error->error_code;
    return 0;
}

/** A window manager that carries out what the program asks of its windows (moves, sizes, maps)
    only when told, in the order asked. Takes the role on construction when no other manager holds
    it; the role ends with the object. */
class LateWindowManager final
{
public:
    LateWindowManager() : display(XOpenDisplay(nullptr))
    {
        if (display == nullptr)
            return;
        Guarded([&] { XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask); });
        managing = lastError == 0;
    }
    ~LateWindowManager()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    LateWindowManager(const LateWindowManager&) = delete;
    LateWindowManager& operator=(const LateWindowManager&) = delete;

    bool IsManaging() const { return managing; }

    /** Takes the requests that came: they wait, in the order they came, until CatchUp. */
    void Take()
    {
        XSync(display, False);
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ConfigureRequest || event.type == MapRequest)
                waiting.push_back(event);
        }
        if (caughtUp)
            CarryOutWaiting();
    }
    /** Whether a request to move or size the window waits. */
    bool AskedToPlace(::Window window) const
    {
        for (const XEvent& event : waiting)
            if (event.type == ConfigureRequest && event.xconfigurerequest.window == window)
                return true;
        return false;
    }
    /** Carries out the first waiting request to move or size the window, ahead of the rest. */
    void PlaceFirst(::Window window)
    {
        for (auto request = waiting.begin(); request != waiting.end(); ++request)
        {
            if (request->type == ConfigureRequest && request->xconfigurerequest.window == window)
            {
                CarryOut(*request);
                waiting.erase(request);
                return;
            }
        }
    }
    /** Carries out every waiting request, and from now on each as it comes. */
    void CatchUp()
    {

        caughtUp = true;
        CarryOutWaiting();
    }
    /** Where the window system shows the window (its top-left corner on the screen), and whether it
        is on the screen. */
    bool ShownPlace(::Window window, int& x, int& y)
    {
        XWindowAttributes attributes;
        ::Window child = 0;
        bool shown = false;
        Guarded(
            [&]
            {
                shown =
                    XGetWindowAttributes(display, window, &attributes) != 0 &&
                    attributes.map_state == IsViewable &&
                    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
            });
        return shown && lastError == 0;
    }

private:
    /** Makes the requests and waits for the server's answer, noting an error instead of ending. */
    template <typename Requests> void Guarded(const Requests& requests)
    {
        lastError = 0;
        XErrorHandler before = XSetErrorHandler(NoteError);
        requests();
        XSync(display, False);
        XSetErrorHandler(before);
    }

    void CarryOutWaiting()
    {
        while (!waiting.empty())
        {
            CarryOut(waiting.front());
            waiting.pop_front();
        }
    }

    /** As a window manager does for a window it does not frame. A window gone meanwhile is an
        error, noted and passed over. */
    void CarryOut(const XEvent& event)
    {
        Guarded(
            [&]
            {
                if (event.type == MapRequest)
                {
                    XMapWindow(display, event.xmaprequest.window);
                    return;
                }
                const XConfigureRequestEvent& request = event.xconfigurerequest;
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

    Display* display;
    bool managing = false;
    bool caughtUp = false;
    std::deque<XEvent> waiting;
};

/** A window of the program that the chooser opens over. */
class Opener final : public juce::DocumentWindow
{
public:
    Opener() : juce::DocumentWindow("Opener", juce::Colours::grey, 0)
    {
        content.setSize(800, 600);
        setContentNonOwned(&content, true);
        setTopLeftPosition(100, 100);
        setVisible(true);
    }

    juce::Component content;
};

/** A mark in a window's corner that notes when the window is first drawn. */
class DrawnMark final : public juce::Component
{
public:
    bool drawn = false;

    void paint(juce::Graphics&) override { drawn = true; }
};

TEST(ModalFileChooserFraming,
     TheChooserShowsCentredOverItsOpenerWhenTheWindowManagerCarriesOutItsRequestsLate)
{
    TestSupport::TempFolder folder;
    Opener opener;
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return opener.isShowing(); }, kStepMs));

    // A busy window manager, slow to carry out what the program asks of the chooser's window: to
    // place it at the screen's corner, where it is made, then over the opener, then to show it.
    LateWindowManager manager;
    if (!manager.IsManaging())
        GTEST_SKIP() << "another window manager runs on the display: the case plays one itself";
    ModalFileChooser chooser("Save As...", ModalFileChooser::Mode::saveFile, juce::File(folder.Path()),
                             "*.qm7", "new.qm7");
    juce::Component& window = chooser.GetWindow();
    const auto handle =
        static_cast<::Window>(reinterpret_cast<uintptr_t>(window.getPeer()->getNativeHandle()));
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
        [&]
        {
            manager.Take();
            return manager.AskedToPlace(handle);
        },
        kStepMs))
        << "the toolkit asked no place for the chooser's window";
    DrawnMark mark;
    mark.setBounds(0, 0, 1, 1);
    window.addAndMakeVisible(mark);
    chooser.Launch(&opener, [](const juce::File&) {});
    // The manager carries out the corner place once the chooser is placed over the opener and shown:
    // the toolkit hears of it and reads the window there before it first draws the window.
    manager.PlaceFirst(handle);
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
        [&]
        {
            manager.Take();
            return mark.drawn;
        },
        kStepMs))
        << "the toolkit never drew the chooser";

    // The manager catches up with the rest.
    manager.CatchUp();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
        [&]
        {
            manager.Take();
            return manager.ShownPlace(handle, x, y) && juce::Point<int>(x, y) == window.getScreenPosition();
        },
        kStepMs))
        << "the window system and the toolkit never agreed where the chooser is";
    const juce::Rectangle<int> shown(x, y, window.getWidth(), window.getHeight());
    GuiTestSupport::TakeScreenshot(window, "chooser-placed-by-a-late-window-manager");
    EXPECT_EQ(shown.getCentre().toString().toStdString(),
              opener.getScreenBounds().getCentre().toString().toStdString())
        << "the chooser shows at " << shown.toString() << " over the opener at "
        << opener.getScreenBounds().toString();
}

} // namespace ModalFileChooserFramingTests
