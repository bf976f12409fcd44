// A window's state as the window manager keeps it, watched on the platform's own display connection:
// a watched window's WM_STATE changes are reported, each window once a call and nothing else; a
// withdrawal reaches the window manager as the synthetic unmap it listens for on the root window.

#include "platform/PlatformWindowState.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// The test plays the toolkit and the window manager on a connection of its own; after gtest, whose
// names X's macros (None, Bool) would clash with.
#include <X11/Xlib.h>

namespace PlatformWindowStateTests
{
constexpr int kWaitMs = 5000;
constexpr int kStepMs = 10;

void* HandleOf(::Window window)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

class PlatformWindowStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "the GUI tests run on a display";
        wmState = XInternAtom(display, "WM_STATE", False);
        // Whatever an earlier case left on the platform's connection.
        PlatformWindowState::TakeChanged();
    }
    void TearDown() override
    {
        if (display == nullptr)
            return;
        for (::Window window : windows)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }

    ::Window MakeWindow()
    {
        const ::Window window =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 40, 30, 0, 0, 0);
        windows.push_back(window);
        XSync(display, False);
        return window;
    }

    /** Sets the window's WM_STATE as a window manager does (1 normal, 3 minimised). */
    void SetState(::Window window, long state)
    {
        const long value[2] = {state, 0};
        XChangeProperty(display, window, wmState, wmState, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(value), 2);
        XSync(display, False);
    }

    /** What TakeChanged reports, called until it has reported something or the wait is over. */
    static std::vector<void*> TakeChangedSoon()
    {
        for (int waited = 0; waited < kWaitMs; waited += kStepMs)
        {
            std::vector<void*> changed = PlatformWindowState::TakeChanged();
            if (!changed.empty())
                return changed;
            std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
        }
        return {};
    }

    Display* display = nullptr;
    Atom wmState = 0;
    std::vector<::Window> windows;
};

TEST_F(PlatformWindowStateTest, AWatchedWindowsStateChangesAreReportedOnceACallAndNothingElse)
{
    const ::Window renamed = MakeWindow();
    const ::Window minimised = MakeWindow();
    const ::Window unwatched = MakeWindow();
    PlatformWindowState::Watch(HandleOf(renamed));
    PlatformWindowState::Watch(HandleOf(minimised));
    EXPECT_TRUE(PlatformWindowState::TakeChanged().empty()) << "nothing changed yet";

    SetState(unwatched, 3);
    XStoreName(display, renamed, "renamed");
    SetState(minimised, 3);
    SetState(minimised, 1);
    EXPECT_EQ(TakeChangedSoon(), std::vector<void*>{HandleOf(minimised)});
    EXPECT_TRUE(PlatformWindowState::TakeChanged().empty());
}

TEST_F(PlatformWindowStateTest, AWithdrawnWindowReachesTheWindowManagerAsAnUnmapOnTheRootWindow)
{
    const ::Window window = MakeWindow();
    // As a window manager listens on the root window.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    PlatformWindowState::Withdraw(HandleOf(window));
    bool told = false;
    for (int waited = 0; waited < kWaitMs && !told; waited += kStepMs)
    {
        XSync(display, False);
        for (XEvent event; XCheckTypedEvent(display, UnmapNotify, &event);)
            told = told || (event.xunmap.send_event && event.xunmap.window == window &&
                            event.xunmap.event == DefaultRootWindow(display));
        if (!told)
            std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
    }
    EXPECT_TRUE(told);
}

} // namespace PlatformWindowStateTests
