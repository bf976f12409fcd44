// The document's changed mark says whether the document differs from its file: what the editor does
// of its own accord leaves the mark as it was, set by a user's edit made before or clear. Each step
// runs once after an edit (a fader moved, or the configuration chosen) and once after a save (or an
// open): an editor window's first show, which builds the window's content; the unit read again after
// a configuration change; a slaved unit's readings of its meters and status; Compare on and off,
// which trades the live and the stored values twice; a take that gives the outputs, linked in pairs,
// a factory preset's labels; the unit's report of another preset's name, author, revision and date,
// with the configuration window never made, made, or shown once.

#include "AppScenario.h"
#include "StandInUnit.h"
#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/CompareChannelOutput.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"
#include "gui/XDialog.h"
#include "gui/XOKDialog.h"
#include "support/FrameBytes.h"
#include "windows/EditorWindows.h"
#include "windows/SubWindow.h"
#include "windows/SubWindowRegistry.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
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
    StandInUnit(watcher).Command(command, bytes);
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

/** The unit's answer with every value: the editor's values, but for output 1's gain, which the unit
    has at another value, and input A's graphic equaliser, which it has bypassed or not the other way
    round (the editor derives the bands' mask from it). */
void AnswerEveryValue(DeviceCommWatcher& watcher)
{
    StandInUnit unit(watcher);
    unit.Value(kOutputGainWireId) = unit.Value(kOutputGainWireId) == kGainOne ? kGainTwo : kGainOne;
    unit.Flags(kGeqBypassWireId) ^= XParamDesc::kFlagDevice4;
    unit.AnswerEveryValue();
}

/** What the editor does of its own accord while the mark is looked at. */
enum class Step
{
    firstShows,
    rereadAfterConfiguration,
    slavedReadings,
    compareOnAndOff,
    takeRenamesLinkedOutputs,
    presetNamedNeverMade,
    presetNamedMade,
    presetNamedShownOnce,
    thresholdUnitsChosen
};

/** What comes before the step: an edit, or what leaves the document unchanged (a save, an open). */
enum class Before
{
    edit,
    save,
    open
};

struct Case
{
    const char* name;
    Step step;
    Before before;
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
    DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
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
    DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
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

/** An edit, a save or an open of a preset file, as before says; the mark it leaves. */
Mark MarkBefore(Scenario& scenario, PostedWork& posted, Before before, int& failures)
{
    switch (before)
    {
    case Before::edit:
        MoveFader();
        break;
    case Before::save:
        SCENARIO_CHECK(Save(scenario));
        break;
    case Before::open:
    {
        // Without the unit while the open sends everything a moment later: no send-all starts, whose
        // end would set the listen mode in the middle of the step.
        const std::string path = std::string(KRX_SOURCE_DIR) + "/tests/device/data/presets/Edited.qm7";
        if (scenario.connection != nullptr)
            scenario.connection->connected = false;
        SCENARIO_CHECK(scenario.app->GetParamDoc()->Open(path.c_str()) == 0);
        SCENARIO_CHECK(Scenario::RunUntil([&] { return scenario.app->CountOf("send all") == 1; }));
        if (scenario.connection != nullptr)
            scenario.connection->connected = true;
        break;
    }
    }
    SCENARIO_CHECK(posted.RunThrough());
    const Mark mark = MarkOf(*scenario.app);
    SCENARIO_CHECK(mark == (before == Before::edit ? kMarked : kClean));
    return mark;
}

/** The unit reports the listen mode: Compare (0) or Edit (1). */
void ReportListenMode(DeviceCommWatcher& watcher, double mode)
{
    FromUnit(watcher, kCmdSetParamValue,
             ValueFrame(EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kListenModeId),
                        static_cast<int32_t>(mode), 0));
}

/** Compare on and off on a preset the unit holds changed: the compare values come up and go again. */
int CompareOnAndOff(Scenario& scenario, Before before)
{
    int failures = 0;
    QM7App& app = *scenario.app;
    PostedWork posted(app);
    DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
    const Mark mark = MarkBefore(scenario, posted, before, failures);

    // The unit's preset holds unsaved changes (an open's send-all leaves it so), and its stored
    // version has output 1 at another gain.
    XParam* liveGain = GetOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
    XParam* storedGain = GetCompareOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
    const double live = liveGain->GetValue();
    const double stored = live == kGainOne ? kGainTwo : kGainOne;
    storedGain->SetValue(stored, true);
    FromUnit(watcher, kCmdSetParamValue,
             ValueFrame(EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kGlobalDirtyId), 1, 0));
    app.GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1.0, true);
    SCENARIO_CHECK(posted.RunThrough());
    SCENARIO_CHECK(MarkOf(app) == mark);

    ReportListenMode(watcher, GlobalParamTables::kListenModeCompare);
    SCENARIO_CHECK(posted.RunThrough());
    SCENARIO_CHECK(liveGain->GetValue() == stored);
    SCENARIO_CHECK(MarkOf(app) == mark);
    ReportListenMode(watcher, GlobalParamTables::kListenModeEdit);
    SCENARIO_CHECK(posted.RunThrough());
    SCENARIO_CHECK(liveGain->GetValue() == live);
    SCENARIO_CHECK(MarkOf(app) == mark);
    return failures;
}

/** A take of a unit on a factory preset, with the outputs linked in pairs (1-4, 2-5, 3-6): the
    outputs take the preset's labels, which the editor derives and the link pairs do not copy. */
int TakeRenamesLinkedOutputs(Scenario& scenario, Before before)
{
    int failures = 0;
    QM7App& app = *scenario.app;
    PostedWork posted(app);
    DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
    // The configuration window keeps the pairs' labels in step.
    SCENARIO_CHECK(app.GetWindows().Get(EditorWindows::kConfiguration) != nullptr);
    app.SetChannelLinking(true);
    AppScenario::LinkOutputsInPairs();
    const Mark mark = MarkBefore(scenario, posted, before, failures);

    XParam* label = GetOutputChannel(0)->GetParam(ChannelParamTables::kOutputLabelId);
    const std::string before1 = label->GetText().CStr();
    StandInUnit unit(watcher);
    constexpr int32_t kFactoryPreset = 21;
    unit.Value(EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kCurrentPresetId)) = kFactoryPreset;
    watcher.RequestAllParams();
    unit.AnswerEveryValue();
    SCENARIO_CHECK(!watcher.IsReceivingAll());
    SCENARIO_CHECK(posted.RunThrough());
    SCENARIO_CHECK(label->GetText().CStr() != before1);
    SCENARIO_CHECK(MarkOf(app) == mark);
    return failures;
}

/** The unit reports the name, author, revision and date of another preset (a recall or a rename made
    on it), with the configuration window, which keeps the texts and the unit's integers in step,
    never made, made, or shown once. */
int PresetNamed(Scenario& scenario, Step step, Before before)
{
    int failures = 0;
    QM7App& app = *scenario.app;
    PostedWork posted(app);
    DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
    SubWindowRegistry& windows = app.GetWindows();
    if (step != Step::presetNamedNeverMade)
    {
        SubWindow* window = windows.Get(EditorWindows::kConfiguration);
        SCENARIO_CHECK(window != nullptr);
        if (window != nullptr && step == Step::presetNamedShownOnce)
        {
            window->Show();
            SCENARIO_CHECK(posted.RunThrough());
            window->Hide();
        }
    }
    SCENARIO_CHECK((windows.Find(EditorWindows::kConfiguration) != nullptr) ==
                   (step != Step::presetNamedNeverMade));
    const Mark mark = MarkBefore(scenario, posted, before, failures);

    // Four characters to each integer, the first in the lowest byte: "Live", "Show", " Two"...
    const auto packed = [](const char* four)
    {
        uint32_t value = 0;
        for (int place = 3; place >= 0; --place)
            value = (value << 8) | static_cast<uint8_t>(four[place]);
        return static_cast<int32_t>(value);
    };
    const char* const pieces[] = {"Live", "Show", " Two", "    ", "   "};
    for (int32_t piece = 0; piece < 5; ++piece)
        FromUnit(
            watcher, kCmdSetParamValue,
            ValueFrame(EncodeWireId(WireIdSpace::kPreset, 0, GlobalParamTables::kPresetNameFirstId + piece),
                       packed(pieces[piece]), 0));
    for (const auto& [id, text] : {std::pair<int32_t, const char*>{GlobalParamTables::kAuthorId, "Ann "},
                                   {GlobalParamTables::kRevisionId, "r2  "},
                                   {GlobalParamTables::kProgramDate1Id, "2024"},
                                   {GlobalParamTables::kProgramDate2Id, "0501"}})
        FromUnit(watcher, kCmdSetParamValue,
                 ValueFrame(EncodeWireId(WireIdSpace::kPreset, 0, id), packed(text), 0));
    SCENARIO_CHECK(posted.RunThrough());
    if (step != Step::presetNamedNeverMade)
        SCENARIO_CHECK(app.GetPresetParam(GlobalParamTables::kProgramNameId)->GetText() == "LiveShow Two");
    SCENARIO_CHECK(MarkOf(app) == mark);
    return failures;
}

/** The user shows the thresholds in volts and back in dBu on the Limiters and Levels window, which
    redraws every threshold in the unit chosen: a display setting, not a change of the document. */
int ThresholdUnitsChosen(Scenario& scenario, Before before)
{
    int failures = 0;
    QM7App& app = *scenario.app;
    PostedWork posted(app);
    SubWindow* window = app.GetWindows().Get(EditorWindows::kLimitersAndLevels);
    SCENARIO_CHECK(window != nullptr);
    if (window == nullptr)
        return failures;
    window->Show();
    const Mark mark = MarkBefore(scenario, posted, before, failures);
    XParam* units = FindParam("%s", ParamPaths::kThresholdUnits);
    SCENARIO_CHECK(units != nullptr);
    if (units == nullptr)
        return failures;
    for (const double unit : {1.0, 0.0})
    {
        units->ChangeValue(unit, true);
        SCENARIO_CHECK(posted.RunThrough());
        SCENARIO_CHECK(units->GetValue() == unit);
        SCENARIO_CHECK(MarkOf(app) == mark);
    }
    window->Hide();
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
                return FirstShows(scenario, c.before == Before::edit);
            case Step::rereadAfterConfiguration:
                return RereadAfterConfiguration(scenario, c.before == Before::edit);
            case Step::slavedReadings:
                return SlavedReadings(scenario, c.before == Before::edit);
            case Step::compareOnAndOff:
                return CompareOnAndOff(scenario, c.before);
            case Step::takeRenamesLinkedOutputs:
                return TakeRenamesLinkedOutputs(scenario, c.before);
            case Step::presetNamedNeverMade:
            case Step::presetNamedMade:
            case Step::presetNamedShownOnce:
                return PresetNamed(scenario, c.step, c.before);
            case Step::thresholdUnitsChosen:
                return ThresholdUnitsChosen(scenario, c.before);
            }
            return 1;
        });
}

INSTANTIATE_TEST_SUITE_P(
    Steps, QM7AppDocumentMarkTest,
    ::testing::Values(
        Case{"FirstShowsAfterAnEdit", Step::firstShows, Before::edit},
        Case{"FirstShowsAfterASave", Step::firstShows, Before::save},
        Case{"RereadAfterTheUsersConfiguration", Step::rereadAfterConfiguration, Before::edit},
        Case{"RereadAfterTheUnitsConfiguration", Step::rereadAfterConfiguration, Before::save},
        Case{"SlavedReadingsAfterAnEdit", Step::slavedReadings, Before::edit},
        Case{"SlavedReadingsAfterASave", Step::slavedReadings, Before::save},
        Case{"CompareOnAndOffAfterAnOpen", Step::compareOnAndOff, Before::open},
        Case{"CompareOnAndOffAfterASave", Step::compareOnAndOff, Before::save},
        Case{"CompareOnAndOffAfterAnEdit", Step::compareOnAndOff, Before::edit},
        Case{"TakeRenamesLinkedOutputsAfterASave", Step::takeRenamesLinkedOutputs, Before::save},
        Case{"PresetNamedConfigWindowNeverMadeAfterASave", Step::presetNamedNeverMade, Before::save},
        Case{"PresetNamedConfigWindowMadeAfterASave", Step::presetNamedMade, Before::save},
        Case{"PresetNamedConfigWindowShownOnceAfterASave", Step::presetNamedShownOnce, Before::save},
        Case{"PresetNamedConfigWindowShownOnceAfterAnEdit", Step::presetNamedShownOnce, Before::edit},
        Case{"ThresholdUnitsChosenAfterASave", Step::thresholdUnitsChosen, Before::save},
        Case{"ThresholdUnitsChosenAfterAnOpen", Step::thresholdUnitsChosen, Before::open}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace QM7AppDocumentMarkTests
