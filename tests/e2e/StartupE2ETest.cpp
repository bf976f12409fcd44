// Start-up as a user meets it: the editor finds the unit, greets it, asks which way to synchronise,
// and does what the answer says.

#include "e2e/E2ECase.h"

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
