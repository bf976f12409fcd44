// While the unit's values come in (a take), the controls of the unit's parameters take no edit, which
// the values would undo unseen and no unit would get, and so do the editor's own controls that write
// one of them by a rule; the other controls of the editor stay free, and every control takes edits
// again once the values are in. Each control either shows that it is held or acts, during a take and
// after one cut by the unit's loss.

#include "app/UnitDataEditHold.h"

#include "AppScenario.h"
#include "app/QM7MainWindow.h"
#include "core/FloatParam.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/ParamPaths.h"
#include "gui/XButton.h"
#include "gui/XControl.h"
#include "gui/XDialog.h"
#include "widgets/XLEDMeter.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/EditorWindows.h"
#include "windows/SubWindow.h"
#include "windows/SubWindowRegistry.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace UnitDataEditHoldTests
{
using AppScenario::AnswerAllValues;
using AppScenario::Scenario;

/** A click on the button, as the mouse gives it; whether its parameter changed. */
bool ClickChanges(XButton& button)
{
    const double before = button.GetPot()->GetValue();
    button.MouseDown(XPoint(5, 5), XView::kButtonLeft);
    button.MouseUp(XPoint(5, 5), XView::kButtonLeft);
    return button.GetPot()->GetValue() != before;
}

/** Every value of the unit's, by wire id. */
std::vector<double> UnitsValues(DeviceCommWatcher& watcher)
{
    std::vector<double> values;
    for (int wireId = 0; wireId < UnitShape::kWireValueCount; ++wireId)
        if (const XParam* param = watcher.GetLiveParam(wireId))
            values.push_back(param->GetValue());
    return values;
}

/** A control's parameter in the hold's table, and whether a take holds it. */
struct HoldCase
{
    const char* name;
    std::function<XParam*(Scenario&, ChannelDelayWindow&)> param;
    bool held;
};

/** The box of the output delay window that links outputs 5 and 6. */
constexpr int32_t kBoxFiveSix = 4;

const HoldCase kHoldCases[] = {
    {"the MUTE of output 1",
     [](Scenario&, ChannelDelayWindow&) { return Scenario::Param("Output1\\outputMute"); }, true},
    {"the toolbar's crossover window button",
     [](Scenario& scenario, ChannelDelayWindow&)
     { return scenario.app->GetParam(GlobalParamTables::kWndCrossoverId); },
     false},
    // Ticked, its group takes output 6's delay: it writes output 5's.
    {"the output delay box of outputs 5-6",
     [](Scenario&, ChannelDelayWindow& delays)
     { return static_cast<XParam*>(delays.GetCheckParam(kBoxFiveSix)); },
     true},
    // An entry sets the output's delay.
    {"output 1's delay in centimetres",
     [](Scenario&, ChannelDelayWindow& delays) { return delays.GetLocalParam(ChannelDelayWindow::kCmId); },
     true},
    {"the output delay window's first link",
     [](Scenario&, ChannelDelayWindow& delays) { return static_cast<XParam*>(delays.GetLinkParam(0)); },
     true},
};

int RunHoldTableScenario()
{
    int failures = 0;
    Scenario scenario;
    DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
    auto* delays = scenario.app->GetWindows().Get<ChannelDelayWindow>(EditorWindows::kOutputDelay);
    delays->Show();
    // The link moves its group's delays once its group has formed: the box of outputs 1-2.
    delays->GetCheckParam(0)->ChangeValue(1.0, true);

    // A button of each parameter, on the application's window as the controls are.
    XView root;
    root.SetFrameXYWH(0, 0, 300, 200);
    root.Attach();
    std::vector<XButton*> buttons;
    for (const HoldCase& c : kHoldCases)
    {
        auto* button = new XButton(XRect(10, 10, 90, 34), c.name);
        root.AddChild(button);
        button->SetPot(c.param(scenario, *delays));
        buttons.push_back(button);
    }
    const auto eachCase = [&](const std::function<void(const HoldCase&, XButton&)>& check)
    {
        for (size_t at = 0; at < buttons.size(); ++at)
        {
            std::fprintf(stderr, "- %s\n", kHoldCases[at].name);
            check(kHoldCases[at], *buttons[at]);
        }
    };
    eachCase([&](const HoldCase&, XButton& button) { SCENARIO_CHECK(button.IsEnabled()); });

    watcher.RequestAllParams();
    SCENARIO_CHECK(watcher.IsReceivingAll());
    // The values are coming: the controls held take nothing, and nothing of the unit's changes; the
    // editor's own take their edits.
    const std::vector<double> before = UnitsValues(watcher);
    eachCase(
        [&](const HoldCase& c, XButton& button)
        {
            SCENARIO_CHECK(button.IsEnabled() == !c.held);
            SCENARIO_CHECK(ClickChanges(button) == !c.held);
        });
    SCENARIO_CHECK(UnitsValues(watcher) == before);

    AnswerAllValues(watcher);
    SCENARIO_CHECK(Scenario::RunUntil([&] { return !watcher.IsReceivingAll(); }));
    eachCase([&](const HoldCase&, XButton& button) { SCENARIO_CHECK(button.IsEnabled()); });
    SCENARIO_CHECK(ClickChanges(*buttons.front()));
    return failures;
}

TEST(UnitDataEditHold, TheControlsThatWriteTheUnitsValuesTakeNoEditWhileTheyComeIn)
{
    ChildScenario::ExpectPasses(RunHoldTableScenario);
}

TEST(UnitDataEditHold, TheUnitsParametersAreThoseOfItsChannelsSettingsAndProgram)
{
    struct Case
    {
        const char* path;
        bool unit;
    };
    const Case cases[] = {
        {"Output1\\outputMute", true},
        {"Output6\\delayTime", true},
        {"InputA\\HPFGain", true},
        {"inputb\\delayTime", true},
        {"global\\XOverDelayUnits", true},
        {"QM7_KOVA\\globalEditMode", true},
        {"preset\\programName", true},
        {"QM7\\WndCrossover", false},
        {"crossover\\delayCmCh1", false},
        {"Output7\\outputMute", false},
        {"OutputDelay\\delayCmCh1", false},
        {"presetComapreMode\\author", false},
        {"CompreOutputChannel1\\outputMute", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        FloatParam param;
        param.SetPath("%s", c.path);
        EXPECT_EQ(UnitDataEditHold::IsUnitParam(param), c.unit);
    }
}

} // namespace UnitDataEditHoldTests
