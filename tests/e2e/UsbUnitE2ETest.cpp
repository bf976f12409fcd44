// A unit on USB as a user meets it, without hardware: the editor finds the emulated unit on its USB
// bus through libusb, with no setting, greets it and synchronises whichever way the user answers.

#include "e2e/E2ECase.h"

#include <csignal>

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

// A unit whose interface another program holds is a unit the editor cannot reach: the start-up says
// so (with the reason, seen on the screenshot), nothing reaches the unit, and the editor connects by
// itself once the other program lets the unit go.
TEST_F(E2ECase, AUnitOnUsbHeldByAnotherProgramIsReportedAndConnectedOnceLetGo)
{
    ASSERT_TRUE(StartUsbUnit({"--held"}));
    ASSERT_NE(StartEditor(), nullptr);
    const auto dialog = WaitForWindow(kNoHardwareTitle);
    ASSERT_TRUE(dialog);
    WaitUntilSteady([&]
                    { return World().Screen().Grab(dialog->x, dialog->y, dialog->width, dialog->height); });
    Shot("held-by-another-program");
    // The reason makes the dialog taller than its button's usual place: the key answers it.
    ASSERT_TRUE(AnswerDialog(kNoHardwareTitle, "Return"));
    EXPECT_TRUE(World().UnitLog().Received().empty());

    World().SignalUnit(SIGUSR1);
    ASSERT_TRUE(WaitForWindow(kConnectTitle));
    EXPECT_TRUE(WaitForUnitFrames(E2EUnitLog::kGreetingCommand, 1));
    Shot("connect-question-once-let-go");
}
