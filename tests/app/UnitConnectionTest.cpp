// The connection to the unit without the application: UnitConnection with a stand-in host, on the
// simulated unit of the test's own device folder. The hand-shake greets the unit, asks the way and
// takes its data; a unit that goes is cleaned up once and the unit back gets the whole hand-shake
// again; the goodbye greets the unit a last time and closes the link.

#include "app/UnitConnection.h"

#include "UnitHandshake.h"
#include "app/UnitConnectionHostStandIn.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/PresetsManager.h"
#include "device/UnitAnswerWait.h"
#include "device/UnitShape.h"
#include "gui/XDialog.h"
#include "platform/PlatformClock.h"
#include "support/SimUnitTest.h"
#include "support/gui/GuiTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UnitConnectionTests
{
class UnitConnectionTest : public SimUnitTest
{
protected:
    void SetUp() override
    {
        SimUnitTest::SetUp();
        if (!rig->Start())
            GTEST_SKIP() << "the build's skin is missing; build the target krx_skin";
    }
    void TearDown() override
    {
        rig.reset();
        SimUnitTest::TearDown();
    }

    bool StartUnitAndWaitForPipes(const juce::StringArray& options = {})
    {
        const std::string unit = folder.Child(kUnitName);
        return StartUnit(options) && TestSupport::WaitUntil(
                                         [&] {
                                             return std::filesystem::exists(unit + "/PIPE00") &&
                                                    std::filesystem::exists(unit + "/PIPE01");
                                         },
                                         kSimWaitMs);
    }

    /** Whether the unit has heard the whole hand-shake that takes its data (it logs a frame when it
        reads it, which may be a moment after the editor sent it). */
    bool UnitHeardTheTakingHandshake() const
    {
        return TestSupport::WaitUntil([&] { return HeardHandshake() == kTakingHandshake; }, kSimWaitMs);
    }

    /** The hand-shake's frames as the unit heard them, each run of preset-info requests as one and
        the values and flags it was sent left out. */
    std::vector<int> HeardHandshake() const
    {
        std::vector<int> heard;
        for (const FrameBytes::Sent& frame : UnitReceived())
            if (frame.command != kSetValueCommand && frame.command != kPresetFlagsCommand &&
                (frame.command != kPresetInfoCommand || heard.empty() || heard.back() != kPresetInfoCommand))
                heard.push_back(frame.command);
        return heard;
    }

    /** The whole hand-shake that takes the unit's data: greeting, device info, command 12, the edit
        buffer's recall and command 12 again, the presets list, the request for every value. */
    const std::vector<int> kTakingHandshake{kGreetingCommand,        kDeviceInfoCommand, kCommand12,
                                            kRecallForSavingCommand, kCommand12,         kPresetInfoCommand,
                                            kRequestAllCommand};

    double Main(int32_t id) { return GetAppParamGroups().GetParam(id)->GetValue(); }

    /** The connect question takes the unit's data; the editor's own value is changed meanwhile,
        so that the take shows. */
    std::optional<UnitConnectionRig> rig{
        std::in_place, [](const std::string&)
        {
            GetInputChannel(0)->GetParam(kInputGainId)->SetValue(kEditorsGain, true);
            return XDialog::kOK;
        }};
};

TEST_F(UnitConnectionTest, TheHandshakeGreetsTheUnitAsksTheWayAndTakesItsDataAndTheGoodbyeClosesTheLink)
{
    ASSERT_TRUE(StartUnitAndWaitForPipes());
    ASSERT_TRUE(rig->ConnectAtStartup(kSimWaitMs));

    EXPECT_EQ(rig->questions, std::vector<std::string>{UnitConnection::kConnectTitle});
    EXPECT_TRUE(UnitHeardTheTakingHandshake()) << testing::PrintToString(HeardHandshake());
    EXPECT_GE(UnitReceived(kPresetInfoCommand).size(), static_cast<size_t>(UnitShape::kPresetCount));
    EXPECT_TRUE(rig->host->Said(UnitConnection::kConnectingStatus));
    EXPECT_TRUE(rig->host->Said(UnitConnection::kWaitingForUnitStatus));
    EXPECT_EQ(Main(GlobalParamTables::kUsbActiveId), 1.0);
    EXPECT_EQ(rig->host->presetListRefreshes, 1);
    EXPECT_EQ(rig->host->presetListClears, 0);
    EXPECT_GE(rig->host->CountPosted(DeviceCommWatcher::kMsgAllValuesReceived), 1);
    // The unit's values are shown: the editor's own change is gone.
    EXPECT_TRUE(GuiTestSupport::RunLoopUntil(
        [] { return GetInputChannel(0)->GetParam(kInputGainId)->GetValue() != kEditorsGain; }, kSimWaitMs));

    // The pulse marks the preset dirty as the display shows it.
    rig->host->presetDirty = true;
    EXPECT_TRUE(GuiTestSupport::RunLoopUntil([&] { return Main(GlobalParamTables::kPresetDirtyId) == 1.0; },
                                             kSimWaitMs));

    const size_t greetings = UnitReceived(kGreetingCommand).size();
    bool afterGoodbye = false;
    rig->connection->SayGoodbye([&] { afterGoodbye = true; });
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return afterGoodbye; }, kSimWaitMs));
    EXPECT_TRUE(rig->connection->IsGoodbyeSaid());
    EXPECT_FALSE(rig->link->IsConnected());
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return UnitReceived(kGreetingCommand).size() == greetings + 1; },
                                       kSimWaitMs));
    EXPECT_EQ(rig->host->quits, 0);
}

TEST_F(UnitConnectionTest, AUnitThatGoesIsCleanedUpOnceAndTheUnitBackGetsTheWholeHandshake)
{
    ASSERT_TRUE(StartUnitAndWaitForPipes());
    ASSERT_TRUE(rig->ConnectAtStartup(kSimWaitMs));
    ASSERT_EQ(rig->questions, std::vector<std::string>{UnitConnection::kConnectTitle});

    StopUnit();
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
        [&] { return Main(GlobalParamTables::kUsbActiveId) == 0.0 && rig->host->displayClears == 1; },
        kSimWaitMs));
    EXPECT_TRUE(rig->host->SaidLast(UnitConnection::kNoConnectionStatus));
    EXPECT_EQ(rig->host->presetListClears, 1);
    EXPECT_FALSE(rig->host->GetDeviceWatcher()->AreMapsBuilt());
    // Cleaned up once, however many pulses see the link down.
    GuiTestSupport::RunLoopFor(kSettleMs);
    EXPECT_EQ(rig->host->displayClears, 1);

    const size_t statusesBefore = rig->host->statuses.size();
    ASSERT_TRUE(StartUnitAndWaitForPipes());
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
        [&] {
            return rig->CountQuestions(UnitConnection::kConnectTitle) == 2 &&
                   rig->connection->IsHandshakeDone();
        },
        kSimWaitMs));
    EXPECT_TRUE(UnitHeardTheTakingHandshake()) << testing::PrintToString(HeardHandshake());
    const std::vector<std::string> since(rig->host->statuses.begin() + static_cast<long>(statusesBefore),
                                         rig->host->statuses.end());
    EXPECT_NE(std::find(since.begin(), since.end(), UnitConnection::kConnectingStatus), since.end());
    EXPECT_EQ(rig->host->presetListClears, 1);
    EXPECT_EQ(rig->host->displayClears, 1);
    EXPECT_EQ(Main(GlobalParamTables::kUsbActiveId), 1.0);
}

// On a clock run fast, a unit whose device info comes after the hand-shake's looks for it have run
// out on that clock, yet within the real floor of a wait for the unit, is asked the way as any unit:
// the looks alone took a unit that a loaded machine only slowed down for a silent one.
TEST_F(UnitConnectionTest, AUnitAnsweringAfterTheFastClocksLooksButWithinTheRealFloorIsNotTakenForSilent)
{
    constexpr double kTimeScale = 20.0;
    constexpr int kLooksRealMs = static_cast<int>(UnitConnection::kDeviceInfoPollMs *
                                                  (UnitConnection::kDeviceInfoMaxPolls + 1) / kTimeScale);
    constexpr int kAnswerLateMs = kLooksRealMs + 2000;
    static_assert(kAnswerLateMs < static_cast<int>(UnitAnswerWait::kRealFloorMs), "within the floor");
    const double savedScale = PlatformClock::GetTimeScale();
    PlatformClock::SetTimeScale(kTimeScale);
    struct RestoreScale
    {
        double scale;
        ~RestoreScale() { PlatformClock::SetTimeScale(scale); }
    } restore{savedScale};
    ASSERT_TRUE(StartUnitAndWaitForPipes({"--answer-late", "1:" + juce::String(kAnswerLateMs)}));

    ASSERT_TRUE(rig->ConnectAtStartup(TestSupport::WaitBudgetMs(kAnswerLateMs)));
    EXPECT_EQ(rig->questions, std::vector<std::string>{UnitConnection::kConnectTitle});
    EXPECT_TRUE(UnitHeardTheTakingHandshake()) << testing::PrintToString(HeardHandshake());
}

} // namespace UnitConnectionTests
