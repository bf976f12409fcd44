// Start-up as a user meets it: the editor finds the unit, greets it, asks which way to synchronise,
// and does what the answer says; its main window is up while it waits for the unit.

#include "e2e/E2ECase.h"
#include "e2e/E2EWindowManagerCase.h"

TEST_F(E2ECase, StartUpTakingTheUnitsDataGreetsTheUnitAndAsksForEveryValue)
{
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    EXPECT_EQ(main->width, 1024);
    EXPECT_EQ(main->height, 768);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    const std::vector<E2EUnitLog::Frame> received = World().UnitLog().Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().command, E2EUnitLog::kGreetingCommand);
    EXPECT_GE(World().UnitLog().CountReceived(E2EUnitLog::kDeviceInfoCommand), 1);
    // Taking the unit's data sends none of the editor's values.
    EXPECT_LT(World().UnitLog().CountReceived(E2EUnitLog::kSetParameterCommand),
              E2EUnitLog::kSendAllMinFrames);
    Shot("connected");
}

TEST_F(E2ECase, StartUpSendingTheEditorsDataSendsEveryValueToTheUnit)
{
    const auto main = StartConnected(kSendEditorsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kSetParameterCommand, E2EUnitLog::kSendAllMinFrames));
    EXPECT_EQ(World().UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand), 0);
    Shot("connected");
}

namespace
{
class StartUpUnderWindowManagers : public E2EWindowManagerCase
{
};
} // namespace

// The main window is on the screen, painted, while the start-up still waits for the unit's answer,
// under each window manager; the question which way to synchronise comes only with the answer.
TEST_P(StartUpUnderWindowManagers, TheMainWindowIsUpWhileTheStartUpWaitsForTheUnit)
{
    // The unit hangs once it has been asked for its device information: no answer comes.
    ASSERT_TRUE(StartUnit({"--freeze-after", "received:1:1"}));
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kDeviceInfoCommand, 1));
    // The start-up shows the window before it greets the unit: it is up by now, long before the
    // start-up gives the unit up (51 s) and says so.
    const auto main = WaitForWindow(kMainTitle, kActMs);
    ASSERT_TRUE(main) << "windows shown: " << ::testing::PrintToString(World().Windows().Titles());
    EXPECT_EQ(World().Windows().Titles(), std::vector<std::string>{kMainTitle});
    Shot("waiting-for-the-unit");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, StartUpUnderWindowManagers, E2EWindowManagerCase::Managers(),
                         E2EWindowManagerCase::Name);
