// Window-system events that one of JUCE's own round trips has read off the display's socket wait in
// Xlib's queue, where the message loop's poll never looks; PlatformDisplayEvents hands them on.

#include "platform/PlatformDisplayEvents.h"

#include "support/gui/GuiTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// JUCE's display connection and the X calls that leave an event queued; after gtest, whose names
// X's macros (None, Bool) would clash with.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <juce_gui_basics/native/x11/juce_linux_XWindowSystem.h>

namespace PlatformDisplayEventsTests
{
constexpr int kWaitMs = 5000;
/** Longer than any pass of the loop takes: an event the loop could see would be taken by then. */
constexpr int kIdleMs = 300;

class CountingWindow final : public juce::Component
{
public:
    CountingWindow()
    {
        setSize(120, 80);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
    ~CountingWindow() override { removeFromDesktop(); }

    void paint(juce::Graphics& g) override
    {
        ++paints;
        g.fillAll(juce::Colours::darkgrey);
    }

    std::atomic<int> paints{0};
};

int QueuedEvents(::Display* display)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return XEventsQueued(display, QueuedAlready);
}

TEST(PlatformDisplayEventsTest, AnExposeLeftInTheDisplaysQueueIsHandedOnAndRepaintsTheWindow)
{
    GuiTestSupport::RunLoopFor(0);
    CountingWindow window;
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return window.paints > 0; }, kWaitMs));
    GuiTestSupport::RunLoopFor(kIdleMs);
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(display, nullptr);

    // The server sends the window an expose; a round trip (as JUCE's own calls make) reads it into
    // Xlib's queue before the loop's poll could see the socket readable.
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        XEvent expose{};
        expose.xexpose.type = Expose;
        expose.xexpose.display = display;
        expose.xexpose.window = reinterpret_cast<::Window>(window.getPeer()->getNativeHandle());
        expose.xexpose.width = window.getWidth();
        expose.xexpose.height = window.getHeight();
        XSendEvent(display, expose.xexpose.window, False, ExposureMask, &expose);
        XSync(display, False);
    }
    ASSERT_GT(QueuedEvents(display), 0);
    const int paintsBefore = window.paints;
    GuiTestSupport::RunLoopFor(kIdleMs);
    EXPECT_GT(QueuedEvents(display), 0) << "the loop took the queued event by itself";
    EXPECT_EQ(window.paints, paintsBefore);

    PlatformDisplayEvents::DispatchQueued();
    EXPECT_EQ(QueuedEvents(display), 0);
    EXPECT_TRUE(GuiTestSupport::RunLoopUntil([&] { return window.paints > paintsBefore; }, kWaitMs));
}

} // namespace PlatformDisplayEventsTests
