// The harness's word that a window was painted: a window mapped over another one shows that one's
// picture until its owner paints it, so only the owner's own painting counts.

#include "e2e/E2ECase.h"
#include "e2e/E2EWorld.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace WindowPaintE2ETests
{
/** Long enough for requests the editor sent before it was stopped to be done with. */
constexpr auto kInFlightMs = std::chrono::milliseconds(800);
/** How long a stopped editor is given to paint, which it cannot. */
constexpr int kStoppedPaintMs = 1500;

TEST_F(E2ECase, ARepaintCountsOnlyOnceTheEditorHasPaintedItsWindow)
{
    ASSERT_TRUE(StartUnit());
    E2EProcess* editor = StartEditor();
    ASSERT_NE(editor, nullptr);
    const auto main = WaitForWindow(kMainTitle);
    ASSERT_TRUE(main) << "no main window";

    ::kill(editor->Pid(), SIGSTOP);
    std::this_thread::sleep_for(kInFlightMs);
    EXPECT_FALSE(World().Windows().AwaitRepaint(main->id, kStoppedPaintMs)) << "a stopped editor painted";
    ::kill(editor->Pid(), SIGCONT);
    EXPECT_TRUE(World().Windows().AwaitRepaint(main->id, kActMs));
}

} // namespace WindowPaintE2ETests
