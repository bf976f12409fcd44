/*
 * Tests TWRPCUSBConnection over a UsbLinkManager, facing either a UsbUnitPeer made in the test's
 * device folder or the simulated unit that SimUnitTest starts and stops. A RecordingDispatcher
 * attached to the connection records every frame the connection hands on, CountingListener counts
 * the link's comebacks, and TimedReconnectConnection stamps each reconnect attempt with its begin
 * and end ticks. The tests check that sends are refused while closed or unconnected, that only
 * well-formed frames reach the handler, and that reply buffers stay empty while answers go to the
 * handler. They also check that frames sent just before a unit left are still handled, and how
 * reconnect attempts are spaced and when they are made.
 */
#include "device/TWRPCUSBConnection.h"

#include "UsbUnitPeer.h"
#include "core/ILinkRestoredListener.h"
#include "core/XResult.h"
#include "device/TWMsgBuf.h"
#include "device/TWRPCDispatcher.h"
#include "device/UsbLinkManager.h"
#include "support/FrameBytes.h"
#include "support/SimUnitTest.h"

#include <atomic>
#include <filesystem>
#include <juce_core/juce_core.h>
#include <mutex>
#include <vector>

namespace TWRPCUSBConnectionTests
{
using FrameBytes::Bytes;
// Every wait in these tests uses the simulated unit's own upper bound.
constexpr int kWaitMs = SimUnitTest::kSimWaitMs;
/** How long one request waits for its answer before it is sent again. */
constexpr int kAnswerWaitMs = 500;

constexpr int kDeviceInfoRequest = 1;
constexpr int kDeviceInfo = 2;
constexpr int kAllValuesRequest = 7;
constexpr int kBulkValues = 8;
// The number of bulk-value frames expected in answer to one all-values request; the streaming test
// expects exactly this many.
constexpr int kBulkFrames = 143;

/** A dispatcher that records the command and payload of every frame handed to it, on any thread. */
class RecordingDispatcher final : public TWRPCDispatcher
{
public:
    struct Call
    {
        int command;
        Bytes payload;
    };

    using TWRPCDispatcher::TWRPCDispatcher;
    // Detaches while the derived members, calls and its lock, still exist, since frames may be
    // handed over on another thread.
    ~RecordingDispatcher() override { DetachFromConnection(); }

    // The reply buffer is ignored; the payload is copied out of the message buffer under the lock.
    void HandleCommand(int /*address*/, int command, TWMsgBuf* payload, TWMsgBuf* /*reply*/) override
    {
        std::lock_guard<std::mutex> hold(callsLock);
        calls.push_back({command, FrameBytes::Contents(*payload)});
    }

    // Returns a copy, so callers can iterate without holding the lock while new frames keep
    // arriving.
    std::vector<Call> Calls()
    {
        std::lock_guard<std::mutex> hold(callsLock);
        return calls;
    }

    // Counts over one snapshot of the calls, so a frame recorded during the count is not seen
    // until the next call.
    int CountOf(int command)
    {
        int count = 0;
        for (const Call& call : Calls())
            count += call.command == command ? 1 : 0;
        return count;
    }

private:
    std::mutex callsLock; // guards calls
    std::vector<Call> calls;
};

/** Counts the link's comebacks. */
class CountingListener final : public ILinkRestoredListener
{
public:
    void LinkRestored() override { restored.fetch_add(1); }
    // Atomic so the test thread can read the count while the connection's thread raises it.
    std::atomic<int> restored{0};
};

/** A connection that records when each reconnect attempt began and ended (in ticks). */
class TimedReconnectConnection final : public TWRPCUSBConnection
{
public:
    struct Attempt
    {
        uint32_t begin;
        uint32_t end;
    };

    using TWRPCUSBConnection::TWRPCUSBConnection;
    // Stopping here keeps the reader from calling Reconnect, which writes attempts, once this
    // object's members are being destroyed.
    ~TimedReconnectConnection() override { Stop(); }

    void Reconnect() override
    {
        // The begin is stamped before the base reconnect and the end after it; only the push is
        // under the lock, so the base call never runs while holding it.
        const uint32_t begin = PlatformClock::GetTickCount();
        TWRPCUSBConnection::Reconnect();
        std::lock_guard<std::mutex> hold(attemptsLock);
        attempts.push_back({begin, PlatformClock::GetTickCount()});
    }

    std::vector<Attempt> Attempts()
    {
        std::lock_guard<std::mutex> hold(attemptsLock);
        return attempts;
    }

private:
    std::mutex attemptsLock; // guards attempts
    std::vector<Attempt> attempts;
};

class TWRPCUSBConnectionTest : public SimUnitTest
{
protected:
    /** Asks for the device info until the handler got an answer; whether it did. Every request
        carries a reply buffer, which must stay empty. */
    static bool AskForDeviceInfo(RecordingDispatcher& dispatcher)
    {
        // Only answers counted after this baseline show that this call was answered.
        const int answered = dispatcher.CountOf(kDeviceInfo);
        int filledReplies = 0;
        const bool gotAnswer = TestSupport::WaitUntil(
            [&]
            {
                TWMsgBuf reply;
                // Each round sends a fresh request and waits up to kAnswerWaitMs for its answer
                // before the outer wait sends again; with 30000 ms overall that allows about 60
                // rounds.
                dispatcher.SendRequest(0, kDeviceInfoRequest, nullptr, &reply);
                // Any answer that lands in the reply buffer instead of reaching the handler is
                // counted here and fails the check below.
                filledReplies += reply.GetByteCount() > 0 ? 1 : 0;
                return TestSupport::WaitUntil([&] { return dispatcher.CountOf(kDeviceInfo) > answered; },
                                              kAnswerWaitMs);
            },
            kWaitMs);
        EXPECT_EQ(filledReplies, 0);
        return gotAnswer;
    }
};

/** Ticks since an earlier tick. */
uint32_t TicksSince(uint32_t earlier)
{
    // Elapsed ticks from earlier until now, measured by PlatformClock::TicksSince rather than by
    // plain subtraction.
    return PlatformClock::TicksSince(earlier, PlatformClock::GetTickCount());
}

TEST_F(TWRPCUSBConnectionTest, SendsOnAClosedConnectionAreRefusedAndQueueNothing)
{
    UsbLinkManager link;
    TWRPCUSBConnection connection(link);
    // No unit is in the folder and auto-reconnect is off, so the connection can never find one.
    link.SetAutoReconnect(false);
    const Bytes frame = FrameBytes::Frame(3, kDeviceInfoRequest, {});
    TWMsgBuf buffer;
    ASSERT_EQ(buffer.SetContents(frame.data(), static_cast<int>(frame.size())), 0);

    // With no reply buffer, a send before Open fails outright.
    EXPECT_EQ(connection.Send(buffer, nullptr), XResult::kFailed) << "before Open";
    ASSERT_EQ(connection.Open(), 0);
    EXPECT_TRUE(connection.IsReading());
    EXPECT_EQ(connection.Open(), 0) << "a second Open keeps the one reader";
    TWMsgBuf reply;
    EXPECT_EQ(connection.Send(buffer, &reply), XResult::kFailed) << "open, but no unit";
    // Refused sends leave nothing queued on the link.
    EXPECT_EQ(link.GetQueuedTotal(), 0);

    EXPECT_TRUE(connection.Stop());
    EXPECT_FALSE(connection.IsReading());
    ASSERT_EQ(connection.Open(), 0) << "a stopped reader starts again";
    EXPECT_TRUE(connection.IsReading());
}

TEST_F(TWRPCUSBConnectionTest, OnlyFramesFromTheUnitReachTheHandler)
{
    // The peer makes its pipes in the folder before the link opens, so Open finds it at once.
    UsbUnitPeer peer(folder.Path(), "unit0");
    UsbLinkManager link;
    TWRPCUSBConnection connection(link);
    RecordingDispatcher dispatcher(&connection);
    ASSERT_EQ(connection.Open(), 0);
    ASSERT_TRUE(connection.IsConnected());
    ASSERT_TRUE(peer.ConnectOutgoing());

    Bytes wrongMagic = FrameBytes::Frame(3, kDeviceInfo, {9, 9});
    // Spoiling the first byte makes this frame invalid; only the intact frame after it may be
    // dispatched.
    wrongMagic[0] = 0xBC;
    const Bytes frame = FrameBytes::Frame(3, kDeviceInfo, {1, 2, 3});
    ASSERT_TRUE(peer.Send(wrongMagic));
    ASSERT_TRUE(peer.Send(frame));
    // The bad frame went first, so once the good one is recorded the bad one has had its chance to
    // be dispatched.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !dispatcher.Calls().empty(); }, kWaitMs));

    // Frames the editor sends arrive whole and in order.
    for (int i = 0; i < 3; ++i)
    {
        TWMsgBuf payload;
        payload.WriteInt8(static_cast<uint8_t>(i));
        EXPECT_EQ(dispatcher.SendRequest(0, 5, &payload, nullptr), 0);
    }
    Bytes expectedOut;
    for (int i = 0; i < 3; ++i)
    {
        const Bytes sent = FrameBytes::Frame(3, 5, {static_cast<uint8_t>(i)});
        expectedOut.insert(expectedOut.end(), sent.begin(), sent.end());
    }
    // The peer reads exactly as many bytes as the three frames together, so a split, lost or
    // reordered frame fails the compare.
    EXPECT_EQ(peer.Receive(expectedOut.size(), kWaitMs), expectedOut);

    const auto calls = dispatcher.Calls();
    // One call only: the spoilt frame was dropped and none of the editor's own requests came back
    // to the handler.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, kDeviceInfo);
    EXPECT_EQ(calls[0].payload, (Bytes{1, 2, 3}));
}

TEST_F(TWRPCUSBConnectionTest, RequestsReachTheSimulatedUnitAndEveryAnswerReachesTheHandler)
{
    ASSERT_TRUE(StartUnit());
    UsbLinkManager link;
    TWRPCUSBConnection connection(link);
    RecordingDispatcher dispatcher(&connection);
    ASSERT_EQ(connection.Open(), 0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return connection.IsConnected(); }, kWaitMs));

    ASSERT_TRUE(AskForDeviceInfo(dispatcher));
    const auto calls = dispatcher.Calls();
    const Bytes& info = calls.back().payload;
    // status 0, version 0x42010400, then the text's length
    ASSERT_GE(info.size(), 7u);
    // The version is stored low byte first: 0x42010400 gives 00 04 01 42 after the status byte.
    EXPECT_EQ(Bytes(info.begin(), info.begin() + 5), (Bytes{0x00, 0x00, 0x04, 0x01, 0x42}));

    // Requests with reply buffers while the bulk answer streams in take none of its frames away.
    TWMsgBuf reply;
    // The bulk answer must go to the handler frame by frame, leaving this reply buffer empty.
    ASSERT_EQ(dispatcher.SendRequest(0, kAllValuesRequest, nullptr, &reply), 0);
    int filledReplies = 0;
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&]
        {
            TWMsgBuf otherReply;
            dispatcher.SendRequest(0, kDeviceInfoRequest, nullptr, &otherReply);
            filledReplies += otherReply.GetByteCount() > 0 ? 1 : 0;
            // The wait ends early when any reply buffer is filled, so a failure shows at once
            // rather than at the time limit.
            return dispatcher.CountOf(kBulkValues) >= kBulkFrames || filledReplies > 0;
        },
        kWaitMs));
    EXPECT_EQ(filledReplies, 0);
    EXPECT_EQ(reply.GetByteCount(), 0);
    // Exactly the expected count, so the interleaved device-info requests took none of the bulk
    // frames.
    EXPECT_EQ(dispatcher.CountOf(kBulkValues), kBulkFrames);
}

TEST_F(TWRPCUSBConnectionTest, KillingTheUnitAndStartingItAgainReconnects)
{
    ASSERT_TRUE(StartUnit());
    CountingListener listener;
    UsbLinkManager link;
    TWRPCUSBConnection connection(link);
    RecordingDispatcher dispatcher(&connection);
    // Set before Open so every comeback, including the first connection, is counted.
    connection.SetLinkRestoredListener(&listener);
    ASSERT_EQ(connection.Open(), 0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return connection.IsConnected(); }, kWaitMs));
    ASSERT_TRUE(AskForDeviceInfo(dispatcher));
    // Baseline taken after the first connection, so only the comeback after the restart is counted
    // below.
    const int restoredBefore = listener.restored.load();

    StopUnit();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !connection.IsConnected(); }, kWaitMs));
    TWMsgBuf frame;
    ASSERT_EQ(TWRPCDispatcher::BuildRequest(frame, 0, kDeviceInfoRequest, nullptr), 0);
    // While the unit is away, a send with no reply buffer fails instead of queuing.
    EXPECT_EQ(connection.Send(frame, nullptr), XResult::kFailed) << "the unit is away";

    // Nobody but the connection's reader scans for the unit again.
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return connection.IsConnected(); }, kWaitMs));
    ASSERT_TRUE(AskForDeviceInfo(dispatcher));
    EXPECT_EQ(listener.restored.load(), restoredBefore + 1);
    // At least two scans: the first connection and the one that found the restarted unit.
    EXPECT_GE(link.GetScanCount(), 2);
    // Detaches the listener before the test's objects are torn down.
    connection.SetLinkRestoredListener(nullptr);
}

// A unit that opened its pipes and never wrote a byte, then left (its pipes removed or left
// behind): the link notices it although the editor writes nothing to it, and the next unit is
// found.
TEST_F(TWRPCUSBConnectionTest, ASilentUnitThatLeavesIsNoticedWithoutAWriteAndTheNextOneIsFound)
{
    struct Case
    {
        const char* name;
        bool removePipes;
    };
    const Case cases[] = {{"its pipes left behind", false}, {"its pipes removed", true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh link per case, so its open count and state start anew.
        UsbLinkManager link;
        TWRPCUSBConnection connection(link);
        RecordingDispatcher dispatcher(&connection);
        {
            // The inner scope destroys the silent peer before the simulated unit is started.
            UsbUnitPeer silent(folder.Path(), kUnitName);
            ASSERT_EQ(connection.Open(), 0);
            ASSERT_TRUE(TestSupport::WaitUntil([&] { return link.IsServing(); }, kWaitMs));
            // Only the incoming side is closed, and the editor sends nothing, so the link must
            // notice the loss by itself.
            silent.CloseIncoming();
            if (c.removePipes)
                std::filesystem::remove_all(silent.Path());
            ASSERT_TRUE(TestSupport::WaitUntil([&] { return !connection.IsConnected(); }, kWaitMs))
                << "the editor held on to a unit that was gone";
            EXPECT_FALSE(link.IsAlive());
        }
        // Baseline for the check that the simulated unit causes exactly one new opening.
        const uint32_t openings = link.GetOpenCount();
        ASSERT_TRUE(StartUnit());
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return link.IsServing(); }, kWaitMs));
        EXPECT_EQ(link.GetOpenCount(), openings + 1);
        ASSERT_TRUE(AskForDeviceInfo(dispatcher));
        // Stopped before the next case so its reader and unit do not carry over.
        connection.Stop();
        StopUnit();
    }
}

// The unit's last frames, written just before it left, reach the handler although the link is
// closed by then, with link supervision on or off.
TEST_F(TWRPCUSBConnectionTest, TheFramesAUnitSentBeforeItLeftAreHandled)
{
    // Each of the 20 frames carries 24 bytes, all equal to the frame's index.
    constexpr int kLastFrames = 20;
    for (const bool supervised : {true, false})
    {
        SCOPED_TRACE(supervised ? "supervised" : "unsupervised");
        UsbLinkManager link;
        // Supervision here is auto-reconnect; both settings must deliver the last frames.
        link.SetAutoReconnect(supervised);
        TWRPCUSBConnection connection(link);
        RecordingDispatcher dispatcher(&connection);
        UsbUnitPeer unit(folder.Path(), kUnitName);
        ASSERT_EQ(connection.Open(), 0);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return link.IsServing(); }, kWaitMs));
        ASSERT_TRUE(unit.ConnectOutgoing());
        Bytes burst;
        for (int i = 0; i < kLastFrames; ++i)
        {
            const Bytes frame = FrameBytes::Frame(3, kBulkValues, Bytes(24, static_cast<uint8_t>(i)));
            burst.insert(burst.end(), frame.begin(), frame.end());
        }
        // The whole burst is written in one send, and both sides are closed right after it.
        ASSERT_TRUE(unit.Send(burst));
        unit.CloseOutgoing();
        unit.CloseIncoming();
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return !connection.IsConnected(); }, kWaitMs));
        // All 20 must be handled even though the link was already seen closed.
        EXPECT_TRUE(
            TestSupport::WaitUntil([&] { return dispatcher.CountOf(kBulkValues) == kLastFrames; }, kWaitMs));
        connection.Stop();
        // Removes the peer's pipes so the next case does not start with them.
        std::filesystem::remove_all(unit.Path());
    }
}

TEST_F(TWRPCUSBConnectionTest, ReconnectAttemptsAreSpacedAndOnlyMadeWithAutoReconnect)
{
    struct Case
    {
        const char* name;
        bool autoReconnect;
    };
    const Case cases[] = {{"auto-reconnect on", true}, {"auto-reconnect off", false}};
    constexpr size_t kAttempts = 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UsbLinkManager link; // the device folder holds no unit
        link.SetAutoReconnect(c.autoReconnect);
        TimedReconnectConnection connection(link);
        // Stamped before Open, so the first attempt's spacing is measured from the opening.
        const uint32_t opened = PlatformClock::GetTickCount();
        ASSERT_EQ(connection.Open(), 0);

        if (!c.autoReconnect)
        {
            // With auto-reconnect off, three spacings pass and not one attempt may be made.
            const uint32_t quiet = 3 * TWRPCUSBConnection::kReconnectSpacingMs;
            ASSERT_TRUE(TestSupport::WaitUntil([&] { return TicksSince(opened) > quiet; }, kWaitMs));
            EXPECT_TRUE(connection.Attempts().empty());
            continue;
        }
        ASSERT_TRUE(
            TestSupport::WaitUntil([&] { return connection.Attempts().size() >= kAttempts; }, kWaitMs));
        // Stopping first means no attempt is still under way when the list is read.
        ASSERT_TRUE(connection.Stop());
        const auto attempts = connection.Attempts();
        EXPECT_GE(PlatformClock::TicksSince(opened, attempts[0].begin),
                  TWRPCUSBConnection::kReconnectSpacingMs);
        // Spacing runs from the previous attempt's end to the next one's begin, so the time an
        // attempt takes does not count.
        for (size_t i = 1; i < attempts.size(); ++i)
            EXPECT_GE(PlatformClock::TicksSince(attempts[i - 1].end, attempts[i].begin),
                      TWRPCUSBConnection::kReconnectSpacingMs)
                << "attempt " << i;
    }
}

TEST_F(TWRPCUSBConnectionTest, AfterALongConnectedSpellTheFirstAttemptStillWaitsTheSpacing)
{
    CountingListener listener;
    UsbLinkManager link; // no unit at first: the reader stamps its attempts
    TimedReconnectConnection connection(link);
    connection.SetLinkRestoredListener(&listener);
    ASSERT_EQ(connection.Open(), 0);
    // Waits until the reader has stamped at least one attempt, so a stale stamp exists later.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !connection.Attempts().empty(); }, kWaitMs));

    UsbUnitPeer peer(folder.Path(), "unit0");
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return listener.restored.load() == 1; }, kWaitMs));
    ASSERT_TRUE(peer.ConnectOutgoing(kWaitMs));
    const uint32_t connected = PlatformClock::GetTickCount();
    // A connected spell 1000 ticks longer than kReconnectStaleMs, so the last attempt's stamp is
    // stale when the peer leaves.
    const uint32_t longSpell = TWRPCUSBConnection::kReconnectStaleMs + 1000;
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return TicksSince(connected) > longSpell; }, kWaitMs));
    ASSERT_TRUE(connection.IsConnected());
    const size_t attemptsBefore = connection.Attempts().size();

    // Stamped before the close, so the check below measures from the moment the unit left.
    const uint32_t left = PlatformClock::GetTickCount();
    peer.CloseOutgoing();
    ASSERT_TRUE(
        TestSupport::WaitUntil([&] { return connection.Attempts().size() > attemptsBefore; }, kWaitMs));
    // Even with the old stamp stale, the first new attempt waits at least one spacing after the
    // loss.
    EXPECT_GE(PlatformClock::TicksSince(left, connection.Attempts()[attemptsBefore].begin),
              TWRPCUSBConnection::kReconnectSpacingMs);
    connection.SetLinkRestoredListener(nullptr);
}

} // namespace TWRPCUSBConnectionTests
