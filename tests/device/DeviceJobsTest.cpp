#include "DeviceJobFakes.h"
#include "core/XHandler.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/ListenModeMananger.h"
#include "device/MasterSlaveGuiThread.h"
#include "device/SendAllParamsJob.h"
#include "device/UnitAnswerWait.h"
#include "device/UserPresetSavingMananger.h"
#include "device/WireId.h"
#include "platform/PlatformClock.h"
#include "support/LogCapture.h"
#include "support/ParamTestSupport.h"
#include "support/TestSupport.h"
#include "support/WatcherTestRig.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace DeviceJobsTests
{
using DeviceJobFakes::FakeJobLink;
using DeviceJobFakes::ProgressRecorder;
using DeviceJobFakes::RecordingDocument;
using DeviceJobFakes::Request;

constexpr int kWaitMs = 30000;

/** The application's groups and recording services, and a fast clock for the jobs' bounded waits. */
class DeviceJobsTest : public ::testing::Test
{
protected:
    static constexpr double kFastTimeScale = 50.0;

    WatcherRig::Groups groups;
    FakeJobLink link;
    ProgressRecorder progress;
    double savedTimeScale = 1.0;

    void SetUp() override { savedTimeScale = PlatformClock::GetTimeScale(); }
    void TearDown() override
    {
        PlatformClock::SetTimeScale(savedTimeScale);
        UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
    }

    /** For a case whose unit answers on the test's own steps (DrainQueue, AnswerLate) or never: no
        machine's load can delay it, so a wait for it needs no real floor beyond the clock's span. */
    static void WaitsWithoutRealFloor() { UnitAnswerWait::SetRealFloorMs(0); }

    XParam* Param(int32_t id) { return groups.services.GetParam(id); }
};

/** Runs job.Run on a thread of its own, as the progress window does; joined by Join. */
class JobThread final
{
public:
    JobThread(IDeviceJob& job, IJobProgress& progress) : thread([&job, &progress] { job.Run(progress); }) {}
    ~JobThread() { Join(); }
    void Join()
    {
        if (thread.joinable())
            thread.join();
    }

private:
    std::thread thread;
};

TEST_F(DeviceJobsTest, ListenModeSwitchAsksForTheValueAndEndsOnlyOnTheUnitsAnswerToIt)
{
    ListenModeMananger job(&link);
    EXPECT_STREQ(job.GetWindowStyle().title, "Switching DSP Memories ");
    EXPECT_FALSE(job.GetWindowStyle().hasProgressBar);
    XParam* listenMode = Param(GlobalParamTables::kListenModeId);
    listenMode->AddWatcher(&job, ListenModeMananger::kWatchKey, false);
    link.answersValueRequests.store(false);

    JobThread runner(job, progress);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !link.RequestsOf("id").empty(); }, kWaitMs));
    EXPECT_EQ(link.RequestsOf("id"), (std::vector<Request>{{"id", GlobalParamTables::kListenModeId}}));

    // Another key or a flags change is no confirmation; the value's change is one only with the
    // unit's answer to the request.
    job.ParamChanged(ParamCode::kValueSet, listenMode, 0x1234);
    job.ParamChanged(ParamCode::kFlagsChanged, listenMode, ListenModeMananger::kWatchKey);
    listenMode->SetValue(listenMode->GetValue() == 0.0 ? 1.0 : 0.0, true);
    const uint32_t looks = link.answerLooks.load();
    ASSERT_TRUE(
        TestSupport::WaitUntil([&] { return job.IsDone() || link.answerLooks.load() > looks + 1; }, kWaitMs));
    EXPECT_FALSE(job.IsDone()) << "a notification without the unit's answer confirmed the switch";

    // The unit's answer to the request ends the wait.
    link.AnswerLate(GlobalParamTables::kListenModeId);
    runner.Join();
    EXPECT_TRUE(job.IsDone());
    EXPECT_TRUE(job.GetFailureText().IsEmpty());
    listenMode->RemoveWatcher(&job);
}

// A switch whose unit did not confirm in time leaves its answer due: the next switch takes that late
// answer (which switches the mode) for the first request's, and ends only on the answer to its own.
TEST_F(DeviceJobsTest, ASwitchGivenUpOnLeavesItsAnswerDueAndTheNextSwitchWaitsForItsOwn)
{
    link.answersValueRequests.store(false);
    XParam* listenMode = Param(GlobalParamTables::kListenModeId);
    listenMode->SetValue(GlobalParamTables::kListenModeEdit, false);
    PlatformClock::SetTimeScale(kFastTimeScale);
    {
        ListenModeMananger first(&link);
        first.Run(progress);
        ASSERT_STREQ(first.GetFailureText().CStr(), ListenModeMananger::kTimeoutText);
    }
    PlatformClock::SetTimeScale(savedTimeScale);
    ListenModeMananger second(&link);
    listenMode->AddWatcher(&second, ListenModeMananger::kWatchKey, false);
    /** The unit's answer to a request for the listen mode, as the watcher takes it: the value
        applied (the watchers told when it changed), then counted. */
    const auto unitAnswers = [&](double mode)
    {
        listenMode->SetValue(mode, true);
        link.AnswerLate(GlobalParamTables::kListenModeId);
    };
    std::atomic<bool> ended{false};
    std::thread runner(
        [&]
        {
            second.Run(progress);
            ended.store(true);
        });
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return link.RequestsOf("id").size() == 2; }, kWaitMs));
    unitAnswers(GlobalParamTables::kListenModeCompare); // the first switch's answer, late
    const uint32_t looks = link.answerLooks.load();
    EXPECT_TRUE(
        TestSupport::WaitUntil([&] { return ended.load() || link.answerLooks.load() > looks + 1; }, kWaitMs));
    EXPECT_FALSE(second.IsDone()) << "the first switch's late answer confirmed the second";
    unitAnswers(GlobalParamTables::kListenModeCompare); // its own
    runner.join();
    EXPECT_TRUE(second.IsDone());
    EXPECT_TRUE(second.GetFailureText().IsEmpty());
    listenMode->RemoveWatcher(&second);
}

TEST_F(DeviceJobsTest, ListenModeSwitchGivesUpAfterItsBoundWithItsFailure)
{
    PlatformClock::SetTimeScale(kFastTimeScale);
    ListenModeMananger job(&link);
    job.Run(progress); // nothing answers
    EXPECT_FALSE(job.IsDone());
    EXPECT_STREQ(job.GetFailureText().CStr(), ListenModeMananger::kTimeoutText);
}

// A switch whose unit never answers, then two switches the unit answers at once. Their answers
// cannot be told from the late answers of the switches before them (a unit that answers late gives
// the same values): they are not confirmed, but the unit may well have switched, and the user is
// told of no failure. Where the answer given up on comes late instead (as the next switch asks), each
// later switch is confirmed by its own.
TEST_F(DeviceJobsTest, ASwitchAfterOneTheUnitNeverAnsweredIsNeitherConfirmedByAnotherAnswerNorToldFailed)
{
    struct Case
    {
        const char* name;
        bool late;
        bool laterConfirmed;
    };
    const Case cases[] = {{"the answer late", true, true}, {"never", false, false}};
    XParam* listenMode = Param(GlobalParamTables::kListenModeId);
    /** The unit's answer to a request for the listen mode, as the watcher takes it: the other mode
        applied (the watchers told), then counted. */
    const auto unitAnswers = [&]
    {
        listenMode->SetValue(listenMode->GetValue() == GlobalParamTables::kListenModeEdit
                                 ? GlobalParamTables::kListenModeCompare
                                 : GlobalParamTables::kListenModeEdit,
                             true);
        link.AnswerLate(GlobalParamTables::kListenModeId);
    };
    PlatformClock::SetTimeScale(kFastTimeScale);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        link.openCount.fetch_add(1); // a unit of its own
        {
            ListenModeMananger unanswered(&link);
            unanswered.Run(progress);
            ASSERT_STREQ(unanswered.GetFailureText().CStr(), ListenModeMananger::kTimeoutText);
        }
        for (const bool next : {true, false})
        {
            SCOPED_TRACE(next ? "the next switch" : "the one after");
            ListenModeMananger job(&link);
            listenMode->AddWatcher(&job, ListenModeMananger::kWatchKey, false);
            const size_t asked = link.RequestsOf("id").size();
            JobThread runner(job, progress);
            ASSERT_TRUE(
                TestSupport::WaitUntil([&] { return link.RequestsOf("id").size() > asked; }, kWaitMs));
            if (next && c.late)
                unitAnswers(); // the answer of the switch given up on
            unitAnswers();
            runner.Join();
            EXPECT_EQ(job.IsDone(), c.laterConfirmed);
            EXPECT_TRUE(job.GetFailureText().IsEmpty()) << job.GetFailureText().CStr();
            listenMode->RemoveWatcher(&job);
        }
    }
}

TEST_F(DeviceJobsTest, JobsWithoutAWatcherOrAConnectionEndAtOnceAndSendNothing)
{
    UserPresetSavingMananger noWatcherSave("C:\\presets", nullptr, nullptr);
    ListenModeMananger noWatcherListen(nullptr);
    noWatcherSave.Run(progress);
    noWatcherListen.Run(progress);

    link.connected.store(false);
    ListenModeMananger listen(&link);
    MasterSlaveGuiThread slave(&link);
    RecordingDocument document;
    UserPresetSavingMananger save("C:\\presets", &document, &link);
    SendAllParamsJob sendAll(&link);
    listen.Run(progress);
    slave.Run(progress);
    save.Run(progress);
    EXPECT_FALSE(sendAll.Start());
    sendAll.SendAllParams();

    EXPECT_TRUE(link.Requests().empty());
    EXPECT_TRUE(listen.GetFailureText().IsEmpty());
    EXPECT_TRUE(save.GetFailureText().IsEmpty());
    EXPECT_TRUE(progress.Fractions().empty());
}

TEST_F(DeviceJobsTest, SlaveModeWaitEndsWhenTheModeGoesToMasterOrTheLinkDrops)
{
    XParam* mode = Param(GlobalParamTables::kMasterSlaveModeId);
    {
        MasterSlaveGuiThread job(&link);
        EXPECT_STREQ(job.GetWindowStyle().title, "Device is in Slave Mode");
        mode->AddWatcher(&job, MasterSlaveGuiThread::kWatchKey, false);
        JobThread runner(job, progress);
        mode->SetValue(1.0, true);
        job.ParamChanged(ParamCode::kValueSet, mode, MasterSlaveGuiThread::kWatchKey);
        EXPECT_FALSE(job.IsDone()) << "still slaved";
        mode->SetValue(0.0, true);
        runner.Join();
        EXPECT_TRUE(job.IsDone());
        EXPECT_TRUE(job.GetFailureText().IsEmpty());
        mode->RemoveWatcher(&job);
    }
    {
        MasterSlaveGuiThread job(&link);
        JobThread runner(job, progress);
        link.connected.store(false);
        runner.Join();
        EXPECT_FALSE(job.IsDone());
    }
    link.connected.store(true);
    PlatformClock::SetTimeScale(kFastTimeScale * 4);
    MasterSlaveGuiThread job(&link);
    job.Run(progress);
    EXPECT_STREQ(job.GetFailureText().CStr(), MasterSlaveGuiThread::kTimeoutText) << "the wait is bounded";
}

TEST_F(DeviceJobsTest, SavingUserPresetsWritesOneFilePerFilledSlotAndWalksTheProgress)
{
    struct Case
    {
        const char* label;
        std::vector<std::pair<int, std::string>> filled;
        std::vector<int> expectedFiles;
    };
    const std::vector<Case> cases{
        {"all empty", {{4, "?    "}, {9, "?"}}, {}},
        {"three filled",
         {{3, "Bass Stack"}, {7, "Club   "}, {12, "? not empty"}, {20, "Last"}},
         {3, 7, 12, 20}},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.label);
        FakeJobLink unit;
        ProgressRecorder recorder;
        RecordingDocument document;
        for (const auto& [number, name] : testCase.filled)
            unit.SetPresetName(number, name);
        const int syncsBefore = groups.services.syncsToLive.load();

        UserPresetSavingMananger job("C:\\Presets", &document, &unit);
        job.Run(recorder);

        std::vector<std::string> expectedPaths;
        std::vector<Request> expectedRecalls;
        for (int number : testCase.expectedFiles)
        {
            expectedPaths.push_back("C:\\Presets\\" +
                                    std::string(UserPresetSavingMananger::FileNameFor(number).CStr()));
            expectedRecalls.push_back({"recall", number});
        }
        expectedRecalls.push_back({"recall", 0}); // back to the edit buffer
        EXPECT_EQ(document.Written(), expectedPaths);
        EXPECT_TRUE(document.Saved().empty()) << "the open document's file is left alone";
        EXPECT_EQ(unit.RequestsOf("recall"), expectedRecalls);
        EXPECT_EQ(unit.RequestsOf("all").size(), 1u);
        EXPECT_EQ(groups.services.syncsToLive.load() - syncsBefore,
                  static_cast<int>(testCase.expectedFiles.size()));

        std::vector<Request> expectedInfos;
        for (int number = 1; number <= 20; ++number)
            expectedInfos.push_back({"info", number});
        EXPECT_EQ(unit.RequestsOf("info"), expectedInfos);

        std::vector<double> expectedFractions;
        for (int percent = 5; percent <= 95; percent += 5)
            expectedFractions.push_back(percent / 100.0);
        expectedFractions.push_back(1.0);
        EXPECT_EQ(recorder.Fractions(), expectedFractions);
        EXPECT_EQ(job.GetProgress(), 100);
        EXPECT_TRUE(job.GetFailureText().IsEmpty());
        EXPECT_EQ(unit.RequestsOf("handler"), (std::vector<Request>{{"handler", 1}, {"handler", 0}}));
    }
    EXPECT_EQ(UserPresetSavingMananger::FileNameFor(7), "User Preset _7.qm7");
}

TEST_F(DeviceJobsTest, SavingUserPresetsEndsOnASilentUnitADroppedLinkOrAFailedWrite)
{
    {
        PlatformClock::SetTimeScale(kFastTimeScale);
        WaitsWithoutRealFloor();
        link.silent.store(true);
        UserPresetSavingMananger job("C:\\Presets", nullptr, &link);
        job.Run(progress);
        EXPECT_STREQ(job.GetFailureText().CStr(), UserPresetSavingMananger::kStalledText);
        EXPECT_EQ(link.GetPresetHandler(), nullptr) << "the handler slot is given back";
        PlatformClock::SetTimeScale(savedTimeScale);
        UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
    }
    {
        FakeJobLink unit;
        unit.silent.store(true);
        UserPresetSavingMananger job("C:\\Presets", nullptr, &unit);
        JobThread runner(job, progress);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return !unit.RequestsOf("info").empty(); }, kWaitMs));
        unit.connected.store(false);
        runner.Join();
        EXPECT_LT(job.GetProgress(), 100);
        EXPECT_STREQ(job.GetFailureText().CStr(), UserPresetSavingMananger::kLinkLostText);
    }
    {
        FakeJobLink unit;
        unit.SetPresetName(2, "Full");
        RecordingDocument document;
        document.failWrites.store(true);
        UserPresetSavingMananger job("C:\\Presets", &document, &unit);
        job.Run(progress);
        EXPECT_EQ(job.GetProgress(), 100) << "the other slots are still saved";
        EXPECT_EQ(job.GetFailureText(),
                  XString(UserPresetSavingMananger::kWriteFailedText) + "C:\\Presets\\User Preset _2.qm7");
    }
}

TEST_F(DeviceJobsTest, SendAllSendsEveryLiveValueInWireOrderBetweenTheBracketsOnceTheQueueDrains)
{
    const std::vector<int> wireIds{GlobalParamTables::kCurrentPresetId, 300, GlobalParamTables::kListenModeId,
                                   65, 51};
    for (int wireId : wireIds)
        link.liveMap[wireId] = Param(wireId < 51 ? wireId : GlobalParamTables::kConfirmChangeListenModeId);
    Param(GlobalParamTables::kListenModeId)->SetValue(0.0, false);

    SendAllParamsJob job(&link);
    ASSERT_TRUE(job.Start());
    EXPECT_EQ(Param(GlobalParamTables::kListenModeId)->GetValue(), 1.0)
        << "the unit starts from listen mode 1";
    ASSERT_TRUE(
        TestSupport::WaitUntil([&] { return link.RequestsOf("value").size() == wireIds.size(); }, kWaitMs));
    PlatformClock::Sleep(3 * SendAllParamsJob::kQueueWaitStepMs);
    EXPECT_TRUE(link.RequestsOf("id").empty()) << "the end waits for the queue";

    link.DrainQueue();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !link.RequestsOf("id").empty(); }, kWaitMs));
    PlatformClock::Sleep(3 * SendAllParamsJob::kQueueWaitStepMs);
    EXPECT_FALSE(job.HasFinished()) << "the end waits for the unit's answer to what follows the values";
    link.DrainQueue(); // the unit reads the end of the load and answers the request for the preset
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return job.HasFinished(); }, kWaitMs));
    job.Stop();
    EXPECT_FALSE(job.WasCut());
    EXPECT_EQ(link.Requests(), (std::vector<Request>{{"hold", 1},
                                                     {"bracket", 1},
                                                     {"value", 6},
                                                     {"value", 14},
                                                     {"value", 51},
                                                     {"value", 65},
                                                     {"value", 300},
                                                     {"bracket", 0},
                                                     {"id", GlobalParamTables::kCurrentPresetId},
                                                     {"hold", 0}}));
    EXPECT_EQ(groups.services.StatusTexts(),
              (std::vector<std::string>{"sending data to device...", "connected to QM-Seven"}));
    EXPECT_EQ(groups.services.compareButtonHidden.load(), 1);
    EXPECT_EQ(groups.services.compareButtonShown.load(), 1);
    EXPECT_EQ(Param(GlobalParamTables::kConfirmChangeListenModeId)->GetValue(), 1.0);
}

// A loaded machine may take seconds over the frames of a send-all: the run waits for as long as the
// link hands the unit frames, however long that takes in all, and leaves only a link that stopped.
TEST_F(DeviceJobsTest, SendAllWaitsForEveryValueWhileTheLinkHandsThemOverSlowly)
{
    constexpr int kValues = 10;
    for (int wireId = 300; wireId < 300 + kValues; ++wireId)
        link.liveMap[wireId] = Param(GlobalParamTables::kConfirmChangeListenModeId);
    // A minute of the clock passes in real milliseconds, and the link's frames (the values and the
    // bracket before them) span more than the real floor of every wait, each well within it: a run
    // that gave up after a time in all, of the clock or of real time, would leave the link long
    // before it took the last value.
    PlatformClock::SetTimeScale(1000.0);
    const auto frameGap = std::chrono::milliseconds(UnitAnswerWait::kRealFloorMs / (kValues - 2));
    SendAllParamsJob job(&link);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&] { return link.RequestsOf("value").size() == static_cast<size_t>(kValues); }, kWaitMs));
    while (link.pending.load() > 0 && !job.WasCut())
    {
        std::this_thread::sleep_for(frameGap);
        link.pending.fetch_sub(1); // the link hands the unit one frame
    }
    EXPECT_FALSE(job.WasCut()) << "left while the link still handed the unit frames";
    ASSERT_TRUE(
        TestSupport::WaitUntil([&] { return !link.RequestsOf("id").empty() || job.WasCut(); }, kWaitMs));
    link.DrainQueue(); // the unit takes the end of the load and answers the request
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return job.HasFinished() || job.WasCut(); }, kWaitMs));
    job.Stop();
    EXPECT_TRUE(job.HasFinished());
}

/** Runs its action once, on the first notification that sets the watched parameter to 0 (the
    send-all's loading mark going off at a run's end), on the thread that set it. */
class OnceAtZero final : public XHandler
{
public:
    explicit OnceAtZero(std::function<void()> action) : XHandler("onceAtZero"), action(std::move(action)) {}
    void ParamChanged(int32_t code, XParam* param, int32_t /*key*/) override
    {
        if (code == ParamCode::kValueSet && param->GetValue() == 0.0 && !done.exchange(true))
            action();
    }
    std::atomic<bool> done{false};

private:
    std::function<void()> action;
};

// A preset opened while a send-all runs asks for another: the running one goes on to its end and one
// with the values shown then follows it (asked for twice, one follows), the sender held from the
// first to the end of the last. None follows a run cut by its unit's loss, which was told, nor one
// asked to stop; a follow-up asked for a unit that has gone is sent to no unit, also when the link
// has opened another meanwhile.
TEST_F(DeviceJobsTest, ASendAllAskedForWhileOneRunsIsFollowedByOneOfTheValuesShownThen)
{
    XParam* loadingMark = Param(GlobalParamTables::kDisplayLoadingId);
    // The first run has ended confirmed: its unit is back as a new opening before the follow-up runs.
    OnceAtZero backAsNewOpening([&] { link.openCount.fetch_add(1); });
    struct Case
    {
        const char* name;
        /** What happens to the first once the next was asked for. */
        std::function<void(SendAllParamsJob& job)> first;
        int runs;
        /** Whether the runs reached the end of the load. */
        bool ended;
        /** Runs cut by the link, each told once. */
        int linkCuts;
    };
    const Case cases[] = {
        {"the unit confirms each", [](SendAllParamsJob&) {}, 2, true, 0},
        {"the first's unit goes", [&](SendAllParamsJob&) { link.connected.store(false); }, 1, false, 1},
        {"the first is stopped", [](SendAllParamsJob& job) { job.Stop(); }, 1, false, 0},
        {"the first's unit back as a new opening before the follow-up: nothing sent to it",
         [&](SendAllParamsJob&) { loadingMark->AddWatcher(&backAsNewOpening, 0, false); }, 1, true, 1},
    };
    XParam* gain = GetOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
    const int gainWire = EncodeWireId(WireIdSpace::kOutput, 0, ChannelParamTables::kOutputGainId);
    link.liveMap[gainWire] = gain;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        link.connected.store(true);
        link.DrainQueue();
        LogCapture log;
        const size_t requestsBefore = link.Requests().size();
        const size_t valuesBefore = link.ValuesSent().size();
        gain->SetValue(-100.0, true);
        SendAllParamsJob job(&link);
        ASSERT_TRUE(job.Start());
        // The first has read the value and waits for the unit to take it.
        ASSERT_TRUE(
            TestSupport::WaitUntil([&] { return link.ValuesSent().size() == valuesBefore + 1; }, kWaitMs));
        gain->SetValue(-92.0, true);
        EXPECT_TRUE(job.Start());
        EXPECT_TRUE(job.Start());
        c.first(job);
        // The unit takes whatever comes and answers the requests among it.
        ASSERT_TRUE(TestSupport::WaitUntil(
            [&]
            {
                link.DrainQueue();
                return !job.IsRunning();
            },
            kWaitMs));
        job.Stop();

        const std::vector<Request> all = link.Requests();
        const std::vector<Request> requests(all.begin() + static_cast<std::ptrdiff_t>(requestsBefore),
                                            all.end());
        std::vector<Request> expected;
        const std::vector<Request> run{{"hold", 1}, {"bracket", 1}, {"value", gainWire}};
        const std::vector<Request> end{{"bracket", 0}, {"id", GlobalParamTables::kCurrentPresetId}};
        for (int at = 0; at < c.runs; ++at)
        {
            expected.insert(expected.end(), run.begin(), run.end());
            if (c.ended)
                expected.insert(expected.end(), end.begin(), end.end());
        }
        expected.push_back({"hold", 0});
        EXPECT_EQ(requests, expected);
        const std::vector<double> values = link.ValuesSent();
        const std::vector<double> expectedValues =
            c.runs == 2 ? std::vector<double>{-100.0, -92.0} : std::vector<double>{-100.0};
        EXPECT_EQ(
            std::vector<double>(values.begin() + static_cast<std::ptrdiff_t>(valuesBefore), values.end()),
            expectedValues);
        EXPECT_EQ(job.HasFinished(), c.ended);
        EXPECT_EQ(log.CountLinesWith("SendAllParamsJob: the link went"), c.linkCuts) << log.Text();
        loadingMark->RemoveWatcher(&backAsNewOpening);
    }
}

// The unit goes and another is served as a new opening as a send-all begins, after its look at the
// link: nothing of the run reaches the new unit, not even the bracket, and the run is cut.
TEST_F(DeviceJobsTest, ASendAllWhoseUnitIsReplacedAsItBeginsSendsTheNewUnitNothing)
{
    link.liveMap[51] = Param(GlobalParamTables::kConfirmChangeListenModeId);
    link.onHold = [&] { link.openCount.fetch_add(1); };
    const size_t before = link.Requests().size();
    SendAllParamsJob job(&link);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return job.WasCut(); }, kWaitMs));
    job.Stop();
    link.onHold = nullptr;
    const std::vector<Request> requests = link.Requests();
    for (size_t at = before; at < requests.size(); ++at)
        EXPECT_TRUE(requests[at].what == "hold" || requests[at].what == "handler") << requests[at];
}

// A send-all whose link stays but whose unit did not take every value: its load is closed behind the
// values still on their way, nothing says it is done, the status says what happened, the log how many
// values the unit took, the cut what the unit holds, and the editor stays usable.
TEST_F(DeviceJobsTest, SendAllWhoseUnitDidNotTakeEveryValueIsNotReportedAsDone)
{
    struct Case
    {
        const char* name;
        std::function<void()> unit;
        const char* logged;
        SendAllParamsJob::CutReach reach;
    };
    const Case cases[] = {
        {"a value is lost", [&] { link.DrainQueueLosing(1); }, "the unit took 4 of 5 values",
         SendAllParamsJob::CutReach::someValues},
        {"the unit stops taking frames", [] {}, "the unit took 0 of 5 values",
         SendAllParamsJob::CutReach::noValue},
    };
    for (int wireId : {51, 65, 300, 301, 302})
        link.liveMap[wireId] = Param(GlobalParamTables::kConfirmChangeListenModeId);
    // The wait for a link that hands over nothing ends after its span of the clock.
    PlatformClock::SetTimeScale(kFastTimeScale);
    WaitsWithoutRealFloor();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const size_t before = link.Requests().size();
        const size_t valuesBefore = link.RequestsOf("value").size();
        const int shown = groups.services.compareButtonShown.load();
        SendAllParamsJob job(&link);
        ASSERT_TRUE(job.Start());
        ASSERT_TRUE(TestSupport::WaitUntil(
            [&] { return link.RequestsOf("value").size() == valuesBefore + 5; }, kWaitMs));
        c.unit();
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return job.WasCut(); }, kWaitMs));
        job.Stop();
        EXPECT_FALSE(job.HasFinished());
        EXPECT_EQ(job.GetCutReach(), c.reach);
        const std::vector<Request> requests = link.Requests();
        EXPECT_EQ(requests.back(), (Request{"hold", 0}));
        // The unit is left in no load: its end follows the values, should the unit read them.
        ASSERT_GE(requests.size(), 2u);
        EXPECT_EQ(requests[requests.size() - 2], (Request{"bracket", 0}));
        EXPECT_EQ(std::count(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                             Request{"bracket", 0}),
                  1);
        EXPECT_TRUE(link.RequestsOf("id").empty());
        EXPECT_EQ(groups.services.StatusTexts().back(), SendAllParamsJob::kIncompleteText);
        EXPECT_EQ(groups.services.compareButtonShown.load(), shown + 1);
        EXPECT_EQ(Param(GlobalParamTables::kDisplayLoadingId)->GetValue(), 0.0);
        EXPECT_EQ(log.CountLinesWith(c.logged), 1) << log.Text();
        link.DrainQueue();
    }
}

// A send-all that the unit has not confirmed is cut, however far it came: its link goes (or comes
// back as a new opening) before the unit took a value, after it took some, or once the link had
// handed it every value but before the unit answered what follows them; or the unit stays but never
// answers. Sending and the loading mark come back, nothing says it is done (no status of the end, no
// compare button while the link is lost), and what the unit may hold is told.
TEST_F(DeviceJobsTest, SendAllIsCutUntilTheUnitConfirmedItAndSaysWhatTheUnitMayHold)
{
    using Reach = SendAllParamsJob::CutReach;
    constexpr size_t kValues = 200;
    struct Case
    {
        const char* name;
        std::function<void(size_t valuesBefore)> cut;
        Reach reach;
        bool endOfLoadSent;
        const char* lastStatus;
        bool compareButtonShown;
    };
    /** The unit takes every value and the end of the load is queued: the values are all handed over. */
    const auto takeEveryValue = [&](size_t valuesBefore)
    {
        ASSERT_TRUE(TestSupport::WaitUntil(
            [&] { return link.RequestsOf("value").size() == valuesBefore + kValues; }, kWaitMs));
        link.DrainQueue();
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return !link.RequestsOf("id").empty(); }, kWaitMs));
    };
    const Case cases[] = {
        {"the link goes before the unit took a value", [&](size_t) { link.connected.store(false); },
         Reach::noValue, false, SendAllParamsJob::kSendingText, false},
        {"the link opens anew after the unit took some values",
         [&](size_t valuesBefore)
         {
             link.DrainQueue();
             const size_t taken = link.RequestsOf("value").size();
             ASSERT_TRUE(
                 TestSupport::WaitUntil([&] { return link.RequestsOf("value").size() > taken; }, kWaitMs));
             ASSERT_LT(taken, valuesBefore + kValues);
             link.openCount.fetch_add(1);
         },
         Reach::someValues, false, SendAllParamsJob::kSendingText, false},
        {"the link goes before the unit answered",
         [&](size_t valuesBefore)
         {
             takeEveryValue(valuesBefore);
             link.connected.store(false);
         },
         Reach::unconfirmed, true, SendAllParamsJob::kSendingText, false},
        // Ends after the answer's wait, on a fast clock once every value is taken.
        {"the unit takes every value and never answers",
         [&](size_t valuesBefore)
         {
             link.answersValueRequests.store(false);
             takeEveryValue(valuesBefore);
             PlatformClock::SetTimeScale(kFastTimeScale);
             WaitsWithoutRealFloor();
             link.DrainQueue(); // the end of the load and the request are taken too
         },
         Reach::unconfirmed, true, SendAllParamsJob::kIncompleteText, true},
    };
    // On the real clock: the values take 2 ms each, so that a case may act between two of them.
    for (int wireId = 0; wireId < static_cast<int>(kValues); ++wireId)
        link.liveMap[wireId] = Param(GlobalParamTables::kCurrentPresetId);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        link.connected.store(true);
        link.answersValueRequests.store(true);
        link.DrainQueue();
        const size_t before = link.Requests().size();
        const size_t valuesBefore = link.RequestsOf("value").size();
        const int shown = groups.services.compareButtonShown.load();
        SendAllParamsJob job(&link);
        ASSERT_TRUE(job.Start());
        ASSERT_TRUE(
            TestSupport::WaitUntil([&] { return link.RequestsOf("value").size() > valuesBefore; }, kWaitMs));
        c.cut(valuesBefore);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return job.WasCut(); }, kWaitMs));
        job.Stop();
        EXPECT_FALSE(job.HasFinished());
        EXPECT_EQ(job.GetCutReach(), c.reach);
        const std::vector<Request> requests = link.Requests();
        const auto since = requests.begin() + static_cast<std::ptrdiff_t>(before);
        EXPECT_EQ(requests.back(), (Request{"hold", 0}));
        EXPECT_EQ(std::count(since, requests.end(), Request{"bracket", 0}), c.endOfLoadSent ? 1 : 0);
        EXPECT_EQ(std::count(since, requests.end(), Request{"id", GlobalParamTables::kCurrentPresetId}),
                  c.endOfLoadSent ? 1 : 0);
        EXPECT_EQ(groups.services.StatusTexts().back(), c.lastStatus);
        EXPECT_EQ(groups.services.compareButtonShown.load(), shown + (c.compareButtonShown ? 1 : 0));
        EXPECT_EQ(Param(GlobalParamTables::kDisplayLoadingId)->GetValue(), 0.0);
    }
}

// A send-all ends the same whether its unit confirms it in time or only after the send-all's wait gave
// up while it stayed: sending, the status, the listen-mode confirmation (the listen mode, Compare by
// then, told again), the compare button and the loading mark; the run is no longer cut. It ends so
// once, and not for an answer of a unit the link opened anew.
TEST_F(DeviceJobsTest, ASendAllConfirmedLateEndsAsOneConfirmedInTime)
{
    struct Case
    {
        const char* name;
        bool late;          // the unit answers after the send-all's wait gave up
        bool linkOpensAnew; // before the late answer
    };
    const Case cases[] = {
        {"confirmed in time", false, false},
        {"confirmed late", true, false},
        {"answered late by a unit the link opened anew", true, true},
    };
    link.liveMap[51] = Param(GlobalParamTables::kConfirmChangeListenModeId);
    XParam* listenMode = Param(GlobalParamTables::kListenModeId);
    XParam* confirmation = Param(GlobalParamTables::kConfirmChangeListenModeId);
    ParamTest::Recorder listenModeTold;
    listenMode->AddWatcher(&listenModeTold, 0, false);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        link.answersValueRequests.store(!c.late);
        confirmation->SetValue(0.0, true); // as the connect question left it
        const size_t valuesBefore = link.RequestsOf("value").size();
        const size_t requestsBefore = link.RequestsOf("id").size();
        SendAllParamsJob job(&link);
        ASSERT_TRUE(job.Start());
        ASSERT_TRUE(
            TestSupport::WaitUntil([&] { return link.RequestsOf("value").size() > valuesBefore; }, kWaitMs));
        link.DrainQueue(); // the unit takes the value; the end of the load and the request follow
        ASSERT_TRUE(
            TestSupport::WaitUntil([&] { return link.RequestsOf("id").size() > requestsBefore; }, kWaitMs));
        // The unit switches to Compare meanwhile.
        listenMode->SetValue(GlobalParamTables::kListenModeCompare, true);
        listenModeTold.Clear();
        int shown = groups.services.compareButtonShown.load();
        if (c.late)
        {
            // The wait for the answer that does not come runs on a fast clock.
            PlatformClock::SetTimeScale(kFastTimeScale);
            WaitsWithoutRealFloor();
        }
        link.DrainQueue(); // the unit takes the end and the request, and answers in time
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return !job.IsRunning(); }, kWaitMs));
        PlatformClock::SetTimeScale(savedTimeScale);
        UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
        bool ends = true;
        if (c.late)
        {
            EXPECT_TRUE(job.WasCut());
            EXPECT_FALSE(job.EndIfConfirmedLate()) << "no answer yet";
            if (c.linkOpensAnew)
                link.openCount.fetch_add(1);
            link.AnswerLate(GlobalParamTables::kCurrentPresetId);
            shown = groups.services.compareButtonShown.load();
            ends = !c.linkOpensAnew;
            EXPECT_EQ(job.EndIfConfirmedLate(), ends);
            EXPECT_FALSE(job.EndIfConfirmedLate()) << "a run ends once";
        }
        EXPECT_EQ(job.HasFinished(), ends);
        EXPECT_EQ(job.WasCut(), !ends);
        EXPECT_EQ(groups.services.StatusTexts().back(),
                  ends ? SendAllParamsJob::kConnectedText : SendAllParamsJob::kIncompleteText);
        EXPECT_EQ(confirmation->GetValue(), ends ? 1.0 : 0.0);
        EXPECT_EQ(listenModeTold.Codes(),
                  ends ? std::vector<int32_t>{ParamCode::kValueSet} : std::vector<int32_t>{});
        EXPECT_EQ(groups.services.compareButtonShown.load(), shown + (ends ? 1 : 0));
        EXPECT_EQ(link.Requests().back(), (Request{"hold", 0}));
        EXPECT_EQ(Param(GlobalParamTables::kDisplayLoadingId)->GetValue(), 0.0);
    }
    listenMode->RemoveWatcher(&listenModeTold);
}

// The answer to an earlier request for the current preset (a send-all's closing request given up on)
// comes late, just after a send-all's own closing request: it confirms nothing of this send-all,
// which ends on the answer to its own request.
TEST_F(DeviceJobsTest, ASendAllIsConfirmedOnlyByTheAnswerToItsOwnClosingRequest)
{
    link.liveMap[51] = Param(GlobalParamTables::kConfirmChangeListenModeId);
    link.answersValueRequests.store(false);
    link.SendParamIdCommand(Param(GlobalParamTables::kCurrentPresetId),
                            link.GetLinkOpenCount()); // unanswered
    link.DrainQueue();
    SendAllParamsJob job(&link);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&]
        {
            link.DrainQueue(); // the unit takes every frame and answers nothing yet
            return link.RequestsOf("id").size() == 2;
        },
        kWaitMs));
    link.AnswerLate(GlobalParamTables::kCurrentPresetId); // the answer to the request before
    const uint32_t looks = link.answerLooks.load();
    EXPECT_TRUE(TestSupport::WaitUntil(
        [&] { return !job.IsRunning() || link.answerLooks.load() > looks + 1; }, kWaitMs));
    EXPECT_FALSE(job.HasFinished()) << "confirmed by the answer to the request before its own";
    link.AnswerLate(GlobalParamTables::kCurrentPresetId); // its own
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !job.IsRunning(); }, kWaitMs));
    EXPECT_TRUE(job.HasFinished());
    EXPECT_FALSE(job.WasCut());
}

// A send-all whose closing request the unit never answers, then two send-alls whose closing requests
// the unit answers at once. Their answers cannot be told from the late answers of the requests
// before them (a unit that answers late gives the same values): the runs are not confirmed (cut), but
// not told as cut either, and they end as a confirmed one shows its end. Where the answer given up on
// comes late instead (as the next send-all asks), each later send-all is confirmed by its own.
TEST_F(DeviceJobsTest,
       ASendAllAfterAClosingRequestTheUnitNeverAnsweredIsNeitherConfirmedByAnotherAnswerNorToldCut)
{
    enum class End
    {
        confirmed,
        untold, // not confirmed, and shown as a confirmed run ends
        told,   // cut, with the incomplete status
    };
    struct Case
    {
        const char* name;
        bool late;
        End later;
    };
    const Case cases[] = {{"the answer late", true, End::confirmed}, {"never", false, End::untold}};
    link.liveMap[51] = Param(GlobalParamTables::kConfirmChangeListenModeId);
    SendAllParamsJob job(&link);
    /** A run of the job to its end, the unit taking every frame; whenAsked runs once the closing
        request is seen. How it ended. */
    const auto runSendAll = [&](const std::function<void()>& whenAsked)
    {
        const size_t asked = link.RequestsOf("id").size();
        EXPECT_TRUE(job.Start());
        EXPECT_TRUE(TestSupport::WaitUntil(
            [&]
            {
                link.DrainQueue();
                return link.RequestsOf("id").size() > asked;
            },
            kWaitMs));
        whenAsked();
        link.DrainQueue();
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return !job.IsRunning(); }, kWaitMs));
        if (!job.WasCut())
            return End::confirmed;
        return groups.services.StatusTexts().back() == SendAllParamsJob::kIncompleteText ? End::told
                                                                                         : End::untold;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        link.openCount.fetch_add(1); // a unit of its own
        // Nothing races the wait that runs out here: it may be short.
        link.answersValueRequests.store(false);
        PlatformClock::SetTimeScale(kFastTimeScale);
        UnitAnswerWait::SetRealFloorMs(0);
        ASSERT_EQ(runSendAll([] {}), End::told);
        UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
        link.answersValueRequests.store(true);
        const auto answerGivenUpOn = [&] { link.AnswerLate(GlobalParamTables::kCurrentPresetId); };
        EXPECT_EQ(runSendAll(c.late ? std::function<void()>(answerGivenUpOn) : [] {}), c.later)
            << "the next send-all";
        EXPECT_EQ(runSendAll([] {}), c.later) << "the one after";
        EXPECT_EQ(groups.services.StatusTexts().back(), SendAllParamsJob::kConnectedText);
    }
}

// The editor quits while a send-all runs: it stops queuing, the values the link has not begun to
// write are taken off its queue and the load is closed, so that the unit is left in no bulk load and
// what follows (the user's kept changes, the goodbye) is next; the log says how many values were not
// sent, and the sender's hold ends. A send-all that was waiting for the unit's confirmation had sent
// every value and closed the load already.
TEST_F(DeviceJobsTest, AQuitEndsASendAllWithItsUnwrittenValuesDroppedAndItsLoadClosed)
{
    constexpr int kValues = 200;
    struct Case
    {
        const char* name;
        /** Brings the send-all to where the quit meets it. */
        std::function<void()> reach;
        bool valuesDropped;
    };
    const Case cases[] = {
        {"while its values go",
         [&]
         {
             // The unit takes some values, then no more: the rest wait in the link's queue.
             ASSERT_TRUE(
                 TestSupport::WaitUntil([&] { return link.RequestsOf("value").size() >= 20; }, kWaitMs));
             link.DrainQueue();
             ASSERT_TRUE(
                 TestSupport::WaitUntil([&] { return link.RequestsOf("value").size() >= 40; }, kWaitMs));
         },
         true},
        {"while it waits for the unit's confirmation",
         [&]
         {
             link.answersValueRequests.store(false);
             ASSERT_TRUE(TestSupport::WaitUntil(
                 [&]
                 {
                     link.DrainQueue();
                     return !link.RequestsOf("id").empty();
                 },
                 kWaitMs));
         },
         false},
    };
    // Wire ids whose values are sent, as the watcher sends them.
    for (int wireId = 300, mapped = 0; mapped < kValues; ++wireId)
        if (IsWireIdSent(wireId))
        {
            link.liveMap[wireId] = Param(GlobalParamTables::kConfirmChangeListenModeId);
            ++mapped;
        }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        link.DrainQueue();
        const size_t before = link.Requests().size();
        LogCapture log;
        SendAllParamsJob job(&link);
        ASSERT_TRUE(job.Start());
        c.reach();
        job.EndForQuit();
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return !job.IsRunning(); }, kWaitMs));
        job.Stop();
        const std::vector<Request> all = link.Requests();
        const std::vector<Request> requests(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        ASSERT_GE(requests.size(), 3u);
        EXPECT_FALSE(job.HasFinished());
        EXPECT_EQ(std::count(requests.begin(), requests.end(), Request{"bracket", 0}), 1)
            << "the load is closed once";
        EXPECT_EQ(requests.back(), (Request{"hold", 0}));
        if (c.valuesDropped)
        {
            // Taken off the queue, then the load closed behind what the unit took.
            const Request dropped = requests[requests.size() - 3];
            ASSERT_EQ(dropped.what, "dropped");
            EXPECT_EQ(requests[requests.size() - 2], (Request{"bracket", 0}));
            const auto queued = std::count_if(requests.begin(), requests.end(),
                                              [](const Request& request) { return request.what == "value"; });
            const int sent = static_cast<int>(queued) - dropped.argument;
            EXPECT_GT(dropped.argument, 0);
            EXPECT_EQ(log.CountLinesWith("SendAllParamsJob: the quit ended the send-all; " +
                                         std::to_string(kValues - sent) + " of its " +
                                         std::to_string(kValues) + " values were not sent"),
                      1)
                << log.Text();
        }
        else
        {
            EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                    [](const Request& request) { return request.what == "dropped"; }),
                      0);
            EXPECT_EQ(log.CountLinesWith("every value was sent"), 1) << log.Text();
        }
        link.answersValueRequests.store(true);
    }
}

// The send-all in the calling thread is refused while a run is under way: it would end that run's
// hold of the sender while the run still reads values.
TEST_F(DeviceJobsTest, ASendAllInTheCallingThreadIsRefusedWhileARunIsUnderWay)
{
    // A run that was not refused gives up on the unit (which takes nothing) soon.
    PlatformClock::SetTimeScale(kFastTimeScale);
    link.liveMap[51] = Param(GlobalParamTables::kConfirmChangeListenModeId);
    SendAllParamsJob job(&link);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !link.RequestsOf("value").empty(); }, kWaitMs));
    const size_t before = link.Requests().size();
    EXPECT_FALSE(job.SendAllParams());
    EXPECT_EQ(link.Requests().size(), before) << "the refused run sent or let go of something";
    job.Stop();
    EXPECT_EQ(link.RequestsOf("hold"), (std::vector<Request>{{"hold", 1}, {"hold", 0}}));

    // With no run under way it runs, and asks the unit as a threaded run does.
    link.DrainQueue();
    std::thread unit(
        [&]
        {
            TestSupport::WaitUntil(
                [&]
                {
                    link.DrainQueue();
                    return job.HasFinished();
                },
                kWaitMs);
        });
    EXPECT_TRUE(job.SendAllParams());
    unit.join();
    EXPECT_TRUE(job.HasFinished());
}

} // namespace DeviceJobsTests
