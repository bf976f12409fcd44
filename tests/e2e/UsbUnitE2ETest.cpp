// A unit on USB as a user meets it, without hardware: the editor finds the emulated unit on its USB
// bus through libusb, with no setting, greets it and synchronises whichever way the user answers.

#include "e2e/E2ECase.h"

TEST_F(E2ECase, AUnitOnUsbIsGreetedAndAskedForEveryValueWhenTheUnitsDataIsTaken)
{
    const auto main = StartConnected(kTakeUnitsData, UnitOn::usb);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    const std::vector<E2EUnitLog::Frame> received = World().UnitLog().Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().command, E2EUnitLog::kGreetingCommand);
    EXPECT_GE(World().UnitLog().CountReceived(E2EUnitLog::kDeviceInfoCommand), 1);
    EXPECT_TRUE(World().Editor().IsRunning());
    Shot("connected");
}

TEST_F(E2ECase, AUnitOnUsbGetsEveryValueWhenTheEditorsDataIsSent)
{
    const auto main = StartConnected(kSendEditorsData, UnitOn::usb);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kSetParameterCommand, E2EUnitLog::kSendAllMinFrames));
    EXPECT_EQ(World().UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand), 0);
    Shot("connected");
}
