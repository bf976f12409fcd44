// A pasted block equals its source: for every block kind of the system overview's copy and paste (and
// the whole output channel), with a source whose block differs from the destination's in every
// parameter, among them an amplifier chosen on one side only and pass bands that keep a gain from the
// unit, the destination's block parameters afterwards hold the source's values in the editor and at
// the unit, and no other channel changes.
// In Compare, where the windows show the stored preset and take no edit, the paste is disabled:
// run as its menu item runs it, it changes nothing, and after Compare the editor and the unit agree.

#include "AppScenario.h"
#include "StandInUnit.h"
#include "core/XCommand.h"
#include "core/XCommandManager.h"
#include "core/XMessage.h"
#include "core/XParamGroup.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/UnitShape.h"
#include "device/WireId.h"
#include "windows/EditorWindows.h"
#include "windows/SubWindow.h"
#include "windows/SubWindowRegistry.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace QM7AppPasteTests
{
using AppScenario::PostedWork;
using AppScenario::Scenario;

/** The amplifier model entry the one side chooses ("Install 2x600" moves the threshold by 7 dB). */
constexpr double kAmplifier = 5.0;
constexpr double kNoAmplifier = -1.0;
/** Input A's graphic equaliser bypasses every other band; input B's the others. */
constexpr uint32_t kEveryOtherBand = 0x55555555u & 0x7FFFFFFFu;
constexpr uint32_t kAllBands = 0x7FFFFFFFu;

enum class Amplifier
{
    none,
    sourceOnly,
    destinationOnly
};

struct Case
{
    const char* name;
    /** The commands' names without the channel index: "CopyLimiter", "PasteLimiter". */
    const char* copy;
    const char* paste;
    int32_t mask;
    bool input;
    /** The crossover's paste takes the output gain too. */
    bool withGain;
    Amplifier amplifier;
    /** Copy and paste while the unit plays its stored preset for comparison. */
    bool inCompare = false;
    /** The source's equaliser bands are low passes that keep a gain, as the unit may hold them. */
    bool gainlessSourceBands = false;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

XParamGroup* Channel(bool input, int32_t channel)
{
    if (input)
        return GetInputChannel(channel);
    return GetOutputChannel(channel);
}

/** The parameters of a channel's block, in the group's order. */
std::vector<XParam*> BlockParams(XParamGroup& group, const Case& c)
{
    std::vector<XParam*> params;
    for (int32_t index = 0; index < group.CountParams(); ++index)
    {
        XParam* param = group.GetParamAt(index);
        if ((param->GetFlags() & c.mask) != 0 ||
            (c.withGain && param->GetId() == ChannelParamTables::kOutputGainId))
            params.push_back(param);
    }
    return params;
}

/** A value of the parameter's own steps, the first or the second of two that differ. */
double StepValue(const XParam& param, bool second)
{
    const uint32_t count = param.GetCount();
    if (count <= 2)
        return second ? param.GetMin() : param.GetMax();
    return param.IndexToValue(static_cast<int32_t>(second ? 2 * count / 3 : count / 3));
}

/** Every value of every channel but the one named. */
std::vector<double> OtherChannels(bool input, int32_t channel)
{
    std::vector<double> values;
    for (bool side : {true, false})
        for (int32_t index = 0; XParamGroup* group = Channel(side, index); ++index)
            if (side != input || index != channel)
                for (int32_t at = 0; at < group->CountParams(); ++at)
                    values.push_back(group->GetParamAt(at)->GetValue());
    return values;
}

/** Whether two values are the same as the wire carries them (float32 or int32). */
bool SameOnTheWire(const XParam* param, double a, double b)
{
    if (IsFloatParam(param))
        return static_cast<float>(a) == static_cast<float>(b);
    return static_cast<int32_t>(a) == static_cast<int32_t>(b);
}

/** The unit reports one of its main values (a switch made on it or by the editor's request). */
void ReportMain(StandInUnit& unit, int32_t id, double value)
{
    const int wireId = EncodeWireId(WireIdSpace::kMain, 0, id);
    unit.Value(wireId) = value;
    unit.Report(wireId);
}

/** The equaliser bands of a channel (the input's high-pass filter left out): each band's type and
    gain. */
std::vector<std::pair<XParam*, XParam*>> EqBands(bool input, XParamGroup& group)
{
    using namespace ChannelParamTables;
    std::vector<std::pair<XParam*, XParam*>> bands;
    const int32_t first = input ? 1 : 0;
    const int32_t count = input ? UnitShape::kInputEqBandCount : UnitShape::kOutputEqBandCount;
    for (int32_t band = first; band < count; ++band)
        bands.emplace_back(group.GetParam((input ? kInputTypeFirstId : kOutputTypeFirstId) + band),
                           group.GetParam((input ? kInputGainFirstId : kOutputGainFirstId) + band));
    return bands;
}

class QM7AppPasteTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(QM7AppPasteTest, TheDestinationsBlockEqualsTheSourcesOnScreenAndAtTheUnit)
{
    const Case c = GetParam();
    ChildScenario::ExpectPasses(
        [c]
        {
            int failures = 0;
            Scenario scenario;
            QM7App& app = *scenario.app;
            PostedWork posted(app);
            DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
            // The overview's blocks register their copy and paste commands as they are built.
            SubWindow* overview = app.GetWindows().Get(EditorWindows::kSystemOverview);
            SCENARIO_CHECK(overview != nullptr);
            overview->Show();
            // The equaliser windows, whose rules fit a band's ranges to its type, as the program has them.
            app.GetWindows().Get(EditorWindows::kOutputParametricEq);
            app.GetWindows().Get(EditorWindows::kInputParametricEq);
            // Linking on and the 3-Way Stereo pairs (outputs 1-4, 2-5, 3-6), so that a link copy
            // of the paste would show on the destination's partner.
            app.SetChannelLinking(true);
            AppScenario::LinkOutputsInPairs();

            // The source (output 1 or input A) and the destination (output 3 or input B) differ in
            // every parameter of the block: program writes, which no rule follows.
            const int32_t from = 0;
            const int32_t to = c.input ? 1 : 2;
            XParamGroup& source = *Channel(c.input, from);
            XParamGroup& target = *Channel(c.input, to);
            for (XParam* param : BlockParams(source, c))
            {
                XParam* other = target.GetParam(param->GetId());
                param->SetValue(StepValue(*param, false), true);
                other->SetValue(StepValue(*other, true), true);
            }
            // The graphic equaliser's bands are views of their input's mask.
            if (c.input)
            {
                source.GetParam(ChannelParamTables::kGeqBandBypassId)->SetValue(kEveryOtherBand, true);
                target.GetParam(ChannelParamTables::kGeqBandBypassId)
                    ->SetValue(kAllBands & ~kEveryOtherBand, true);
            }
            if (c.amplifier != Amplifier::none)
            {
                const bool onSource = c.amplifier == Amplifier::sourceOnly;
                source.GetParam(ChannelParamTables::kAmplifierIndexId)
                    ->SetValue(onSource ? kAmplifier : kNoAmplifier, true);
                target.GetParam(ChannelParamTables::kAmplifierIndexId)
                    ->SetValue(onSource ? kNoAmplifier : kAmplifier, true);
            }
            if (c.gainlessSourceBands)
            {
                // Pass bands of another type than the destination's, each keeping a gain, as the unit's
                // values come: only the outer range bounds them.
                constexpr double kLowPass = 3.0;
                constexpr double kHighPass = 4.0;
                constexpr double kKeptGain = -6.0;
                for (const auto& [type, gain] : EqBands(c.input, source))
                {
                    const bool lowPassThere = target.GetParam(type->GetId())->GetValue() == kLowPass;
                    for (const auto& [param, value] :
                         {std::pair<XParam*, double>{type, lowPassThere ? kHighPass : kLowPass},
                          {gain, kKeptGain}})
                    {
                        param->SetChangeTracking(false);
                        param->SetValue(value, true);
                        param->SetChangeTracking(true);
                    }
                }
            }
            const std::vector<XParam*> sourceBlock = BlockParams(source, c);
            SCENARIO_CHECK(!sourceBlock.empty());
            // Every parameter that has two values (the input's high-pass type has one) differs.
            for (XParam* param : sourceBlock)
                SCENARIO_CHECK(param->GetMin() == param->GetMax() ||
                               param->GetValue() != target.GetParam(param->GetId())->GetValue());
            SCENARIO_CHECK(posted.RunThrough());
            StandInUnit unit(watcher);
            watcher.OnTimer(DeviceCommWatcher::kIdleTimerId); // the sender's count of time begins
            const std::vector<double> others = OtherChannels(c.input, to);

            // The destination's block as it is, for a paste that must change nothing.
            std::vector<double> targetBefore;
            for (XParam* param : sourceBlock)
                targetBefore.push_back(target.GetParam(param->GetId())->GetValue());
            if (c.inCompare)
            {
                // The unit stored its preset with these blocks, then changed it (no block here): it
                // switches to the stored version, which the editor shows while it locks its windows.
                app.SyncCompareGroups(false);
                app.GetParam(GlobalParamTables::kUsbActiveId)->SetValue(1.0, true);
                app.GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1.0, true);
                ReportMain(unit, GlobalParamTables::kGlobalDirtyId, 1.0);
                ReportMain(unit, GlobalParamTables::kListenModeId, GlobalParamTables::kListenModeCompare);
                SCENARIO_CHECK(posted.RunThrough());
                SCENARIO_CHECK(app.GetParam(GlobalParamTables::kEditCompareLockId)->GetValue() == 0.0);
            }

            // As the blocks' menus run them: Copy on the source, Paste on the destination.
            XCommand* copy = FindCommandByName((c.copy + std::to_string(from)).c_str());
            XCommand* paste = FindCommandByName((c.paste + std::to_string(to)).c_str());
            SCENARIO_CHECK(copy != nullptr && paste != nullptr);
            if (copy == nullptr || paste == nullptr)
                return failures;
            const std::string pasteName = c.paste + std::to_string(to);
            XMessage request(XMsgCode::kRunCommand);
            request.AddString(XCommandManager::kCommandNameItem, pasteName.c_str());
            copy->Execute(nullptr);
            SCENARIO_CHECK(paste->IsEnabled(nullptr) == !c.inCompare);
            SCENARIO_CHECK(app.GetCommandManager()->RunCommand(pasteName.c_str(), request) == !c.inCompare);
            SCENARIO_CHECK(posted.RunThrough());
            watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
            unit.Take(scenario.connection->Take());
            if (c.inCompare)
            {
                ReportMain(unit, GlobalParamTables::kListenModeId, GlobalParamTables::kListenModeEdit);
                SCENARIO_CHECK(posted.RunThrough());
                watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
                unit.Take(scenario.connection->Take());
                SCENARIO_CHECK(paste->IsEnabled(nullptr));
            }

            for (size_t at = 0; at < sourceBlock.size(); ++at)
            {
                XParam* param = sourceBlock[at];
                const XParam* pasted = target.GetParam(param->GetId());
                const double expected = c.inCompare ? targetBefore[at] : param->GetValue();
                if (pasted->GetValue() != expected)
                {
                    std::fprintf(stderr, "%s: %g, not %g\n", pasted->GetFullPath().CStr(), pasted->GetValue(),
                                 expected);
                    ++failures;
                }
                const int wireId = watcher.FindLiveWireId(pasted);
                if (wireId >= 0 && !SameOnTheWire(pasted, unit.Value(wireId), expected))
                {
                    std::fprintf(stderr, "the unit's %s: %g, not %g\n", pasted->GetFullPath().CStr(),
                                 unit.Value(wireId), expected);
                    ++failures;
                }
            }
            // The graphic equaliser's bands travel in their mask.
            if (c.mask == ChannelParamTables::kRegionInputGeq && !c.inCompare)
                SCENARIO_CHECK(unit.Value(watcher.FindLiveWireId(target.GetParam(
                                   ChannelParamTables::kGeqBandBypassId))) == kEveryOtherBand);
            SCENARIO_CHECK(OtherChannels(c.input, to) == others);
            SCENARIO_CHECK(app.IsChannelLinkingEnabled());
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(
    BlockKinds, QM7AppPasteTest,
    ::testing::Values(Case{"Routing", "CopyRouting", "PasteRouting", ChannelParamTables::kRegionRouting,
                           false, false, Amplifier::none},
                      Case{"Crossover", "CopyXOver", "PasteXOver", ChannelParamTables::kRegionCrossover,
                           false, true, Amplifier::none},
                      Case{"OutputEq", "CopyChanEQ", "PasteChanEQ", ChannelParamTables::kRegionOutputEq,
                           false, false, Amplifier::none},
                      Case{"OutputDelay", "CopyOutputDelay", "PasteOutputDelay",
                           ChannelParamTables::kRegionOutputDelay, false, false, Amplifier::none},
                      Case{"LimiterAmplifierOnTheSource", "CopyLimiter", "PasteLimiter",
                           ChannelParamTables::kRegionLimiters, false, false, Amplifier::sourceOnly},
                      Case{"LimiterAmplifierOnTheDestination", "CopyLimiter", "PasteLimiter",
                           ChannelParamTables::kRegionLimiters, false, false, Amplifier::destinationOnly},
                      Case{"OutputChannel", "CopyChannel", "PasteChannel",
                           ChannelParamTables::kRegionCrossover | ChannelParamTables::kRegionOutputEq |
                               ChannelParamTables::kRegionOutputDelay | ChannelParamTables::kRegionLimiters,
                           false, false, Amplifier::sourceOnly},
                      Case{"InputPeq", "CopyPEQ", "PastePEQ", ChannelParamTables::kRegionInputPeq, true,
                           false, Amplifier::none},
                      Case{"InputGeq", "CopyGEQ", "PasteGEQ", ChannelParamTables::kRegionInputGeq, true,
                           false, Amplifier::none},
                      Case{"InputDelay", "CopyInputDelay", "PasteInputDelay",
                           ChannelParamTables::kRegionInputDelay, true, false, Amplifier::none},
                      Case{"OutputEqBandsWithoutGain", "CopyChanEQ", "PasteChanEQ",
                           ChannelParamTables::kRegionOutputEq, false, false, Amplifier::none, false, true},
                      Case{"InputPeqBandsWithoutGain", "CopyPEQ", "PastePEQ",
                           ChannelParamTables::kRegionInputPeq, true, false, Amplifier::none, false, true},
                      Case{"OutputChannelInCompare", "CopyChannel", "PasteChannel",
                           ChannelParamTables::kRegionCrossover | ChannelParamTables::kRegionOutputEq |
                               ChannelParamTables::kRegionOutputDelay | ChannelParamTables::kRegionLimiters,
                           false, false, Amplifier::sourceOnly, true},
                      Case{"InputPeqInCompare", "CopyPEQ", "PastePEQ", ChannelParamTables::kRegionInputPeq,
                           true, false, Amplifier::none, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
} // namespace QM7AppPasteTests
