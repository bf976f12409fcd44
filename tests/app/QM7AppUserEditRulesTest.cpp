// The rules that derive a value from another value's change follow a user's edit alone. In the 3-Way
// Stereo configuration (outputs 1-4, 2-5 and 3-6 linked, inputs paired), standard edit, each rule's
// source value comes once as the user's edit (as a control sets it) and once by each other way a
// value comes in: the unit's report of it, a take, a recall's re-read, the open of a preset file and
// Compare's swap. After the user's edit the derived value is the rule's, in the editor and at the
// unit; after any other way it is what that way brought, nothing is sent back for either value and
// the document's changed mark stays clear. A second table: whatever brought the values in, a user's
// edit of one output reaches its link partner in standard edit and stays on its own output in full
// edit. A third: a preset file opened with the unit there gives the unit and the editor each
// equaliser band's gain and Q as the file holds them, whatever type the editor held for the band.

#include "AppScenario.h"
#include "StandInUnit.h"
#include "UnitRig.h"
#include "core/XCommand.h"
#include "core/XCommandManager.h"
#include "core/XParamGroup.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/CompareChannelInput.h"
#include "device/CompareChannelOutput.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"
#include "gui/XDialog.h"
#include "gui/XOKDialog.h"
#include "support/FrameBytes.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/EditorWindows.h"
#include "windows/SubWindow.h"
#include "windows/SubWindowRegistry.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace QM7AppUserEditRulesTests
{
using AppScenario::PostedWork;
using AppScenario::Scenario;

constexpr double kThreeWayStereo = 1.0;
constexpr double kFreeConfiguration = 4.0;
constexpr double kStandardEdit = 0.0;
constexpr double kFullEdit = 1.0;
constexpr double kLowPass = 3.0;
constexpr double kPeaking = 2.0;
/** An amplifier whose threshold offset is 7 dB above none's. */
constexpr double kAmplifier = 5.0;
constexpr double kNoAmplifier = -1.0;
/** The output delay window's box of outputs 5-6. */
constexpr int32_t kBoxFiveSix = 4;
constexpr const char* kConfigChangeTitle = "configuration change";
/** Values of the editor and of the wire (float32) compare within this. */
constexpr double kSame = 1e-4;

/** Where a parameter sits: the application's main group (its wire ids), the preset group, an input
    (0 A, 1 B) or an output (0..5). */
enum class Side
{
    main,
    preset,
    input,
    output
};

struct Place
{
    Side side;
    int32_t channel;
    int32_t id;
};

XParam* Live(const Place& place)
{
    switch (place.side)
    {
    case Side::main:
        return GetAppParamGroups().GetParam(place.id);
    case Side::preset:
        return GetAppParamGroups().GetPresetParam(place.id);
    case Side::input:
        return GetInputChannel(place.channel)->GetParam(place.id);
    case Side::output:
        return GetOutputChannel(place.channel)->GetParam(place.id);
    }
    return nullptr;
}

/** The compare copy: null for the main group, which has none. */
XParam* Stored(const Place& place)
{
    switch (place.side)
    {
    case Side::main:
        return nullptr;
    case Side::preset:
        return GetAppParamGroups().GetComparePresetGroup()->GetParam(place.id);
    case Side::input:
        return GetCompareInputChannel(place.channel)->GetParam(place.id);
    case Side::output:
        return GetCompareOutputChannel(place.channel)->GetParam(place.id);
    }
    return nullptr;
}

int WireOf(const Place& place)
{
    switch (place.side)
    {
    case Side::main:
        return EncodeWireId(WireIdSpace::kMain, 0, place.id);
    case Side::preset:
        return EncodeWireId(WireIdSpace::kPreset, 0, place.id);
    case Side::input:
        return EncodeWireId(WireIdSpace::kInput, place.channel, place.id);
    case Side::output:
        return EncodeWireId(WireIdSpace::kOutput, place.channel, place.id);
    }
    return -1;
}

Place Output(int32_t output, int32_t id)
{
    return {Side::output, output, id};
}

/** How the source value comes in. */
enum class Source
{
    user,
    unitReport,
    take,
    recall,
    load,
    compare
};

constexpr const char* kSourceNames[] = {"UsersEdit", "UnitsReport", "Take", "Recall", "Load", "Compare"};

constexpr unsigned Bit(Source source)
{
    return 1u << static_cast<unsigned>(source);
}
constexpr unsigned kEverySource = 0x3F;
/** A parameter of the main group is neither in a preset file nor in the compare copies. */
constexpr unsigned kUnitsSources =
    Bit(Source::user) | Bit(Source::unitReport) | Bit(Source::take) | Bit(Source::recall);

/** Air at 20 and 30 degrees Celsius, and a delay kept as a distance from one to the other. */
constexpr double kTemperature = 20.0;
constexpr double kWarmer = 30.0;
double SpeedOfSound(double celsius)
{
    return 331.0 + 0.61 * celsius;
}

class Rig;

/** One rule: the source value it follows, the value it derives, and the value the user's edit of
    the source gives the derived one. */
struct Rule
{
    const char* name;
    Place source;
    double before;
    double value;
    Place derived;
    double derivedBefore;
    double derivedByUser;
    unsigned sources = kEverySource;
    /** What the rule needs beyond the configuration (program writes, a user's tick). */
    std::function<void(Rig&)> prepare = nullptr;
};

struct Case
{
    std::string name;
    Rule rule;
    Source source;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

/** The application with a device watcher on a recording connection, the editor windows whose rules
    the table drives, in the 3-Way Stereo configuration as the program sets it up, standard edit,
    linking on; then the unit that holds the editor's values. */
class Rig final : public AppScenario::UnitRig
{
public:
    Rig()
    {
        SubWindowRegistry& windows = scenario.app->GetWindows();
        windows.Get(EditorWindows::kConfiguration)->Show();
        windows.Get(EditorWindows::kOutputParametricEq);
        windows.Get(EditorWindows::kInputParametricEq);
        windows.Get(EditorWindows::kCrossover);
        windows.Get(EditorWindows::kSystemOverview)->Show();
        delayWindow = windows.Get<ChannelDelayWindow>(EditorWindows::kOutputDelay);
        delayWindow->Show();
        QM7App& app = *scenario.app;
        app.GetPresetParam(GlobalParamTables::kCurrentConfigId)->SetValue(kThreeWayStereo, true);
        app.GetParam(GlobalParamTables::kGlobalEditModeId)->SetValue(kStandardEdit, true);
        // The unit is read again after the new configuration: it answers with the editor's values.
        configured = Scenario::RunUntil([&] { return watcher.IsReceivingAll(); });
        if (configured)
            ::StandInUnit(watcher).AnswerEveryValue();
        configured = configured && !watcher.IsReceivingAll() && posted.RunThrough();
        app.SetChannelLinking(true);
    }

    /** The unit stands in with the editor's values from now on; what was sent so far is gone. */
    void StartUnit()
    {
        // What the set-up wrote goes at this tick, and is not counted.
        watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
        scenario.connection->Take();
        unit = std::make_unique<StandInUnit>(watcher);
    }

    /** The unit reports the listen mode: Compare's swap, or back. */
    bool ReportListenMode(double mode)
    {
        const int wireId = EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kListenModeId);
        unit->Value(wireId) = mode;
        unit->Report(wireId);
        return Settle();
    }

    /** Compare on, the unit's preset holding changes: the compare copies, its stored version, come
        up. */
    bool CompareOn()
    {
        scenario.app->GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1.0, true);
        const int dirty = EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kGlobalDirtyId);
        unit->Value(dirty) = 1;
        unit->Report(dirty);
        return ReportListenMode(GlobalParamTables::kListenModeCompare);
    }

    bool IsMarked() const { return scenario.app->GetParamDoc()->IsModified(); }

    /** Whether the configuration was set up and the unit's answer to its re-read taken. */
    bool configured = false;
    ChannelDelayWindow* delayWindow = nullptr;
};

bool Near(double a, double b)
{
    return std::fabs(a - b) <= kSame;
}

/** value is expected, or the difference is printed. */
bool Expect(const char* what, const XParam* param, double value, double expected)
{
    if (Near(value, expected))
        return true;
    std::fprintf(stderr, "%s %s: %g, not %g\n", what, param->GetFullPath().CStr(), value, expected);
    return false;
}

const std::vector<Rule>& Rules()
{
    using namespace ChannelParamTables;
    static const std::vector<Rule> rules = {
        // The output equaliser's type rule: a band without gain has its gain at 0, its Q within the
        // narrow range.
        {"OutputBandWithoutGain", Output(0, kOutputTypeFirstId + 1), kPeaking, kLowPass,
         Output(0, kOutputGainFirstId + 1), 6.0, 0.0},
        {"OutputBandsNarrowQ", Output(0, kOutputTypeFirstId + 1), kPeaking, kLowPass,
         Output(0, kOutputQFirstId + 1), 5.0, 0.7},
        {"InputBandWithoutGain",
         {Side::input, 0, kInputTypeFirstId + 2},
         kPeaking,
         kLowPass,
         {Side::input, 0, kInputGainFirstId + 2},
         6.0,
         0.0},
        // The configuration window: the free configuration needs full edit.
        {"FreeConfigurationFullEdit",
         {Side::preset, 0, GlobalParamTables::kCurrentConfigId},
         kThreeWayStereo,
         kFreeConfiguration,
         {Side::main, 0, GlobalParamTables::kGlobalEditModeId},
         kStandardEdit,
         kFullEdit},
        // The link copies, the amplifier's threshold shift and its drop, the crossover's coupling.
        {"OutputLinkCopy", Output(0, kOutputGainId), -20.0, -10.0, Output(3, kOutputGainId), -20.0, -10.0},
        {"InputLinkCopy",
         {Side::input, 0, kInputGainFirstId + 2},
         0.0,
         6.0,
         {Side::input, 1, kInputGainFirstId + 2},
         0.0,
         6.0},
        {"CrossoverTypeLinkCopy", Output(0, kHipassTypeId), 16.0, 11.0, Output(3, kHipassTypeId), 16.0, 11.0},
        {"AmplifierMovesThreshold", Output(0, kAmplifierIndexId), kNoAmplifier, kAmplifier,
         Output(0, kLimitThresholdId), 2.0, 9.0},
        {"ThresholdDropsAmplifier", Output(0, kLimitThresholdId), 9.0, 4.0, Output(0, kAmplifierIndexId),
         kAmplifier, kNoAmplifier},
        // Output 2 in crossover mode 5: its high-pass moves output 1's low-pass.
        {"CrossoverNeighbour", Output(1, kHipassFreqId), 100.0, 250.0, Output(0, kLopassFreqId), 100.0,
         250.0},
        // The delay window's box of outputs 5-6 ticked by the user: the group follows output 6.
        {"DelayGroupFollow", Output(5, kOutputDelayId), 3.0, 10.0, Output(4, kOutputDelayId), 3.0, 10.0,
         kEverySource,
         [](Rig& rig)
         {
             rig.delayWindow->GetCheckParam(kBoxFiveSix)->ChangeValue(1.0, true);
             rig.posted.RunThrough();
         }},
        // The user's temperature keeps the delays' distances; the unit's keeps its delays.
        {"TemperatureKeepsDistances",
         {Side::main, 0, GlobalParamTables::kTempId},
         kTemperature,
         kWarmer,
         Output(0, kOutputDelayId),
         10.0,
         10.0 * SpeedOfSound(kTemperature) / SpeedOfSound(kWarmer),
         kUnitsSources},
    };
    return rules;
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (const Rule& rule : Rules())
        for (unsigned source = 0; source < std::size(kSourceNames); ++source)
            if ((rule.sources & (1u << source)) != 0)
                cases.push_back(
                    {std::string(rule.name) + kSourceNames[source], rule, static_cast<Source>(source)});
    return cases;
}

/** The program's write of value, which no rule follows. */
void Write(const Place& place, double value)
{
    Live(place)->SetValue(value, true);
}

class QM7AppUserEditRulesTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(QM7AppUserEditRulesTest, TheDerivedValueMovesForTheUsersEditAlone)
{
    const Case c = GetParam();
    ChildScenario::ExpectPasses(
        [c]
        {
            int failures = 0;
            const Rule& rule = c.rule;
            XDialog::SetAnswerHook(
                [](XDialog& dialog)
                {
                    auto* box = dynamic_cast<XOKDialog*>(&dialog);
                    return box != nullptr && box->GetDialogTitle() == kConfigChangeTitle ? XDialog::kOK
                                                                                         : XDialog::kCancel;
                });
            Rig rig;
            SCENARIO_CHECK(rig.configured);
            QM7App& app = *rig.scenario.app;
            // The amplifier's rows start from the other rule's state.
            if (rule.source.id == ChannelParamTables::kLimitThresholdId)
                Write(Output(0, ChannelParamTables::kAmplifierIndexId), kAmplifier);
            Write(rule.source, rule.before);
            Write(rule.derived, rule.derivedBefore);
            SCENARIO_CHECK(rig.posted.RunThrough());
            if (rule.prepare)
                rule.prepare(rig);
            SCENARIO_CHECK(Near(Live(rule.source)->GetValue(), rule.before));
            SCENARIO_CHECK(Near(Live(rule.derived)->GetValue(), rule.derivedBefore));
            // The stored preset is the live one, and the document is saved.
            app.SyncCompareGroups(false);
            const std::string saved = rig.scenario.folder.Child("saved.qm7");
            SCENARIO_CHECK(app.GetParamDoc()->SaveAs(saved.c_str()) == 0);
            rig.StartUnit();
            const int sourceWire = WireOf(rule.source);
            const int derivedWire = WireOf(rule.derived);
            XParam* source = Live(rule.source);
            XParam* derived = Live(rule.derived);

            switch (c.source)
            {
            case Source::user:
                source->ChangeValue(rule.value, true);
                SCENARIO_CHECK(rig.Settle());
                break;
            case Source::unitReport:
                rig.unit->Value(sourceWire) = rule.value;
                rig.unit->Report(sourceWire);
                SCENARIO_CHECK(rig.Settle());
                break;
            case Source::take:
            case Source::recall:
                rig.unit->Value(sourceWire) = rule.value;
                SCENARIO_CHECK(rig.Answer(c.source == Source::recall));
                break;
            case Source::load:
            {
                // The file holds the source value; the editor the one before.
                const std::string path = rig.scenario.folder.Child("other.qm7");
                source->SetChangeTracking(false);
                source->SetValue(rule.value, false);
                SCENARIO_CHECK(app.GetParamDoc()->SaveAs(path.c_str()) == 0);
                source->SetValue(rule.before, false);
                source->SetChangeTracking(true);
                SCENARIO_CHECK(rig.Open(path));
                break;
            }
            case Source::compare:
            {
                // The unit's preset holds changes: its stored version has the source value.
                Stored(rule.source)->SetValue(rule.value, false);
                SCENARIO_CHECK(rig.CompareOn());
                break;
            }
            }

            SCENARIO_CHECK(Expect("the source", source, source->GetValue(), rule.value));
            if (c.source == Source::user)
            {
                SCENARIO_CHECK(Expect("the derived", derived, derived->GetValue(), rule.derivedByUser));
                SCENARIO_CHECK(
                    Expect("the unit's derived", derived, rig.unit->Value(derivedWire), rule.derivedByUser));
                return failures;
            }
            SCENARIO_CHECK(Expect("the derived", derived, derived->GetValue(), rule.derivedBefore));
            SCENARIO_CHECK(!rig.Sent(derivedWire));
            SCENARIO_CHECK(!rig.Sent(sourceWire));
            SCENARIO_CHECK(!rig.IsMarked());
            if (c.source == Source::compare)
            {
                SCENARIO_CHECK(rig.ReportListenMode(GlobalParamTables::kListenModeEdit));
                SCENARIO_CHECK(Expect("the source after Compare", source, source->GetValue(), rule.before));
                SCENARIO_CHECK(
                    Expect("the derived after Compare", derived, derived->GetValue(), rule.derivedBefore));
                SCENARIO_CHECK(!rig.Sent(derivedWire));
                SCENARIO_CHECK(!rig.IsMarked());
            }
            if (c.source != Source::load)
                SCENARIO_CHECK(
                    Expect("the unit's derived", derived, rig.unit->Value(derivedWire), rule.derivedBefore));
            XDialog::SetAnswerHook({});
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(Rules, QM7AppUserEditRulesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Channel linking after each way values come in ----------------------------------------------------------

/** What runs before the user's edit with linking switched off for a while. */
enum class Pause
{
    take,
    recall,
    load,
    paste,
    compareAnswer
};

struct LinkCase
{
    const char* name;
    Pause pause;
    bool fullEdit;
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class QM7AppEditModeLinkingTest : public ::testing::TestWithParam<LinkCase>
{
};

TEST_P(QM7AppEditModeLinkingTest, AUsersEditReachesTheLinkPartnerInStandardEditAlone)
{
    const LinkCase c = GetParam();
    ChildScenario::ExpectPasses(
        [c]
        {
            int failures = 0;
            Rig rig;
            SCENARIO_CHECK(rig.configured);
            QM7App& app = *rig.scenario.app;
            const Place gain = Output(0, ChannelParamTables::kOutputGainId);
            const Place partnerGain = Output(3, ChannelParamTables::kOutputGainId);
            Write(gain, -20.0);
            Write(partnerGain, -20.0);
            XParam* editMode = app.GetParam(GlobalParamTables::kGlobalEditModeId);
            // The user chose full edit on the configuration window (the unit has it too).
            if (c.fullEdit)
                editMode->ChangeValue(kFullEdit, true);
            SCENARIO_CHECK(rig.posted.RunThrough());
            SCENARIO_CHECK(app.IsChannelLinkingEnabled() == !c.fullEdit);
            const std::string saved = rig.scenario.folder.Child("saved.qm7");
            SCENARIO_CHECK(app.GetParamDoc()->SaveAs(saved.c_str()) == 0);
            rig.StartUnit();

            switch (c.pause)
            {
            case Pause::take:
            case Pause::recall:
                SCENARIO_CHECK(rig.Answer(c.pause == Pause::recall));
                break;
            case Pause::load:
                SCENARIO_CHECK(rig.Open(saved));
                break;
            case Pause::paste:
            {
                // The system overview's block commands: output 2's equaliser onto output 3.
                XCommand* copy = FindCommandByName("CopyChanEQ1");
                XCommand* paste = FindCommandByName("PasteChanEQ2");
                SCENARIO_CHECK(copy != nullptr && paste != nullptr);
                if (copy == nullptr || paste == nullptr)
                    return failures;
                copy->Execute(nullptr);
                paste->Execute(nullptr);
                SCENARIO_CHECK(rig.Settle());
                break;
            }
            case Pause::compareAnswer:
            {
                // The records of a user preset the editor asks for (as it saves the user presets).
                rig.watcher.SendRecallPresetForSaving(2);
                const std::vector<uint8_t> record{0, 0, 0, 0, 0, 0, 0, 0};
                for (int at = 0; at < DeviceCommWatcher::kCompareRecordCount; ++at)
                    rig.unit->Command(kCmdFlashCompareData, record);
                SCENARIO_CHECK(rig.watcher.GetSender().IsSendingEnabled());
                SCENARIO_CHECK(rig.Settle());
                break;
            }
            }
            SCENARIO_CHECK(editMode->GetValue() == (c.fullEdit ? kFullEdit : kStandardEdit));

            Live(gain)->ChangeValue(-10.0, true);
            SCENARIO_CHECK(rig.Settle());
            const double partner = c.fullEdit ? -20.0 : -10.0;
            SCENARIO_CHECK(Expect("the partner", Live(partnerGain), Live(partnerGain)->GetValue(), partner));
            SCENARIO_CHECK(Expect("the unit's partner", Live(partnerGain),
                                  rig.unit->Value(WireOf(partnerGain)), partner));
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, QM7AppEditModeLinkingTest,
    ::testing::Values(
        LinkCase{"TakeFullEdit", Pause::take, true}, LinkCase{"TakeStandardEdit", Pause::take, false},
        LinkCase{"RecallFullEdit", Pause::recall, true}, LinkCase{"RecallStandardEdit", Pause::recall, false},
        LinkCase{"LoadFullEdit", Pause::load, true}, LinkCase{"LoadStandardEdit", Pause::load, false},
        LinkCase{"PasteFullEdit", Pause::paste, true}, LinkCase{"PasteStandardEdit", Pause::paste, false},
        LinkCase{"CompareAnswerFullEdit", Pause::compareAnswer, true},
        LinkCase{"CompareAnswerStandardEdit", Pause::compareAnswer, false}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

// A band given a gain again by what comes in ---------------------------------------------------------------

/** A parameter of the band the band tables use, input A's third or output 1's second, by the first
    id of its family on each side. */
Place Band(Side side, int32_t inputFirstId, int32_t outputFirstId)
{
    return side == Side::input ? Place{Side::input, 0, inputFirstId + 2} : Output(0, outputFirstId + 1);
}

/** How a band without gain (low pass) comes back as a peaking band with its own gain. */
struct BandCase
{
    const char* name;
    Source source;
    Side side;
};

void PrintTo(const BandCase& c, std::ostream* out)
{
    *out << c.name;
}

class QM7AppEqBandGainTest : public ::testing::TestWithParam<BandCase>
{
};

TEST_P(QM7AppEqBandGainTest, ThePeakingBandsGainIsTheOneThatCameWithIt)
{
    const BandCase c = GetParam();
    ChildScenario::ExpectPasses(
        [c]
        {
            using namespace ChannelParamTables;
            int failures = 0;
            Rig rig;
            SCENARIO_CHECK(rig.configured);
            QM7App& app = *rig.scenario.app;
            const Place type = Band(c.side, kInputTypeFirstId, kOutputTypeFirstId);
            const Place gain = Band(c.side, kInputGainFirstId, kOutputGainFirstId);
            constexpr double kBandsGain = 6.0;
            // The band a peaking band with its gain, then the user's low pass: the gain is 0 and
            // closed there.
            Write(type, kPeaking);
            Write(gain, kBandsGain);
            SCENARIO_CHECK(rig.posted.RunThrough());
            const std::string peaking = rig.scenario.folder.Child("peaking.qm7");
            SCENARIO_CHECK(app.GetParamDoc()->SaveAs(peaking.c_str()) == 0);
            Live(type)->ChangeValue(kLowPass, true);
            SCENARIO_CHECK(rig.posted.RunThrough());
            SCENARIO_CHECK(Near(Live(gain)->GetValue(), 0.0));
            app.SyncCompareGroups(false);
            const std::string saved = rig.scenario.folder.Child("saved.qm7");
            SCENARIO_CHECK(app.GetParamDoc()->SaveAs(saved.c_str()) == 0);
            rig.StartUnit();

            switch (c.source)
            {
            case Source::unitReport:
                rig.unit->Value(WireOf(type)) = kPeaking;
                rig.unit->Value(WireOf(gain)) = kBandsGain;
                rig.unit->Report(WireOf(type));
                rig.unit->Report(WireOf(gain));
                SCENARIO_CHECK(rig.Settle());
                break;
            case Source::take:
            case Source::recall:
                rig.unit->Value(WireOf(type)) = kPeaking;
                rig.unit->Value(WireOf(gain)) = kBandsGain;
                SCENARIO_CHECK(rig.Answer(c.source == Source::recall));
                break;
            case Source::load:
                SCENARIO_CHECK(rig.Open(peaking));
                break;
            case Source::compare:
            {
                Stored(type)->SetValue(kPeaking, false);
                Stored(gain)->SetValue(kBandsGain, false);
                SCENARIO_CHECK(rig.CompareOn());
                break;
            }
            case Source::user:
                break;
            }
            SCENARIO_CHECK(Expect("the type", Live(type), Live(type)->GetValue(), kPeaking));
            SCENARIO_CHECK(Expect("the gain", Live(gain), Live(gain)->GetValue(), kBandsGain));
            SCENARIO_CHECK(!rig.Sent(WireOf(gain)));
            SCENARIO_CHECK(!rig.IsMarked());
            if (c.source == Source::compare)
            {
                SCENARIO_CHECK(rig.ReportListenMode(GlobalParamTables::kListenModeEdit));
                SCENARIO_CHECK(
                    Expect("the type after Compare", Live(type), Live(type)->GetValue(), kLowPass));
                SCENARIO_CHECK(Expect("the gain after Compare", Live(gain), Live(gain)->GetValue(), 0.0));
            }
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(Ways, QM7AppEqBandGainTest,
                         ::testing::Values(BandCase{"OutputUnitsReport", Source::unitReport, Side::output},
                                           BandCase{"OutputTake", Source::take, Side::output},
                                           BandCase{"OutputRecall", Source::recall, Side::output},
                                           BandCase{"OutputLoad", Source::load, Side::output},
                                           BandCase{"OutputCompare", Source::compare, Side::output},
                                           BandCase{"InputTake", Source::take, Side::input},
                                           BandCase{"InputLoad", Source::load, Side::input},
                                           BandCase{"InputCompare", Source::compare, Side::input}),
                         [](const ::testing::TestParamInfo<BandCase>& info)
                         { return std::string(info.param.name); });
// A band's values as a file brings them ------------------------------------------------------------------

/** A band of output 1 or input A, the type the editor holds for it, and the type, gain and Q of the
    file opened. */
struct LoadCase
{
    const char* name;
    Side side;
    double typeHeld;
    double typeInFile;
    double gainInFile;
    double qInFile;
};

void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class QM7AppLoadedBandTest : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(QM7AppLoadedBandTest, TheUnitAndTheEditorGetTheFilesGainAndQ)
{
    const LoadCase c = GetParam();
    ChildScenario::ExpectPasses(
        [c]
        {
            using namespace ChannelParamTables;
            int failures = 0;
            Rig rig;
            SCENARIO_CHECK(rig.configured);
            const Place type = Band(c.side, kInputTypeFirstId, kOutputTypeFirstId);
            const Place gain = Band(c.side, kInputGainFirstId, kOutputGainFirstId);
            const Place q = Band(c.side, kInputQFirstId, kOutputQFirstId);
            // The file's band as the unit may hold it (a take saved): a type without gain keeps the
            // gain and Q it had. Written as the unit's values are, so that no range narrowed for the
            // controls bounds them.
            const auto hold = [](const Place& place, double value)
            {
                Live(place)->SetChangeTracking(false);
                Live(place)->SetValue(value, true);
                Live(place)->SetChangeTracking(true);
            };
            hold(type, c.typeInFile);
            hold(gain, c.gainInFile);
            hold(q, c.qInFile);
            SCENARIO_CHECK(rig.posted.RunThrough());
            const std::string path = rig.scenario.folder.Child("band.qm7");
            SCENARIO_CHECK(rig.scenario.app->GetParamDoc()->SaveAs(path.c_str()) == 0);
            // The editor's band: the type held, with the gain and Q it allows.
            Write(type, c.typeHeld);
            Write(gain, 0.0);
            Write(q, 1.0);
            SCENARIO_CHECK(rig.posted.RunThrough());
            rig.StartUnit();

            SCENARIO_CHECK(rig.OpenAndSendAll(path));
            SCENARIO_CHECK(Expect("the type", Live(type), Live(type)->GetValue(), c.typeInFile));
            for (const auto& [place, inFile] : {std::pair<Place, double>{gain, c.gainInFile}, {q, c.qInFile}})
            {
                XParam* param = Live(place);
                SCENARIO_CHECK(Expect("the editor's", param, param->GetValue(), inFile));
                SCENARIO_CHECK(Expect("the unit's", param, rig.unit->Value(WireOf(place)), inFile));
            }
            return failures;
        });
}

// Types: 2 peaking, 3 low pass, 4 high pass. The output bands' Q is narrow (up to 2) for all but
// peaking, the input bands' for the passes.
INSTANTIATE_TEST_SUITE_P(
    Bands, QM7AppLoadedBandTest,
    ::testing::Values(LoadCase{"OutputPeakingHeldLowPassInFile", Side::output, kPeaking, kLowPass, -6.0, 5.0},
                      LoadCase{"OutputHighPassHeldLowPassInFile", Side::output, 4.0, kLowPass, -6.0, 0.7},
                      LoadCase{"OutputLowPassHeldAndInFile", Side::output, kLowPass, kLowPass, -6.0, 1.5},
                      LoadCase{"OutputLowPassHeldPeakingInFile", Side::output, kLowPass, kPeaking, -6.0, 5.0},
                      LoadCase{"InputPeakingHeldLowPassInFile", Side::input, kPeaking, kLowPass, -3.0, 0.7},
                      LoadCase{"InputPeakingHeldHighPassInFile", Side::input, kPeaking, 4.0, -8.4, 0.7}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });
} // namespace QM7AppUserEditRulesTests
