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
#include "device/SendAllParamsJob.h"
#include "device/UnitAnswerWait.h"
#include "device/UnitShape.h"
#include "gui/XDialog.h"
#include "gui/XOKDialog.h"
#include "platform/PlatformClock.h"
#include "support/FrameBytes.h"
#include "support/LogCapture.h"
#include "support/SimUnitTest.h"
#include "support/gui/GuiTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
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

/** The goodbye while the editor's data goes to the unit: the connect question sends it. */
class GoodbyeDuringSendAllTest : public UnitConnectionTest
{
protected:
    static constexpr int kFirstOutputMuteWireId = 260 + ChannelParamTables::kOutputMuteId;

    void SetUp() override
    {
        UnitConnectionTest::SetUp();
        if (IsSkipped())
            return;
        rig.reset();
        rig.emplace([](const std::string&) { return XDialog::kNo; });
        ASSERT_TRUE(rig->Start());
    }

    /** Says the goodbye and runs the loop until it has been said; whether it was, within a bound
        well beyond its own (the send-all's end, its second, the link's drain and close). */
    bool SayGoodbye()
    {
        bool said = false;
        rig->connection->SayGoodbye([&] { said = true; });
        return GuiTestSupport::RunLoopUntil([&] { return said; }, kSimWaitMs);
    }

    /** Waits until the unit has read the goodbye (it logs a frame when it reads it, which may be long
        after the editor wrote it, for a unit that reads slowly), for as long as it reads on: on a
        loaded machine hundreds of frames before it may take many seconds. The frames it received then. */
    std::vector<FrameBytes::Sent> FramesToTheGoodbye(size_t greetingsBefore)
    {
        for (size_t read = 0;;)
        {
            if (TestSupport::WaitUntil([&]
                                       { return UnitReceived(kGreetingCommand).size() > greetingsBefore; },
                                       TestSupport::WaitBudgetMs(kSimWaitMs)))
                break;
            const size_t readNow = UnitReceived().size();
            if (readNow == read)
                break;
            read = readNow;
        }
        return UnitReceived();
    }

    /** Whether the unit read output 1's MUTE set on before the goodbye it read last. */
    bool MutedBeforeTheGoodbye(size_t greetingsBefore)
    {
        const std::vector<FrameBytes::Sent> frames = FramesToTheGoodbye(greetingsBefore);
        const auto goodbye =
            std::find_if(frames.rbegin(), frames.rend(),
                         [](const FrameBytes::Sent& frame) { return frame.command == kGreetingCommand; });
        return goodbye != frames.rend() &&
               std::any_of(goodbye, frames.rend(),
                           [](const FrameBytes::Sent& frame)
                           { return IsValueOf(frame, kFirstOutputMuteWireId, 1.0); });
    }

    static bool IsBracket(const FrameBytes::Sent& frame, uint8_t begin)
    {
        return frame.command == kBulkBracketCommand && frame.payload == FrameBytes::Bytes{begin};
    }
    /** Whether the frame sets the wire id to the value (kind 1: a float32 follows, else an int32). */
    static bool IsValueOf(const FrameBytes::Sent& frame, int wireId, double value)
    {
        constexpr size_t kValueAt = 3;
        if (frame.command != kSetValueCommand || frame.payload.size() < kValueAt + 4 ||
            FrameBytes::U16At(frame.payload, 0) != wireId)
            return false;
        uint32_t bits = 0;
        for (size_t at = 0; at < 4; ++at)
            bits |= static_cast<uint32_t>(frame.payload[kValueAt + at]) << (8 * at);
        float asFloat = 0.0F;
        std::memcpy(&asFloat, &bits, sizeof asFloat);
        return (frame.payload[2] == 1 ? static_cast<double>(asFloat) : static_cast<int32_t>(bits)) == value;
    }
};

/** A unit that takes frames slowly, and whether the quit during a send-all to it is said whole. */
struct SlowReader
{
    const char* name;
    int msPerFrame;
    bool said;
};

void PrintTo(const SlowReader& reader, std::ostream* out)
{
    *out << reader.name;
}

class GoodbyeToASlowReaderTest : public GoodbyeDuringSendAllTest,
                                 public ::testing::WithParamInterface<SlowReader>
{
};

// The user quits while the send-all goes to a unit that takes frames slowly: the values the link has
// not written are dropped, and the unit reads the end of the load and then the goodbye, however many
// values it still had to read; the log says how many values it was not sent. A unit too slow to take
// them within the quit's bound (the values the link had written before fill its intake) is left
// without them: the user is told what it did not take, and the log says so too.
TEST_P(GoodbyeToASlowReaderTest, TheUnitHasItsLoadClosedAndHearsTheGoodbyeOrTheUserIsToldWhatItDidNotTake)
{
    const SlowReader reader = GetParam();
    ASSERT_TRUE(StartUnitAndWaitForPipes({"--read-slowly", juce::String(reader.msPerFrame)}));
    ASSERT_TRUE(rig->ConnectAtStartup(TestSupport::WaitBudgetMs(kSimWaitMs), false));
    const size_t greetings = UnitReceived(kGreetingCommand).size();
    // The send-all has begun, and the unit has read some of its values.
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return UnitReceived(kSetValueCommand).size() >= 20; },
                                             TestSupport::WaitBudgetMs(kSimWaitMs)));
    // The notices the quit gives, by title and text.
    std::vector<std::string> told;
    XDialog::SetAnswerHook(
        [&](XDialog& dialog)
        {
            auto* box = dynamic_cast<XOKDialog*>(&dialog);
            told.push_back(box != nullptr
                               ? std::string(box->GetDialogTitle().CStr()) + ": " + box->GetText().CStr()
                               : "");
            return XDialog::kOK;
        });
    LogCapture log;
    // The goodbye's wait and the link's drain in real time, as a user meets them: the unit reads at its
    // own pace meanwhile.
    PlatformClock::SetTimeScale(1.0);
    ASSERT_TRUE(SayGoodbye());
    EXPECT_EQ(log.CountLinesWith("SendAllParamsJob: the quit ended the send-all;"), 1) << log.Text();
    EXPECT_EQ(rig->connection->IsGoodbyeSaid(), true);
    if (!reader.said)
    {
        EXPECT_EQ(log.CountLinesWith("queued frames were not written"), 1) << log.Text();
        const std::string notice =
            std::string(UnitConnection::kGoodbyeUnsaidTitle) + ": " + UnitConnection::kGoodbyeUnsaidText +
            "\n" + UnitConnection::kGoodbyeUnsaidLoadText + "\n" + UnitConnection::kGoodbyeUnsaidGoodbyeText;
        EXPECT_EQ(told, std::vector<std::string>{notice}) << log.Text();
        return;
    }
    EXPECT_EQ(log.CountLinesWith("queued frames were not written"), 0) << log.Text();
    EXPECT_TRUE(told.empty()) << testing::PrintToString(told);

    const std::vector<FrameBytes::Sent> frames = FramesToTheGoodbye(greetings);
    const auto opening = std::find_if(frames.begin(), frames.end(),
                                      [](const FrameBytes::Sent& frame) { return IsBracket(frame, 1); });
    ASSERT_NE(opening, frames.end());
    const auto closing = std::find_if(opening, frames.end(),
                                      [](const FrameBytes::Sent& frame) { return IsBracket(frame, 0); });
    ASSERT_NE(closing, frames.end()) << "the unit was left in its bulk load";
    const auto goodbye =
        std::find_if(closing, frames.end(),
                     [](const FrameBytes::Sent& frame) { return frame.command == kGreetingCommand; });
    EXPECT_NE(goodbye, frames.end()) << "the goodbye did not follow the end of the load";
    EXPECT_LT(std::count_if(opening, closing,
                            [](const FrameBytes::Sent& frame) { return frame.command == kSetValueCommand; }),
              UnitShape::kWireValueCount - 60)
        << "every value was sent: the quit came too late to show anything";
}

// A value's frame every 6 ms: a little slower than the link writes them; the link has written a
// pipe's page (the unit's intake) ahead of the quit, which the unit reads in about a second. Every 40
// ms it reads that page in about eight.
INSTANTIATE_TEST_SUITE_P(ReadSpeeds, GoodbyeToASlowReaderTest,
                         ::testing::Values(SlowReader{"EverySixMs", 6, true},
                                           SlowReader{"EveryFortyMs", 40, false}),
                         [](const ::testing::TestParamInfo<SlowReader>& info)
                         { return std::string(info.param.name); });

// A MUTE clicked while the send-all runs is kept by its hold, and the send-all, reaching the mute
// after the click, queues it too; the user quits before the unit, reading slowly, has read it: the
// quit takes the send-all's unwritten values off the link, the mute with them, and the kept mute then
// still reaches the unit before the goodbye.
TEST_F(GoodbyeDuringSendAllTest, AChangeKeptWhileTheSendAllRunsReachesTheUnitThoughTheQuitDropsItsValues)
{
    // A frame every 10 ms: the send-all queues its values far ahead of what the unit reads.
    ASSERT_TRUE(StartUnitAndWaitForPipes({"--read-slowly", "10"}));
    // The send-all queues a value every 2 ms in real time: the click comes long before the mute's turn.
    PlatformClock::SetTimeScale(1.0);
    XParam* mute = GetOutputChannel(0)->GetParam(ChannelParamTables::kOutputMuteId);
    ASSERT_EQ(mute->GetValue(), 0.0);
    int32_t sentAtTheClick = -1;
    const auto sentCount = [&]
    {
        const SendAllParamsJob* sendAll = rig->host->GetSendAllJob();
        return sendAll != nullptr ? sendAll->GetSentCount() : 0;
    };
    // The user clicks MUTE as soon as the send-all has begun.
    const auto clickOnceItRuns = [&]
    {
        if (sentAtTheClick < 0 && sentCount() > 0)
        {
            sentAtTheClick = sentCount();
            mute->ChangeValue(1.0, true);
        }
    };
    ASSERT_TRUE(rig->ConnectAtStartup(TestSupport::WaitBudgetMs(kSimWaitMs), false, clickOnceItRuns));
    // The send-all has queued the mute, which the unit has yet to read.
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
        [&]
        {
            clickOnceItRuns();
            return sentCount() > kFirstOutputMuteWireId + 20;
        },
        TestSupport::WaitBudgetMs(kSimWaitMs)));
    ASSERT_LT(sentAtTheClick, kFirstOutputMuteWireId - 50)
        << "the send-all was near the mute at the click: too late to show anything";
    const size_t greetings = UnitReceived(kGreetingCommand).size();
    LogCapture log;
    ASSERT_TRUE(SayGoodbye());

    EXPECT_TRUE(MutedBeforeTheGoodbye(greetings)) << "the mute did not reach the unit before the goodbye\n"
                                                  << log.Text();
}

// A MUTE clicked while the send-all waits for the unit's confirmation is kept by its hold; the user
// quits then: the unit gets the mute, and then the goodbye.
TEST_F(GoodbyeDuringSendAllTest,
       AChangeKeptWhileTheSendAllAwaitsItsConfirmationReachesTheUnitBeforeTheGoodbye)
{
    // The unit answers the closing request long after the goodbye.
    ASSERT_TRUE(StartUnitAndWaitForPipes({"--answer-late", "6:60000"}));
    ASSERT_TRUE(rig->ConnectAtStartup(TestSupport::WaitBudgetMs(kSimWaitMs), false));
    const size_t greetings = UnitReceived(kGreetingCommand).size();
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
        [&]
        {
            const std::vector<FrameBytes::Sent> requests = UnitReceived(kParamIdCommand);
            return std::any_of(
                requests.begin(), requests.end(),
                [](const FrameBytes::Sent& frame)
                { return FrameBytes::U16At(frame.payload, 0) == GlobalParamTables::kCurrentPresetId; });
        },
        TestSupport::WaitBudgetMs(kSimWaitMs)))
        << "the send-all did not reach its closing request";
    XParam* mute = GetOutputChannel(0)->GetParam(ChannelParamTables::kOutputMuteId);
    ASSERT_EQ(mute->GetValue(), 0.0);
    mute->ChangeValue(1.0, true);
    // A tick or two under the send-all's hold.
    GuiTestSupport::RunLoopFor(kSettleMs);
    ASSERT_TRUE(SayGoodbye());

    EXPECT_TRUE(MutedBeforeTheGoodbye(greetings)) << "the mute did not reach the unit before the goodbye";
}

} // namespace UnitConnectionTests
