// A unit on USB as a user meets it, without hardware: the editor finds the emulated unit on its USB
// bus through libusb, with no setting, greets it and synchronises whichever way the user answers.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

using namespace E2EDialogTitles;

namespace
{
/** The update's fixed waits, ten times faster. */
constexpr int kUpdateTimeScale = 10;
/** A whole update: its restarts, its waits and every page written and read back over the bus. The
    case took 114 s on two cores shared with six busy loops: well over the update's work plus 20 s. */
constexpr int kUpdateMs = 240000;
constexpr const char* kBootloaderReadNote = "bootloader received ";
/** The first byte the bootloader reads of an update that keeps no user presets: erase all. */
constexpr const char* kEraseAllRead = "bootloader received 1 bytes: 08";

/** The reads of the unit's bootloader, as the emulator's log notes them: each one's count and first
    bytes. */
std::vector<std::string> BootloaderReads(const std::string& logPath)
{
    std::vector<std::string> reads;
    std::ifstream log(logPath);
    for (std::string line; std::getline(log, line) && !log.eof();)
        if (const size_t at = line.find(kBootloaderReadNote); at != std::string::npos)
            reads.push_back(line.substr(at));
    return reads;
}
} // namespace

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

// A unit left in its bootloader (an update cut short) takes each byte of a frame as a command: the
// editor writes nothing to it and offers the update, which after Yes starts at the erase; the unit
// comes back as itself and is greeted.
TEST_F(E2ECase, AUnitOnUsbFoundInItsBootloaderHearsNothingAndIsUpdatedWhenTheUserSaysYes)
{
    World().SetTimeScale(kUpdateTimeScale);
    ASSERT_TRUE(StartUsbUnit({"--bootloader"}));
    ASSERT_NE(StartEditor(), nullptr);
    const auto offer = WaitForWindow(kFirmwareTitle);
    ASSERT_TRUE(offer) << "no update offered to the unit in its bootloader";
    WaitUntilSteady([&] { return World().Screen().Grab(offer->x, offer->y, offer->width, offer->height); });
    Shot("offer");
    EXPECT_TRUE(BootloaderReads(World().UnitLog().Path()).empty());
    EXPECT_FALSE(World().Windows().Find(kNoHardwareTitle).has_value());

    ASSERT_TRUE(ClickDialogButton(kFirmwareTitle, E2EDialogs::kFirmwareOfferYes));
    ASSERT_TRUE(WaitForWindow(kConnectTitle, kUpdateMs)) << "the updated unit was not greeted";
    const std::vector<std::string> reads = BootloaderReads(World().UnitLog().Path());
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads.front(), kEraseAllRead);
    const std::vector<E2EUnitLog::Frame> received = World().UnitLog().Received();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front().command, E2EUnitLog::kGreetingCommand);
    EXPECT_FALSE(World().Windows().Find(kFirmwareTitle).has_value()) << "the unit came back up to date";
    Shot("updated-and-greeted");
}

// Two units on the bus: the editor serves the first and says so before it asks which way to
// synchronise; the unit it names is the one that gets the frames.
TEST_F(E2ECase, WithTwoUnitsOnUsbTheEditorSaysWhichOneItServes)
{
    ASSERT_TRUE(StartUsbUnit({"--second-unit"}));
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(WaitForWindow(kNoHardwareTitle)) << "not told which unit is served";
    Shot("which-unit");
    ASSERT_TRUE(AnswerDialog(kNoHardwareTitle, "Return"));
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    EXPECT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
}
