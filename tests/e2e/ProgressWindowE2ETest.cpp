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
    const auto progress = WaitForWindow(kReceivingPresetsTitle, kStartupMs);
    ASSERT_TRUE(progress);
    const juce::Image shown =
        World().Screen().Grab(progress->x, progress->y, progress->width, progress->height);
    Shot("receiving");
    // The pointer stays still from here on.
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    EXPECT_TRUE(WaitForNoWindow(kReceivingPresetsTitle, kGoneMs));
    // What lay under the window shows again.
    EXPECT_TRUE(E2EPoll::Until(
        [&]
        {
            const juce::Image now =
                World().Screen().Grab(progress->x, progress->y, progress->width, progress->height);
            return E2EScreenshot::CountDifferentPixels(now, shown) > progress->width * progress->height / 4;
        },
        kGoneMs));
    Shot("done");
}

namespace
{
/** Far from every window: the pointer there changes nothing the program draws. */
constexpr int kAsideX = E2EWorld::kScreenWidth - 2;
constexpr int kAsideY = E2EWorld::kScreenHeight - 2;
} // namespace

// A dialog answered leaves the screen at once too: what its place shows with the pointer still is
// what it shows once the pointer has moved on.
TEST_F(E2ECase, AnsweredDialogsLeaveTheScreenWithoutFurtherInput)
{
    const auto placeAfterAnswer = [&](const std::string& title, const E2EDialogs::Button& button)
    {
        const auto dialog = WaitForWindow(title);
        EXPECT_TRUE(dialog);
        if (!dialog || !ClickDialogButton(title, button, kActMs))
            return false;
        const auto grab = [&]
        { return World().Screen().Grab(dialog->x, dialog->y, dialog->width, dialog->height); };
        const juce::Image still = WaitUntilSteady(grab);
        World().Input().MoveTo(kAsideX, kAsideY);
        const juce::Image moved = WaitUntilSteady(grab);
        Shot(title);
        return still.isValid() && E2EScreenshot::CountDifferentPixels(still, moved) == 0;
    };
    ASSERT_TRUE(StartUnit());
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, E2EDialogs::kConnectQuit));
    EXPECT_TRUE(placeAfterAnswer(kQuitTitle, E2EDialogs::kOkCancelCancel)) << "the question stays drawn";
    EXPECT_TRUE(World().Editor().IsRunning());
}
