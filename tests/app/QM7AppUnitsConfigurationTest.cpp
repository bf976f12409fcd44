// The configuration and the edit mode are the user's only where the user chooses them, and the unit's
// where they come from the unit. A look at the configuration list or at the standard-edit button
// changes nothing: a list closed without a choice, the configuration already set chosen again, a
// question answered No, standard edit pressed while it is lit or answered No leave nothing behind,
// and the next take, store report, recall or open asks nothing, resets and copies nothing, and leaves
// the editor as the unit (or the file) has it. A configuration that comes from the unit (a take, a
// recall's re-read) brings the unit's link pairs, whether or not it is the configuration the editor
// held, and so does a file, whatever links it carries: every edit, and the standard edit's copies,
// reach the outputs the unit pairs and no other. The standard edit's sources are the user's edit too.

#include "AppScenario.h"
#include "StandInUnit.h"
#include "UnitRig.h"
#include "app/SpeakerConfigurations.h"
#include "core/XParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"
#include "gui/XButton.h"
#include "gui/XDialog.h"
#include "gui/XOKDialog.h"
#include "gui/XPopupMenu.h"
#include "support/FrameBytes.h"
#include "support/gui/SkinTestSupport.h"
#include "windows/ConfigWindow.h"
#include "windows/EditorWindows.h"
#include "windows/SubWindowRegistry.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace QM7AppUnitsConfigurationTests
{
using AppScenario::Scenario;
using namespace ChannelParamTables;

constexpr int32_t kTwoWayStereo = 0;
constexpr int32_t kThreeWayStereo = 1;
constexpr int32_t kFourWay = 2;
constexpr int32_t kFreeConfiguration = SpeakerConfigurations::kFreeConfiguration;
constexpr int32_t kThreeWayMonoSub = 5;
constexpr double kStandardEdit = 0.0;
constexpr double kFullEdit = 1.0;
constexpr double kPeaking = 2.0;
/** The output band whose gain the edits change. */
constexpr int32_t kBandGainId = kOutputGainFirstId + 1;
constexpr const char* kConfigChangeTitle = "configuration change";
constexpr const char* kEditModeChangeTitle = "edit mode change";
/** The preset a store report names. */
constexpr uint8_t kStoredPreset = 3;
constexpr double kSame = 1e-4;

int MainWireId(int32_t id)
{
    return EncodeWireId(WireIdSpace::kMain, 0, id);
}

int ConfigWireId()
{
    return EncodeWireId(WireIdSpace::kPreset, 0, GlobalParamTables::kCurrentConfigId);
}

int OutputWireId(int32_t output, int32_t id)
{
    return EncodeWireId(WireIdSpace::kOutput, output, id);
}

/** The unit's settings: in edit mode (not Compare), a configuration, an edit mode, and values of its own in
   every channel (each output's gain, band gain and threshold, each input's band gain apart from every
   other's), so that a copy of one channel onto another shows. */
void SetUnitsSettings(StandInUnit& unit, int32_t config, double editMode, double offset)
{
    unit.Value(ConfigWireId()) = config;
    unit.Value(MainWireId(GlobalParamTables::kGlobalEditModeId)) = editMode;
    unit.Value(MainWireId(GlobalParamTables::kListenModeId)) = GlobalParamTables::kListenModeEdit;
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        unit.Value(OutputWireId(output, kOutputGainId)) = -30.0 + 3.0 * output + offset;
        unit.Value(OutputWireId(output, kOutputTypeFirstId + 1)) = kPeaking;
        unit.Value(OutputWireId(output, kBandGainId)) = -6.0 + output + offset;
        unit.Value(OutputWireId(output, kLimitThresholdId)) = 2.0 + output + offset;
    }
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        unit.Value(EncodeWireId(WireIdSpace::kInput, input, kInputGainFirstId + 1)) =
            1.0 + 2.0 * input + offset;
}

/** Every value the unit holds, by wire id. */
std::vector<double> UnitsValues(StandInUnit& unit)
{
    std::vector<double> values;
    for (int wireId = 0; wireId < DeviceCommWatcher::kBulkValueCount; ++wireId)
        values.push_back(unit.Value(wireId));
    return values;
}

/** The application with a device watcher on a recording connection, the configuration window on the
    screen, the unit that answers it, and the questions asked, answered as the case says. */
class Rig final : public AppScenario::UnitRig
{
public:
    Rig()
    {
        skinLoaded = SkinTestSupport::UseBuiltSkin();
        window = scenario.app->GetWindows().Get<ConfigWindow>(EditorWindows::kConfiguration);
        unit = std::make_unique<StandInUnit>(watcher);
        watcher.OnTimer(DeviceCommWatcher::kIdleTimerId); // the sender's count of time begins
        XDialog::SetAnswerHook(
            [this](XDialog& dialog)
            {
                auto* box = dynamic_cast<XOKDialog*>(&dialog);
                asked.emplace_back(box != nullptr ? box->GetDialogTitle().CStr() : "");
                return asked.back() == yesTo ? XDialog::kOK : XDialog::kCancel;
            });
    }
    ~Rig() { XDialog::SetAnswerHook({}); }

    /** A take: the editor asks for every value and the unit answers. */
    bool Take() { return Answer(false); }
    /** A recall made on the unit (after a store, the unit's report of it first): the editor reads the
        unit again. */
    bool UnitRecalls(bool afterStore)
    {
        if (afterStore)
            unit->Command(kCmdStorePreset, {kStoredPreset});
        return Answer(true);
    }

    /** The set-value frames sent since the mark. */
    int CountSentSince(size_t mark) const
    {
        int count = 0;
        for (size_t index = mark; index < sent.size(); ++index)
            count += sent[index].command == kCmdSetParamValue ? 1 : 0;
        return count;
    }

    /** Whether every value of the editor that the unit has (of the document's groups alone:
        documentOnly) is as expected, the differences printed. The program's texts, which the
        configuration window keeps in step with the integers the unit holds, are left out: a file
        brings them as texts. */
    bool EditorHas(const std::vector<double>& expected, bool documentOnly) const
    {
        bool same = true;
        const int first = documentOnly ? WireIdSpace::kPresetBase : 0;
        for (int wireId = first; wireId < DeviceCommWatcher::kBulkValueCount; ++wireId)
        {
            if (IsPackedIntWireId(wireId))
                continue;
            const XParam* param = watcher.GetLiveParam(wireId);
            const double value = expected[static_cast<size_t>(wireId)];
            if (param != nullptr && std::fabs(param->GetValue() - value) > kSame)
            {
                std::fprintf(stderr, "%s (wire id %d): %g in the editor, not %g\n",
                             param->GetFullPath().CStr(), wireId, param->GetValue(), value);
                same = false;
            }
        }
        return same;
    }

    // The configuration window, worked with the mouse as a user works it ------------------------

    /** The window on the screen and in front, its program in the foreground where the display lets
        it come there (a menu opened while it is not closes at once). */
    bool ShowWindow()
    {
        window->Show();
        window->toFront(true);
        GuiTestSupport::RunLoopUntil([] { return juce::Process::isForegroundProcess(); }, kForegroundMs);
        return Scenario::RunUntil([&] { return window->isShowing(); });
    }
    /** The first control of the window's content of class View whose test holds. */
    template <typename View> View* Find(const std::function<bool(View&)>& test) const
    {
        for (juce::Component* child : window->GetContentView()->getChildren())
            if (auto* view = dynamic_cast<View*>(child); view != nullptr && test(*view))
                return view;
        return nullptr;
    }
    XButton* EditModeButton(double editMode) const
    {
        const XParam* param = scenario.app->GetParam(GlobalParamTables::kGlobalEditModeId);
        return Find<XButton>([&](XButton& button)
                             { return button.GetPot() == param && button.GetMatchValue() == editMode; });
    }
    /** A click at the middle of the control, as a hand makes it. */
    void Click(juce::Component& control)
    {
        GuiTestSupport::PeerMouse mouse(*window);
        const juce::Point<int> middle(control.getWidth() / 2, control.getHeight() / 2);
        mouse.Send(control, middle, juce::ModifierKeys::leftButtonModifier);
        mouse.Send(control, middle, juce::ModifierKeys());
    }
    /** Opens the configuration drop-down's list with a click and works it with keys: Escape closes it,
        else the arrow keys go to item choice and Return takes it. Whether the list was worked. */
    bool WorkConfigurationList(int choice)
    {
        const XParam* config = scenario.app->GetPresetParam(GlobalParamTables::kCurrentConfigId);
        if (!ShowWindow())
            return false;
        XPopupMenu* dropDown = Find<XPopupMenu>([&](XPopupMenu& popup) { return popup.GetPot() == config; });
        if (dropDown == nullptr)
            return false;
        GuiTestSupport::ModalDialogDriver driver(
            [choice](juce::Component& list)
            {
                if (choice < 0)
                    list.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
                for (int step = 0; step <= choice; ++step)
                    list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
                if (choice >= 0)
                    list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
                return true;
            });
        // A list that closed before it was worked (the program lost the foreground) is opened again.
        for (int attempt = 0; attempt < kListAttempts && !driver.IsDone(); ++attempt)
        {
            ShowWindow();
            Click(*dropDown);
        }
        return driver.IsDone() && Settle();
    }
    bool ClickEditMode(double editMode)
    {
        XButton* button = ShowWindow() ? EditModeButton(editMode) : nullptr;
        if (button == nullptr)
            return false;
        Click(*button);
        return Settle();
    }

    /** The build's skin, which the window's pictures and size come from. */
    bool skinLoaded = false;
    ConfigWindow* window = nullptr;
    /** The titles of the questions asked, and the one answered Yes (all others No). */
    std::vector<std::string> asked;
    std::string yesTo;

private:
    static constexpr int kListAttempts = 3;
    static constexpr int kForegroundMs = 5000;
};

// A look is no change -----------------------------------------------------------------------------

/** What the user does on the configuration window that changes nothing. */
enum class Look
{
    listClosed,
    sameChosen,
    questionDeclined,
    standardPressedWhileLit,
    standardAnsweredNo
};

/** How the unit's (or a file's) configuration and edit mode come next. */
enum class Next
{
    take,
    storeReportAndReread,
    recall,
    open
};

struct LookCase
{
    std::string name;
    Look look;
    Next next;
};

void PrintTo(const LookCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<LookCase> LookCases()
{
    const std::pair<Look, const char*> looks[] = {{Look::listClosed, "ListClosed"},
                                                  {Look::sameChosen, "SameChosen"},
                                                  {Look::questionDeclined, "QuestionDeclined"},
                                                  {Look::standardPressedWhileLit, "StandardPressedWhileLit"},
                                                  {Look::standardAnsweredNo, "StandardAnsweredNo"}};
    const std::pair<Next, const char*> nexts[] = {{Next::take, "Take"},
                                                  {Next::storeReportAndReread, "StoreReport"},
                                                  {Next::recall, "Recall"},
                                                  {Next::open, "Open"}};
    std::vector<LookCase> cases;
    for (const auto& look : looks)
        for (const auto& next : nexts)
            cases.push_back({std::string(look.second) + "Then" + next.second, look.first, next.first});
    return cases;
}

class QM7AppLookIsNoChangeTest : public ::testing::TestWithParam<LookCase>
{
};

// The unit (and the file) in 3W Stereo-Mono Sub+FR, standard edit, with values apart in every channel,
// after the editor took the unit in 3-Way Stereo, full edit (standard edit where the look is a press
// on its lit button, full edit clicked afterwards).
TEST_P(QM7AppLookIsNoChangeTest, TheNextConfigurationFromTheUnitOrAFileAsksNothingAndChangesNothing)
{
    const LookCase c = GetParam();
    ChildScenario::ExpectPasses(
        [c]
        {
            int failures = 0;
            Rig rig;
            QM7App& app = *rig.scenario.app;
            SCENARIO_CHECK(rig.skinLoaded);

            // What comes next: the unit's settings, and for an open a file of them.
            SetUnitsSettings(*rig.unit, kThreeWayMonoSub, kStandardEdit, 0.5);
            const std::vector<double> next = UnitsValues(*rig.unit);
            const std::string file = rig.scenario.folder.Child("next.qm7");
            if (c.next == Next::open)
            {
                SCENARIO_CHECK(rig.Take());
                SCENARIO_CHECK(app.GetParamDoc()->SaveAs(file.c_str()) == 0);
            }
            const bool pressWhileLit = c.look == Look::standardPressedWhileLit;
            SetUnitsSettings(*rig.unit, kThreeWayStereo, pressWhileLit ? kStandardEdit : kFullEdit, 0.0);
            SCENARIO_CHECK(rig.Take());
            XParam* editMode = app.GetParam(GlobalParamTables::kGlobalEditModeId);

            // The look.
            switch (c.look)
            {
            case Look::listClosed:
                SCENARIO_CHECK(rig.WorkConfigurationList(-1));
                break;
            case Look::sameChosen:
                SCENARIO_CHECK(rig.WorkConfigurationList(kThreeWayStereo));
                break;
            case Look::questionDeclined:
                SCENARIO_CHECK(rig.WorkConfigurationList(kFourWay));
                SCENARIO_CHECK((rig.asked == std::vector<std::string>{kConfigChangeTitle}));
                break;
            case Look::standardPressedWhileLit:
                SCENARIO_CHECK(rig.ClickEditMode(kStandardEdit));
                SCENARIO_CHECK(rig.ClickEditMode(kFullEdit));
                break;
            case Look::standardAnsweredNo:
                SCENARIO_CHECK(rig.ClickEditMode(kStandardEdit));
                SCENARIO_CHECK((rig.asked == std::vector<std::string>{kEditModeChangeTitle}));
                break;
            }
            SCENARIO_CHECK(app.GetCurrentConfig() == kThreeWayStereo);
            SCENARIO_CHECK(editMode->GetValue() == kFullEdit);

            // What comes next.
            rig.asked.clear();
            rig.yesTo = kConfigChangeTitle;
            const size_t mark = rig.sent.size();
            switch (c.next)
            {
            case Next::take:
                SetUnitsSettings(*rig.unit, kThreeWayMonoSub, kStandardEdit, 0.5);
                SCENARIO_CHECK(rig.Take());
                break;
            case Next::storeReportAndReread:
            case Next::recall:
                SetUnitsSettings(*rig.unit, kThreeWayMonoSub, kStandardEdit, 0.5);
                SCENARIO_CHECK(rig.UnitRecalls(c.next == Next::storeReportAndReread));
                break;
            case Next::open:
                SCENARIO_CHECK(rig.Open(file));
                break;
            }
            SCENARIO_CHECK(rig.asked.empty());
            SCENARIO_CHECK(rig.CountSentSince(mark) == 0);
            SCENARIO_CHECK(rig.EditorHas(next, c.next == Next::open));
            if (c.next != Next::open)
                SCENARIO_CHECK(UnitsValues(*rig.unit) == next);
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(Looks, QM7AppLookIsNoChangeTest, ::testing::ValuesIn(LookCases()),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; });

// The unit's links -------------------------------------------------------------------------------

/** How the unit's configuration reaches the editor. */
enum class Comes
{
    taken,
    recalled,
    opened // a file of the unit's configuration opened and sent to the unit
};

struct LinksCase
{
    std::string name;
    int32_t documentsConfig;
    /** The configuration whose links the document carries (a file may bring links of its own). */
    int32_t documentsLinks;
    int32_t unitsConfig;
    Comes comes;
};

void PrintTo(const LinksCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<LinksCase> LinksCases()
{
    // Paired: 2-Way Stereo + FR (outputs 1-4, 2-5) in the editor, 3W Stereo-Mono Sub+FR (2-5, 3-6) at
    // the unit; unpaired: 4-Way + FR and the free configuration.
    const std::pair<int32_t, const char*> documents[] = {{kTwoWayStereo, "PairedDocument"},
                                                         {kFourWay, "UnpairedDocument"}};
    const std::pair<int32_t, const char*> units[] = {{kThreeWayMonoSub, "PairedUnit"},
                                                     {kFreeConfiguration, "UnpairedUnit"}};
    const std::pair<Comes, const char*> comings[] = {{Comes::taken, "Taken"}, {Comes::recalled, "Recalled"}};
    std::vector<LinksCase> cases;
    for (const auto& document : documents)
        for (const auto& unit : units)
            for (const auto& comes : comings)
                cases.push_back({std::string(document.second) + unit.second + comes.second, document.first,
                                 document.first, unit.first, comes.first});
    // The document already in the unit's configuration, with the links of another: the paired one with
    // 2-Way Stereo + FR's pairs in the free configuration, the unpaired one with none in 3W Stereo-Mono
    // Sub+FR. No configuration changes; the unit's pairs still come.
    struct SameConfiguration
    {
        const char* name;
        int32_t config;
        int32_t links;
    };
    const SameConfiguration sames[] = {
        {"PairedDocumentUnpairedUnitSameConfiguration", kFreeConfiguration, kTwoWayStereo},
        {"UnpairedDocumentPairedUnitSameConfiguration", kThreeWayMonoSub, kFourWay}};
    for (const SameConfiguration& same : sames)
        for (const auto& comes : {comings[0], comings[1], std::make_pair(Comes::opened, "Opened")})
            cases.push_back(
                {std::string(same.name) + comes.second, same.config, same.links, same.config, comes.first});
    return cases;
}

/** Each output's link partner as config's set-up gives it, written as a file brings it. */
void LinkOutputsAs(int32_t config)
{
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        GetOutputChannel(output)
            ->GetParam(kLinkedChannelId)
            ->SetValue(SpeakerConfigurations::Find(config, output + 1)->linkedChannel, true);
}

/** The output (0..5) that config pairs with output, or -1. */
int32_t PartnerIn(int32_t config, int32_t output)
{
    const SpeakerConfigurations::Output* setup = SpeakerConfigurations::Find(config, output + 1);
    return setup != nullptr && setup->linkedChannel > 0 ? setup->linkedChannel - 1 : -1;
}

/** The outputs' values of one id at the unit. */
std::array<double, UnitShape::kOutputCount> UnitsOutputs(StandInUnit& unit, int32_t id)
{
    std::array<double, UnitShape::kOutputCount> values{};
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        values[static_cast<size_t>(output)] = unit.Value(OutputWireId(output, id));
    return values;
}

class QM7AppUnitsLinksTest : public ::testing::TestWithParam<LinksCase>
{
};

// The editor's document paired or not, the unit's configuration paired or not (or the same as the
// document's, which carries other links), taken or recalled on the unit or opened from a file and
// sent, in full edit: standard edit chosen (Yes) copies each first output of the unit's pairs onto
// its partner and no other output; then an edit of a gain, an EQ band and a threshold of each output
// reaches that output and its partner at the unit, and no other.
TEST_P(QM7AppUnitsLinksTest, EditsAndTheStandardEditsCopiesReachTheUnitsPairsAlone)
{
    const LinksCase c = GetParam();
    ChildScenario::ExpectPasses(
        [c]
        {
            int failures = 0;
            Rig rig;
            QM7App& app = *rig.scenario.app;
            rig.yesTo = kEditModeChangeTitle;

            // The document's configuration, set up as the program sets it up, while no unit listens.
            rig.scenario.connection->connected = false;
            app.GetPresetParam(GlobalParamTables::kCurrentConfigId)->SetValue(c.documentsConfig, true);
            SCENARIO_CHECK(rig.posted.RunThrough());
            rig.scenario.connection->connected = true;
            rig.scenario.connection->Take();
            rig.unit = std::make_unique<StandInUnit>(rig.watcher);

            LinkOutputsAs(c.documentsLinks);

            SetUnitsSettings(*rig.unit, c.unitsConfig, kFullEdit, 0.0);
            switch (c.comes)
            {
            case Comes::taken:
                SCENARIO_CHECK(rig.Take());
                break;
            case Comes::recalled:
                SCENARIO_CHECK(rig.UnitRecalls(false));
                break;
            case Comes::opened:
            {
                // The unit's values in a file with the document's links, opened and sent back.
                SCENARIO_CHECK(rig.Take());
                LinkOutputsAs(c.documentsLinks);
                const std::string file = rig.scenario.folder.Child("links.qm7");
                SCENARIO_CHECK(app.GetParamDoc()->SaveAs(file.c_str()) == 0);
                SCENARIO_CHECK(rig.OpenAndSendAll(file));
                break;
            }
            }
            SCENARIO_CHECK(app.GetCurrentConfig() == c.unitsConfig);

            // Standard edit: the first output of each of the unit's pairs onto its partner.
            const int32_t ids[] = {kOutputGainId, kBandGainId, kLimitThresholdId};
            std::vector<std::array<double, UnitShape::kOutputCount>> before;
            for (const int32_t id : ids)
                before.push_back(UnitsOutputs(*rig.unit, id));
            SCENARIO_CHECK(
                app.GetParam(GlobalParamTables::kGlobalEditModeId)->ChangeValue(kStandardEdit, true));
            SCENARIO_CHECK(rig.Settle());
            for (size_t kind = 0; kind < std::size(ids); ++kind)
            {
                const std::array<double, UnitShape::kOutputCount> after = UnitsOutputs(*rig.unit, ids[kind]);
                for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
                {
                    const int32_t partner = PartnerIn(c.unitsConfig, output);
                    const bool copied = partner >= 0 && partner < output;
                    const double expected = before[kind][static_cast<size_t>(copied ? partner : output)];
                    if (std::fabs(after[static_cast<size_t>(output)] - expected) > kSame)
                    {
                        std::fprintf(stderr, "standard edit: output %d, id %d: %g at the unit, not %g\n",
                                     output + 1, ids[kind], after[static_cast<size_t>(output)], expected);
                        ++failures;
                    }
                }
            }

            // An edit of each output reaches it and its partner in the unit's configuration alone. Each
            // edit is a value no output has had.
            int edits = 0;
            for (const int32_t id : ids)
                for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
                {
                    const std::array<double, UnitShape::kOutputCount> was = UnitsOutputs(*rig.unit, id);
                    const double edited = -0.5 * ++edits;
                    GetOutputChannel(output)->GetParam(id)->ChangeValue(edited, true);
                    SCENARIO_CHECK(rig.Settle());
                    const std::array<double, UnitShape::kOutputCount> now = UnitsOutputs(*rig.unit, id);
                    const int32_t partner = PartnerIn(c.unitsConfig, output);
                    for (int32_t other = 0; other < UnitShape::kOutputCount; ++other)
                    {
                        const bool reached = other == output || other == partner;
                        const double expected = reached ? edited : was[static_cast<size_t>(other)];
                        if (std::fabs(now[static_cast<size_t>(other)] - expected) > kSame)
                        {
                            std::fprintf(
                                stderr, "edit of output %d, id %d: output %d has %g at the unit, not %g\n",
                                output + 1, id, other + 1, now[static_cast<size_t>(other)], expected);
                            ++failures;
                        }
                    }
                }
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(Links, QM7AppUnitsLinksTest, ::testing::ValuesIn(LinksCases()),
                         [](const ::testing::TestParamInfo<LinksCase>& info) { return info.param.name; });

// The unit in 3-Way Stereo, full edit, each channel as its partner is but every output routed away
// from the configuration's source: standard edit (Yes) routes each output as the configuration does,
// at the unit as in the editor, and that is the user's edit of the document.
TEST(QM7AppStandardEditSourcesTest, TheConfigurationsRoutingReachesTheUnitAsTheUsersEdit)
{
    ChildScenario::ExpectPasses(
        []
        {
            int failures = 0;
            Rig rig;
            QM7App& app = *rig.scenario.app;
            rig.yesTo = kEditModeChangeTitle;
            rig.unit->Value(ConfigWireId()) = kThreeWayStereo;
            rig.unit->Value(MainWireId(GlobalParamTables::kGlobalEditModeId)) = kFullEdit;
            rig.unit->Value(MainWireId(GlobalParamTables::kListenModeId)) =
                GlobalParamTables::kListenModeEdit;
            for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
                rig.unit->Value(OutputWireId(output, kOutputSourceId)) =
                    (SpeakerConfigurations::Find(kThreeWayStereo, output + 1)->source + 1) % 3;
            SCENARIO_CHECK(rig.Take());
            SCENARIO_CHECK(!app.GetParamDoc()->IsModified());

            SCENARIO_CHECK(
                app.GetParam(GlobalParamTables::kGlobalEditModeId)->ChangeValue(kStandardEdit, true));
            SCENARIO_CHECK(rig.Settle());
            SCENARIO_CHECK(rig.asked == std::vector<std::string>{kEditModeChangeTitle});
            SCENARIO_CHECK(app.GetParamDoc()->IsModified());
            for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
                SCENARIO_CHECK(rig.unit->Value(OutputWireId(output, kOutputSourceId)) ==
                               SpeakerConfigurations::Find(kThreeWayStereo, output + 1)->source);
            return failures;
        });
}
} // namespace QM7AppUnitsConfigurationTests
