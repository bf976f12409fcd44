// The link to a unit attached by USB, without hardware: an emulated unit on umockdev's test bed,
// answered by the simulated unit's own responder and bootloader, reached by the editor's link,
// connection and device watcher through libusb.

#include "core/XMemory.h"
#include "core/XMsgPort.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/DeviceJobLink.h"
#include "device/FirmwareCommands.h"
#include "device/FirmwareUpdateJob.h"
#include "device/FlashEngine.h"
#include "device/LinkFrameCounts.h"
#include "device/SendAllParamsJob.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformUsbChannel.h"
#include "platform/PlatformUsbHost.h"
#include "support/AnsweredUnit.h"
#include "support/LogCapture.h"
#include "support/SendAllValueCount.h"
#include "support/SimUnitTest.h"
#include "support/UpdateWithoutSaving.h"
#include "support/WatcherTestRig.h"
#include "support/usb/EmulatedUsbUnit.h"
#include "support/usb/UsbTestBedTest.h"
#include "usb/EmulatedUnitFrames.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace UsbEmulatedLinkTests
{
using FrameBytes::Sent;

/** A plug, a scan, a few frames' round trips through the test bed: milliseconds of work on the
    fixture's fast clock; 10 s is room for a loaded machine. */
constexpr int kWaitMs = 10000;
constexpr int kServePollMs = 2;
const std::string kUnitPath = "usb:001:001:7b3d:a701";
/** Where the fixture's unit is plugged in. */
const std::string kUnitPlace = "USB port 1-1";
constexpr uint8_t kEraseAllCommand = 8;
/** A clock so fast that no thread keeps up with it. */
constexpr double kBusyMachineTimeScale = 1000.0;
/** A firmware older than the one the editor carries. */
constexpr uint32_t kOldFirmwareVersion = 0x42010300;

/** The emulated unit (made first, so that the test bed is there before libusb starts, and gone
    last), an empty pipe folder, the application's groups and the editor's side. */
class UsbEmulatedLinkTest : public UsbTestBedTest
{
protected:
    void SetUp() override
    {
        UsbTestBedTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(looper.Run(), 0);
    }
    void TearDown() override
    {
        editor.reset();
        UsbDeviceFolderTest::TearDown();
    }

    /** Waits for the condition while the unit's bus plays its events, up to budgetMs. */
    bool WaitServing(const std::function<bool()>& condition, int budgetMs = kWaitMs)
    {
        return TestSupport::WaitUntil(
            [&]
            {
                unit.ServeEvents();
                return condition();
            },
            budgetMs);
    }

    /** The update's parts on the editor's side, as the application makes them, with the link's
        supervision off as the application has it around an update: its own scans find the unit. */
    struct Update
    {
        explicit Update(SimEditor& side)
            : engine(side.link), host(&side.watcher), commands(host, engine, side.link),
              job(host, side.link, StatusRecorder(), [this](const char* name) { return commands.Find(name); })
        {
            side.link.SetAutoReconnect(false);
        }
        ~Update() { FirmwareCommandSet::SetInBootloader(false); }
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;

        FirmwareUpdateJob::Reporter StatusRecorder()
        {
            return {[this](const XString& text)
                    {
                        std::lock_guard<std::mutex> hold(statusLock);
                        statuses.emplace_back(text.CStr());
                    },
                    {}};
        }
        std::vector<std::string> Statuses()
        {
            std::lock_guard<std::mutex> hold(statusLock);
            return statuses;
        }

        FlashEngine engine;
        UpdateWithoutSaving host;
        FirmwareCommandSet commands;
        std::mutex statusLock; // guards statuses, reported on the job's thread
        std::vector<std::string> statuses;
        FirmwareUpdateJob job;
    };

    /** Runs the update on a thread of its own (as a user, without root's file access, when asked)
        while the bus plays its events; whether it ended. */
    bool RunUpdate(Update& update, bool asAUser = false)
    {
        std::atomic<bool> ended{false};
        std::thread run(
            [&]
            {
                std::optional<NoFileAccessOverride> user;
                if (asAUser)
                    user.emplace();
                update.job.Run();
                ended.store(true);
            });
        const bool endedInTime = WaitServingWhileTheExchangeMoves([&] { return ended.load(); });
        run.join();
        return endedInTime;
    }

    /** The longest an update's unit sends nothing, in real time on the fixture's clock: from its
        leave to the end of the update's fixed wait and its whole wait for the unit's return. */
    static constexpr int kUpdateQuietMs =
        static_cast<int>((FirmwareCommandSet::kAfterExitJobMs + FirmwareCommandSet::kApplicationRestartMs +
                          FirmwareUpdateJob::kUnitReturnWaitMs) /
                         kFastTimeScale);

    /** Waits for the condition while the unit's bus plays its events, for as long as the exchange
        moves either way: fails once the unit took and sent nothing for longer than an update's quiet
        allows (a stalled exchange), however long a long exchange takes on a busy machine (every packet
        is a round trip through the test bed, and a value of a send-all draws no answer). */
    bool WaitServingWhileTheExchangeMoves(const std::function<bool()>& condition)
    {
        // (1 s + 23 s + 60 s) / 20 = 4.2 s of quiet, + 20 s for a loaded machine.
        constexpr int kQuietBudgetMs = TestSupport::WaitBudgetMs(kUpdateQuietMs);
        long lastMoved = unit.SentBytes() + unit.TakenBytes();
        auto lastProgress = std::chrono::steady_clock::now();
        for (;;)
        {
            unit.ServeEvents();
            if (condition())
                return true;
            const auto now = std::chrono::steady_clock::now();
            if (const long moved = unit.SentBytes() + unit.TakenBytes(); moved != lastMoved)
            {
                lastMoved = moved;
                lastProgress = now;
            }
            else if (now - lastProgress >= std::chrono::milliseconds(kQuietBudgetMs))
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kServePollMs));
        }
    }

    /** Waits for the condition while the unit's bus plays its events, for as long as the link works
        on the unit: fails once neither the link (its scans, openings and pump turns) nor the unit's
        bus (claims, transfers, bytes either way) has moved for kLinkQuietMs (a stalled link),
        however long a loaded machine takes over an open, which a scan waits for only a second of
        real time; and after kMostLinkWorkMs whatever moves. */
    bool WaitServingWhileTheLinkWorks(UsbLinkManager& link, const std::function<bool()>& condition)
    {
        using Clock = std::chrono::steady_clock;
        const auto moves = [&]
        {
            return std::vector<long>{link.GetScanCount(),
                                     static_cast<long>(link.GetOpenCount()),
                                     link.GetTurnCounter(),
                                     unit.Claims(),
                                     unit.SentBytes(),
                                     unit.TakenBytes(),
                                     static_cast<long>(unit.WaitingInTransfers())};
        };
        const auto start = Clock::now();
        auto lastMove = start;
        std::vector<long> moved = moves();
        for (;;)
        {
            unit.ServeEvents();
            if (condition())
                return true;
            const auto now = Clock::now();
            if (std::vector<long> movedNow = moves(); movedNow != moved)
            {
                moved = std::move(movedNow);
                lastMove = now;
            }
            else if (now - lastMove >= std::chrono::milliseconds(kLinkQuietMs))
            {
                return false;
            }
            if (now - start >= std::chrono::milliseconds(kMostLinkWorkMs))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(kServePollMs));
        }
    }
    static constexpr int kLinkQuietMs = TestSupport::WaitBudgetMs(UsbLinkManager::kOpenOutcomeWaitMs);
    static constexpr int kMostLinkWorkMs = 3 * kLinkQuietMs;

    /** Makes the editor's side and connects it: the device info answered. */
    bool ConnectEditor()
    {
        editor = std::make_unique<SimEditor>(looper);
        return editor->Connect();
    }

    /** Asks the unit for its device info until the answer came. */
    bool DeviceInfoAnswered()
    {
        editor->watcher.SetAwaitingDeviceInfo(true);
        return WaitServing(
            [&]
            {
                editor->watcher.RequestDeviceInfo();
                return TestSupport::WaitUntil([&] { return !editor->watcher.IsAwaitingDeviceInfo(); },
                                              SimEditor::kAnswerWaitMs);
            });
    }

    /** Plugs the unit that went back in: the connection finds it again, it answers, and nothing
        queued for it before it went reaches it now (only device-info requests do). */
    void PlugBackExpectingNothingSentAgain()
    {
        const size_t framesBefore = unit.Received().size();
        unit.Plug();
        ASSERT_TRUE(WaitServing([&] { return editor->link.IsConnected(); }));
        ASSERT_TRUE(DeviceInfoAnswered());
        const std::vector<Sent> after = unit.Received();
        for (size_t i = framesBefore; i < after.size(); ++i)
            EXPECT_EQ(after[i].command, kCmdRequestDeviceInfo) << i;
    }

    /** The send-all as the unit took it, after the frames before it. */
    void ExpectTheWholeSendAll() const { EmulatedUnitFrames::ExpectTheWholeSendAll(unit, editor->watcher); }

    std::vector<Sent> ReceivedOf(int command) const { return EmulatedUnitFrames::ReceivedOf(unit, command); }

    EmulatedUsbUnit unit;
    WatcherRig::Groups groups;
    WatcherRig::RecordingLooper looper;
    std::unique_ptr<SimEditor> editor;
};

TEST_F(UsbEmulatedLinkTest, AnUnplugInTheMiddleOfTheBulkAnswerEndsLikeALostUnitAndTheReturningUnitIsFound)
{
    struct Case
    {
        const char* name;
        long unplugAfterAnswerBytes;
    };
    const Case cases[] = {
        {"in the header of the answer's first frame", 5},
        {"mid-way through the answer", 2000},
    };
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    AnswerTheUnitThere(editor->watcher, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit.faults.unplugAfterAnswerBytes = c.unplugAfterAnswerBytes;
        const size_t askedBefore = ReceivedOf(kCmdRequestAllParams).size();
        editor->watcher.RequestAllParams();

        ASSERT_TRUE(WaitServing([&] { return !unit.IsPlugged(); }));
        EXPECT_GT(unit.SentBytes(), 0);
        ASSERT_TRUE(WaitServing([&] { return !editor->link.IsConnected(); })) << "the link saw the unit go";
        EXPECT_FALSE(editor->link.IsAlive());
        unit.faults.unplugAfterAnswerBytes = -1;
        ASSERT_NO_FATAL_FAILURE(PlugBackExpectingNothingSentAgain());
        EXPECT_EQ(ReceivedOf(kCmdRequestAllParams).size(), askedBefore + 1);
    }
}

TEST_F(UsbEmulatedLinkTest, AnUnplugInTheMiddleOfAFrameOfTheSendAllEndsItAndNothingIsSentTwice)
{
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    DeviceJobLink jobLink(&editor->watcher);
    AnswerTheUnitThere(editor->watcher, true);
    // The unit goes while the send-all's hundredth value is on its way.
    const long framesSoFar = static_cast<long>(unit.Received().size());
    unit.faults.unplugInEditorFrame = framesSoFar + 1 + 100;
    LogCapture log;
    SendAllParamsJob sendAll(&jobLink);
    ASSERT_TRUE(sendAll.Start());

    ASSERT_TRUE(WaitServing([&] { return !unit.IsPlugged(); }));
    ASSERT_TRUE(WaitServing([&] { return !editor->link.IsConnected(); })) << "the link saw the unit go";
    ASSERT_TRUE(WaitServing([&] { return !sendAll.IsRunning(); })) << "the send-all ended";
    EXPECT_TRUE(sendAll.WasCut());
    const std::vector<Sent> beforeReturn = ReceivedOf(kCmdSetParamValue);
    EXPECT_EQ(beforeReturn.size(), 99u) << "the cut value is not taken as a frame";

    unit.faults.unplugInEditorFrame = -1;
    ASSERT_NO_FATAL_FAILURE(PlugBackExpectingNothingSentAgain());

    // Once each: the cut frame with its byte count, the loss, the values the unit took of those the
    // whole send-all sends, the return.
    const std::string tookLine = "the link went after the unit took 99 of the " +
                                 std::to_string(SendAllValueCount(editor->watcher)) + " values (";
    const std::string usbPath = "the unit at usb:001:";
    for (const std::string& line :
         {std::string("bytes was cut: the unit took 10 bytes of it"), usbPath,
          usbPath + "002:7b3d:a701 is served", std::string("was lost with"), tookLine})
        EXPECT_EQ(log.CountLinesWith(line), line == usbPath ? 2 : 1) << line << "\n" << log.Text();
    EXPECT_EQ(log.CountLinesWith("has not taken a frame"), 0) << log.Text();
}

// The unit goes at the end of a send-all: in its last value, in the end of the load after every
// value, or in the request that follows: the send-all is cut each time (the link had handed over
// every value in the last two, but the unit never answered), with what the unit may hold, and the
// unit that comes back gets nothing of it again.
TEST_F(UsbEmulatedLinkTest, ASendAllWhoseUnitGoesBeforeItsAnswerIsCut)
{
    using Reach = SendAllParamsJob::CutReach;
    struct Case
    {
        const char* name;
        long afterTheLastValue; // the frame the unit goes in, counted from the last value
        Reach reach;
    };
    const Case cases[] = {
        {"in the last value", 0, Reach::someValues},
        {"in the end of the load", 1, Reach::unconfirmed},
        {"in the request that follows it", 2, Reach::unconfirmed},
    };
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    DeviceJobLink jobLink(&editor->watcher);
    AnswerTheUnitThere(editor->watcher, true);
    const auto values = static_cast<long>(SendAllValueCount(editor->watcher));
    size_t framesBeforePlug = 0; // the frames the unit received before its last plug
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnswerTheUnitThere(editor->watcher, true); // the question of the unit plugged in answered
        // Counted from the plug: the frames so far, the opening bracket, the values.
        unit.faults.unplugInEditorFrame =
            static_cast<long>(unit.Received().size() - framesBeforePlug) + 1 + values + c.afterTheLastValue;
        SendAllParamsJob sendAll(&jobLink);
        ASSERT_TRUE(sendAll.Start());
        ASSERT_TRUE(WaitServingWhileTheExchangeMoves([&] { return !unit.IsPlugged(); }));
        ASSERT_TRUE(WaitServing([&] { return !sendAll.IsRunning(); })) << "the send-all ended";
        EXPECT_TRUE(sendAll.WasCut());
        EXPECT_FALSE(sendAll.HasFinished());
        EXPECT_EQ(sendAll.GetCutReach(), c.reach);
        unit.faults.unplugInEditorFrame = -1;
        framesBeforePlug = unit.Received().size();
        ASSERT_NO_FATAL_FAILURE(PlugBackExpectingNothingSentAgain());
    }
}

TEST_F(UsbEmulatedLinkTest, AUnitSlowToTakeFramesHoldsTheFramesBehindThemBackAndLosesNone)
{
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    DeviceJobLink jobLink(&editor->watcher);
    AnswerTheUnitThere(editor->watcher, true);
    LogCapture log;
    // The unit takes the send-all's tenth value only after one write's time and a half, and its
    // two-hundredth after five: each is written again until taken, the frames behind wait.
    const long firstValue = static_cast<long>(unit.Received().size()) + 2;
    constexpr uint32_t kFirstStallMs = PlatformUsbChannel::kWriteTimeoutMs * 3 / 2;
    constexpr uint32_t kSecondStallMs = PlatformUsbChannel::kWriteTimeoutMs * 5;
    unit.faults.heldFrames = {{firstValue + 9, kFirstStallMs}, {firstValue + 199, kSecondStallMs}};
    PlatformClock::SetTimeScale(1.0); // the send-all's wait for the link in real time, beyond the stalls
    // The stalls (1.5 s + 5 s), then the rest of the send-all's values behind them (2.6 s alone), all in
    // real time; + 20 s for a loaded machine.
    constexpr int kSendAllBehindTheStallsMs = 2600;
    constexpr int kSendAllBudgetMs =
        TestSupport::WaitBudgetMs(kFirstStallMs + kSecondStallMs + kSendAllBehindTheStallsMs);
    SendAllParamsJob sendAll(&jobLink);
    ASSERT_TRUE(sendAll.Start());
    int32_t mostPending = 0;
    ASSERT_TRUE(WaitServing(
        [&]
        {
            mostPending = std::max(mostPending, editor->link.GetFrameCounts().Pending());
            return !sendAll.IsRunning();
        },
        kSendAllBudgetMs));
    sendAll.Stop();
    EXPECT_TRUE(sendAll.HasFinished());
    EXPECT_FALSE(sendAll.WasCut());
    ASSERT_TRUE(WaitServing([&] { return !ReceivedOf(kCmdParamId).empty(); }));
    EXPECT_GT(mostPending, 1) << "the senders saw the frames wait behind the held one";
    EXPECT_TRUE(editor->link.IsConnected());

    ExpectTheWholeSendAll();
    EXPECT_EQ(editor->link.GetFrameCounts().lost, 0u);
    EXPECT_EQ(log.CountLinesWith("has not taken a frame"), 2) << log.Text();
}

// The unit's OUT endpoint halts while the send-all's hundredth value is on its way (its IN side
// answers on): the halt is cleared and the value written again; halted again at once, the unit is
// lost and opened again. Every frame the editor queued is then either taken by the unit or counted
// lost, once: the value with the halts and, at a loss, the frames queued behind it.
TEST_F(UsbEmulatedLinkTest,
       AHaltedOutEndpointIsClearedOnceAndASecondHaltInARowLosesTheUnitUntilItIsOpenedAgain)
{
    struct Case
    {
        const char* name;
        int halts;
        bool lost;
    };
    const Case cases[] = {
        {"halted once", 1, false},
        {"halted again after the clear", 2, true},
    };
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    DeviceJobLink jobLink(&editor->watcher);
    AnswerTheUnitThere(editor->watcher, true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const long claimsBefore = unit.Claims();
        const long clearsBefore = unit.OutHaltsCleared();
        const LinkFrameCounts countsBefore = editor->link.GetFrameCounts();
        const size_t takenBefore = unit.Received().size();
        EmulatedUsbUnit::Faults halting;
        halting.haltOutInEditorFrame = static_cast<long>(unit.Received().size()) + 1 + 100;
        halting.outHalts = c.halts;
        unit.SetFaults(halting);
        LogCapture log;
        // The send-all waits for the link on the clock while the pump writes a frame per turn in real
        // time (2.6 s for its values): on the fast clock a loaded machine would cut it.
        PlatformClock::SetTimeScale(1.0);
        SendAllParamsJob sendAll(&jobLink);
        ASSERT_TRUE(sendAll.Start());
        ASSERT_TRUE(WaitServingWhileTheExchangeMoves([&] { return !sendAll.IsRunning(); }));
        sendAll.Stop();
        PlatformClock::SetTimeScale(kFastTimeScale);
        EXPECT_EQ(sendAll.WasCut(), c.lost);
        EXPECT_EQ(unit.OutHaltsCleared() - clearsBefore, c.halts);
        ASSERT_TRUE(WaitServing([&] { return editor->link.IsConnected(); }));
        ASSERT_TRUE(DeviceInfoAnswered());
        // Counted once the unit is served again: the loss counts the frames behind the halted one as
        // it closes the link, which may be after the send-all saw the link go.
        const LinkFrameCounts counts = editor->link.GetFrameCounts();
        EXPECT_EQ(counts.Pending(), 0);
        EXPECT_EQ(counts.lost > countsBefore.lost, c.lost);
        EXPECT_EQ(counts.queued - countsBefore.queued,
                  unit.Received().size() - takenBefore + (counts.lost - countsBefore.lost));
        EXPECT_EQ(unit.Claims(), claimsBefore + (c.lost ? 1 : 0)) << "opened again after the loss only";

        EXPECT_EQ(log.CountLinesWith("OUT endpoint halted a frame"), c.halts) << log.Text();
        EXPECT_EQ(log.CountLinesWith("the halt was cleared and the frame is written again"), 1) << log.Text();
        EXPECT_EQ(log.CountLinesWith("the unit is counted as lost"), c.lost ? 1 : 0) << log.Text();
        EXPECT_EQ(log.CountLinesWith("was lost with"), c.lost ? 1 : 0) << log.Text();
        EXPECT_EQ(log.CountLinesWith("has not taken a frame"), 0) << log.Text();
        unit.SetFaults({});
    }
}

TEST_F(UsbEmulatedLinkTest, AUnitThatLeavesTheBusClosesTheLinkWhateverItsTransfersMet)
{
    struct Case
    {
        const char* name;
        bool busErrors;
    };
    const Case cases[] = {
        {"its transfers end as a gone device's", false},
        {"its transfers end with bus errors", true},
    };
    UsbLinkManager link;
    // As during a firmware update: no count of failed reads closes the link, only the unit's leaving.
    link.SetAutoReconnect(false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit.faults.busErrorsOnUnplug = c.busErrors;
        unit.Plug();
        link.ScanDevices();
        ASSERT_TRUE(WaitServingWhileTheLinkWorks(link, [&] { return link.IsConnected(); }));
        unit.Unplug();
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return !link.IsConnected(); }, kWaitMs));
        link.Close();
    }
}

TEST_F(UsbEmulatedLinkTest, AUnitWhoseInEndpointWasLeftHaltedIsServed)
{
    unit.faults.inHalted = true;
    unit.Plug();
    EXPECT_TRUE(ConnectEditor()) << "the unit's answers never came through its halted endpoint";
}

TEST_F(UsbEmulatedLinkTest, AUnitThatCannotBeOpenedSaysWhatTheUserCanDoAndLeavesTheLinkDown)
{
    struct Case
    {
        const char* name;
        EmulatedUsbUnit::Kind kind;
        EmulatedUsbUnit::Faults faults;
        std::vector<const char*> advice;
        const char* notSaid;
    };
    EmulatedUsbUnit::Faults denied, busy, driver, leaving;
    denied.denyAccess = true;
    busy.claimBusy = true;
    driver.kernelDriver = true;
    leaving.leaveDuringOpen = true;
    const char* notAUnit = "not a unit this program can drive";
    const Case cases[] = {
        {"permission denied",
         EmulatedUsbUnit::Kind::unit,
         denied,
         {"No permission", "udev rule /etc/udev/rules.d/60-krx640-7b3d-a701.rules",
          "run KRX640DriverInstaller as root (sudo)"},
         notAUnit},
        {"the bootloader without permission",
         EmulatedUsbUnit::Kind::bootloader,
         denied,
         {"udev rule /etc/udev/rules.d/60-krx640-03eb-6124.rules"},
         notAUnit},
        {"held by a program", EmulatedUsbUnit::Kind::unit, busy, {"in use by another program"}, notAUnit},
        {"held by a kernel driver",
         EmulatedUsbUnit::Kind::unit,
         driver,
         {"held by a kernel driver"},
         notAUnit},
        {"wrong endpoints",
         EmulatedUsbUnit::Kind::interruptEndpoints,
         {},
         {"bulk OUT and a bulk IN"},
         "attached"},
        {"leaves during the open", EmulatedUsbUnit::Kind::unit, leaving, {"no longer attached"}, "claimed"},
        // The interface is looked for in the descriptors libusb read before the device left.
        {"leaves during the open, without the unit's interface",
         EmulatedUsbUnit::Kind::interruptEndpoints,
         leaving,
         {"no longer attached"},
         notAUnit},
    };
    UsbLinkManager link;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit.faults = c.faults;
        unit.Plug(c.kind);
        {
            NoFileAccessOverride asAUser; // the link's threads start without root's file access
            link.ScanDevices();
        }
        EXPECT_FALSE(link.IsConnected());
        const std::string text = link.GetMessageText().CStr();
        EXPECT_EQ(text.rfind("Can not open device ", 0), 0u) << text;
        for (const char* advice : c.advice)
            EXPECT_NE(text.find(advice), std::string::npos) << text;
        EXPECT_EQ(text.find(c.notSaid), std::string::npos) << text;
        // The reason alone, for the user: the message's lines after the device's name and path.
        const std::string reason = link.GetOpenFailureReason().CStr();
        const size_t afterPath = text.find('\n', text.find('\n') + 1) + 1;
        EXPECT_EQ(reason + "\n", text.substr(afterPath)) << text;
        unit.Unplug();
    }
    EXPECT_TRUE(unit.Received().empty());

    // The same unit without the fault is served at the next scan.
    unit.faults = {};
    unit.Plug();
    link.ScanDevices();
    EXPECT_TRUE(WaitServingWhileTheLinkWorks(link, [&] { return link.IsConnected(); }));
    EXPECT_TRUE(link.GetOpenFailureReason().IsEmpty());
}

TEST_F(UsbEmulatedLinkTest, AFirmwareUpdateFollowsTheUnitToItsBootloaderOnTheBusAndBack)
{
    unit.SetFirmwareVersion(kOldFirmwareVersion);
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    EXPECT_FALSE(editor->watcher.IsFirmwareOk());
    UsbLinkManager& link = editor->link;
    EXPECT_STREQ(link.GetServedPlace().CStr(), kUnitPlace.c_str());

    // The update's commands: command 11, the bootloader found by the scan after the restart, every
    // image written and read back, the bootloader left and the application found again.
    Update update(*editor);
    ASSERT_TRUE(RunUpdate(update));
    const FirmwareUpdateJob& job = update.job;
    EXPECT_TRUE(job.IsSuccess()) << job.GetErrorText().CStr();
    EXPECT_STREQ(link.GetMessageText().CStr(), "");
    EXPECT_FALSE(link.IsFlashMode());
    EXPECT_EQ(link.GetDeviceState("usb:001:002:03eb:6124"), UsbLinkManager::kNotServed)
        << "the bootloader was served and left";
    EXPECT_EQ(link.GetDeviceState("usb:001:003:7b3d:a701"), UsbLinkManager::kServed);
    ASSERT_TRUE(link.IsConnected());
    const std::vector<uint8_t> flashed = unit.BootloaderReceived();
    ASSERT_FALSE(flashed.empty());
    EXPECT_EQ(flashed.front(), kEraseAllCommand) << "the bootloader's first byte is its first command";

    // The hand-shake after the restart finds the firmware that was flashed.
    link.SetAutoReconnect(true);
    AnswerTheUnitThere(editor->watcher, true);
    ASSERT_TRUE(DeviceInfoAnswered());
    EXPECT_TRUE(editor->watcher.IsFirmwareOk());
}

// A unit left in its bootloader (an update cut short, a power cycle) would take each byte of a frame
// as a command: it hears none, and the update starts at the erase, without the restart into it.
TEST_F(UsbEmulatedLinkTest, AUnitFoundInItsBootloaderHearsNoFrameAndIsUpdatedFromTheErase)
{
    unit.Plug(EmulatedUsbUnit::Kind::bootloader);
    editor = std::make_unique<SimEditor>(looper);
    ASSERT_TRUE(editor->Open());
    UsbLinkManager& link = editor->link;
    EXPECT_TRUE(link.IsBootloaderServed());
    EXPECT_TRUE(link.IsFlashMode());

    // What the hand-shake and the watcher's timer would send is refused at once: it never waits.
    DeviceCommWatcher& watcher = editor->watcher;
    watcher.SendCommand3();
    watcher.RequestDeviceInfo();
    watcher.SendCommand12(0);
    EXPECT_EQ(link.GetQueuedTotal(), 0);
    EXPECT_EQ(link.GetFrameCounts().Pending(), 0);

    Update update(*editor);
    ASSERT_TRUE(RunUpdate(update));
    EXPECT_TRUE(update.job.IsSuccess()) << update.job.GetErrorText().CStr();
    const std::vector<std::string> statuses = update.Statuses();
    EXPECT_EQ(std::find(statuses.begin(), statuses.end(), "Entering bootloader mode..."), statuses.end());
    const std::vector<uint8_t> flashed = unit.BootloaderReceived();
    ASSERT_FALSE(flashed.empty());
    EXPECT_EQ(flashed.front(), kEraseAllCommand);
    EXPECT_TRUE(link.IsConnected()) << "the unit came back as itself";
    EXPECT_FALSE(link.IsBootloaderServed());
    EXPECT_TRUE(ReceivedOf(kCmdEnterBootloader).empty());
}

// With a second unit attached, the scan after the restart would open the first device of either id in
// bus order: the other unit. Only the bootloader that came at the updated unit's port is flashed,
// whether the other unit runs its application or its bootloader; nothing reaches the other one.
TEST_F(UsbEmulatedLinkTest, AnUpdateBesideASecondUnitFlashesOnlyTheUnitThatRestarted)
{
    struct Case
    {
        const char* name;
        EmulatedUsbUnit::Kind other;
    };
    const Case cases[] = {
        {"the other unit runs its application", EmulatedUsbUnit::Kind::unit},
        {"the other unit waits in its bootloader", EmulatedUsbUnit::Kind::bootloader},
    };
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    int otherPort = 2;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Plugged after the served unit, so that it comes first in bus order after that one's restart.
        EmulatedUsbUnit other(unit, otherPort++);
        other.Plug(c.other);
        XString notice;
        EXPECT_TRUE(FirmwareUpdateJob::CheckTarget(editor->link, notice));
        EXPECT_NE(std::string(notice.CStr()).find(kUnitPlace), std::string::npos) << notice.CStr();

        const size_t flashedBefore = unit.BootloaderReceived().size();
        Update update(*editor);
        ASSERT_TRUE(RunUpdate(update));
        EXPECT_TRUE(update.job.IsSuccess()) << update.job.GetErrorText().CStr();
        EXPECT_GT(unit.BootloaderReceived().size(), flashedBefore);
        EXPECT_TRUE(other.BootloaderReceived().empty());
        EXPECT_TRUE(other.Received().empty());
        EXPECT_EQ(other.WritesNotOneWholeFrame(), 0);
        EXPECT_EQ(other.Claims(), 0);
        EXPECT_TRUE(editor->link.IsConnected());
        EXPECT_STREQ(editor->link.GetServedPlace().CStr(), kUnitPlace.c_str());
        other.Unplug();
    }
}

// The unit may take longer than the update's fixed wait to come back after a verified upload and an
// acknowledged leave: it is waited for, and when it is later still, the update says what was done.
TEST_F(UsbEmulatedLinkTest, AUnitSlowToComeBackAfterAVerifiedUploadIsWaitedForOrReportedLate)
{
    struct Case
    {
        const char* name;
        uint32_t applicationStartMs;
        bool success;
    };
    constexpr uint32_t kFixedWaitMs =
        FirmwareCommandSet::kAfterExitJobMs + FirmwareCommandSet::kApplicationRestartMs;
    const Case cases[] = {
        {"back within the wait", kFixedWaitMs + FirmwareUpdateJob::kUnitReturnWaitMs / 2, true},
        {"later than the wait", kFixedWaitMs + FirmwareUpdateJob::kUnitReturnWaitMs * 2, false},
    };
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EmulatedUsbUnit::Faults slow;
        slow.applicationStartMs = c.applicationStartMs;
        unit.SetFaults(slow);
        Update update(*editor);
        ASSERT_TRUE(RunUpdate(update));
        const std::string error = update.job.GetErrorText().CStr();
        EXPECT_EQ(update.job.IsSuccess(), c.success) << error;
        EXPECT_EQ(update.job.IsUnitLate(), !c.success);
        if (!c.success)
        {
            EXPECT_EQ(error.rfind(FirmwareUpdateJob::kUnitLateText, 0), 0u) << error;
            // It comes back in the end, and a scan finds it: 60 s of the clock after the update gave
            // up (3 s), + 20 s for a loaded machine.
            const int backAfterTheUpdateMs = static_cast<int>(
                (c.applicationStartMs - kFixedWaitMs - FirmwareUpdateJob::kUnitReturnWaitMs) /
                kFastTimeScale);
            ASSERT_TRUE(WaitServing([&] { return unit.IsPlugged(); },
                                    TestSupport::WaitBudgetMs(backAfterTheUpdateMs)));
            editor->link.ScanDevices();
        }
        EXPECT_TRUE(editor->link.IsConnected());
    }
}

// The bootloader may come later than the restart's fixed time (a slow hub): it is waited for, and
// looked for as soon as hot-plug tells of it; one that never comes within the wait ends the update
// before anything was written.
TEST_F(UsbEmulatedLinkTest, ABootloaderSlowToComeIsWaitedFor)
{
    struct Case
    {
        const char* name;
        uint32_t bootloaderStartMs;
        bool success;
    };
    constexpr uint32_t kRestartMs = FirmwareCommandSet::kBootloaderRestartMs;
    const Case cases[] = {
        {"within the restart's time", kRestartMs / 2, true},
        {"later than the restart's time", kRestartMs + FirmwareCommandSet::kBootloaderRescanMs * 3 / 2, true},
        {"later than the whole wait", kRestartMs + FirmwareCommandSet::kBootloaderLateMs * 2, false},
    };
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EmulatedUsbUnit::Faults slow;
        slow.bootloaderStartMs = c.bootloaderStartMs;
        unit.SetFaults(slow);
        const size_t flashedBefore = unit.BootloaderReceived().size();
        Update update(*editor);
        ASSERT_TRUE(RunUpdate(update));
        const std::string error = update.job.GetErrorText().CStr();
        EXPECT_EQ(update.job.IsSuccess(), c.success) << error;
        EXPECT_EQ(unit.BootloaderReceived().size() > flashedBefore, c.success);
        if (!c.success)
            EXPECT_EQ(error, FirmwareUpdateJob::kNoUnitText);
        else
            EXPECT_TRUE(editor->link.IsConnected());
    }
}

// A bootloader the user may not open: the update's error names the udev rule to install, and the
// bootloader hears nothing.
TEST_F(UsbEmulatedLinkTest, NoPermissionOnTheBootloaderEndsTheUpdateNamingTheRuleToInstall)
{
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    EmulatedUsbUnit::Faults denied;
    denied.denyAccess = true; // from the restart into the bootloader on
    unit.SetFaults(denied);
    Update update(*editor);
    ASSERT_TRUE(RunUpdate(update, true));
    const std::string error = update.job.GetErrorText().CStr();
    EXPECT_FALSE(update.job.IsSuccess());
    EXPECT_NE(error.find("udev rule /etc/udev/rules.d/60-krx640-03eb-6124.rules"), std::string::npos)
        << error;
    EXPECT_EQ(error.find(FirmwareUpdateJob::kNoUnitText), std::string::npos) << error;
    EXPECT_TRUE(unit.BootloaderReceived().empty());
}

// A flash job that finds the unit's application served (its ids say so) writes nothing to it: the
// bytes of the bootloader's commands would reach the unit as a broken frame.
TEST_F(UsbEmulatedLinkTest, AFlashJobSendsNothingToTheUnitsApplication)
{
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    const size_t framesBefore = unit.Received().size();
    FlashEngine engine(editor->link);
    engine.StartEraseFlash();
    ASSERT_TRUE(WaitServing([&] { return engine.IsFlashJobIdle(); }));
    EXPECT_NE(std::string(editor->link.GetMessageText().CStr()).find("not its bootloader"), std::string::npos)
        << editor->link.GetMessageText().CStr();
    EXPECT_EQ(unit.WritesNotOneWholeFrame(), 0);
    EXPECT_EQ(unit.Received().size(), framesBefore);
}

TEST_F(UsbEmulatedLinkTest, ClosingTheLinkCancelsItsTransfersAndReleasesTheUnitForTheNextOpen)
{
    unit.Plug();
    UsbLinkManager link;
    link.ScanDevices();
    ASSERT_TRUE(WaitServingWhileTheLinkWorks(link, [&] { return link.IsConnected(); }));
    EXPECT_TRUE(unit.IsClaimed());
    EXPECT_EQ(unit.WaitingInTransfers(), static_cast<size_t>(PlatformUsbChannel::kInTransfers));

    link.Close();
    EXPECT_FALSE(link.IsConnected());
    EXPECT_EQ(unit.WaitingInTransfers(), 0u);
    EXPECT_FALSE(unit.IsClaimed());

    link.ScanDevices();
    ASSERT_TRUE(WaitServingWhileTheLinkWorks(link, [&] { return link.IsConnected(); }));
    EXPECT_TRUE(unit.IsClaimed());
    EXPECT_EQ(unit.WaitingInTransfers(), static_cast<size_t>(PlatformUsbChannel::kInTransfers));
}

TEST_F(UsbEmulatedLinkTest, AUnitOnUsbIsServedBesideAPipeFolderWhoseUnitIsGone)
{
    // Pipes that a killed simulated unit left behind, with nobody at their other end.
    const std::string stale = folder.Child("unit0");
    ASSERT_EQ(::mkdir(stale.c_str(), 0700), 0);
    for (const char* pipe : {"/PIPE00", "/PIPE01"})
        ASSERT_EQ(::mkfifo((stale + pipe).c_str(), 0600), 0);
    unit.Plug();

    // One scan serves it: the folder's failed open is waited out in real time, also with a clock so
    // fast (a second in a millisecond) that a bound on it would pass before the pump's thread ran, as
    // on a busy machine.
    PlatformClock::SetTimeScale(kBusyMachineTimeScale);
    UsbLinkManager link;
    link.ScanDevices();
    ASSERT_TRUE(link.IsConnected()) << link.GetMessageText().CStr();
    EXPECT_EQ(link.GetDeviceState(kUnitPath.c_str()), UsbLinkManager::kServed);
    EXPECT_EQ(link.GetDeviceCount(), 2) << "the folder's unit is tried first";
    EXPECT_NE(std::string(link.GetMessageText().CStr()).find(stale), std::string::npos);
}

TEST_F(UsbEmulatedLinkTest, HotplugTellsTheLinkOfAnArrivingUnitBeforeAnyScan)
{
    UsbLinkManager link;
    link.ScanDevices(); // no unit yet; libusb is watching the bus from now on
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(link.HasUnitArrived());

    unit.Plug();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return link.HasUnitArrived(); }, kWaitMs));
    link.ScanDevices();
    EXPECT_TRUE(WaitServingWhileTheLinkWorks(link, [&] { return link.IsConnected(); }));
    EXPECT_FALSE(link.HasUnitArrived());
}

/** The port the link queues its frames on now: the newest transmit port (ports are numbered in the
    order they are made, and never numbered again). */
int32_t LinksTransmitPort()
{
    const int32_t next = CreatePort("probe", 1);
    DeletePort(next);
    for (int32_t port = next - 1; port >= 0; --port)
        if (GetPortName(port).Compare(UsbLinkManager::kTransmitPortName) == 0)
            return port;
    return -1;
}

/** A sender on a thread of its own, let go and joined however the case ends: a failed assertion
    between its start and its end returns from the case, which must not leave it running. */
class HeldSender final
{
public:
    HeldSender(std::atomic<bool>& release, std::function<void()> send)
        : release(release), thread(std::move(send))
    {
    }
    ~HeldSender() { Join(); }
    HeldSender(const HeldSender&) = delete;
    HeldSender& operator=(const HeldSender&) = delete;
    void Join()
    {
        release.store(true);
        if (thread.joinable())
            thread.join();
    }

private:
    std::atomic<bool>& release;
    std::thread thread;
};

// No frame reaches a unit's bootloader, which would take each byte as a command: a sender held
// before it looks for a bootloader while the unit restarts into one is refused once the bootloader
// is open, and a frame that reached the bootloader's port all the same is settled as lost, never
// written, even once the bootloader's leave ends flash mode.
//
// The seam holds the sender before QueueFrame takes its lock and checks for a bootloader, so the
// case holds these orderings: a check made before the seam (on the unit's application) fails it, as
// does a frame put on the port without the check. A check made after the seam but outside the lock
// would pass here: only the lock, taken by the bootloader's open while it sets the flag and replaces
// the port, keeps such a check and its write together, and this case does not reach between them.
TEST_F(UsbEmulatedLinkTest, NoFrameQueuedWhileABootloaderOpensReachesIt)
{
    struct Case
    {
        const char* name;
        bool senderHeld; // else the frame is put on the bootloader's port directly
    };
    const Case cases[] = {
        {"a sender held before its check while the bootloader opens", true},
        {"a frame on the bootloader's port", false},
    };
    const uint8_t frame[] = {0x55, 0x01, 0x03, 0x00, 0x00};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit.Plug();
        UsbLinkManager link;
        link.ScanDevices();
        ASSERT_TRUE(WaitServingWhileTheLinkWorks(link, [&] { return link.IsConnected(); }));

        std::atomic<bool> held{false};
        std::atomic<bool> release{false};
        if (c.senderHeld)
            link.SetQueueSeam(
                [&]
                {
                    held.store(true);
                    TestSupport::WaitUntil([&] { return release.load(); }, kWaitMs);
                });
        std::atomic<int32_t> queued{1};
        std::optional<HeldSender> sender;
        if (c.senderHeld)
        {
            sender.emplace(release, [&] { queued.store(link.QueueFrame(frame, sizeof frame)); });
            ASSERT_TRUE(TestSupport::WaitUntil([&] { return held.load(); }, kWaitMs));
        }
        unit.Unplug();
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return !link.IsConnected(); }, kWaitMs));
        unit.Plug(EmulatedUsbUnit::Kind::bootloader);
        link.ScanDevices();
        ASSERT_TRUE(WaitServingWhileTheLinkWorks(link, [&] { return link.IsBootloaderServed(); }));
        if (c.senderHeld)
        {
            sender->Join();
            link.SetQueueSeam(nullptr);
            EXPECT_EQ(queued.load(), -1)
                << "the sender saw the unit's application, and queued for its bootloader";
        }
        else
        {
            ASSERT_EQ(WritePort(LinksTransmitPort(), 0, frame, sizeof frame), 0);
        }

        // As after the bootloader acknowledged its leave: the pump writes frames again.
        const uint32_t settledBefore = link.GetFrameCounts().settled;
        link.OnBootloaderLeft();
        ASSERT_TRUE(WaitServing(
            [&]
            {
                return link.GetTurnCounter() > 0 &&
                       link.GetFrameCounts().settled == settledBefore + (c.senderHeld ? 0u : 1u);
            }));
        EXPECT_TRUE(unit.BootloaderReceived().empty());
        EXPECT_EQ(link.GetFrameCounts().lost, c.senderHeld ? 0u : 1u);
        link.Close();
        unit.Unplug();
    }
}

// A unit comes back while a sender of the unit before it still sends. Until the link has counted the
// new opening it is not connected for its senders, and a frame queued meanwhile (by a sender that
// still counts on the opening before) is lost with that opening's ports, never written to the unit
// there now; one queued for the opening before once the new one is counted is refused. The seam holds
// the link's pump between the open of the pipes and the count.
TEST_F(UsbEmulatedLinkTest, AFrameQueuedForTheOpeningBeforeNeverReachesTheUnitOfTheNext)
{
    const uint8_t frame[] = {0x55, 0x01, 0x03, 0x00, 0x00};
    unit.Plug();
    const UnplugAtExit unplug(unit);
    UsbLinkManager link;
    link.ScanDevices();
    ASSERT_TRUE(WaitServingWhileTheLinkWorks(link, [&] { return link.IsServing(); }));
    const uint32_t openingBefore = link.GetOpenCount();
    unit.Unplug();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !link.IsConnected(); }, kWaitMs));

    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    link.SetOpenSeam(
        [&]
        {
            held.store(true);
            TestSupport::WaitUntil([&] { return release.load(); }, kWaitMs);
        });
    unit.Plug();
    const size_t framesBefore = unit.Received().size();
    const long partsBefore = unit.WritesNotOneWholeFrame();
    bool connectedWhileOpening = true;
    uint32_t openingWhileOpening = 0;
    {
        // The scan, on a thread of its own, is let go and joined however the case ends.
        HeldSender scan(release, [&] { link.ScanDevices(); });
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return held.load(); }, kWaitMs));
        connectedWhileOpening = link.IsConnected();
        openingWhileOpening = link.GetOpenCount();
        ASSERT_EQ(link.QueueFrame(frame, sizeof frame), 0);
    }
    link.SetOpenSeam(nullptr);
    EXPECT_FALSE(connectedWhileOpening) << "connected before the opening was counted";
    EXPECT_EQ(openingWhileOpening, openingBefore);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return link.IsServing(); }, kWaitMs));
    EXPECT_EQ(link.GetOpenCount(), openingBefore + 1);
    // A sender that looked at the opening before, and queues for it only now, is refused.
    EXPECT_EQ(link.QueueFrameFor(openingBefore, frame, sizeof frame), -1);
    // Turns of the pump that would have written it.
    ASSERT_TRUE(WaitServing([&] { return link.GetTurnCounter() > 2; }));
    EXPECT_EQ(link.GetFrameCounts().Pending(), 0);
    EXPECT_EQ(link.GetFrameCounts().lost, 1u);
    EXPECT_EQ(unit.Received().size(), framesBefore);
    EXPECT_EQ(unit.WritesNotOneWholeFrame(), partsBefore);
    link.Close();
}

// A unit that answers and leaves the bus at once, its answer still in transfers the host has not
// reaped when hot-plug tells of the leave: the answer is read and handled before the link closes.
TEST_F(UsbEmulatedLinkTest, AnAnswerTheUnitSentAsItLeftTheBusIsHandled)
{
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    EmulatedUsbUnit::Faults leaving;
    leaving.leaveWithAnswerTo = kCmdRequestDeviceInfo;
    unit.SetFaults(leaving);
    editor->watcher.SetAwaitingDeviceInfo(true);
    editor->watcher.RequestDeviceInfo();
    ASSERT_TRUE(WaitServing([&] { return !unit.IsPlugged(); }));
    ASSERT_TRUE(WaitServing([&] { return !editor->link.IsConnected(); })) << "the link saw the unit go";
    EXPECT_TRUE(WaitServing([&] { return !editor->watcher.IsAwaitingDeviceInfo(); }))
        << "the unit's last frame went with it";
}

// A unit that leaves the bus with IN transfers the host never hands back: a read waiting on it ends
// once those transfers had their time to come back (kCancelWaitMs after the leave), a moment no
// thread tells of, and not when its own wait runs out.
TEST_F(UsbEmulatedLinkTest, AReadOfAUnitGoneWithTransfersThatNeverComeBackEndsWhenTheirTimeIsUp)
{
    /** Far longer than the transfers' time: the read ends well before it. */
    constexpr int kReadWaitMs = 60000;
    unit.faults.inTransfersLostOnUnplug = true;
    unit.Plug();
    PlatformUsbHost host;
    int error = 0;
    std::string reason;
    std::unique_ptr<PlatformDeviceChannel> channel = host.Open(kUnitPath, error, reason);
    ASSERT_NE(channel, nullptr) << reason;
    unit.Unplug();
    uint8_t byte = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(channel->Read(&byte, 1, kReadWaitMs), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kReadWaitMs / 2))
        << "the read waited out its own time";
    EXPECT_TRUE(channel->PeerGone());
}

// The bootloader's OUT endpoint halts while a page's data is written: the update stops with the
// step's text (the bootloader is still there, so not "No unit connected"), and the log has the halt
// and the failure, as it has the link's halts.
TEST_F(UsbEmulatedLinkTest, AHaltOfTheBootloadersOutEndpointStopsTheUpdateAndIsLogged)
{
    // The bootloader's writes: the erase's command byte, then the first page's command, header and data.
    constexpr long kFirstPageDataWrite = 4;
    unit.faults.haltOutInEditorFrame = kFirstPageDataWrite;
    unit.Plug(EmulatedUsbUnit::Kind::bootloader);
    editor = std::make_unique<SimEditor>(looper);
    ASSERT_TRUE(editor->Open());
    LogCapture log;
    Update update(*editor);
    ASSERT_TRUE(RunUpdate(update));
    const std::string error = update.job.GetErrorText().CStr();
    const std::string stepText = "Write page data to USB failed. DSP Sector=0, Page=0";
    EXPECT_FALSE(update.job.IsSuccess());
    EXPECT_EQ(error.rfind(stepText, 0), 0u) << error;
    EXPECT_EQ(unit.OutHaltsCleared(), 1);
    EXPECT_EQ(log.CountLinesWith("FlashEngine: the bootloader's OUT endpoint halted a write of 256 bytes"), 1)
        << log.Text();
    EXPECT_EQ(log.CountLinesWith("FlashEngine: the job failed: " + stepText), 1) << log.Text();
}

} // namespace UsbEmulatedLinkTests
