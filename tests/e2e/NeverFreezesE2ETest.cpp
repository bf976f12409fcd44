// The editor never freezes while it waits on the unit: its window is up and answers the user while the
// unit is greeted, while a unit that never answers is awaited, and when the unit goes in the middle of
// the hand-shake or of the answer with every value; afterwards the unit is greeted again.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EUnitLog.h"

#include <optional>

using namespace E2EDialogTitles;

namespace
{
/** The goodbye's second and the shut-down's pauses, four times faster: the quit fits in kQuitWithinMs. */
constexpr int kTimeScale = 4;
/** Twenty times faster: the unit's 51 one-second waits for the device info take under three seconds. */
constexpr int kFastTimeScale = 20;
constexpr int kQuitWithinMs = 3000;
/** The same at the program's own time: the goodbye's second and the pauses of a few seconds. */
constexpr int kQuitAtItsOwnTimeWithinMs = 4 * kQuitWithinMs;
/** The wire id of the first output's mute. */
constexpr int kFirstMuteWireId = E2EUnitLog::kFirstMuteWireId;
constexpr int kMuteAttempts = 5;
/** The unit's answer with every value, and how many of its frames a unit that falls silent sends. */
constexpr int kAllValuesCommand = E2EUnitLog::kAllValuesCommand;
constexpr int kAllValuesFrames = E2EUnitLog::kAllValuesFrames;
constexpr const char* kFallsSilentInTheAnswer = "8:20";
constexpr int kAnswerFramesBeforeSilence = 20;
/** What the editor prints when its message thread sleeps or waits longer than it may in a turn. */
constexpr const char* kLongSleepReport = " ms on the message thread";

class NeverFreezesE2ETest : public E2ECase
{
protected:
    /** Whether the editor, once the unit has sent every value, passes the user's edits on to the
        unit, as it does once it is connected ("connected to unit" in the status line) and never
        while it takes in the unit's values: clicks the first output's MUTE until the unit receives
        its value. */
    bool EditsReachTheUnit(const E2EWindows::Window& main)
    {
        if (!E2EPoll::Until([&] { return CountSent(kAllValuesCommand) >= kAllValuesFrames; }, kStartupMs))
            return false;
        for (int attempt = 0; attempt < kMuteAttempts; ++attempt)
        {
            const int before = World().UnitLog().CountReceivedWire(kFirstMuteWireId);
            E2EMainWindow(World(), main).ClickOutputMute(0);
            if (E2EPoll::Until([&] { return World().UnitLog().CountReceivedWire(kFirstMuteWireId) > before; },
                               kActMs / kMuteAttempts))
                return true;
        }
        return false;
    }

    /** How many frames of the command the unit sent. */
    int CountSent(int command) { return World().UnitLog().CountSent(command); }

    /** The unit started anew answers the editor, which greets it again: the connect question,
        answered with "Take Unit's Data", ends in a connected editor. */
    void ExpectGreetedAgainAndConnected(const E2EWindows::Window& main)
    {
        ASSERT_TRUE(StartUnit());
        ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData)) << "the unit was not greeted again";
        const std::vector<E2EUnitLog::Frame> received = World().UnitLog().Received();
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.front().command, E2EUnitLog::kGreetingCommand);
        ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
        EXPECT_TRUE(EditsReachTheUnit(main)) << "the editor does not pass edits on after the new hand-shake";
        Shot("connected-again");
    }

    /** A unit that never answers, and the editor started on it until it waits for the unit's
        device info (time four times faster); the main window. */
    std::optional<E2EWindows::Window> StartAwaitingASilentUnit()
    {
        World().SetTimeScale(kTimeScale);
        if (!StartUnit({"--silent"}) || StartEditor() == nullptr)
            return std::nullopt;
        auto main = WaitForWindow(kMainTitle);
        EXPECT_TRUE(main) << "no main window";
        if (!main || !WaitForUnitFrames(E2EUnitLog::kDeviceInfoCommand, 1))
            return std::nullopt;
        return main;
    }

    /** The editor's message thread never blocked long (it reports every such turn). */
    void ExpectNoLongSleep()
    {
        const std::string output = World().EditorOutput();
        EXPECT_EQ(output.find(kLongSleepReport), std::string::npos) << output;
    }
};
} // namespace

TEST_F(NeverFreezesE2ETest, WithAUnitTheWindowIsUpAtOnceAndTakingTheUnitsDataEndsConnected)
{
    ASSERT_TRUE(StartUnit());
    ASSERT_NE(StartEditor(), nullptr);
    const auto main = WaitForWindow(kMainTitle);
    ASSERT_TRUE(main) << "no main window";
    Shot("window-up");
    ASSERT_TRUE(WaitForWindow(kConnectTitle)) << "no connect question";
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    EXPECT_TRUE(EditsReachTheUnit(*main)) << "the editor does not pass edits on after taking the unit's data";
    Shot("connected");
    // Quitting at the program's own time: the goodbye and the link's close hold no turn long.
    ASSERT_TRUE(E2EMainWindow(World(), *main).ChooseFileMenuItem(E2EMainWindow::kFileExitItem))
        << "the File menu did not open";
    const auto question = WaitForWindow(kQuitTitle, kActMs);
    ASSERT_TRUE(question) << "no quit question";
    E2EDialogs::ClickButton(World(), *question, E2EDialogs::kOkCancelOk);
    EXPECT_TRUE(World().Editor().WaitForExit(kQuitAtItsOwnTimeWithinMs)) << "the editor still runs after Yes";
    ExpectNoLongSleep();
}

// A unit whose pipes open but which never answers: while the editor waits for its device info the
// window answers the user, whose File menu's Exit and Yes end the program at once; the unit hears
// the goodbye.
TEST_F(NeverFreezesE2ETest, WhileASilentUnitIsAwaitedTheMenusWorkAndQuitEndsTheProgramAtOnce)
{
    const auto main = StartAwaitingASilentUnit();
    ASSERT_TRUE(main);
    Shot("waiting-for-the-unit");
    E2EMainWindow window(World(), *main);
    ASSERT_TRUE(window.ChooseFileMenuItem(E2EMainWindow::kFileExitItem)) << "the File menu did not open";
    const auto question = WaitForWindow(kQuitTitle, kActMs);
    ASSERT_TRUE(question) << "no quit question";
    E2EDialogs::ClickButton(World(), *question, E2EDialogs::kOkCancelOk);
    EXPECT_TRUE(World().Editor().WaitForExit(kQuitWithinMs)) << "the editor still runs after Yes";
    EXPECT_EQ(World().Editor().ExitCode(), 0);
    EXPECT_EQ(World().UnitLog().CountReceived(E2EUnitLog::kGreetingCommand), 2) << "no goodbye";
    EXPECT_EQ(World().UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand), 0);
    ExpectNoLongSleep();
}

// Once the wait for a silent unit's device info has timed out, the editor goes on without it: no
// connect question, and the idle pulse offers the firmware update (a unit that never answered counts
// as out of date).
TEST_F(NeverFreezesE2ETest, ASilentUnitIsGivenUpAfterTheWaitAndOfferedTheFirmwareUpdate)
{
    World().SetTimeScale(kFastTimeScale);
    ASSERT_TRUE(StartUnit({"--silent"}));
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(WaitForWindow(kMainTitle)) << "no main window";
    ASSERT_TRUE(WaitForWindow(kFirmwareTitle)) << "the editor did not give the silent unit up";
    EXPECT_FALSE(World().Windows().Find(kConnectTitle).has_value());
    EXPECT_EQ(World().UnitLog().CountReceived(E2EUnitLog::kDeviceInfoCommand), 1);
    Shot("firmware-offer");
    ExpectNoLongSleep();
}

// The unit goes while the editor waits for its device info: the start-up ends without it (the
// hardware is reported missing), and the unit that comes back is greeted again.
TEST_F(NeverFreezesE2ETest, AUnitKilledDuringTheHandshakeIsGreetedAgainWhenItComesBack)
{
    const auto main = StartAwaitingASilentUnit();
    ASSERT_TRUE(main);
    World().KillUnit();
    ASSERT_TRUE(ClickDialogButton(kNoHardwareTitle, E2EDialogs::kOkDialogOk))
        << "the unit's loss was not reported";
    Shot("unit-gone");
    ExpectGreetedAgainAndConnected(*main);
    ExpectNoLongSleep();
}

// The unit goes in the middle of its answer with every value: the editor notices, and the unit that
// comes back is greeted again and connected.
TEST_F(NeverFreezesE2ETest, AUnitKilledDuringTheAnswerWithEveryValueIsGreetedAgainWhenItComesBack)
{
    World().SetTimeScale(kTimeScale);
    ASSERT_TRUE(StartUnit({"--silent-after", kFallsSilentInTheAnswer}));
    ASSERT_NE(StartEditor(), nullptr);
    const auto main = WaitForWindow(kMainTitle);
    ASSERT_TRUE(main) << "no main window";
    ASSERT_TRUE(WaitForWindow(kConnectTitle)) << "no connect question";
    // The USB light is out until the hand-shake has ended.
    const juce::Image lightOut = E2EMainWindow(World(), *main).GrabUsbLight();
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    ASSERT_TRUE(E2EPoll::Until([&] { return CountSent(kAllValuesCommand) >= kAnswerFramesBeforeSilence; },
                               kStartupMs));
    const auto lightIsOut = [&]
    {
        const juce::Image light = E2EMainWindow(World(), *main).GrabUsbLight();
        return E2EScreenshot::Alike(light, lightOut);
    };
    ASSERT_TRUE(E2EPoll::Until([&] { return !lightIsOut(); }, kStartupMs)) << "the USB light never came on";
    World().KillUnit();
    // The editor notices the unit gone (the front panel's USB light goes out) before it comes back.
    ASSERT_TRUE(E2EPoll::Until(lightIsOut, kStartupMs)) << "the USB light stays on without a unit";
    Shot("unit-gone");
    // The answer was cut: the user is told that the unit's data was not fully received.
    ASSERT_TRUE(ClickDialogButton(kTakeCutTitle, E2EDialogs::kOkDialogOk)) << "the cut answer was not told";
    ExpectGreetedAgainAndConnected(*main);
    ExpectNoLongSleep();
}
