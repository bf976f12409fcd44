// The device jobs end to end: the editor's watcher and link against the simulated unit, whose log
// shows every frame the jobs sent.

#include "DeviceJobFakes.h"
#include "SimPresetSupport.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/DeviceJobLink.h"
#include "device/GlobalParamTables.h"
#include "device/ListenModeMananger.h"
#include "device/SendAllParamsJob.h"
#include "device/UserPresetSavingMananger.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"
#include "support/AnsweredUnit.h"
#include "support/SendAllValueCount.h"
#include "support/SimUnitTest.h"
#include "support/WatcherTestRig.h"

#include <algorithm>
#include <juce_core/juce_core.h>
#include <memory>
#include <thread>

namespace DeviceJobsSimTests
{
using DeviceJobFakes::ProgressRecorder;
using WatcherRig::Bytes;
using WatcherRig::Sent;

// Every wait in these tests uses the simulated unit's own bound, so they share one limit with the
// rest of the simulated suite.
constexpr int kWaitMs = SimUnitTest::kSimWaitMs;

/** The editor connected to the simulated unit, with the jobs' way to its watcher. */
class Editor final : public SimEditor
{
public:
    // The job link is built on the editor's own watcher. The base class is constructed before this
    // member, so the watcher already exists when its address is taken.
    explicit Editor(WatcherRig::RecordingLooper& looper) : SimEditor(looper), jobLink(&watcher) {}

    /** Connects and builds the maps without the sender: only the jobs send. */
    bool Connect()
    {
        // If the base connect fails, the answering step is skipped and the test sees false.
        if (!SimEditor::Connect())
            return false;
        AnswerTheUnitThere(watcher, true);
        return true;
    }

    DeviceJobLink jobLink;
};

class DeviceJobsSimTest : public SimEditorTest<Editor>
{
protected:
    // The wire id is the 16-bit value at the very start of a set-value frame's payload.
    static int WireIdOf(const Sent& frame) { return FrameBytes::U16At(frame.payload, 0); }

    // The leading scope operator is needed because this member hides the free function of the same
    // name.
    void SendProvisionally(XParam* param, int wireId, double value)
    {
        ::SendProvisionally(editor->watcher, param, wireId, value);
    }

    WatcherRig::Groups groups;
    // syncing is built from groups, so groups must stay declared above it.
    CompareSyncing syncing{groups};
};

TEST_F(DeviceJobsSimTest, SendAllBracketsEveryValueInWireOrderAndLeavesTheUnitEqualToTheEditor)
{
    ASSERT_TRUE(StartConnectedEditor());
    XParam* gain = GetInputChannel(0)->GetParam(ChannelParamTables::kInputGainFirstId + 1);
    XParam* delay = GetOutputChannel(2)->GetParam(ChannelParamTables::kOutputDelayId);
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(delay, nullptr);
    // Two values in different groups are changed before the job runs. The later read-back can then
    // show that the unit took the editor's values, not its defaults.
    gain->SetValue(2.5, false);
    delay->SetValue(1.25, false);

    SendAllParamsJob job(&editor->jobLink);
    ASSERT_TRUE(job.Start());
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return job.HasFinished(); }, kWaitMs));
    // The job may report finished before the unit's log shows the closing request. So the test
    // waits until that request is the last frame received.
    job.Stop();
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&]
        {
            const std::vector<Sent> frames = UnitReceived();
            return !frames.empty() && frames.back().command == kCmdParamId;
        },
        kWaitMs));

    // 21 (1), the values in ascending wire id, 21 (0), then 6 for CurrentPreset.
    const size_t sentValueCount = SendAllValueCount(editor->watcher);
    std::vector<Sent> frames = UnitReceived();
    // Frames from before the opening bracket, such as those sent while connecting, are dropped.
    // Index 0 is then the first value.
    const auto begin = std::find(frames.begin(), frames.end(), Sent{kCmdBulkBracket, {1}});
    ASSERT_NE(begin, frames.end());
    frames.erase(frames.begin(), begin + 1);
    ASSERT_GE(frames.size(), sentValueCount + 2);
    std::vector<int> wireIds;
    for (size_t i = 0; i < sentValueCount; ++i)
    {
        ASSERT_EQ(frames[i].command, kCmdSetParamValue) << i;
        wireIds.push_back(WireIdOf(frames[i]));
    }
    // A sorted list with no two neighbours equal is strictly ascending, so each wire id was sent
    // exactly once.
    EXPECT_TRUE(std::is_sorted(wireIds.begin(), wireIds.end()));
    EXPECT_EQ(std::adjacent_find(wireIds.begin(), wireIds.end()), wireIds.end());
    EXPECT_EQ(frames[sentValueCount], (Sent{kCmdBulkBracket, {0}}));
    EXPECT_EQ(frames[sentValueCount + 1], (Sent{kCmdParamId, {GlobalParamTables::kCurrentPresetId, 0}}));
    // Nothing may follow the closing request, so the job sent no stray frames after the load.
    EXPECT_EQ(frames.size(), sentValueCount + 2);

    // The unit now holds the editor's values: reading them all back changes none.
    std::map<int, float> before;
    // Values are compared at float precision. A value that makes a round trip through the unit
    // then still compares equal to the one sent.
    for (int wireId : wireIds)
        before[wireId] = static_cast<float>(editor->watcher.GetLiveParam(wireId)->GetValue());
    ASSERT_TRUE(editor->ReceiveAll(looper));
    for (int wireId : wireIds)
        EXPECT_EQ(static_cast<float>(editor->watcher.GetLiveParam(wireId)->GetValue()), before[wireId])
            << wireId;
    EXPECT_EQ(gain->GetValue(), 2.5);
    EXPECT_EQ(delay->GetValue(), 1.25);
}

// The unit is pulled out while the values go: the job sees the link go and ends without the end
// bracket, the current-preset request or a word that it is done.
TEST_F(DeviceJobsSimTest, ASendAllWhoseUnitIsPulledOutIsNotReportedAsDone)
{
    constexpr int kValuesBeforeTheCut = 200;
    // The unplug option carries the same constant that the set-value count check below uses, so
    // the cut lands after exactly that many values.
    ASSERT_TRUE(StartConnectedEditor({"--unplug-after", "received:5:" + juce::String(kValuesBeforeTheCut)}));
    SendAllParamsJob job(&editor->jobLink);
    ASSERT_TRUE(job.Start());
    // A pulled-out unit ends the run as cut, not as finished. Waiting for HasFinished here would
    // only time out.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return job.WasCut(); }, kWaitMs));
    job.Stop();
    EXPECT_FALSE(job.HasFinished());
    EXPECT_EQ(UnitReceived(kCmdSetParamValue).size(), static_cast<size_t>(kValuesBeforeTheCut));
    EXPECT_TRUE(UnitReceived(kCmdParamId).empty());
    EXPECT_EQ(UnitReceived(kCmdBulkBracket), (std::vector<Sent>{{kCmdBulkBracket, {1}}}));
    const std::vector<std::string> texts = groups.services.StatusTexts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), SendAllParamsJob::kConnectedText), 0);
    EXPECT_EQ(groups.services.compareButtonShown.load(), 0);
    // The sender must be enabled again after the cut, or the editor could not send anything
    // afterwards.
    EXPECT_TRUE(editor->watcher.GetSender().IsSendingEnabled());
}

TEST_F(DeviceJobsSimTest, ListenModeSwitchEndsWithTheUnitsAnswerOrGivesUpOnASilentUnit)
{
    for (const bool unitAnswers : {true, false})
    {
        SCOPED_TRACE(unitAnswers ? "answering unit" : "slaved unit: changes are ignored");
        // The second pass starts the unit in slave mode, where it ignores the change, so the job
        // must give up.
        ASSERT_TRUE(
            StartConnectedEditor(unitAnswers ? juce::StringArray{} : juce::StringArray{"--mode", "slave"}));
        XParam* listenMode = groups.services.GetParam(GlobalParamTables::kListenModeId);
        // The parameter is set to 1 locally and then 0 is sent provisionally. It shows 0 only once
        // the unit's answer is applied; with a silent unit it stays 1.
        listenMode->SetValue(1.0, false);

        // The application's step: the new value goes to the unit while the old one stays.
        ListenModeMananger job(&editor->jobLink);
        // The job is attached as a watcher before the send, so it cannot miss the change
        // notification.
        listenMode->AddWatcher(&job, ListenModeMananger::kWatchKey, false);
        SendProvisionally(listenMode, GlobalParamTables::kListenModeId, 0.0);
        ProgressRecorder progress;
        job.Run(progress);
        listenMode->RemoveWatcher(&job);

        const std::vector<Sent> frames = UnitReceived();
        ASSERT_GE(frames.size(), 2u);
        // The last two frames must be the new value followed by the request for it.
        EXPECT_EQ(frames[frames.size() - 2].command, kCmdSetParamValue);
        EXPECT_EQ(WireIdOf(frames[frames.size() - 2]), GlobalParamTables::kListenModeId);
        EXPECT_EQ(frames.back(), (Sent{kCmdParamId, {GlobalParamTables::kListenModeId, 0}}));
        EXPECT_EQ(job.IsDone(), unitAnswers);
        EXPECT_EQ(listenMode->GetValue(), unitAnswers ? 0.0 : 1.0);
        EXPECT_EQ(job.GetFailureText().IsEmpty(), unitAnswers);

        // The editor is destroyed before the unit stops, so the next pass starts both afresh.
        editor.reset();
        StopUnit();
    }
}

TEST_F(DeviceJobsSimTest, SavingUserPresetsWritesTheFilledSlotsThatLoadBackToTheirValues)
{
    ASSERT_TRUE(StartConnectedEditor());
    // Reading everything first gives the watcher its live wire ids, which FindLiveWireId below
    // depends on.
    ASSERT_TRUE(editor->ReceiveAll(looper));
    XParam* gain = GetInputChannel(0)->GetParam(ChannelParamTables::kInputGainFirstId + 1);
    XParam* delay = GetOutputChannel(2)->GetParam(ChannelParamTables::kOutputDelayId);
    const int gainWireId = editor->watcher.FindLiveWireId(gain);
    const int delayWireId = editor->watcher.FindLiveWireId(delay);
    struct Stored
    {
        int number;
        double gain;
        double delay;
    };
    const Stored stored[] = {{3, 2.5, 1.25}, {7, -3.5, 2.75}};
    for (const Stored& preset : stored)
    {
        SendProvisionally(gain, gainWireId, preset.gain);
        SendProvisionally(delay, delayWireId, preset.delay);
        // The answer count is taken before the store. The wait below can then only be met by the
        // recall that follows this store.
        const int answers = looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived);
        editor->watcher.StorePreset(preset.number);
        ASSERT_TRUE(TestSupport::WaitUntil(
            [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived) > answers; }, kWaitMs))
            << "the unit's recall after a store is read back";
    }
    // This is the gain of the last slot stored, -3.5. The job must leave the edit buffer holding
    // it once it recalls the buffer again.
    const double editGain = gain->GetValue();

    XParamDoc document;
    for (XParamGroup* group :
         {static_cast<XParamGroup*>(GetInputChannel(0)), static_cast<XParamGroup*>(GetInputChannel(1))})
        document.AddGroup(group);
    for (int32_t index = 0; index < WatcherRig::Groups::kOutputs; ++index)
        document.AddGroup(GetOutputChannel(index));
    document.AddGroup(&groups.preset);

    TestSupport::TempFolder target;
    ProgressRecorder progress;
    // Counted before the run, so the wait below sees the edit buffer's read that the job requests
    // at its end.
    const int answers = looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived);
    UserPresetSavingMananger job(target.Path().c_str(), &document, &editor->jobLink);
    job.Run(progress);
    EXPECT_TRUE(job.GetFailureText().IsEmpty()) << job.GetFailureText().CStr();
    EXPECT_EQ(job.GetProgress(), 100);
    ASSERT_FALSE(progress.Fractions().empty());
    // Progress starts at 5 percent and ends at exactly 1, matching the fake-link test's walk.
    EXPECT_EQ(progress.Fractions().front(), 0.05);
    EXPECT_EQ(progress.Fractions().back(), 1.0);
    // There is one sync to the live values per filled slot, and two slots were stored.
    EXPECT_EQ(groups.services.syncsToLive.load(), 2);
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&] { return looper.CountOf(DeviceCommWatcher::kMsgAllValuesReceived) > answers; }, kWaitMs))
        << "the edit buffer is read again";
    EXPECT_EQ(gain->GetValue(), editGain);

    const juce::Array<juce::File> written =
        juce::File(target.Path()).findChildFiles(juce::File::findFiles, false, "*");
    // Only the filled slots produce files, and the folder holds nothing else.
    ASSERT_EQ(written.size(), 2);
    for (const Stored& preset : stored)
    {
        SCOPED_TRACE(preset.number);
        const std::string path =
            target.Path() + "/" + UserPresetSavingMananger::FileNameFor(preset.number).CStr();
        ASSERT_TRUE(juce::File(path).existsAsFile());
        // The reader holds the same groups that own gain and delay. Opening the file overwrites
        // their values, so the checks below read each slot's stored values from those same
        // parameters.
        XParamDoc reader;
        reader.AddGroup(GetInputChannel(0));
        reader.AddGroup(GetOutputChannel(2));
        ASSERT_EQ(reader.Open(path.c_str()), 0);
        EXPECT_FLOAT_EQ(static_cast<float>(gain->GetValue()), static_cast<float>(preset.gain));
        EXPECT_FLOAT_EQ(static_cast<float>(delay->GetValue()), static_cast<float>(preset.delay));
    }
}

} // namespace DeviceJobsSimTests
