// The unit goes away and comes back (a pulled plug, a power cycle): the editor notices, and greets
// the new unit as it greeted the first one.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EMainWindow.h"

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
} // namespace

TEST_F(E2ECase, AKilledAndRestartedUnitIsGreetedAgain)
{
    World().SetTimeScale(kTimeScale);
    ASSERT_TRUE(StartUnit());
    ASSERT_NE(StartEditor(), nullptr);
    const auto main = WaitForWindow(kMainTitle);
    ASSERT_TRUE(main) << "no main window";
    ASSERT_TRUE(WaitForWindow(kConnectTitle)) << "no connect question";
    // The USB light is out until the hand-shake has ended; the kill comes once it is on, so that its
    // going out shows that the editor noticed the loss.
    E2EMainWindow window(World(), *main);
    const juce::Image lightOut = window.GrabUsbLight();
    const auto lightIsOut = [&]
    { return E2EScreenshot::Alike(window.GrabUsbLight(), lightOut); };
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    ASSERT_TRUE(E2EPoll::Until([&] { return !lightIsOut(); }, kStartupMs)) << "the USB light never came on";
    World().KillUnit();
    // The user clicks a MUTE of the front panel meanwhile: the editor tries to reach the unit, finds
    // it gone and puts out the front panel's USB light.
    window.ClickOutputMute(0);
    ASSERT_TRUE(E2EPoll::Until(lightIsOut, kStartupMs)) << "the USB light stays on without a unit";
    Shot("unit-gone");
    // The restarted unit writes its log anew: everything in it came after the restart.
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    const std::vector<E2EUnitLog::Frame> received = World().UnitLog().Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().command, E2EUnitLog::kGreetingCommand);
    EXPECT_GE(World().UnitLog().CountReceived(E2EUnitLog::kDeviceInfoCommand), 1);
    EXPECT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    EXPECT_TRUE(World().Editor().IsRunning());
    Shot("reconnected");
}
