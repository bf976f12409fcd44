// The document's changed mark says whether the document differs from its file: what the editor does
// of its own accord leaves the mark as it was, set by a user's edit made before or clear. Each step
// runs once after an edit (a fader moved, or the configuration chosen) and once after a save: an
// editor window's first show, which builds the window's content; the unit read again after a
// configuration change; a slaved unit's readings of its meters and status.

#include "AppScenario.h"
#include "core/XParamDesc.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/IAppConfirmations.h"
#include "device/TWMsgBuf.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"
#include "gui/XDialog.h"
#include "gui/XOKDialog.h"
#include "support/FrameBytes.h"
#include "windows/SubWindow.h"
#include "windows/SubWindowRegistry.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace QM7AppDocumentMarkTests
{
using AppScenario::PostedWork;
using AppScenario::Scenario;

/** The output gain of output 1, the fader a user moves; two values it takes in turn. */
constexpr int32_t kOutputGainWireId = WireIdSpace::kOutputBase + ChannelParamTables::kOutputGainId;
constexpr double kGainOne = -20.0;
constexpr double kGainTwo = -21.0;
/** Input A's graphic equaliser bypass, whose bypassed flag the editor spreads over its bands' mask. */
constexpr int32_t kGeqBypassWireId = WireIdSpace::kInputBase + ChannelParamTables::kGeqBandBypassId;
/** A slaved unit's reading of output 1's meter (the slave flag on the wire) and its status notice. */
constexpr int32_t kOutputMeterWireId = WireIdSpace::kOutputBase + ChannelParamTables::kOutputMeterId;
constexpr uint8_t kWireSlaveFlag = 0x40;
constexpr float kSlaveReading = -12.0F;
constexpr uint8_t kSlaveNoticeOn = 1;
constexpr uint8_t kSlavedConfiguration = 5;
/** The configuration a change chooses, and the one the unit reports it has chosen itself. */
constexpr double kUsersConfiguration = 1.0;
constexpr double kUnitsConfiguration = 2.0;
constexpr int32_t kConfigurationWireId = WireIdSpace::kPresetBase + GlobalParamTables::kCurrentConfigId;
constexpr const char* kConfigChangeTitle = "configuration change";

/** The mark as the program keeps it: the document's modified flag and QM7\documentDirty. */
struct Mark
{
    bool modified;
    double dirty;
    bool operator==(const Mark& other) const { return modified == other.modified && dirty == other.dirty; }
};

Mark MarkOf(QM7App& app)
{
    return {app.GetParamDoc()->IsModified(), app.GetParam(GlobalParamTables::kDocumentDirtyId)->GetValue()};
}

constexpr Mark kMarked{true, 1.0};
constexpr Mark kClean{false, 0.0};

/** The user moves output 1's fader: a value other than the one it has. */
void MoveFader()
{
    XParam* gain = GetOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
    gain->ChangeValue(gain->GetValue() == kGainOne ? kGainTwo : kGainOne, true);
}

/** The user saves the document to a file of the scenario's folder. */
bool Save(Scenario& scenario)
{
    const std::string path = scenario.folder.Child("saved.qm7");
    return scenario.app->GetParamDoc()->SaveAs(path.c_str()) == 0;
}

/** A frame of the unit, handled on a thread of its own as the link's reader handles it. */
void FromUnit(DeviceCommWatcher& watcher, int command, const std::vector<uint8_t>& bytes)
{
    std::thread reader(
        [&]
        {
            TWMsgBuf payload;
            payload.SetContents(bytes.data(), static_cast<int>(bytes.size()));
            watcher.HandleCommand(0, command, &payload, nullptr);
        });
    reader.join();
}

void PutInt32(std::vector<uint8_t>& bytes, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
}

/** Command 5: one value, its bits as the wire carries them. */
std::vector<uint8_t> ValueFrame(int wireId, int32_t bits, uint8_t wireFlags)
{
    std::vector<uint8_t> bytes{static_cast<uint8_t>(wireId), static_cast<uint8_t>(wireId >> 8), 0};
    PutInt32(bytes, bits);
    bytes.push_back(wireFlags);
    return bytes;
}

int32_t WireBits(const XParam* param, double value)
{
    if (!IsFloatParam(param))
        return static_cast<int32_t>(value);
    const float asFloat = static_cast<float>(value);
    int32_t bits = 0;
    std::memcpy(&bits, &asFloat, sizeof bits);
    return bits;
}

/** The unit's answer with every value: the editor's values, but for output 1's gain, which the unit
    has at another value, and input A's graphic equaliser, which it has bypassed or not the other way
    round (the editor derives the bands' mask from it). */
void AnswerEveryValue(DeviceCommWatcher& watcher)
{
    std::vector<uint8_t> records;
    for (int wireId = 0; wireId < DeviceCommWatcher::kBulkValueCount; ++wireId)
    {
        const XParam* param = watcher.GetLiveParam(wireId);
        double value = param != nullptr ? param->GetValue() : 0.0;
        int32_t flags = param != nullptr ? param->GetFlags() : 0;
        if (wireId == kOutputGainWireId)
            value = value == kGainOne ? kGainTwo : kGainOne;
        if (wireId == kGeqBypassWireId)
            flags ^= XParamDesc::kFlagDevice4;
        PutInt32(records, param != nullptr ? WireBits(param, value) : 0);
        records.push_back(0);
        records.push_back(WireFlagsFromParamFlags(flags));
    }
    constexpr size_t kFrameBytes = DeviceCommWatcher::kBulkRecordsPerFrame * 6;
    std::thread reader(
        [&]
        {
            for (size_t at = 0; at < records.size(); at += kFrameBytes)
            {
                TWMsgBuf payload;
                payload.SetContents(records.data() + at, static_cast<int>(kFrameBytes));
                watcher.HandleCommand(0, kCmdBulkParamData, &payload, nullptr);
            }
        });
    reader.join();
}

/** What the editor does of its own accord while the mark is looked at. */
enum class Step
{
    firstShows,
    rereadAfterConfiguration,
    slavedReadings
};

struct Case
{
    const char* name;
    Step step;
    /** An edit comes before the step; otherwise a save. */
    bool editBefore;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

/** Each editor window's first show, one after the other, each after an edit or a save. */
int FirstShows(Scenario& scenario, bool editBefore)
{
    int failures = 0;
    QM7App& app = *scenario.app;
    PostedWork posted(app);
    SubWindowRegistry& windows = app.GetWindows();
    SCENARIO_CHECK(windows.Count() > 0);
    for (int32_t index = 0; index < windows.Count(); ++index)
    {
        const char* name = windows.GetRow(index)->name.CStr();
        SubWindow* window = windows.Get(name);
        SCENARIO_CHECK(window != nullptr && !window->IsContentBuilt());
        if (window == nullptr)
            continue;
        if (editBefore)
            MoveFader();
        else
            SCENARIO_CHECK(Save(scenario));
        SCENARIO_CHECK(posted.RunThrough());
        const Mark before = MarkOf(app);
        SCENARIO_CHECK(before == (editBefore ? kMarked : kClean));

        window->Show();
        SCENARIO_CHECK(window->IsContentBuilt());
        SCENARIO_CHECK(posted.RunThrough());
        const bool kept = MarkOf(app) == before;
        if (!kept)
            std::fprintf(stderr, "the first show of %s changed the mark\n", name);
        SCENARIO_CHECK(kept);
        window->Hide();
    }
    return failures;
}

/** The unit read again after a configuration change: the user's own choice (an edit), or the
    unit's report of a configuration chosen on it (after a save). */
int RereadAfterConfiguration(Scenario& scenario, bool editBefore)
{
    int failures = 0;
    QM7App& app = *scenario.app;
    PostedWork posted(app);
    DeviceCommWatcher& watcher = scenario.AttachWatcher();
    watcher.BuildWireIdMaps(true);
    XDialog::SetAnswerHook(
        [](XDialog& dialog)
        {
            auto* box = dynamic_cast<XOKDialog*>(&dialog);
            return box != nullptr && box->GetDialogTitle() == kConfigChangeTitle ? XDialog::kOK
                                                                                 : XDialog::kCancel;
        });
    SCENARIO_CHECK(Save(scenario));
    SCENARIO_CHECK(posted.RunThrough());
    scenario.connection->Take();

    XParam* config = app.GetPresetParam(GlobalParamTables::kCurrentConfigId);
    Mark before = MarkOf(app);
    if (editBefore)
    {
        // As the configuration window's drop-down chooses it, the question answered Yes: the edit.
        GetAppConfirmations().SetUserConfigChange(true);
        config->ChangeValue(kUsersConfiguration, true);
        SCENARIO_CHECK(config->GetValue() == kUsersConfiguration);
        SCENARIO_CHECK(posted.RunThrough());
        before = MarkOf(app);
    }
    else
    {
        FromUnit(watcher, kCmdSetParamValue,
                 ValueFrame(kConfigurationWireId, static_cast<int32_t>(kUnitsConfiguration), 0));
        SCENARIO_CHECK(config->GetValue() == kUnitsConfiguration);
    }
    SCENARIO_CHECK(before == (editBefore ? kMarked : kClean));

    // The unit is asked for every value a moment later, and answers.
    bool asked = false;
    SCENARIO_CHECK(Scenario::RunUntil(
        [&]
        {
            for (const FrameBytes::Sent& frame : scenario.connection->Take())
                asked = asked || frame.command == kCmdRequestAllParams;
            return asked;
        }));
    AnswerEveryValue(watcher);
    SCENARIO_CHECK(!watcher.IsReceivingAll());
    SCENARIO_CHECK(posted.RunThrough());
    SCENARIO_CHECK(MarkOf(app) == before);
    XDialog::SetAnswerHook({});
    return failures;
}

/** A slaved unit's reading of an output meter and its status notice. */
int SlavedReadings(Scenario& scenario, bool editBefore)
{
    int failures = 0;
    QM7App& app = *scenario.app;
    PostedWork posted(app);
    DeviceCommWatcher& watcher = scenario.AttachWatcher();
    watcher.BuildWireIdMaps(true);
    if (editBefore)
        MoveFader();
    else
        SCENARIO_CHECK(Save(scenario));
    SCENARIO_CHECK(posted.RunThrough());
    const Mark before = MarkOf(app);
    SCENARIO_CHECK(before == (editBefore ? kMarked : kClean));

    XParam* meter = app.GetSlaveParam(GlobalParamTables::kSlaveMeterOut1Id);
    XParam* slavedConfig = app.GetSlaveParam(GlobalParamTables::kSlavedChanConfigId);
    int32_t bits = 0;
    std::memcpy(&bits, &kSlaveReading, sizeof bits);
    FromUnit(watcher, kCmdSetParamValue, ValueFrame(kOutputMeterWireId, bits, kWireSlaveFlag));
    FromUnit(watcher, kCmdSlaveStatus, {kSlaveNoticeOn, kSlavedConfiguration});
    SCENARIO_CHECK(meter->GetValue() == kSlaveReading);
    SCENARIO_CHECK(slavedConfig->GetValue() == kSlavedConfiguration);
    SCENARIO_CHECK(posted.RunThrough());
    SCENARIO_CHECK(MarkOf(app) == before);
    return failures;
}

class QM7AppDocumentMarkTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(QM7AppDocumentMarkTest, TheMarkAfterIsTheMarkBefore)
{
    const Case c = GetParam();
    ChildScenario::ExpectPasses(
        [c]
        {
            Scenario scenario;
            switch (c.step)
            {
            case Step::firstShows:
                return FirstShows(scenario, c.editBefore);
            case Step::rereadAfterConfiguration:
                return RereadAfterConfiguration(scenario, c.editBefore);
            case Step::slavedReadings:
                return SlavedReadings(scenario, c.editBefore);
            }
            return 1;
        });
}

INSTANTIATE_TEST_SUITE_P(
    Steps, QM7AppDocumentMarkTest,
    ::testing::Values(Case{"FirstShowsAfterAnEdit", Step::firstShows, true},
                      Case{"FirstShowsAfterASave", Step::firstShows, false},
                      Case{"RereadAfterTheUsersConfiguration", Step::rereadAfterConfiguration, true},
                      Case{"RereadAfterTheUnitsConfiguration", Step::rereadAfterConfiguration, false},
                      Case{"SlavedReadingsAfterAnEdit", Step::slavedReadings, true},
                      Case{"SlavedReadingsAfterASave", Step::slavedReadings, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace QM7AppDocumentMarkTests
