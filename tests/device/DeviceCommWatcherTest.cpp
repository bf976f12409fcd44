// The device watcher against a recording connection: its maps, its sender and every command of the
// unit, fed to it as the reader thread would.

#include "device/DeviceCommWatcher.h"

#include "core/UserEdit.h"
#include "core/XMessageCodes.h"
#include "core/XStringConversion.h"
#include "device/ChannelBehaviours.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommand.h"
#include "device/DeviceJobLink.h"
#include "device/GlobalParamTables.h"
#include "device/IDeviceRequests.h"
#include "device/IReceivePresetHandler.h"
#include "device/UnitAnswerWait.h"
#include "device/UnitSession.h"
#include "device/WireId.h"
#include "platform/PlatformClock.h"
#include "support/AnsweredUnit.h"
#include "support/LogCapture.h"
#include "support/ParamTestSupport.h"
#include "support/TestSupport.h"
#include "support/WatcherTestRig.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>

namespace DeviceCommWatcherTests
{
using WatcherRig::Bytes;
using WatcherRig::Sent;

constexpr int kWaitMs = 30000;

void AddU16(Bytes& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void AddU32(Bytes& out, uint32_t value)
{
    AddU16(out, value & 0xFFFF);
    AddU16(out, value >> 16);
}
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
/** A value frame of the unit (commands 5 and 20): wire id, kind, bits, flags. */
Bytes ValuePayload(int wireId, uint32_t bits, uint8_t flags = 0, uint8_t kind = 0)
{
    Bytes out;
    AddU16(out, static_cast<uint32_t>(wireId));
    out.push_back(kind);
    AddU32(out, bits);
    out.push_back(flags);
    return out;
}

/** Records the replies a preset job would get. */
class PresetJob final : public IReceivePresetHandler
{
public:
    void PresetInfoReceived(int number, int configuration, XString& name) override
    {
        infos.push_back({number, configuration});
        names.emplace_back(name.CStr());
    }
    void PresetFlagsReceived(int number, int flags) override { flagReplies.push_back({number, flags}); }
    void PresetDataReceived() override { dataReceived.fetch_add(1); }

    std::vector<std::pair<int, int>> infos;
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> flagReplies;
    std::atomic<int> dataReceived{0};
};

class DeviceCommWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedTimeScale = PlatformClock::GetTimeScale();
        PlatformClock::SetTimeScale(kFastTimeScale);
        ASSERT_NE(looper.Run(), 0);
        watcher = std::make_unique<DeviceCommWatcher>(&connection);
        ASSERT_TRUE(looper.AddHandler(watcher.get()));
        AnswerTheUnitThere(*watcher, true); // the test ticks the sender itself
    }
    void TearDown() override
    {
        watcher.reset();
        PlatformClock::SetTimeScale(savedTimeScale);
    }

    void Deliver(int command, const Bytes& payload)
    {
        TWMsgBuf buffer;
        if (!payload.empty())
            buffer.SetContents(payload.data(), static_cast<int>(payload.size()));
        watcher->HandleCommand(0, command, &buffer, nullptr);
    }
    /** One tick of the sender; what it sent. */
    std::vector<Sent> Tick()
    {
        watcher->OnTimer(DeviceCommWatcher::kIdleTimerId);
        return connection.Take();
    }
    /** Starts the sender's count of time, so that the next tick sends what changes from now on. */
    void StartSender()
    {
        Tick();
        connection.Take();
    }
    /** One frame of a bulk answer: four records from the bits of wire ids first..first + 3. */
    void DeliverBulkFrame(int frame, const std::function<uint32_t(int)>& bitsOf)
    {
        Bytes payload;
        for (int wireId = frame * 4; wireId < frame * 4 + 4; ++wireId)
        {
            AddU32(payload, bitsOf(wireId));
            payload.push_back(IsFloatParam(watcher->GetLiveParam(wireId)) ? 1 : 0);
            payload.push_back(0);
        }
        Deliver(kCmdBulkParamData, payload);
    }
    /** Bits of an answer in which every mapped value lies at its parameter's minimum + step. */
    std::function<uint32_t(int)> AnswerBits(double step)
    {
        return [this, step](int wireId)
        {
            XParam* param = watcher->GetLiveParam(wireId);
            const double value = param != nullptr ? std::min(param->GetMin() + step, param->GetMax()) : 0;
            return IsFloatParam(param) ? FloatBits(static_cast<float>(value))
                                       : static_cast<uint32_t>(static_cast<int32_t>(value));
        };
    }
    /** Mapped values that do not hold what bits give them; the gain reductions, whose values the
        output groups map, are left out. */
    int CountDiffering(const std::function<uint32_t(int)>& bitsOf)
    {
        int differing = 0;
        for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
            if (XParam* param = watcher->GetLiveParam(wireId);
                param != nullptr && !(wireId >= WireIdSpace::kOutputBase &&
                                      (wireId - WireIdSpace::kOutputBase) % WireIdSpace::kOutputStride ==
                                          ChannelParamTables::kGainReductionId))
            {
                const uint32_t bits = bitsOf(wireId);
                float asFloat;
                std::memcpy(&asFloat, &bits, sizeof asFloat);
                const double expected = IsFloatParam(param) ? asFloat : static_cast<int32_t>(bits);
                differing += param->GetValue() == expected ? 0 : 1;
            }
        return differing;
    }
    /** Lets more than an answer's stall time pass, of the clock and of real time (its real floor);
        the clock then runs in real time. */
    static void LetAnAnswerStall()
    {
        static_assert(DeviceCommWatcher::kCompareAnswerStallMs <= DeviceCommWatcher::kAllAnswerStallMs);
        PlatformClock::SetTimeScale(1.0);
        PlatformClock::Sleep(std::max(DeviceCommWatcher::kAllAnswerStallMs, UnitAnswerWait::kRealFloorMs) +
                             100);
    }
    /** Nothing comes of the answer with every value for its stall time (of the clock, its real floor
        lifted by the caller), and the sender ticks: whether the answer was cut then. */
    bool StallAndCut()
    {
        const int cuts = looper.CountOf(DeviceCommWatcher::kMsgAllValuesCut);
        PlatformClock::SetTimeScale(1000.0);
        PlatformClock::Sleep(DeviceCommWatcher::kAllAnswerStallMs + 100);
        PlatformClock::SetTimeScale(kFastTimeScale);
        Tick();
        return TestSupport::WaitUntil(
            [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesCut) == cuts + 1; }, kWaitMs);
    }
    int CountRequests()
    {
        int requests = 0;
        for (const Sent& sent : connection.Take())
            requests += sent.command == kCmdRequestAllParams ? 1 : 0;
        return requests;
    }
    XParam* Output(int index, int id) { return GetOutputChannel(index)->GetParam(id); }
    XParam* Input(int index, int id) { return GetInputChannel(index)->GetParam(id); }
    XParam* MainParam(int id) { return groups.services.GetParam(id); }

    static constexpr double kFastTimeScale = 20.0;
    double savedTimeScale = 1.0;
    WatcherRig::Groups groups;
    WatcherRig::RecordingConnection connection;
    WatcherRig::RecordingLooper looper;
    std::unique_ptr<DeviceCommWatcher> watcher;
};

TEST_F(DeviceCommWatcherTest, MapsHoldEveryWireParameterOnceAndStopWatchingKeepsThem)
{
    EXPECT_EQ(watcher->GetLiveMapCount(), 540);
    EXPECT_EQ(watcher->GetCompareMapCount(), 513);
    EXPECT_TRUE(watcher->AreMapsBuilt());
    EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());

    struct Case
    {
        int wireId;
        XParam* live;
        XParam* compare;
    };
    const Case cases[] = {
        {0, groups.main.GetParam(GlobalParamTables::kMSStateId), nullptr},
        {49, groups.main.GetParam(GlobalParamTables::kGlobalDirtyId), nullptr},
        {9, nullptr, nullptr},
        {50, nullptr, nullptr},
        {51, groups.preset.GetParam(GlobalParamTables::kPresetNameFirstId),
         groups.comparePreset.GetParam(GlobalParamTables::kPresetNameFirstId)},
        {63, groups.preset.GetParam(GlobalParamTables::kConfigLedsId),
         groups.comparePreset.GetParam(GlobalParamTables::kConfigLedsId)},
        {64, Input(0, ChannelParamTables::kInputMeterId),
         GetCompareInputChannel(0)->GetParam(ChannelParamTables::kInputMeterId)},
        {159, nullptr, nullptr}, // input offset 95
        {161, Input(0, ChannelParamTables::kInputDelayBypassId),
         GetCompareInputChannel(0)->GetParam(ChannelParamTables::kInputDelayBypassId)},
        {162, Input(1, ChannelParamTables::kInputMeterId),
         GetCompareInputChannel(1)->GetParam(ChannelParamTables::kInputMeterId)},
        {271, nullptr, nullptr}, // output offset 11
        {311, Output(0, ChannelParamTables::kOutputGainId),
         GetCompareOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId)},
        {312, Output(1, ChannelParamTables::kOutputMeterId),
         GetCompareOutputChannel(1)->GetParam(ChannelParamTables::kOutputMeterId)},
        {571, Output(5, ChannelParamTables::kOutputGainId),
         GetCompareOutputChannel(5)->GetParam(ChannelParamTables::kOutputGainId)},
        {572, nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wireId);
        EXPECT_EQ(watcher->GetLiveParam(c.wireId), c.live);
        EXPECT_EQ(watcher->GetCompareParam(c.wireId), c.compare);
        if (c.live != nullptr)
        {
            EXPECT_TRUE(c.live->IsWatchedBy(watcher.get(), c.wireId));
            EXPECT_EQ(watcher->FindLiveWireId(c.live), c.wireId);
        }
    }

    XParam* gain = Output(0, ChannelParamTables::kOutputGainId);
    const int32_t watchers = gain->GetWatcherCount();
    AnswerTheUnitThere(*watcher, true);
    EXPECT_EQ(gain->GetWatcherCount(), watchers) << "a second build watches once";

    watcher->HandleDeviceInfo(0, DeviceCommWatcher::kExpectedFirmwareVersion, "L");
    watcher->StopWatching();
    EXPECT_FALSE(gain->IsWatchedBy(watcher.get(), 311));
    EXPECT_EQ(watcher->GetLiveParam(311), gain);
    EXPECT_FALSE(watcher->AreMapsBuilt());
    EXPECT_FALSE(watcher->IsFirmwareOk());
    EXPECT_EQ(watcher->GetUnitMode(), DeviceCommWatcher::kUnitOrdinary);
}

TEST_F(DeviceCommWatcherTest, EachChangeLeavesOnceAsCommand5WithItsBytes)
{
    StartSender();
    struct Case
    {
        const char* name;
        XParam* param;
        double value;
        int32_t flags;
        Bytes payload;
    };
    const Case cases[] = {
        {"float-typed delay 1.5",
         Output(0, ChannelParamTables::kOutputDelayId),
         1.5,
         0,
         {0x2F, 0x01, 1, 0x00, 0x00, 0xC0, 0x3F, 0}},
        {"on/off 1",
         Output(0, ChannelParamTables::kHipassBypassId),
         1.0,
         0,
         {0x08, 0x01, 0, 0x01, 0x00, 0x00, 0x00, 0}},
        {"flags 0x80 and 0x40",
         Input(1, ChannelParamTables::kInputDelayId),
         2.0,
         0xC0,
         {0x02, 0x01, 1, 0x00, 0x00, 0x00, 0x40, 0x0C}},
        {"preset name, packed",
         groups.preset.GetParam(GlobalParamTables::kPresetNameFirstId),
         0x41424344,
         0,
         {0x33, 0x00, 0, 0x44, 0x43, 0x42, 0x41, 0}},
        {"main group: temperature units",
         MainParam(GlobalParamTables::kTempUnitsId),
         1.0,
         0,
         {0x02, 0x00, 0, 0x01, 0x00, 0x00, 0x00, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.param, nullptr);
        c.param->SetFlags((c.param->GetFlags() & ~0xC0) | c.flags);
        c.param->SetValue(c.value, true);
        EXPECT_EQ(Tick(), (std::vector<Sent>{{kCmdSetParamValue, c.payload}}));
        EXPECT_TRUE(Tick().empty()) << "sent once";
    }
}

TEST_F(DeviceCommWatcherTest, ValuesTheUnitKeepsOrMeasuresAreNeverSent)
{
    StartSender();
    XParam* const neverSent[] = {
        MainParam(GlobalParamTables::kMSStateId),
        MainParam(GlobalParamTables::kCurrentPresetId),
        MainParam(GlobalParamTables::kContactsValueId),
        MainParam(GlobalParamTables::kDSPLoadId),
        MainParam(GlobalParamTables::kGlobalDirtyId),
        groups.preset.GetParam(GlobalParamTables::kInputDelayBaseId),
        groups.preset.GetParam(GlobalParamTables::kOutputDelayBaseId),
        Input(0, ChannelParamTables::kInputMeterId),
        Input(1, ChannelParamTables::kInputMeterId),
        Output(0, ChannelParamTables::kOutputMeterId),
        Output(5, ChannelParamTables::kGainReductionId),
        // Inside an output's wire ids, yet the unit has no value there: the unit refuses such a frame.
        Output(1, ChannelParamTables::kLinkedChannelId),
    };
    for (XParam* param : neverSent)
    {
        SCOPED_TRACE(param->GetFullPath().CStr());
        param->SetValue(param->GetMin() == param->GetValue() ? param->GetMax() : param->GetMin(), true);
        EXPECT_EQ(Tick(), std::vector<Sent>{});
    }
    // Parameters of the editor's own (ids beyond the wire's) stay home too.
    MainParam(GlobalParamTables::kChannelLinkingId)->SetValue(1.0, true);
    EXPECT_EQ(Tick(), std::vector<Sent>{});
}

TEST_F(DeviceCommWatcherTest, ValuesAndFlagsFromTheUnitAreAppliedAndNeverSentBack)
{
    StartSender();
    XParam* delay = Output(2, ChannelParamTables::kOutputDelayId);
    ParamTest::Recorder view;
    delay->AddWatcher(&view, 7, false);

    Deliver(kCmdSetParamValue, ValuePayload(260 + 2 * 52 + 43, FloatBits(12.5F), 0x04, 1));
    EXPECT_DOUBLE_EQ(delay->GetValue(), 12.5);
    EXPECT_EQ(delay->GetFlags() & 0xC0, 0x80);
    const std::vector<int32_t> codes = view.Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), ParamCode::kValueSet), codes.end());
    EXPECT_TRUE(delay->IsChangeTracking());

    // An integer value travels as int32; a packed preset word keeps every bit.
    Deliver(kCmdSetParamValue, ValuePayload(260 + 2 * 52 + 1, 2));
    EXPECT_EQ(Output(2, ChannelParamTables::kOutputSourceId)->GetValue(), 2.0);
    Deliver(kCmdSetParamValue, ValuePayload(52, 0x7BCDEF12));
    EXPECT_EQ(groups.preset.GetParam(GlobalParamTables::kPresetNameFirstId + 1)->GetValue(),
              static_cast<double>(0x7BCDEF12));

    EXPECT_TRUE(Tick().empty()) << "nothing goes back";
    EXPECT_TRUE(Tick().empty());
    delay->RemoveWatcher(&view);
}

TEST_F(DeviceCommWatcherTest, IntegersFromTheUnitAreAppliedExactly)
{
    struct Case
    {
        const char* name;
        int wireId;
        int32_t value;
    };
    const Case cases[] = {
        {"GEQ band bypass, bands 1 and 31", 64 + 93, 1073741825},
        {"GEQ band bypass, every band", 162 + 93, 2147483647},
        {"GEQ band bypass, none", 64 + 93, 0},
        {"contacts mask, highest", 16, 2147483647},
        {"master/slave channels, first a float loses", 26, 16777217},
        {"LED configuration, highest", 51 + 12, 16777215},
        {"amplifier index, lowest", 260 + 50, -1},
        {"amplifier index, highest", 260 + 5 * 52 + 50, 31},
        {"current preset, highest", 14, 80},
        {"preset name word, highest", 51 + 4, 2147483647},
    };
    // One value at a time, and all of them in one bulk answer.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        XParam* param = watcher->GetLiveParam(c.wireId);
        ASSERT_NE(param, nullptr);
        param->SetValue(param->GetDefault(), false);
        Deliver(kCmdSetParamValue, ValuePayload(c.wireId, static_cast<uint32_t>(c.value)));
        EXPECT_EQ(param->GetValue(), c.value);
    }
    for (const Case& c : cases)
        watcher->GetLiveParam(c.wireId)->SetValue(watcher->GetLiveParam(c.wireId)->GetDefault(), false);
    watcher->RequestAllParams();
    const auto bitsOf = [&](int wireId)
    {
        for (const Case& c : cases)
            if (c.wireId == wireId)
                return static_cast<uint32_t>(c.value);
        return 0u;
    };
    for (int frame = 0; frame < 143; ++frame)
        DeliverBulkFrame(frame, bitsOf);
    for (const Case& c : cases)
        if (static_cast<int32_t>(bitsOf(c.wireId)) == c.value)
        {
            EXPECT_EQ(watcher->GetLiveParam(c.wireId)->GetValue(), c.value) << c.name << " in a bulk answer";
        }
}

TEST_F(DeviceCommWatcherTest, BadValuesFromTheUnitAreDropped)
{
    XParam* delay = Output(0, ChannelParamTables::kOutputDelayId);
    delay->SetValue(5.0, false);
    struct Case
    {
        const char* name;
        Bytes payload;
    };
    const Case cases[] = {
        {"not a number", ValuePayload(303, 0x7FC00000, 0, 1)},
        {"infinity", ValuePayload(303, 0x7F800000, 0, 1)},
        {"cut short", Bytes{0x2F, 0x01, 1, 0x00, 0x00}},
        {"wire id nobody maps", ValuePayload(271, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Deliver(kCmdSetParamValue, c.payload);
        EXPECT_EQ(delay->GetValue(), 5.0);
    }
}

TEST_F(DeviceCommWatcherTest, ChangesWhileSendingIsOffAreNeverSent)
{
    StartSender();
    watcher->GetSender().PauseSending(this);
    EXPECT_TRUE(IsParamSendingSuspended());
    Output(1, ChannelParamTables::kOutputDelayId)->SetValue(3.0, true);
    PlatformClock::Sleep(2); // each step at a tick of its own
    EXPECT_TRUE(Tick().empty());
    PlatformClock::Sleep(2);
    watcher->GetSender().ResumeSending(this);
    PlatformClock::Sleep(2);
    EXPECT_TRUE(Tick().empty()) << "still not after sending is on again";
    Output(1, ChannelParamTables::kOutputDelayId)->SetValue(4.0, true);
    EXPECT_EQ(Tick().size(), 1u);
}

// Each owner ends only its own pause or hold of the sender: an act that ends leaves the sender off,
// or keeping, while another act still has it so, and the sender works once the last has ended.
TEST_F(DeviceCommWatcherTest, EachOwnerEndsOnlyItsOwnPauseOrHold)
{
    XParam* delay = Output(1, ChannelParamTables::kOutputDelayId);
    const int load = 0; // owners from outside the watcher
    const int flat = 0;
    const auto takeBegins = [&] { watcher->RequestAllParams(); };
    const auto takeEnds = [&]
    {
        for (int frame = 0; frame < 143; ++frame)
            DeliverBulkFrame(frame, AnswerBits(1.0));
    };
    struct Case
    {
        const char* name;
        std::function<void()> otherBegins, firstBegins, firstEnds, otherEnds;
        bool held; // the others hold the sender, and keep what changes meanwhile
    };
    const Case cases[] = {
        {"a take ends during a load", [&] { watcher->GetSender().PauseSending(&load); }, takeBegins, takeEnds,
         [&] { watcher->GetSender().ResumeSending(&load); }, false},
        {"a load ends during a take", takeBegins, [&] { watcher->GetSender().PauseSending(&load); },
         [&] { watcher->GetSender().ResumeSending(&load); }, takeEnds, false},
        {"a compare answer ends during a load", [&] { watcher->GetSender().PauseSending(&load); },
         [&] { watcher->SendRecallPresetForSaving(7); },
         [&]
         {
             for (int record = 0; record < 505; ++record)
                 Deliver(kCmdFlashCompareData, ValuePayload(0, 0));
         },
         [&] { watcher->GetSender().ResumeSending(&load); }, false},
        {"a send-all's hold ends during a flat's", [&] { watcher->GetSender().HoldSending(&flat); },
         [&] { watcher->GetSender().HoldSending(this); }, [&] { watcher->GetSender().ReleaseSending(this); },
         [&] { watcher->GetSender().ReleaseSending(&flat); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartSender();
        c.otherBegins();
        c.firstBegins();
        c.firstEnds();
        EXPECT_EQ(watcher->GetSender().IsSendingEnabled(), c.held) << "the other act still has the sender";
        connection.Take(); // the requests of the acts
        PlatformClock::Sleep(2);
        delay->SetValue(delay->GetValue() + 1.0, true);
        PlatformClock::Sleep(2);
        EXPECT_TRUE(Tick().empty());
        c.otherEnds();
        EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());
        PlatformClock::Sleep(2);
        // A change made while the others held the sender goes now; one made while they had it off is
        // theirs, and the next change goes.
        if (!c.held)
            delay->SetValue(delay->GetValue() + 1.0, true);
        EXPECT_EQ(Tick().size(), 1u);
    }
}

// Sending goes off for the unit's answer with every value: what the user changed and the sender has
// not sent yet (since its last tick, or kept by a send-all's hold) goes ahead of the request, so that
// the answer holds it; the hold stays for what changes after.
TEST_F(DeviceCommWatcherTest, TheChangesNotYetSentGoAheadOfTheRequestForEveryValue)
{
    XParam* delay = Output(1, ChannelParamTables::kOutputDelayId);
    XParam* mute = Output(0, ChannelParamTables::kOutputMuteId);
    const int delayWire = EncodeWireId(WireIdSpace::kOutput, 1, ChannelParamTables::kOutputDelayId);
    const int muteWire = EncodeWireId(WireIdSpace::kOutput, 0, ChannelParamTables::kOutputMuteId);
    struct Case
    {
        const char* name;
        bool held;
        std::vector<int> ahead; // the wire ids set ahead of the request
    };
    const Case cases[] = {
        {"made since the last tick", false, {delayWire}},
        {"kept by a send-all's hold, and made under it since the last tick", true, {muteWire, delayWire}},
    };
    double value = 10.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartSender();
        if (c.held)
            watcher->GetSender().HoldSending(this);
        PlatformClock::Sleep(2);
        delay->SetValue(++value, true);
        if (c.held)
        {
            PlatformClock::Sleep(2);
            EXPECT_TRUE(Tick().empty()) << "kept";
            mute->SetValue(mute->GetValue() == 0.0 ? 1.0 : 0.0, true);
        }
        watcher->RequestAllParams();
        std::vector<int> ahead;
        const std::vector<Sent> sent = connection.Take();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back().command, kCmdRequestAllParams);
        for (size_t at = 0; at + 1 < sent.size(); ++at)
            if (sent[at].command == kCmdSetParamValue)
                ahead.push_back(FrameBytes::U16At(sent[at].payload, 0));
        std::sort(ahead.begin(), ahead.end());
        EXPECT_EQ(ahead, c.ahead);
        for (int frame = 0; frame < 143; ++frame)
            DeliverBulkFrame(frame, AnswerBits(1.0));
        watcher->GetSender().ReleaseSending(this);
        PlatformClock::Sleep(2);
        EXPECT_TRUE(Tick().empty()) << "nothing goes twice";
    }
}

// A send-all holds the sender: what the user changes meanwhile reaches the unit once the send-all has
// ended, each parameter once with its newest value, unless the unit holds that value already (the
// send-all read it after the change, or the unit set it since). What changes while the unit's answer
// with every value comes in (a take) stays home as ever, and so does what changes while sending is
// off for a load, even when it changed before too; a change made before that alone is still sent.
TEST_F(DeviceCommWatcherTest, ChangesWhileASendAllHoldsTheSenderGoOutOnceWhenItEnds)
{
    XParam* delay = Output(1, ChannelParamTables::kOutputDelayId);
    XParam* mute = Output(0, ChannelParamTables::kOutputMuteId);
    const int delayWire = EncodeWireId(WireIdSpace::kOutput, 1, ChannelParamTables::kOutputDelayId);
    const int muteWire = EncodeWireId(WireIdSpace::kOutput, 0, ChannelParamTables::kOutputMuteId);
    const auto wireOf = [&](XParam* param) { return param == delay ? delayWire : muteWire; };
    // The send-all reads a value when it queues it.
    const auto sendAllReads = [&](XParam* param)
    {
        watcher->SendParamValue(param, wireOf(param));
        EXPECT_EQ(connection.Take().size(), 1u);
    };
    const auto userSets = [](XParam* param, double value)
    {
        PlatformClock::Sleep(2); // a stamp of its own
        param->SetValue(value, true);
    };
    const auto heldTick = [&]
    {
        PlatformClock::Sleep(2); // after the last change's stamp
        EXPECT_TRUE(Tick().empty()) << "sent while held";
    };
    const auto unitSets = [&](XParam* param, double value)
    {
        Deliver(kCmdSetParamValue, param == delay
                                       ? ValuePayload(delayWire, FloatBits(static_cast<float>(value)), 0, 1)
                                       : ValuePayload(muteWire, static_cast<uint32_t>(value)));
    };
    /** The unit's answer with every value (the delay 20, the mute off), and what the user does while
        it comes. */
    const auto take = [&](const std::function<void()>& meanwhile)
    {
        watcher->RequestAllParams();
        connection.Take();
        const auto bits = [&](int wireId) {
            return wireId == delayWire ? FloatBits(20.0F) : wireId == muteWire ? 0u : AnswerBits(0.0)(wireId);
        };
        for (int frame = 0; frame < DeviceCommWatcher::kBulkValueCount / 4; ++frame)
        {
            if (frame == 10)
                meanwhile();
            DeliverBulkFrame(frame, bits);
        }
        EXPECT_FALSE(watcher->IsReceivingAll());
    };
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
        /** Wire ids and values sent once the send-all has ended. */
        std::vector<std::pair<int, double>> after;
    };
    const Case cases[] = {
        {"changed before the send-all read it",
         [&]
         {
             userSets(delay, 3.0);
             heldTick();
             sendAllReads(delay);
         },
         {}},
        {"changed after the send-all read it",
         [&]
         {
             sendAllReads(delay);
             userSets(delay, 3.0);
             heldTick();
         },
         {{delayWire, 3.0}}},
        {"changed twice after the send-all read it, a tick between",
         [&]
         {
             sendAllReads(delay);
             userSets(delay, 3.0);
             heldTick();
             userSets(delay, 4.0);
             heldTick();
         },
         {{delayWire, 4.0}}},
        {"changed after the send-all read it, with no tick before its end",
         [&]
         {
             sendAllReads(mute);
             userSets(mute, 1.0);
         },
         {{muteWire, 1.0}}},
        {"two changed after the send-all read them, each once",
         [&]
         {
             sendAllReads(mute);
             sendAllReads(delay);
             userSets(delay, 3.0);
             userSets(mute, 1.0);
             heldTick();
             userSets(delay, 5.0);
         },
         {{muteWire, 1.0}, {delayWire, 5.0}}},
        {"changed by the user, then set by the unit",
         [&]
         {
             sendAllReads(delay);
             userSets(delay, 3.0);
             heldTick();
             unitSets(delay, 7.0);
         },
         {}},
        {"set by the unit, then changed by the user",
         [&]
         {
             sendAllReads(delay);
             unitSets(delay, 7.0);
             userSets(delay, 3.0);
         },
         {{delayWire, 3.0}}},
        {"changed while a take came in", [&] { take([&] { userSets(delay, 3.0); }); }, {}},
        {"changed before a take",
         [&]
         {
             sendAllReads(delay);
             userSets(delay, 3.0);
             heldTick();
             take([] {});
         },
         {}},
        {"changed before sending went off and on for a load, another while it was off",
         [&]
         {
             sendAllReads(delay);
             sendAllReads(mute);
             userSets(delay, 3.0);
             heldTick();
             watcher->GetSender().PauseSending(this);
             userSets(mute, 1.0);
             heldTick();
             watcher->GetSender().ResumeSending(this);
         },
         {{delayWire, 3.0}}},
        {"the same, with no tick while sending was off",
         [&]
         {
             sendAllReads(delay);
             sendAllReads(mute);
             userSets(delay, 3.0);
             heldTick();
             watcher->GetSender().PauseSending(this);
             userSets(mute, 1.0);
             PlatformClock::Sleep(2);
             watcher->GetSender().ResumeSending(this);
         },
         {{delayWire, 3.0}}},
        {"changed, then changed again while sending was off",
         [&]
         {
             sendAllReads(delay);
             userSets(delay, 3.0);
             heldTick();
             watcher->GetSender().PauseSending(this);
             userSets(delay, 6.0);
             heldTick();
             watcher->GetSender().ResumeSending(this);
         },
         {}},
        {"the same, with no tick while sending was off",
         [&]
         {
             sendAllReads(delay);
             userSets(delay, 3.0);
             heldTick();
             watcher->GetSender().PauseSending(this);
             userSets(delay, 6.0);
             PlatformClock::Sleep(2);
             watcher->GetSender().ResumeSending(this);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (XParam* param : {delay, mute})
        {
            param->SetChangeTracking(false);
            param->SetValue(0.0, true);
            param->SetChangeTracking(true);
        }
        StartSender();
        watcher->GetSender().HoldSending(this);
        c.meanwhile();
        heldTick();
        watcher->GetSender().ReleaseSending(this);
        PlatformClock::Sleep(2);
        std::vector<std::pair<int, double>> sent;
        for (const Sent& frame : Tick())
        {
            ASSERT_EQ(frame.command, kCmdSetParamValue);
            uint32_t bits = 0;
            std::memcpy(&bits, frame.payload.data() + 3, sizeof bits);
            float asFloat = 0.0F;
            std::memcpy(&asFloat, &bits, sizeof asFloat);
            sent.emplace_back(FrameBytes::U16At(frame.payload, 0),
                              frame.payload[2] == 1 ? asFloat : static_cast<int32_t>(bits));
        }
        EXPECT_EQ(sent, c.after);
        PlatformClock::Sleep(2);
        EXPECT_TRUE(Tick().empty()) << "sent again";
    }
}

// A change kept at the tick itself is collected again by the next tick: sending off and on again
// meanwhile does not take it for one made while it was off.
TEST_F(DeviceCommWatcherTest, AChangeHeldAtTheTickItselfOutlastsSendingOffAndOn)
{
    XParam* delay = Output(1, ChannelParamTables::kOutputDelayId);
    PlatformClock::SetTimeScale(1e-9); // the tick count stands still while the change is kept
    StartSender();
    watcher->GetSender().HoldSending(this);
    delay->SetValue(delay->GetValue() + 1.0, true);
    EXPECT_TRUE(Tick().empty());
    PlatformClock::SetTimeScale(kFastTimeScale);
    PlatformClock::Sleep(2);
    watcher->GetSender().PauseSending(this);
    EXPECT_TRUE(Tick().empty());
    PlatformClock::Sleep(2);
    watcher->GetSender().ResumeSending(this);
    watcher->GetSender().ReleaseSending(this);
    PlatformClock::Sleep(2);
    EXPECT_EQ(Tick().size(), 1u);
}

TEST_F(DeviceCommWatcherTest, AChangeInTheSameTickAsTheLastPassIsSentOnceAndNotLost)
{
    PlatformClock::SetTimeScale(1e-9); // the tick count stands still
    StartSender();
    XParam* delay = Output(3, ChannelParamTables::kOutputDelayId);
    delay->SetValue(7.0, true);
    EXPECT_EQ(Tick().size(), 1u);
    EXPECT_TRUE(Tick().empty()) << "collected again at the same tick, but sent once";
    delay->SetValue(8.0, true);
    EXPECT_EQ(Tick().size(), 1u) << "a newer value at the same tick still goes";
}

// The application sends some changes at once (a configuration, its LED pattern, the edit mode); the
// next tick leaves such a change alone, but not a later one of the same parameter nor any other.
TEST_F(DeviceCommWatcherTest, AChangeSentOnRequestIsNotSentAgainByTheNextTick)
{
    StartSender();
    struct Case
    {
        const char* name;
        XParam* param;
        int wireId;
    };
    const Case cases[] = {
        {"preset group: configuration", groups.preset.GetParam(GlobalParamTables::kCurrentConfigId),
         EncodeWireId(WireIdSpace::kPreset, 0, GlobalParamTables::kCurrentConfigId)},
        {"main group: edit mode", MainParam(GlobalParamTables::kGlobalEditModeId),
         EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kGlobalEditModeId)},
        {"output delay", Output(2, ChannelParamTables::kOutputDelayId),
         EncodeWireId(WireIdSpace::kOutput, 2, ChannelParamTables::kOutputDelayId)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.param, nullptr);
        c.param->ChangeValue(c.param->GetValue() == 1.0 ? 2.0 : 1.0, true);
        watcher->SendParamValue(c.param, c.wireId);
        EXPECT_EQ(connection.Take().size(), 1u) << "sent at once";
        EXPECT_TRUE(Tick().empty()) << "and not again by the tick";

        // Sent on request, then changed again before the tick: the new value goes.
        watcher->SendParamValue(c.param, c.wireId);
        connection.Take();
        PlatformClock::Sleep(2);
        c.param->ChangeValue(c.param->GetValue() + 1.0, true);
        EXPECT_EQ(Tick().size(), 1u) << "a later change goes";
    }
    // Another parameter changed in the same tick still goes.
    XParam* config = groups.preset.GetParam(GlobalParamTables::kCurrentConfigId);
    XParam* delay = Output(0, ChannelParamTables::kOutputDelayId);
    config->ChangeValue(config->GetValue() == 1.0 ? 2.0 : 1.0, true);
    delay->SetValue(5.0, true);
    watcher->SendParamValue(config,
                            EncodeWireId(WireIdSpace::kPreset, 0, GlobalParamTables::kCurrentConfigId));
    connection.Take();
    EXPECT_EQ(Tick().size(), 1u) << "the delay, not the configuration";
}

// A unit stops reading while a send-all runs; the user changes output 1's level and MUTE meanwhile (kept
// by the send-all's hold, or made while five frames wait); the unit goes with its frames queued, and
// another is plugged in. The new unit hears nothing but its greeting until its question is answered,
// and after a take its own values stand: whether a tick saw the link down or only the new opening
// (both came between two ticks). The log says how many changes went with the unit.
TEST_F(DeviceCommWatcherTest, NothingKeptOrCollectedForAUnitThatWentReachesTheNext)
{
    XParam* level = Output(0, ChannelParamTables::kOutputGainId);
    XParam* mute = Output(0, ChannelParamTables::kOutputMuteId);
    const int levelWire = EncodeWireId(WireIdSpace::kOutput, 0, ChannelParamTables::kOutputGainId);
    const int muteWire = EncodeWireId(WireIdSpace::kOutput, 0, ChannelParamTables::kOutputMuteId);
    ASSERT_EQ(levelWire, 311);
    ASSERT_EQ(muteWire, 305);
    constexpr double kUnitsLevel = -50.0;
    constexpr double kEditedLevel = -95.0;
    const auto commands = [](const std::vector<Sent>& sent)
    {
        std::vector<int> numbers;
        for (const Sent& frame : sent)
            numbers.push_back(frame.command);
        return numbers;
    };
    const auto tickSendsNothing = [&](const char* when)
    {
        PlatformClock::Sleep(2); // after the last change's stamp
        const std::vector<Sent> sent = Tick();
        EXPECT_TRUE(sent.empty()) << when << ": command " << (sent.empty() ? 0 : sent[0].command);
    };
    struct Case
    {
        const char* name;
        bool heldBySendAll;
        bool tickWhileDown;
    };
    const Case cases[] = {
        {"kept by the send-all's hold, a tick while the link is down", true, true},
        {"kept by the send-all's hold, the new opening seen at once", true, false},
        {"made while five frames wait, a tick while the link is down", false, true},
        {"made while five frames wait, the new opening seen at once", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        for (XParam* param : {level, mute})
        {
            param->SetChangeTracking(false);
            param->SetValue(param == level ? kUnitsLevel : 0.0, true);
            param->SetChangeTracking(true);
        }
        // The first unit, its question answered.
        connection.OpenAnew();
        AnswerTheUnitThere(*watcher, true);
        StartSender();

        // A send-all reads the values as it sends them; the user's edits come after it read them. The
        // hold keeps them, or the unit has stopped reading already and five frames wait.
        const auto sendAllSends = [&](const std::vector<int>& wireIds)
        {
            for (int wireId : wireIds)
                watcher->SendParamValue(watcher->GetLiveParam(wireId), wireId);
            ASSERT_EQ(connection.Take().size(), wireIds.size());
        };
        if (c.heldBySendAll)
            watcher->GetSender().HoldSending(this);
        else
            connection.StopReading();
        sendAllSends({muteWire, 307, 308, 309, levelWire});
        PlatformClock::Sleep(2);
        level->SetValue(kEditedLevel, true);
        mute->SetValue(1.0, true);
        tickSendsNothing(c.heldBySendAll ? "held" : "five frames waiting");
        if (c.heldBySendAll)
        {
            connection.StopReading();
            sendAllSends({313, 314, 315, 316, 317});
        }
        ASSERT_GE(connection.GetLinkFrameCounts().Pending(), ChangeSender::kMaxPendingFrames);

        // The unit goes, and the send-all with it.
        connection.Lose();
        if (c.heldBySendAll)
            watcher->GetSender().ReleaseSending(this);
        if (c.tickWhileDown)
            tickSendsNothing("the link down");

        // Another unit: the frames of the one before are lost with their ports.
        connection.OpenAnew();
        for (int tick = 0; tick < 3; ++tick)
            tickSendsNothing("before the greeting");
        watcher->SendCommand3();
        watcher->SetAwaitingDeviceInfo(true);
        watcher->RequestDeviceInfo();
        EXPECT_EQ(commands(connection.Take()), (std::vector<int>{kCmdCommand3, kCmdRequestDeviceInfo}));
        Bytes info{0};
        AddU32(info, static_cast<uint32_t>(DeviceCommWatcher::kExpectedFirmwareVersion));
        AddU16(info, 0);
        Deliver(kCmdDeviceInfo, info);
        ASSERT_FALSE(watcher->IsAwaitingDeviceInfo());
        tickSendsNothing("while its question is open");

        // The user takes the unit's data.
        AnswerTheUnitThere(*watcher, true);
        tickSendsNothing("after the answer");
        watcher->RequestAllParams();
        EXPECT_EQ(commands(connection.Take()), (std::vector<int>{kCmdRequestAllParams}));
        const auto unitsBits = [&](int wireId)
        {
            return wireId == levelWire  ? FloatBits(static_cast<float>(kUnitsLevel))
                   : wireId == muteWire ? 0u
                                        : AnswerBits(0.0)(wireId);
        };
        for (int frame = 0; frame < DeviceCommWatcher::kBulkValueCount / 4; ++frame)
            DeliverBulkFrame(frame, unitsBits);
        ASSERT_FALSE(watcher->IsReceivingAll());
        tickSendsNothing("after the take");
        EXPECT_EQ(level->GetValue(), kUnitsLevel);
        EXPECT_EQ(mute->GetValue(), 0.0);
        EXPECT_EQ(log.CountLinesWith("changes kept or collected for its unit and dropped: 2"), 1)
            << log.Text();
    }
}

// A unit goes and another is counted while a sender is between its look at the session (the unit
// there) and the queuing of its frame: the frame reaches neither, whoever sends it (the sender's tick,
// a send-all's value, bracket or closing request, a quit's kept changes, its goodbye).
TEST_F(DeviceCommWatcherTest, AValueOnItsWayAsAnotherOpeningIsCountedReachesNoUnit)
{
    XParam* mute = Output(0, ChannelParamTables::kOutputMuteId);
    const int muteWire = EncodeWireId(WireIdSpace::kOutput, 0, ChannelParamTables::kOutputMuteId);
    uint32_t opening = 0; // the unit's, as the sender saw it
    struct Case
    {
        const char* name;
        int command;
        std::function<void()> send;
    };
    const Case cases[] = {
        {"the sender's tick", kCmdSetParamValue, [&] { watcher->OnTimer(DeviceCommWatcher::kIdleTimerId); }},
        {"a send-all's value", kCmdSetParamValue, [&] { watcher->SendParamValue(mute, muteWire); }},
        {"a send-all's bracket", kCmdBulkBracket, [&] { watcher->SendBulkBracket(true, opening); }},
        {"a send-all's closing request", kCmdParamId,
         [&] { watcher->SendParamIdCommand(MainParam(GlobalParamTables::kCurrentPresetId), opening); }},
        {"a quit", kCmdSetParamValue, [&] { watcher->GetSender().SendKeptChangesNow(); }},
        {"a goodbye", kCmdCommand3, [&] { watcher->SendGoodbye(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        connection.OpenAnew();
        opening = connection.GetLinkOpenCount();
        AnswerTheUnitThere(*watcher, true);
        StartSender();
        PlatformClock::Sleep(2);
        mute->SetValue(mute->GetValue() == 0.0 ? 1.0 : 0.0, true);
        bool swapped = false;
        connection.beforeQueue = [&](int command)
        {
            if (command == c.command && !swapped)
            {
                swapped = true;
                connection.Lose();
                connection.OpenAnew();
            }
        };
        PlatformClock::Sleep(2);
        c.send();
        connection.beforeQueue = nullptr;
        EXPECT_TRUE(swapped);
        for (const WatcherRig::RecordingConnection::Queued& queued : connection.TakeQueued())
            EXPECT_NE(queued.frame.command, c.command) << "it reached opening " << queued.opening;
        watcher->StopWatching();
    }
}

// The session begins for the unit whose question was answered: a unit that came in its place before
// the maps were built begins none and hears no value, by a tick or on request; the next unit's own
// answer begins its session.
TEST_F(DeviceCommWatcherTest, AUnitSwappedInBeforeTheMapsAreBuiltBeginsNoSessionAndHearsNoValue)
{
    XParam* mute = Output(0, ChannelParamTables::kOutputMuteId);
    const int muteWire = EncodeWireId(WireIdSpace::kOutput, 0, ChannelParamTables::kOutputMuteId);
    /** An edit sent on request and at the next tick: the values that went. */
    const auto edit = [&]
    {
        PlatformClock::Sleep(2);
        mute->SetValue(mute->GetValue() == 0.0 ? 1.0 : 0.0, true);
        watcher->SendParamValue(mute, muteWire);
        std::vector<Sent> sent = connection.Take();
        for (const Sent& ticked : Tick())
            sent.push_back(ticked);
        return std::count_if(sent.begin(), sent.end(),
                             [](const Sent& frame) { return frame.command == kCmdSetParamValue; });
    };
    watcher->StopWatching();
    const uint32_t answered = connection.GetLinkOpenCount();
    connection.Lose();
    connection.OpenAnew();
    watcher->BuildWireIdMaps(true, answered);
    EXPECT_FALSE(watcher->GetSession().IsUnderWay());
    EXPECT_EQ(watcher->GetUnitSession(), UnitSession::kNoSession);
    StartSender();
    EXPECT_EQ(edit(), 0) << "the unit in the answered one's place heard a value";

    watcher->BuildWireIdMaps(true, connection.GetLinkOpenCount());
    EXPECT_EQ(watcher->GetUnitSession(), int64_t{connection.GetLinkOpenCount()});
    StartSender();
    EXPECT_EQ(edit(), 1) << "the unit whose question was answered";
}

// At a quit the hold ends and what the user changed goes at once, also while the link's queue is long,
// kept at a tick or made after it; nothing goes again at the next tick, and nothing goes outside a
// session.
TEST_F(DeviceCommWatcherTest, AQuitSendsTheKeptChangesAtOnce)
{
    XParam* mute = Output(0, ChannelParamTables::kOutputMuteId);
    const int muteWire = EncodeWireId(WireIdSpace::kOutput, 0, ChannelParamTables::kOutputMuteId);
    struct Case
    {
        const char* name;
        bool keptAtATick;
        bool framesWait;
        bool inSession;
        bool sent;
    };
    const Case cases[] = {
        {"kept at a tick", true, false, true, true},
        {"made after the last tick", false, false, true, true},
        {"kept at a tick, five frames waiting", true, true, true, true},
        {"made after the last tick, five frames waiting", false, true, true, true},
        {"outside a session", true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        mute->SetChangeTracking(false);
        mute->SetValue(0.0, true);
        mute->SetChangeTracking(true);
        connection.OpenAnew();
        AnswerTheUnitThere(*watcher, true);
        StartSender();
        watcher->GetSender().HoldSending(this);
        watcher->SendParamValue(mute, muteWire);
        connection.Take();
        PlatformClock::Sleep(2);
        mute->SetValue(1.0, true);
        if (c.keptAtATick)
        {
            PlatformClock::Sleep(2);
            EXPECT_TRUE(Tick().empty());
        }
        if (c.framesWait)
        {
            connection.StopReading();
            for (int wireId = 261; wireId < 266; ++wireId)
                watcher->SendParamValue(watcher->GetLiveParam(wireId), wireId);
            connection.Take();
        }
        if (!c.inSession)
            watcher->StopWatching();
        watcher->GetSender().SendKeptChangesNow();
        const std::vector<Sent> sent = connection.Take();
        EXPECT_EQ(sent.size(), c.sent ? 1u : 0u);
        if (!sent.empty())
        {
            EXPECT_EQ(sent[0].command, kCmdSetParamValue);
            EXPECT_EQ(FrameBytes::U16At(sent[0].payload, 0), muteWire);
        }
        PlatformClock::Sleep(2);
        EXPECT_TRUE(Tick().empty()) << "sent again";
    }
}

TEST_F(DeviceCommWatcherTest, ABulkAnswerFillsTheMapAndEndsAfter572Values)
{
    StartSender();
    // The loading flag shows only while connected.
    MainParam(GlobalParamTables::kUsbActiveId)->SetValue(1.0, false);
    watcher->RequestAllParams();
    EXPECT_EQ(connection.Take(), (std::vector<Sent>{{kCmdRequestAllParams, {}}}));
    EXPECT_TRUE(watcher->IsReceivingAll());
    EXPECT_FALSE(watcher->GetSender().IsSendingEnabled());
    EXPECT_EQ(MainParam(GlobalParamTables::kDisplayLoadingId)->GetValue(), 1.0);

    for (int frame = 0; frame < 143; ++frame)
    {
        Bytes payload;
        for (int record = 0; record < 4; ++record)
        {
            const int wireId = frame * 4 + record;
            XParam* param = watcher->GetLiveParam(wireId);
            const bool isFloat = IsFloatParam(param);
            // Every value lies at the parameter's minimum + 1 (or 1 for unmapped ids).
            const double value = param != nullptr ? param->GetMin() + 1 : 1;
            AddU32(payload, isFloat ? FloatBits(static_cast<float>(value)) : static_cast<uint32_t>(value));
            payload.push_back(isFloat ? 1 : 0);
            payload.push_back(0);
        }
        if (frame == 10) // an edit while the answer streams in
            Output(0, ChannelParamTables::kOutputDelayId)->SetValue(99.0, true);
        if (frame == 142)
            payload.resize(payload.size() - 3); // the last record is cut off
        Deliver(kCmdBulkParamData, payload);
        if (frame < 142)
        {
            EXPECT_TRUE(watcher->IsReceivingAll());
        }
    }

    EXPECT_FALSE(watcher->IsReceivingAll());
    EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());
    EXPECT_EQ(watcher->GetBulkIndex(), -1);
    EXPECT_EQ(Output(5, ChannelParamTables::kLimitBypassId)->GetValue(), 1.0) << "wire id 569";
    EXPECT_EQ(Output(5, ChannelParamTables::kOutputGainId)->GetValue(),
              Output(5, ChannelParamTables::kOutputGainId)->GetDefault())
        << "the cut-off record";
    EXPECT_EQ(Input(1, ChannelParamTables::kInputDelayBypassId)->GetValue(), 1.0);
    EXPECT_EQ(MainParam(GlobalParamTables::kDisplayLoadingId)->GetValue(), 0.0);
    EXPECT_EQ(MainParam(GlobalParamTables::kConfirmChangeListenModeId)->GetValue(), 1.0);
    EXPECT_EQ(groups.services.compareButtonShown.load(), 1);
    EXPECT_EQ(groups.services.syncsToCompare.load(), 0);
    const auto texts = groups.services.StatusTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "receiving data...");
    EXPECT_EQ(texts.back(), "connected to unit");
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived) == 1; }, kWaitMs));

    EXPECT_TRUE(Tick().empty()) << "neither the answer nor the edit made meanwhile goes back";
}

TEST_F(DeviceCommWatcherTest, ARequestForAllValuesWaitsForTheRunningAnswerAndRunsOnce)
{
    const auto first = AnswerBits(1.0);
    const auto second = AnswerBits(2.0);
    watcher->RequestAllParams();
    EXPECT_EQ(CountRequests(), 1);
    for (int frame = 0; frame < 50; ++frame)
        DeliverBulkFrame(frame, first);

    // Two more requests (a configuration change, a recall on the unit) while the answer streams in.
    watcher->RequestAllParams();
    watcher->RequestAllParams();
    EXPECT_EQ(CountRequests(), 0) << "the running answer keeps its record count";
    EXPECT_TRUE(watcher->IsAllRequestWaiting());
    for (int frame = 50; frame < 143; ++frame)
        DeliverBulkFrame(frame, first);
    EXPECT_EQ(CountDiffering(first), 0);
    EXPECT_EQ(CountRequests(), 1) << "the waiting requests run once, as the answer ends";
    EXPECT_TRUE(watcher->IsReceivingAll());
    EXPECT_FALSE(watcher->GetSender().IsSendingEnabled());

    for (int frame = 0; frame < 143; ++frame)
        DeliverBulkFrame(frame, second);
    EXPECT_EQ(CountDiffering(second), 0);
    EXPECT_FALSE(watcher->IsReceivingAll());
    EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());
    EXPECT_EQ(CountRequests(), 0);
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived) == 1; }, kWaitMs));
    EXPECT_EQ(groups.services.compareButtonShown.load(), 1) << "the replaced answer completes nothing";

    // With no answer running a request goes at once.
    watcher->RequestAllParams();
    EXPECT_EQ(CountRequests(), 1);
}

// A test's fast clock passes an answer's stall time in a few real milliseconds, while a loaded
// machine may keep the unit's side off the processors for longer: the answer is given up only once
// real time has passed the floor too (LetAnAnswerStall, in the cases around, then gives it up).
TEST_F(DeviceCommWatcherTest, AnAnswerIsNotGivenUpBeforeItsStallTimeHasPassedInRealTime)
{
    watcher->RequestAllParams();
    DeliverBulkFrame(0, AnswerBits(1.0));
    PlatformClock::SetTimeScale(1000.0);
    PlatformClock::Sleep(DeviceCommWatcher::kAllAnswerStallMs + 100);
    Tick();
    EXPECT_TRUE(watcher->IsReceivingAll()) << "given up on the clock alone";
    EXPECT_EQ(looper.CountOf(DeviceCommWatcher::kMsgAllValuesCut), 0);
    for (int frame = 1; frame < 143; ++frame)
        DeliverBulkFrame(frame, AnswerBits(1.0));
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived) == 1; }, kWaitMs));
}

TEST_F(DeviceCommWatcherTest, AWaitingRequestRunsOnceTheRunningAnswerIsAbandoned)
{
    struct Case
    {
        const char* name;
        std::function<void()> abandon;
        int requestsAtTick; // the waiting request, sent (1) or dropped with the link (0)
    };
    const Case cases[] = {
        {"the link is lost", [&] { connection.connected.store(false); }, 0},
        {"nothing comes for too long", [&] { LetAnAnswerStall(); }, 1},
    };
    PlatformClock::SetTimeScale(1.0); // no answer stalls before the test says so
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        connection.connected.store(true);
        watcher->RequestAllParams();
        DeliverBulkFrame(0, AnswerBits(1.0));
        watcher->RequestAllParams();
        EXPECT_EQ(CountRequests(), 1);
        EXPECT_TRUE(Tick().empty()) << "still waiting";
        c.abandon();
        watcher->OnTimer(DeviceCommWatcher::kIdleTimerId);
        EXPECT_FALSE(watcher->IsAllRequestWaiting());
        EXPECT_EQ(CountRequests(), c.requestsAtTick);

        // Whatever became of it, the next request is not held.
        connection.connected.store(true);
        if (c.requestsAtTick == 1)
        {
            // The unit answers in order: the rest of the answer given up on, then the request's.
            for (int frame = 1; frame < 143; ++frame)
                DeliverBulkFrame(frame, AnswerBits(1.0));
            for (int frame = 0; frame < 143; ++frame)
                DeliverBulkFrame(frame, AnswerBits(1.0));
        }
        watcher->RequestAllParams();
        EXPECT_EQ(CountRequests(), 1);
        for (int frame = 0; frame < 143; ++frame)
            DeliverBulkFrame(frame, AnswerBits(1.0));
    }
}

// After the goodbye the unit hears nothing more: not a recall's re-read it reports meanwhile, nor a
// request of the presets' list, nor a second goodbye as the watcher goes.
TEST_F(DeviceCommWatcherTest, NothingFollowsTheGoodbye)
{
    connection.Take();
    ASSERT_TRUE(watcher->SendGoodbye());
    EXPECT_EQ(connection.Take(), (std::vector<Sent>{{kCmdCommand3, {0, 0, 0, 0}}}));
    Deliver(kCmdRecallPreset, {});
    watcher->RequestPresetInfo(1);
    EXPECT_FALSE(watcher->SendGoodbye());
    EXPECT_EQ(connection.Take(), std::vector<Sent>{});
}

TEST_F(DeviceCommWatcherTest, TheUnitsRecallReadsEveryValueAgainAndSyncsTheCompareCopies)
{
    Deliver(kCmdRecallPreset, {});
    const Bytes zero{0, 0, 0, 0};
    EXPECT_EQ(connection.Take(),
              (std::vector<Sent>{{kCmdCommand3, zero}, {kCmdCommand12, zero}, {kCmdRequestAllParams, {}}}));
    EXPECT_TRUE(watcher->IsGetAllFromRecall());
    const Bytes record{0, 0, 0, 0, 0, 0};
    Bytes frame;
    for (int i = 0; i < 4; ++i)
        frame.insert(frame.end(), record.begin(), record.end());
    for (int i = 0; i < 143; ++i)
        Deliver(kCmdBulkParamData, frame);
    EXPECT_EQ(groups.services.syncsToCompare.load(), 1);
    EXPECT_FALSE(watcher->IsGetAllFromRecall());
}

TEST_F(DeviceCommWatcherTest, ACompareAnswerFillsTheCopiesAndEndsAfter505Records)
{
    PresetJob job;
    watcher->SetPresetHandler(&job);
    // A cut-short earlier answer does not shift this one: the request starts the count again.
    Deliver(kCmdFlashCompareData, ValuePayload(311, FloatBits(-3.0F), 0, 1));
    watcher->RecallPresetForSaving(7);
    EXPECT_EQ(connection.Take(),
              (std::vector<Sent>{{kCmdRecallPresetForSaving, {7, 1}}, {kCmdCommand12, {0, 0, 0, 0}}}));
    EXPECT_EQ(watcher->GetCompareCount(), 0);

    XParam* compareGain = GetCompareOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
    XParam* liveGain = Output(0, ChannelParamTables::kOutputGainId);
    const double liveBefore = liveGain->GetValue();
    for (int record = 0; record < 505; ++record)
    {
        Deliver(kCmdFlashCompareData,
                record == 3 ? ValuePayload(311, FloatBits(-6.0F), 0, 1) : ValuePayload(0, 0));
        EXPECT_EQ(job.dataReceived.load(), record == 504 ? 1 : 0);
    }
    EXPECT_EQ(compareGain->GetValue(), -6.0);
    EXPECT_EQ(liveGain->GetValue(), liveBefore);
    EXPECT_EQ(MainParam(GlobalParamTables::kMSStateId)->GetValue(),
              MainParam(GlobalParamTables::kMSStateId)->GetDefault())
        << "the main group has no compare copy";
    EXPECT_EQ(watcher->GetCompareCount(), 0);
    EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());
    EXPECT_EQ(groups.services.StatusTexts().back(), "connected to unit");
    watcher->SetPresetHandler(nullptr);
}

// Frames of an answer the editor did not ask for (a stray record, the tail of an answer given up)
// change nothing: sending and channel linking stay on, no value moves, and the next edit goes out.
TEST_F(DeviceCommWatcherTest, FramesOfAnAnswerThatWasNotAskedForChangeNothing)
{
    StartSender();
    XParam* linking = MainParam(GlobalParamTables::kChannelLinkingId);
    linking->SetValue(1.0, true);
    XParam* compareGain = GetCompareOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
    const double compareBefore = compareGain->GetValue();
    Bytes bulkFrame;
    for (int record = 0; record < 4; ++record)
        bulkFrame.insert(bulkFrame.end(), {1, 0, 0, 0, 0, 0});
    struct Case
    {
        const char* name;
        std::function<void()> before;
        int command;
        Bytes payload;
    };
    const Case cases[] = {
        {"a compare record", [] {}, kCmdFlashCompareData, ValuePayload(305, 0)},
        {"a frame of every value", [] {}, kCmdBulkParamData, bulkFrame},
        {"a record after a whole compare answer",
         [&]
         {
             watcher->SendRecallPresetForSaving(2);
             for (int record = 0; record < DeviceCommWatcher::kCompareRecordCount; ++record)
                 Deliver(kCmdFlashCompareData, ValuePayload(0, 0));
             Tick();
         },
         kCmdFlashCompareData, ValuePayload(311, FloatBits(-20.0F), 0, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.before();
        const size_t statuses = groups.services.StatusTexts().size();
        Deliver(c.command, c.payload);
        EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());
        EXPECT_EQ(linking->GetValue(), 1.0);
        EXPECT_EQ(groups.services.StatusTexts().size(), statuses);
        EXPECT_EQ(compareGain->GetValue(), compareBefore);
        EXPECT_EQ(Input(0, ChannelParamTables::kInputMeterId)->GetValue(),
                  Input(0, ChannelParamTables::kInputMeterId)->GetDefault());
        XParam* mute = Output(0, ChannelParamTables::kOutputMuteId);
        mute->SetValue(mute->GetValue() == 0.0 ? 1.0 : 0.0, true);
        const std::vector<Sent> sent = Tick();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(FrameBytes::U16At(sent[0].payload, 0), 305) << "the edit reaches the unit";
    }
}

// A compare answer that stops short (a lost frame) or whose link goes is given up after the stall
// time: sending and linking come back, the copies keep their values, and an edit made while the
// answer was awaited reaches the unit.
TEST_F(DeviceCommWatcherTest, ACompareAnswerThatStopsShortIsGivenUpAndTheEditsMadeMeanwhileAreSent)
{
    struct Case
    {
        const char* name;
        bool linkLost;
    };
    const Case cases[] = {{"one record short", false}, {"the link goes", true}};
    PlatformClock::SetTimeScale(1.0); // no answer stalls before the test says so
    XParam* linking = MainParam(GlobalParamTables::kChannelLinkingId);
    XParam* compareGain = GetCompareOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        connection.connected.store(true);
        StartSender();
        const double compareBefore = compareGain->GetValue();
        watcher->SendRecallPresetForSaving(4);
        connection.Take();
        for (int record = 0; record < DeviceCommWatcher::kCompareRecordCount - 1; ++record)
            Deliver(kCmdFlashCompareData,
                    record == 2 ? ValuePayload(311, FloatBits(-7.0F), 0, 1) : ValuePayload(0, 0));
        EXPECT_FALSE(watcher->GetSender().IsSendingEnabled());
        EXPECT_EQ(linking->GetValue(), 0.0);
        Output(2, ChannelParamTables::kOutputDelayId)->SetValue(c.linkLost ? 5.0 : 6.0, true);
        EXPECT_TRUE(Tick().empty()) << "not while the answer may still come";

        if (c.linkLost)
        {
            connection.connected.store(false);
        }
        else
        {
            LetAnAnswerStall();
        }
        const std::vector<Sent> sent = Tick();
        EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());
        EXPECT_FALSE(watcher->IsCompareAnswerAwaited());
        EXPECT_EQ(linking->GetValue(), 1.0);
        EXPECT_EQ(compareGain->GetValue(), compareBefore) << "none of the answer's records is kept";
        EXPECT_EQ(watcher->GetCompareCount(), 0);
        EXPECT_EQ(groups.services.StatusTexts().back(),
                  c.linkLost ? "no connection..." : "connected to unit");
        if (!c.linkLost)
        {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(FrameBytes::U16At(sent[0].payload, 0), WireIdSpace::kOutputBase +
                                                                 2 * WireIdSpace::kOutputStride +
                                                                 ChannelParamTables::kOutputDelayId);
        }
        // Its late last record belongs to no answer.
        Deliver(kCmdFlashCompareData, ValuePayload(311, FloatBits(-9.0F), 0, 1));
        EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());
        EXPECT_EQ(compareGain->GetValue(), compareBefore);
    }
}

// The answer with every value, cut by a lost link or a stall: the editor keeps every value it had
// (none of the answer's), its state before the request comes back, and the application hears of
// it; the answer's late frames change nothing. Without the link, the status line ends saying so,
// whatever frames of the answer were handled after the link went.
TEST_F(DeviceCommWatcherTest, ATakeCutShortLeavesEveryValueAsItWasAndIsReported)
{
    struct Case
    {
        const char* name;
        bool linkLost;
    };
    const Case cases[] = {{"the link goes", true}, {"nothing more comes", false}};
    PlatformClock::SetTimeScale(1.0);
    StartSender();
    MainParam(GlobalParamTables::kUsbActiveId)->SetValue(1.0, false);
    const auto before = AnswerBits(1.0);
    const auto cut = AnswerBits(2.0);
    watcher->RequestAllParams();
    for (int frame = 0; frame < 143; ++frame)
        DeliverBulkFrame(frame, before);
    ASSERT_EQ(CountDiffering(before), 0);
    connection.Take();
    int cuts = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        connection.connected.store(true);
        const int shown = groups.services.compareButtonShown.load();
        watcher->SetGetAllFromRecall(true);
        watcher->RequestAllParams();
        EXPECT_EQ(CountRequests(), 1);
        for (int frame = 0; frame < 50; ++frame)
            DeliverBulkFrame(frame, cut);
        EXPECT_EQ(CountDiffering(before), 0) << "nothing of the answer before it is whole";
        if (c.linkLost)
        {
            connection.connected.store(false);
            // Frames the unit sent before it went, handled after its loss was shown: no status.
            const size_t statuses = groups.services.StatusTexts().size();
            for (int frame = 50; frame < 60; ++frame)
                DeliverBulkFrame(frame, cut);
            EXPECT_EQ(groups.services.StatusTexts().size(), statuses);
        }
        else
        {
            LetAnAnswerStall();
        }
        Tick();
        EXPECT_TRUE(TestSupport::WaitUntil(
            [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesCut) == cuts + 1; }, kWaitMs));
        ++cuts;
        EXPECT_FALSE(watcher->IsReceivingAll());
        EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());
        EXPECT_FALSE(watcher->IsGetAllFromRecall());
        EXPECT_EQ(watcher->GetBulkIndex(), -1);
        // The editor kept the first answer's full edit (every value 1): linking comes back off.
        EXPECT_EQ(MainParam(GlobalParamTables::kGlobalEditModeId)->GetValue(), 1.0);
        EXPECT_EQ(MainParam(GlobalParamTables::kChannelLinkingId)->GetValue(), 0.0);
        EXPECT_EQ(MainParam(GlobalParamTables::kDisplayLoadingId)->GetValue(), 0.0);
        EXPECT_EQ(groups.services.StatusTexts().back(),
                  c.linkLost ? "no connection..." : "connected to unit");
        EXPECT_EQ(groups.services.compareButtonShown.load(), shown + (c.linkLost ? 0 : 1))
            << "without the link the compare button stays hidden";

        for (int frame = 50; frame < 143; ++frame)
            DeliverBulkFrame(frame, cut);
        EXPECT_EQ(CountDiffering(before), 0) << "the late frames belong to no answer";
        EXPECT_EQ(groups.services.syncsToCompare.load(), 0);
    }
    EXPECT_EQ(looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived), 1);
}

// The unit answers its requests in order. An answer given up on while its unit stays (nothing came
// for the stall time, or a new request took its place) still comes, late: its frames are strays, and
// the request after it takes its own answer, which follows them.
TEST_F(DeviceCommWatcherTest, TheLateAnswerOfARequestGivenUpOnIsNotTakenForTheNextOnes)
{
    // The rig's unit answers on the test's own steps: no machine's load delays it.
    UnitAnswerWait::SetRealFloorMs(0);
    StartSender();
    MainParam(GlobalParamTables::kUsbActiveId)->SetValue(1.0, false);
    const int cutFrames[] = {0, 50}; // of the answer given up on, before it was
    double step = 1.0;
    for (const int cutAfter : cutFrames)
    {
        SCOPED_TRACE(cutAfter);
        const auto late = AnswerBits(step);
        const auto own = AnswerBits(step + 1.0);
        step += 2.0;
        const int taken = looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived);
        watcher->RequestAllParams();
        for (int frame = 0; frame < cutAfter; ++frame)
            DeliverBulkFrame(frame, late);
        ASSERT_TRUE(StallAndCut());
        watcher->RequestAllParams();
        EXPECT_EQ(CountRequests(), 1);
        for (int frame = cutAfter; frame < 143; ++frame)
            DeliverBulkFrame(frame, late);
        EXPECT_TRUE(watcher->IsReceivingAll()) << "the answer asked has not begun";
        for (int frame = 0; frame < 143; ++frame)
            DeliverBulkFrame(frame, own);
        EXPECT_EQ(CountDiffering(own), 0);
        EXPECT_TRUE(TestSupport::WaitUntil(
            [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived) == taken + 1; }, kWaitMs));
    }

    // A compare request in the place of one whose records had not come.
    PresetJob job;
    watcher->SetPresetHandler(&job);
    XParam* compareGain = GetCompareOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
    watcher->SendRecallPresetForSaving(4);
    watcher->SendRecallPresetForSaving(5);
    for (const float gain : {-7.0F, -9.0F})
        for (int record = 0; record < DeviceCommWatcher::kCompareRecordCount; ++record)
            Deliver(kCmdFlashCompareData,
                    record == 3 ? ValuePayload(311, FloatBits(gain), 0, 1) : ValuePayload(0, 0));
    EXPECT_EQ(compareGain->GetValue(), -9.0);
    EXPECT_EQ(job.dataReceived.load(), 1);
    watcher->SetPresetHandler(nullptr);
    UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
}

// A take the unit never answers, then two takes the unit answers at once. The next take's answer
// goes to the one given up on, as the late answer it cannot be told from: the next take is cut and
// the editor keeps its values. The take after it gets its own answer. Where the answer given up on
// comes late instead (as the next take asks), each later take gets its own. The log tells each take
// cut as having had none of its own answer, though a whole answer came before it.
TEST_F(DeviceCommWatcherTest, ATakeTheUnitNeverAnswersCostsAtMostTheNextTake)
{
    // The rig's unit answers on the test's own steps: no machine's load delays it.
    UnitAnswerWait::SetRealFloorMs(0);
    LogCapture log;
    const auto answer = [&](const std::function<uint32_t(int)>& bits)
    {
        for (int frame = 0; frame < static_cast<int>(DeviceCommWatcher::kBulkFrameCount); ++frame)
            DeliverBulkFrame(frame, bits);
    };
    struct Case
    {
        const char* name;
        bool late;
        bool nextTaken;
    };
    const Case cases[] = {{"the answer late", true, true}, {"never", false, false}};
    StartSender();
    MainParam(GlobalParamTables::kUsbActiveId)->SetValue(1.0, false);
    double step = 1.0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        connection.OpenAnew(); // a unit of its own
        watcher->RequestAllParams();
        ASSERT_TRUE(StallAndCut());
        for (const bool next : {true, false})
        {
            SCOPED_TRACE(next ? "the next take" : "the one after");
            const auto own = AnswerBits(step);
            step += 1.0;
            const int taken = looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived);
            watcher->RequestAllParams();
            if (next && c.late)
                answer(AnswerBits(step + 10.0)); // the answer of the take given up on
            answer(own);
            if (next && !c.nextTaken)
            {
                EXPECT_TRUE(watcher->IsReceivingAll()) << "its answer was taken for the one given up on";
                ASSERT_TRUE(StallAndCut());
                EXPECT_NE(CountDiffering(own), 0);
                continue;
            }
            EXPECT_TRUE(TestSupport::WaitUntil(
                [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived) == taken + 1; },
                kWaitMs));
            EXPECT_EQ(CountDiffering(own), 0);
        }
    }
    const std::string cut = "the unit's answer with every value stopped after ";
    EXPECT_EQ(log.CountLinesWith(cut), 3);
    EXPECT_EQ(log.CountLinesWith(cut + "0 of " + std::to_string(DeviceCommWatcher::kBulkValueCount)), 3);
    UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
}

// An answer that had begun comes whole, however long it pauses: the rest of one given up on midway,
// which pauses again while the next take waits, still comes before that take's answer, and the take
// after them gets its own answer, never a mix of two.
TEST_F(DeviceCommWatcherTest, TheRestOfAnAnswerGivenUpOnMidwayIsNeverMixedIntoALaterTakes)
{
    UnitAnswerWait::SetRealFloorMs(0);
    const auto deliver = [&](int from, int to, const std::function<uint32_t(int)>& bits)
    {
        for (int frame = from; frame < to; ++frame)
            DeliverBulkFrame(frame, bits);
    };
    constexpr int kFrames = static_cast<int>(DeviceCommWatcher::kBulkFrameCount);
    StartSender();
    MainParam(GlobalParamTables::kUsbActiveId)->SetValue(1.0, false);
    const auto first = AnswerBits(1.0);
    const auto second = AnswerBits(2.0);
    const auto third = AnswerBits(3.0);
    watcher->RequestAllParams();
    deliver(0, 50, first);
    ASSERT_TRUE(StallAndCut());
    watcher->RequestAllParams();
    deliver(50, 80, first);
    ASSERT_TRUE(StallAndCut());
    const int taken = looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived);
    watcher->RequestAllParams();
    deliver(80, kFrames, first);
    deliver(0, kFrames, second);
    EXPECT_TRUE(watcher->IsReceivingAll()) << "the answers given up on were taken";
    deliver(0, kFrames, third);
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived) == taken + 1; }, kWaitMs));
    EXPECT_EQ(CountDiffering(third), 0);
    UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
}

// The unit sent its whole answer and went; its last frames are handled after the loss was shown: the
// answer is taken (every value is the unit's), and the status line is left saying the link is lost.
TEST_F(DeviceCommWatcherTest, AnAnswerCompletedAfterTheLinkWentIsTakenWithoutShowingTheUnitConnected)
{
    StartSender();
    const auto answer = AnswerBits(1.0);
    watcher->RequestAllParams();
    for (int frame = 0; frame < 100; ++frame)
        DeliverBulkFrame(frame, answer);
    connection.connected.store(false);
    const size_t statuses = groups.services.StatusTexts().size();
    for (int frame = 100; frame < 143; ++frame)
        DeliverBulkFrame(frame, answer);
    EXPECT_EQ(CountDiffering(answer), 0);
    EXPECT_FALSE(watcher->IsReceivingAll());
    EXPECT_TRUE(watcher->GetSender().IsSendingEnabled());
    EXPECT_EQ(groups.services.StatusTexts().size(), statuses);
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived) == 1; }, kWaitMs));
}

// Crossover filters whose modes couple them to their neighbours: what the unit sends is kept as
// it comes, a single value with channel linking on as much as a whole answer, and the neighbour
// keeps the value the unit gave it.
TEST_F(DeviceCommWatcherTest, ValuesFromTheUnitAreKeptAsReceivedWhereAnEditWouldCoupleTheCrossover)
{
    ChannelBehaviours behaviours;
    XParam* linking = MainParam(GlobalParamTables::kChannelLinkingId);
    linking->SetValue(1.0, true);
    for (int output = 0; output < WireIdSpace::kOutputCount; ++output)
        Output(output, ChannelParamTables::kFilterModeId)->SetValue(5.0, false);
    const auto wireOf = [](int output, int id)
    { return WireIdSpace::kOutputBase + WireIdSpace::kOutputStride * output + id; };

    // Output 3's high-pass moves on the unit; output 2's low-pass, its coupled partner, stays.
    const double lopassBefore = Output(1, ChannelParamTables::kLopassFreqId)->GetValue();
    Deliver(kCmdSetParamValue,
            ValuePayload(wireOf(2, ChannelParamTables::kHipassFreqId), FloatBits(250.0F), 0, 1));
    EXPECT_EQ(Output(2, ChannelParamTables::kHipassFreqId)->GetValue(), 250.0);
    EXPECT_EQ(Output(1, ChannelParamTables::kLopassFreqId)->GetValue(), lopassBefore);

    // A whole answer in which every coupled pair disagrees (high-passes at 120 Hz, low-passes at
    // 1000 Hz, modes 5), with linking switched on again by the time it is applied.
    const auto bits = [&](int wireId) -> uint32_t
    {
        const int offset = (wireId - WireIdSpace::kOutputBase) % WireIdSpace::kOutputStride;
        if (wireId >= WireIdSpace::kOutputBase && offset == ChannelParamTables::kHipassFreqId)
            return FloatBits(120.0F);
        if (wireId >= WireIdSpace::kOutputBase && offset == ChannelParamTables::kLopassFreqId)
            return FloatBits(1000.0F);
        return AnswerBits(1.0)(wireId);
    };
    watcher->RequestAllParams();
    for (int frame = 0; frame < 143; ++frame)
    {
        linking->SetValue(1.0, true);
        DeliverBulkFrame(frame, bits);
    }
    EXPECT_EQ(CountDiffering(bits), 0);
    // The answer holds full edit (every other value 1): linking comes back off, as full edit has it.
    EXPECT_EQ(MainParam(GlobalParamTables::kGlobalEditModeId)->GetValue(), 1.0);
    EXPECT_EQ(linking->GetValue(), 0.0);
}

// A reaction to a parameter's change can ask whether the value came from the unit: it does until
// anything else changes it.
TEST_F(DeviceCommWatcherTest, AParameterHoldsTheUnitsValueUntilItChanges)
{
    XParam* config = groups.preset.GetParam(GlobalParamTables::kCurrentConfigId);
    const int wireId = WireIdSpace::kPresetBase + GlobalParamTables::kCurrentConfigId;
    EXPECT_FALSE(watcher->HasUnitsValue(config)) << "nothing came from the unit yet";
    Deliver(kCmdSetParamValue, ValuePayload(wireId, 2));
    EXPECT_EQ(config->GetValue(), 2.0);
    EXPECT_TRUE(watcher->HasUnitsValue(config));
    config->SetValue(3.0, true);
    EXPECT_FALSE(watcher->HasUnitsValue(config));
    Deliver(kCmdSetParamValue, ValuePayload(wireId, 3)); // the unit agrees
    EXPECT_TRUE(watcher->HasUnitsValue(config));
    EXPECT_FALSE(watcher->HasUnitsValue(nullptr));
}

TEST_F(DeviceCommWatcherTest, DeviceInfoSetsFirmwareAndUnitMode)
{
    struct Case
    {
        uint8_t status;
        uint32_t version;
        const char* text;
        bool firmwareOk;
        uint8_t mode;
    };
    const Case cases[] = {
        {0, 0x42010400, "", true, 0},   {0, 0x42010400, "L", true, 1}, {0, 0x42010300, "L", false, 1},
        {0, 0x12345678, "S", true, 2},  {1, 0x42010400, "", false, 0}, {0, 0x42010300, "", false, 0},
        {0, 0x42010400, "LS", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.version));
        watcher->SetAwaitingDeviceInfo(true);
        Bytes payload{c.status};
        AddU32(payload, c.version);
        AddU16(payload, static_cast<uint32_t>(std::strlen(c.text)));
        payload.insert(payload.end(), c.text, c.text + std::strlen(c.text));
        Deliver(kCmdDeviceInfo, payload);
        EXPECT_EQ(watcher->IsFirmwareOk(), c.firmwareOk);
        EXPECT_EQ(watcher->GetUnitMode(), c.mode);
        EXPECT_FALSE(watcher->IsAwaitingDeviceInfo());
    }

    // A text that is not UTF-8 is read whole and only compared, never decoded: an ordinary unit.
    for (const TestSupport::NotUtf8Text& c : TestSupport::NotUtf8Texts())
    {
        SCOPED_TRACE(c.name);
        watcher->SetAwaitingDeviceInfo(true);
        Bytes payload{0};
        AddU32(payload, 0x42010400);
        AddU16(payload, static_cast<uint32_t>(c.bytes.size()));
        payload.insert(payload.end(), c.bytes.begin(), c.bytes.end());
        Deliver(kCmdDeviceInfo, payload);
        EXPECT_FALSE(watcher->IsAwaitingDeviceInfo());
        EXPECT_TRUE(watcher->IsFirmwareOk());
        EXPECT_EQ(watcher->GetUnitMode(), DeviceCommWatcher::kUnitOrdinary);
    }

    // An answer cut short anywhere is dropped like every other short record.
    watcher->HandleDeviceInfo(0, 0x42010300, "");
    const Bytes whole{0, 0x00, 0x04, 0x01, 0x42, 0x01, 0x00, 'S'};
    for (size_t length = 0; length < whole.size(); ++length)
    {
        SCOPED_TRACE(length);
        watcher->SetAwaitingDeviceInfo(true);
        Deliver(kCmdDeviceInfo, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
        EXPECT_TRUE(watcher->IsAwaitingDeviceInfo());
        EXPECT_FALSE(watcher->IsFirmwareOk());
        EXPECT_EQ(watcher->GetUnitMode(), DeviceCommWatcher::kUnitOrdinary);
    }
}

TEST_F(DeviceCommWatcherTest, DisplayBlocksFillTheirRowsInsideThePictureAndTheLastOnePostsAnUpdate)
{
    struct Case
    {
        uint8_t block, lastBlock, bytesPerRow, rows;
        int firstRow, rowCount, columnsPerRow;
        bool posts;
    };
    const Case cases[] = {
        {2, 3, 16, 8, 16, 8, 16, false},
        {3, 3, 16, 8, 24, 8, 16, true},
        {4, 5, 30, 8, 32, 6, 24, false}, // rows 38, 39 and bytes beyond x 191 lie outside
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.block));
        const int postsBefore = looper.CountOf(DeviceCommWatcher::kMsgDisplayUpdated);
        Bytes payload{c.block, c.lastBlock, 0, 0, c.bytesPerRow, c.rows};
        for (int i = 0; i < c.bytesPerRow * c.rows; ++i)
            payload.push_back(static_cast<uint8_t>(i));
        Deliver(kCmdDisplayData, payload);
        const auto columns = groups.services.TakeColumns();
        ASSERT_EQ(columns.size(), static_cast<size_t>(c.rowCount * c.columnsPerRow));
        EXPECT_EQ(columns.front().row, c.firstRow);
        EXPECT_EQ(columns.back().row, c.firstRow + c.rowCount - 1);
        EXPECT_EQ(columns[1].x, 8);
        EXPECT_EQ(columns[1].bits, 1);
        if (c.posts)
        {
            EXPECT_TRUE(TestSupport::WaitUntil(
                [&] { return looper.CountOf(DeviceCommWatcher::kMsgDisplayUpdated) == postsBefore + 1; },
                kWaitMs));
        }
    }
    Deliver(kCmdDisplayData, {1, 1, 0, 0, 4, 2, 0xAA}); // only one of eight bytes came
    EXPECT_EQ(groups.services.TakeColumns().size(), 1u);
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return looper.CountOf(DeviceCommWatcher::kMsgDisplayUpdated) == 2; }, kWaitMs));
}

TEST_F(DeviceCommWatcherTest, PresetRepliesGoToTheWaitingJobElseToTheApplication)
{
    const Bytes info{5, 3, 0, 'A', 'b', 'c', 2, 0, 0, 0};
    const Bytes flags{6, 4};
    Deliver(kCmdPresetInfo, info);
    Deliver(kCmdPresetFlags, flags);
    Deliver(kCmdStorePreset, {9});
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return looper.Posts().size() == 3; }, kWaitMs));
    const auto posts = looper.Posts();
    EXPECT_EQ(posts[0].what, DeviceCommWatcher::kMsgPresetInfo);
    EXPECT_EQ(posts[0].presetNum, 5);
    EXPECT_EQ(posts[0].second, 2);
    EXPECT_EQ(posts[0].name, "Abc");
    EXPECT_EQ(posts[1].what, DeviceCommWatcher::kMsgPresetFlags);
    EXPECT_EQ(posts[1].presetNum, 6);
    EXPECT_EQ(posts[1].second, 4);
    EXPECT_EQ(posts[2].what, DeviceCommWatcher::kMsgPresetStored);
    EXPECT_EQ(posts[2].presetNum, 9);

    PresetJob job;
    watcher->SetPresetHandler(&job);
    Deliver(kCmdPresetInfo, info);
    Deliver(kCmdPresetFlags, flags);
    Deliver(kCmdPresetInfo, {5, 3, 0, 'A'}); // cut short: dropped
    watcher->SetPresetHandler(nullptr);
    EXPECT_EQ(job.infos, (std::vector<std::pair<int, int>>{{5, 2}}));
    EXPECT_EQ(job.names, (std::vector<std::string>{"Abc"}));
    EXPECT_EQ(job.flagReplies, (std::vector<std::pair<int, int>>{{6, 4}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(looper.Posts().size(), 3u);
}

TEST_F(DeviceCommWatcherTest, APresetNameThatIsNotUtf8ArrivesWholeAndReadsAsWindows1252)
{
    PresetJob job;
    watcher->SetPresetHandler(&job);
    for (const TestSupport::NotUtf8Text& c : TestSupport::NotUtf8Texts())
    {
        Bytes info{7, static_cast<uint8_t>(c.bytes.size()), 0};
        info.insert(info.end(), c.bytes.begin(), c.bytes.end());
        info.insert(info.end(), {1, 0, 0, 0});
        Deliver(kCmdPresetInfo, info);
    }
    watcher->SetPresetHandler(nullptr);
    ASSERT_EQ(job.names.size(), TestSupport::NotUtf8Texts().size());
    for (size_t i = 0; i < job.names.size(); ++i)
    {
        const TestSupport::NotUtf8Text& c = TestSupport::NotUtf8Texts()[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(job.names[i], c.bytes);
        // As the presets list and the recall dialog show it.
        EXPECT_EQ(ToJuceString(XString(job.names[i].c_str())).toStdString(), c.read);
    }
}

TEST_F(DeviceCommWatcherTest, RequestsCarryTheirCommandsAndPayloads)
{
    const Bytes zero{0, 0, 0, 0};
    struct Case
    {
        const char* name;
        std::function<void()> request;
        std::vector<Sent> sent;
    };
    const Case cases[] = {
        {"device info", [&] { watcher->RequestDeviceInfo(); }, {{kCmdRequestDeviceInfo, {}}}},
        {"recall user 7",
         [&] { watcher->SendRecallPreset(7); },
         {{kCmdCommand3, zero}, {kCmdRecallPreset, {7, 1}}}},
        {"recall factory 21",
         [&] { watcher->SendRecallPreset(21); },
         {{kCmdCommand3, zero}, {kCmdRecallPreset, {0, 0}}}},
        {"recall factory 80",
         [&] { watcher->SendRecallPreset(80); },
         {{kCmdCommand3, zero}, {kCmdRecallPreset, {0x3B, 0}}}},
        {"store 4", [&] { watcher->StorePreset(4); }, {{kCmdStorePreset, {4}}}},
        {"bootloader", [&] { watcher->SendEnterBootloader(); }, {{kCmdEnterBootloader, {0}}}},
        {"command 12 (1)", [&] { watcher->SendCommand12(1); }, {{kCmdCommand12, {1, 0, 0, 0}}}},
        {"preset info", [&] { watcher->RequestPresetInfo(33); }, {{kCmdPresetInfo, {33}}}},
        {"preset flags", [&] { watcher->RequestPresetFlags(2); }, {{kCmdPresetFlags, {2}}}},
        {"set flags", [&] { watcher->SetPresetFlags(3, 4); }, {{kCmdSetPresetFlags, {3, 4, 0, 0, 0}}}},
        {"erase", [&] { watcher->EraseUserPresets(); }, {{kCmdEraseUserPresets, {}}}},
        {"bracket",
         [&]
         {
             watcher->SendBulkBracket(true, connection.GetLinkOpenCount());
             watcher->SendBulkBracket(false, connection.GetLinkOpenCount());
         },
         {{kCmdBulkBracket, {1}}, {kCmdBulkBracket, {0}}}},
        {"param id of GlobalDirty",
         [&] { watcher->SendParamIdCommand(MainParam(GlobalParamTables::kGlobalDirtyId)); },
         {{kCmdParamId, {49, 0}}}},
        {"param id of Output6 gain",
         [&] { watcher->SendParamIdCommand(Output(5, ChannelParamTables::kOutputGainId)); },
         {{kCmdParamId, {0x3B, 0x02}}}},
        {"param id of an unmapped one",
         [&] { watcher->SendParamIdCommand(MainParam(GlobalParamTables::kChannelLinkingId)); },
         {{kCmdParamId, {0, 0}}}},
        {"value never sent",
         [&] { watcher->SendParamValue(MainParam(GlobalParamTables::kDSPLoadId), 28); },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.request();
        EXPECT_EQ(connection.Take(), c.sent);
    }
    connection.connected.store(false);
    watcher->RequestDeviceInfo();
    EXPECT_TRUE(connection.Take().empty()) << "dropped while the link is down";
}

TEST_F(DeviceCommWatcherTest, SerialNoticesAndSlaveMetersReachTheApplicationsParameters)
{
    XParam* rs232 = MainParam(GlobalParamTables::kRs232ActiveId);
    Deliver(kCmdSlaveStatus, {1, 3});
    EXPECT_EQ(groups.services.GetSlaveParam(GlobalParamTables::kSlavedChanConfigId)->GetValue(), 3.0);
    EXPECT_EQ(rs232->GetValue(), 1.0);
    Deliver(kCmdSetParamValue, ValuePayload(264, 1));
    EXPECT_EQ(rs232->GetValue(), 1.0) << "a value soon after keeps the notice";
    PlatformClock::Sleep(DeviceCommWatcher::kSerialNoticeLapseMs + 200);
    Deliver(kCmdSetParamValue, ValuePayload(264, 0));
    EXPECT_EQ(rs232->GetValue(), 0.0) << "one long after ends it";
    Deliver(kCmdSlaveStatus, {1, 2});
    Deliver(kCmdSlaveStatus, {0, 0});
    EXPECT_EQ(rs232->GetValue(), 0.0);

    // A meter reading of a slaved unit goes to the slave group, not to the live meter.
    const double liveMeter = Output(1, ChannelParamTables::kOutputMeterId)->GetValue();
    Deliver(kCmdSetParamValue, ValuePayload(312, FloatBits(-20.0F), 0x40, 1));
    EXPECT_EQ(groups.services.GetSlaveParam(GlobalParamTables::kSlaveMeterOut1Id + 1)->GetValue(), -20.0);
    EXPECT_EQ(Output(1, ChannelParamTables::kOutputMeterId)->GetValue(), liveMeter);
    Deliver(kCmdSetParamValue, ValuePayload(162, FloatBits(-30.0F), 0x40, 1));
    EXPECT_EQ(groups.services.GetSlaveParam(GlobalParamTables::kSlaveMeterInBId)->GetValue(), -30.0);
}

// The application's flags the watcher writes (and the linking the edit mode and the A/B switch
// set) and what a slaved unit reports are the program's writes: heard as set, never as the user's edit, so
// that no document mark and no rule that follows the user's edits comes of them.
TEST_F(DeviceCommWatcherTest, TheFlagsAndReportsItWritesArriveAsTheProgramsNotAsTheUsersEdit)
{
    XParam* linking = MainParam(GlobalParamTables::kChannelLinkingId);
    XParam* editMode = MainParam(GlobalParamTables::kGlobalEditModeId);
    const auto slave = [&](int id) { return groups.services.GetSlaveParam(id); };
    struct Case
    {
        const char* name;
        XParam* param;
        std::function<void()> write;
    };
    const Case cases[] = {
        {"the recall's read-all flag", MainParam(GlobalParamTables::kGetAllFromRecallId),
         [&]
         {
             watcher->SetGetAllFromRecall(true);
             watcher->SetGetAllFromRecall(false);
         }},
        {"channel linking", linking,
         [&]
         {
             watcher->SetChannelLinking(linking->GetValue() == 0.0);
             watcher->SetChannelLinking(linking->GetValue() == 0.0);
         }},
        {"RS-232 active", MainParam(GlobalParamTables::kRs232ActiveId),
         [&]
         {
             Deliver(kCmdSlaveStatus, {1, 3});
             Deliver(kCmdSlaveStatus, {0, 0});
         }},
        {"the slaved channels' report", slave(GlobalParamTables::kSlavedChanConfigId),
         [&] {
             Deliver(kCmdSlaveStatus, {1, 5});
         }},
        {"a slave meter", slave(GlobalParamTables::kSlaveMeterOut1Id + 1),
         [&] { Deliver(kCmdSetParamValue, ValuePayload(312, FloatBits(-20.0F), 0x40, 1)); }},
        {"the edit mode's linking", linking,
         [&]
         {
             editMode->ChangeValue(1.0, true);
             editMode->ChangeValue(0.0, true);
         }},
        {"the A/B switch's pause of linking", linking,
         [&]
         {
             XParam* toolbarAB = MainParam(GlobalParamTables::kToolbarABId);
             linking->SetValue(1.0, false);
             toolbarAB->BeginEdit();
             toolbarAB->EndEdit();
         }},
    };
    groups.services.editModeAnswer = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.param, nullptr);
        ParamTest::Recorder heard;
        c.param->AddWatcher(&heard, 0, false);
        c.write();
        c.param->RemoveWatcher(&heard);
        const std::vector<int32_t> codes = heard.Codes();
        EXPECT_FALSE(codes.empty()) << "the write was heard";
        for (int32_t code : codes)
            EXPECT_FALSE(UserEdit::IsUsersEdit(code)) << "told as the user's edit: " << code;
    }
}

TEST_F(DeviceCommWatcherTest, RandomFramesFromTheUnitAreReadSafely)
{
    std::mt19937 random(20240);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 24);
    const int commands[] = {2, 4, 5, 8, 10, 13, 14, 16, 18, 20, 1, 3, 0, 255};
    for (int round = 0; round < 3000; ++round)
    {
        Bytes payload(static_cast<size_t>(length(random)));
        for (uint8_t& b : payload)
            b = static_cast<uint8_t>(byte(random));
        Deliver(commands[round % (sizeof commands / sizeof commands[0])], payload);
    }
    for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
        if (XParam* param = watcher->GetLiveParam(wireId))
        {
            EXPECT_GE(param->GetValue(), param->GetMin()) << wireId;
            EXPECT_LE(param->GetValue(), param->GetMax()) << wireId;
        }
}

TEST_F(DeviceCommWatcherTest, TheTimerSendsOnItsLooperWhileTheReaderAppliesAndTheUserEdits)
{
    // Runs the three threads of the road of an edit at once; meaningful under the thread sanitizer.
    AnswerTheUnitThere(*watcher, false);
    std::atomic<bool> stop{false};
    std::thread reader(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                TWMsgBuf payload;
                const Bytes bytes = ValuePayload(260 + 43, FloatBits(static_cast<float>(i % 100)), 0, 1);
                payload.SetContents(bytes.data(), static_cast<int>(bytes.size()));
                watcher->HandleCommand(0, kCmdSetParamValue, &payload, nullptr);
                std::this_thread::yield();
            }
        });
    for (int i = 0; i < 400; ++i)
    {
        Output(1, ChannelParamTables::kOutputDelayId)->ChangeValue(i % 50, true);
        if (i % 40 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&]
        {
            for (const Sent& sent : connection.Take())
                if (sent.command == kCmdSetParamValue && sent.payload[0] == 0x2F + 52)
                    return true;
            return false;
        },
        kWaitMs));
    stop.store(true);
    reader.join();
}

// A send-all holds and releases the sender on its thread, the user edits, the reader applies the unit's
// values and a quit sends the kept changes from yet another thread, while the looper ticks; meaningful
// under the thread sanitizer.
TEST_F(DeviceCommWatcherTest, TheHoldAndAQuitsSendMeetTheTicksOnOtherThreads)
{
    AnswerTheUnitThere(*watcher, false);
    XParam* delay = Output(1, ChannelParamTables::kOutputDelayId);
    const int delayWire = EncodeWireId(WireIdSpace::kOutput, 1, ChannelParamTables::kOutputDelayId);
    std::atomic<bool> stop{false};
    std::thread sendAll(
        [&]
        {
            for (int round = 0; !stop.load(); ++round)
            {
                watcher->GetSender().HoldSending(this);
                watcher->SendParamValue(delay, delayWire);
                watcher->GetSender().ReleaseSending(this);
                if (round % 10 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    std::thread reader(
        [&]
        {
            for (int i = 0; !stop.load(); ++i)
            {
                TWMsgBuf payload;
                const Bytes bytes = ValuePayload(delayWire, FloatBits(static_cast<float>(i % 100)), 0, 1);
                payload.SetContents(bytes.data(), static_cast<int>(bytes.size()));
                watcher->HandleCommand(0, kCmdSetParamValue, &payload, nullptr);
                std::this_thread::yield();
            }
        });
    for (int i = 0; i < 400; ++i)
    {
        delay->ChangeValue(i % 50, true);
        if (i % 40 == 0)
        {
            std::thread quit([&] { watcher->GetSender().SendKeptChangesNow(); });
            quit.join();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    stop.store(true);
    sendAll.join();
    reader.join();
    EXPECT_TRUE((watcher->GetUnitSession() >= 0));
}

TEST_F(DeviceCommWatcherTest, TheWindowsRequestsReachTheWatcherOnlyWhileALinkIsRegistered)
{
    XParam* gain = Output(0, ChannelParamTables::kOutputGainId);
    IDeviceRequests& none = GetDeviceRequests();
    EXPECT_FALSE(none.IsUnitConnected());
    EXPECT_EQ(none.FindLiveWireId(gain), -1);
    EXPECT_EQ(none.GetUnitSession(), UnitSession::kNoSession);
    none.RequestPresetFlags(3);
    none.HoldSending(this);
    StartSender();
    gain->SetValue(gain->GetValue() + 1.0, true);
    EXPECT_EQ(Tick().size(), 1u) << "the watcher is not held";
    none.ReleaseSending(this);

    DeviceJobLink link(watcher.get());
    SetDeviceRequests(&link);
    IDeviceRequests& requests = GetDeviceRequests();
    EXPECT_TRUE(requests.IsUnitConnected());
    const int gainWireId = requests.FindLiveWireId(gain);
    EXPECT_EQ(watcher->GetLiveParam(gainWireId), gain);
    EXPECT_EQ(requests.GetUnitSession(), watcher->GetUnitSession());
    requests.HoldSending(this);
    PlatformClock::Sleep(2);
    gain->SetValue(gain->GetValue() + 1.0, true);
    EXPECT_TRUE(Tick().empty()) << "kept by the hold";
    requests.ReleaseSending(this);
    EXPECT_EQ(Tick().size(), 1u) << "sent once the hold ends";
    struct Case
    {
        std::function<void()> request;
        int command;
        Bytes payload; // checked when not empty
    };
    const Case cases[] = {
        {[&] { requests.SendParamValue(gain, gainWireId); }, kCmdSetParamValue, {}},
        {[&] { requests.RequestAllParams(); }, kCmdRequestAllParams, {}},
        {[&] { requests.RequestPresetInfo(3); }, kCmdPresetInfo, {3}},
        {[&] { requests.RequestPresetFlags(3); }, kCmdPresetFlags, {3}},
        {[&] { requests.SetPresetFlags(3, 12); }, kCmdSetPresetFlags, {3, 12, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        c.request();
        const std::vector<Sent> sent = connection.Take();
        ASSERT_EQ(sent.size(), 1u) << c.command;
        EXPECT_EQ(sent[0].command, c.command);
        if (!c.payload.empty())
        {
            EXPECT_EQ(sent[0].payload, c.payload);
        }
    }
    requests.SetGetAllFromRecall(true);
    EXPECT_EQ(MainParam(GlobalParamTables::kGetAllFromRecallId)->GetValue(), 1.0);
    SetDeviceRequests(nullptr);
    EXPECT_FALSE(GetDeviceRequests().IsUnitConnected());
}

} // namespace DeviceCommWatcherTests
