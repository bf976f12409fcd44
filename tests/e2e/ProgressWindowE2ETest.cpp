// A progress window leaves the screen as soon as its work has ended, with no input meanwhile.

#include "e2e/E2ECase.h"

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
