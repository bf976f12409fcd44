// The output delays' link rules follow the user, not the unit: in the 3-Way Stereo configuration
// (outputs 1-4, 2-5 and 3-6 are link pairs), with the output delay window's box of outputs 5-6
// ticked or none, the values of a take, of a recall's re-read and of Compare on and off show as the
// unit has them, and nothing is sent for them; Compare's peek at a stored preset of another
// configuration leaves the boxes as they were; entering standard edit copies each pair's first
// output onto the second and changes nothing else (no first channel, no amplifier), and clears the
// boxes. After each, every output's delay in the editor equals the unit's.

#include "AppScenario.h"
#include "StandInUnit.h"
#include "core/FloatParam.h"
#include "core/XParamGroup.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/CompareChannelOutput.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/WireId.h"
#include "gui/XDialog.h"
#include "gui/XOKDialog.h"
#include "support/FrameBytes.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/EditorWindows.h"
#include "windows/SubWindowRegistry.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace QM7AppDelayLinksTests
{
using AppScenario::PostedWork;
using AppScenario::Scenario;
using Delays = std::array<double, UnitShape::kOutputCount>;

constexpr double kTwoWayStereo = 0.0;
constexpr double kThreeWayStereo = 1.0;
constexpr double kStandardEdit = 0.0;
constexpr double kFullEdit = 1.0;
/** An amplifier model entry ("Install 2x600"). */
constexpr double kAmplifier = 5.0;
/** The box of outputs 5-6. */
constexpr int32_t kBoxFiveSix = 4;
constexpr const char* kEditModeChangeTitle = "edit mode change";

/** What comes to the editor's delays. */
enum class Event
{
    take,
    recall,
    compare,
    standardEdit
};

struct Case
{
    const char* name;
    Event event;
    bool boxTicked;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

int DelayWireId(int32_t output)
{
    return EncodeWireId(WireIdSpace::kOutput, output, ChannelParamTables::kOutputDelayId);
}

XParam* Delay(int32_t output)
{
    return GetOutputChannel(output)->GetParam(ChannelParamTables::kOutputDelayId);
}

Delays EditorsDelays()
{
    Delays delays{};
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        delays[static_cast<size_t>(output)] = Delay(output)->GetValue();
    return delays;
}

Delays UnitsDelays(StandInUnit& unit)
{
    Delays delays{};
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        delays[static_cast<size_t>(output)] = unit.Value(DelayWireId(output));
    return delays;
}

void SetUnitsDelays(StandInUnit& unit, const Delays& delays)
{
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        unit.Value(DelayWireId(output)) = delays[static_cast<size_t>(output)];
}

/** Every value of input A and of the pairs' first outputs (1, 2, 3). */
std::vector<double> FirstChannels()
{
    std::vector<double> values;
    std::vector<XParamGroup*> groups{GetInputChannel(0)};
    for (int32_t output = 0; output < UnitShape::kOutputCount / 2; ++output)
        groups.push_back(GetOutputChannel(output));
    for (XParamGroup* group : groups)
        for (int32_t index = 0; index < group->CountParams(); ++index)
            values.push_back(group->GetParamAt(index)->GetValue());
    return values;
}

/** Whether the delays are those expected, the differences printed. */
bool Same(const char* what, const Delays& delays, const Delays& expected)
{
    bool same = true;
    for (size_t output = 0; output < delays.size(); ++output)
        if (delays[output] != expected[output])
        {
            std::fprintf(stderr, "%s: output %zu has %g ms, not %g ms\n", what, output + 1, delays[output],
                         expected[output]);
            same = false;
        }
    return same;
}

/** The application with a device watcher on a recording connection, the output delay and the
    configuration windows made, and the unit that answers it. */
class Rig
{
public:
    Rig() : watcher(scenario.AttachMappedWatcher()), posted(*scenario.app)
    {
        SubWindowRegistry& windows = scenario.app->GetWindows();
        windows.Get(EditorWindows::kConfiguration);
        delayWindow = windows.Get<ChannelDelayWindow>(EditorWindows::kOutputDelay);
        delayWindow->Show();
        unit = std::make_unique<StandInUnit>(watcher);
        watcher.OnTimer(DeviceCommWatcher::kIdleTimerId); // the sender's count of time begins
    }

    /** The unit answers a request for every value, and what the editor does then has run. */
    bool Answer()
    {
        unit->AnswerEveryValue();
        return !watcher.IsReceivingAll() && Settle();
    }
    /** The editor's reactions have run and what it sent has reached the unit. */
    bool Settle()
    {
        const bool ran = posted.RunThrough();
        watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
        const std::vector<FrameBytes::Sent> frames = scenario.connection->Take();
        const int config = EncodeWireId(WireIdSpace::kPreset, 0, GlobalParamTables::kCurrentConfigId);
        for (const FrameBytes::Sent& frame : frames)
            if (frame.command == kCmdSetParamValue && FrameBytes::U16At(frame.payload, 0) == config)
                ++sentConfiguration;
        unit->Take(frames);
        return ran;
    }

    Scenario scenario;
    DeviceCommWatcher& watcher;
    PostedWork posted;
    ChannelDelayWindow* delayWindow = nullptr;
    std::unique_ptr<StandInUnit> unit;
    /** How many times the configuration went to the unit since the rig stood. */
    int sentConfiguration = 0;
};

class QM7AppDelayLinksTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(QM7AppDelayLinksTest, EveryOutputsDelayIsTheUnitsAndTheFirstOutputsKeepTheirs)
{
    const Case c = GetParam();
    ChildScenario::ExpectPasses(
        [c]
        {
            int failures = 0;
            Rig rig;
            QM7App& app = *rig.scenario.app;
            XDialog::SetAnswerHook(
                [](XDialog& dialog)
                {
                    auto* box = dynamic_cast<XOKDialog*>(&dialog);
                    return box != nullptr && box->GetDialogTitle() == kEditModeChangeTitle ? XDialog::kOK
                                                                                           : XDialog::kCancel;
                });

            // The unit in 3-Way Stereo, its delays apart (standard edit entered: from full edit, the
            // first outputs at 5, -3, 0 ms, outputs 5-6 at 1 ms), taken by the editor, whose
            // configuration links the pairs.
            const bool toStandardEdit = c.event == Event::standardEdit;
            const Delays before = toStandardEdit ? Delays{5, -3, 0, 9, 1, 1} : Delays{1, 2, 3, 4, 5, 6};
            AppScenario::LinkOutputsInPairs();
            rig.unit->Value(EncodeWireId(WireIdSpace::kPreset, 0, GlobalParamTables::kCurrentConfigId)) =
                kThreeWayStereo;
            rig.unit->Value(EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kGlobalEditModeId)) =
                toStandardEdit ? kFullEdit : kStandardEdit;
            SetUnitsDelays(*rig.unit, before);
            rig.watcher.RequestAllParams();
            SCENARIO_CHECK(rig.Answer());
            // In full edit the user edits each output apart.
            app.SetChannelLinking(!toStandardEdit);
            SCENARIO_CHECK(Same("taken", EditorsDelays(), before));

            // The box ticked: the group takes output 6's delay.
            if (c.boxTicked)
            {
                rig.delayWindow->GetCheckParam(kBoxFiveSix)->ChangeValue(1.0, true);
                SCENARIO_CHECK(rig.Settle());
                SCENARIO_CHECK(!rig.delayWindow->GetLinkGroup(0).IsEmpty());
                SCENARIO_CHECK(Same("the group formed", EditorsDelays(), UnitsDelays(*rig.unit)));
            }
            const Delays units = UnitsDelays(*rig.unit);

            switch (c.event)
            {
            case Event::take:
            {
                const Delays taken{5, -3, 7, 4, 2, 7};
                SetUnitsDelays(*rig.unit, taken);
                rig.watcher.RequestAllParams();
                SCENARIO_CHECK(rig.Answer());
                SCENARIO_CHECK(Same("the unit after the take", UnitsDelays(*rig.unit), taken));
                break;
            }
            case Event::recall:
            {
                // The unit recalls a preset whose outputs 3 and 6 hold 7 ms, and is read again.
                const Delays recalled{5, -3, 7, 4, 2, 7};
                rig.unit->Command(kCmdRecallPreset, {});
                SCENARIO_CHECK(rig.watcher.IsReceivingAll());
                SetUnitsDelays(*rig.unit, recalled);
                SCENARIO_CHECK(rig.Answer());
                SCENARIO_CHECK(Same("the unit after the recall", UnitsDelays(*rig.unit), recalled));
                break;
            }
            case Event::compare:
            {
                // The unit's preset holds unsaved changes; its stored version other delays, in
                // another configuration.
                GetAppParamGroups()
                    .GetComparePresetGroup()
                    ->GetParam(GlobalParamTables::kCurrentConfigId)
                    ->SetValue(kTwoWayStereo, true);
                const Delays stored{-1, -2, -3, -4, -5, -6};
                rig.sentConfiguration = 0;
                for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
                    GetCompareOutputChannel(output)
                        ->GetParam(ChannelParamTables::kOutputDelayId)
                        ->SetValue(stored[static_cast<size_t>(output)], true);
                app.GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1.0, true);
                rig.unit->Value(EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kGlobalDirtyId)) = 1;
                rig.unit->Report(EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kGlobalDirtyId));
                const int listenMode = EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kListenModeId);
                rig.unit->Value(listenMode) = GlobalParamTables::kListenModeCompare;
                rig.unit->Report(listenMode);
                SCENARIO_CHECK(rig.Settle());
                SCENARIO_CHECK(Same("Compare on", EditorsDelays(), stored));
                rig.unit->Value(listenMode) = GlobalParamTables::kListenModeEdit;
                rig.unit->Report(listenMode);
                SCENARIO_CHECK(rig.Settle());
                SCENARIO_CHECK(Same("the unit after Compare", UnitsDelays(*rig.unit), units));
                // A peek at the stored preset sets up no outputs, tells the unit no configuration
                // and leaves the user's link boxes as they were.
                SCENARIO_CHECK(app.GetPresetParam(GlobalParamTables::kCurrentConfigId)->GetValue() ==
                               kThreeWayStereo);
                SCENARIO_CHECK(rig.unit->Value(EncodeWireId(WireIdSpace::kPreset, 0,
                                                            GlobalParamTables::kCurrentConfigId)) ==
                               kThreeWayStereo);
                SCENARIO_CHECK(rig.sentConfiguration == 0);
                SCENARIO_CHECK(rig.delayWindow->GetCheckParam(kBoxFiveSix)->GetValue() ==
                               (c.boxTicked ? 1.0 : 0.0));
                SCENARIO_CHECK(rig.delayWindow->GetLinkGroup(0).IsEmpty() == !c.boxTicked);
                break;
            }
            case Event::standardEdit:
            {
                // Output 2 has an amplifier chosen, which a copied threshold must not drop.
                GetOutputChannel(1)
                    ->GetParam(ChannelParamTables::kAmplifierIndexId)
                    ->ChangeValue(kAmplifier, true);
                SCENARIO_CHECK(rig.Settle());
                const std::vector<double> firstChannels = FirstChannels();
                // As the configuration window's button chooses it, the question answered Yes.
                app.GetParam(GlobalParamTables::kGlobalEditModeId)->ChangeValue(kStandardEdit, true);
                SCENARIO_CHECK(app.GetParam(GlobalParamTables::kGlobalEditModeId)->GetValue() ==
                               kStandardEdit);
                SCENARIO_CHECK(rig.Settle());
                const Delays copied{5, -3, 0, 5, -3, 0};
                SCENARIO_CHECK(Same("the unit after standard edit", UnitsDelays(*rig.unit), copied));
                SCENARIO_CHECK(FirstChannels() == firstChannels);
                SCENARIO_CHECK(
                    GetOutputChannel(4)->GetParam(ChannelParamTables::kAmplifierIndexId)->GetValue() ==
                    kAmplifier);
                for (int32_t box = 0; box < ChannelDelayWindow::kCheckCount; ++box)
                    SCENARIO_CHECK(rig.delayWindow->GetCheckParam(box)->GetValue() == 0.0);
                SCENARIO_CHECK(rig.delayWindow->GetLinkGroup(0).IsEmpty());
                break;
            }
            }
            SCENARIO_CHECK(Same("the editor", EditorsDelays(), UnitsDelays(*rig.unit)));
            XDialog::SetAnswerHook({});
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(
    Events, QM7AppDelayLinksTest,
    ::testing::Values(Case{"TakeBoxTicked", Event::take, true}, Case{"TakeNoBox", Event::take, false},
                      Case{"RecallBoxTicked", Event::recall, true}, Case{"RecallNoBox", Event::recall, false},
                      Case{"CompareBoxTicked", Event::compare, true},
                      Case{"CompareNoBox", Event::compare, false},
                      Case{"StandardEditBoxTicked", Event::standardEdit, true},
                      Case{"StandardEditNoBox", Event::standardEdit, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace QM7AppDelayLinksTests
