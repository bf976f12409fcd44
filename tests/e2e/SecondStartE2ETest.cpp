// A second start of the editor while one runs: it says so in one line, brings the running editor's
// window to the front and ends.

#include "e2e/E2ECase.h"

#include <X11/Xlib.h>

namespace
{
constexpr int kTimeScale = 4;
constexpr const char* kAlreadyRunning = "KRX-640 Editor is already running\n";
} // namespace

TEST_F(E2ECase, ASecondStartSaysSoAndBringsTheRunningEditorToTheFront)
{
    World().SetTimeScale(kTimeScale);
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    // Another program's window lies over the editor and has the focus.
    Display* x = World().X();
    const ::Window other = XCreateSimpleWindow(x, DefaultRootWindow(x), main->x, main->y, 400, 300, 0, 0,
                                               WhitePixel(x, DefaultScreen(x)));
    XStoreName(x, other, "Another program");
    XMapWindow(x, other);
    // Plain white and never painted by a program of its own: it counts once the window manager has it.
    ASSERT_TRUE(
        E2EPoll::Until([&] { return World().Windows().Find("Another program").has_value(); }, kActMs));
    ASSERT_TRUE(World().Windows().Activate(other));

    E2EProcess* second = StartEditor();
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->WaitForExit(kActMs));
    EXPECT_EQ(second->ExitCode(), 0);
    EXPECT_EQ(World().EditorOutput(1), kAlreadyRunning);
    EXPECT_TRUE(E2EPoll::Until([&] { return World().Windows().Active() == main->id; }, kActMs));
    const auto top = World().Windows().Topmost();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->title, kMainTitle);
    EXPECT_TRUE(World().Editor().IsRunning());
    Shot("front");
    XDestroyWindow(x, other);
}
