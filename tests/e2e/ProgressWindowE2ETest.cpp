// Finished work leaves the screen at once, with no input meanwhile: a progress window whose work has
// ended, a dialog that has been answered.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogs.h"

namespace
{
/** The preset list is read before the unit is asked for its values: by then the window is done. */
constexpr int kGoneMs = 1000;
} // namespace

TEST_F(E2ECase, TheProgressWindowOfThePresetListLeavesTheScreenWhenItsWorkEnds)
{
    ASSERT_TRUE(StartUnit());
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    // The window may show only briefly: it is looked for without waiting for it to settle, and its
    // place is the last one it had.
    std::optional<E2EWindows::Window> progress;
    ASSERT_TRUE(E2EPoll::Until(
        [&] { return (progress = World().Windows().Find(kReceivingPresetsTitle)).has_value(); }, kStartupMs));
    Shot("receiving");
    // The pointer stays still from here on.
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    EXPECT_TRUE(E2EPoll::Until(
        [&]
        {
            const auto now = World().Windows().Find(kReceivingPresetsTitle);
            if (now)
                progress = now;
            return !now.has_value();
        },
        kGoneMs));
    EXPECT_TRUE(LeftTheScreen(*progress)) << "the progress window stays drawn";
    Shot("done");
}

// A dialog answered leaves the screen at once too.
TEST_F(E2ECase, AnsweredDialogsLeaveTheScreenWithoutFurtherInput)
{
    ASSERT_TRUE(StartUnit());
    ASSERT_NE(StartEditor(), nullptr);
    // The user declines to synchronise, and then to quit.
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, E2EDialogs::kConnectQuit));
    const auto question = WaitForWindow(kQuitTitle);
    ASSERT_TRUE(question);
    ASSERT_TRUE(ClickDialogButton(kQuitTitle, E2EDialogs::kOkCancelCancel, kActMs));
    EXPECT_TRUE(LeftTheScreen(*question)) << "the question stays drawn";
    Shot("declined");
    EXPECT_TRUE(World().Editor().IsRunning());
}
