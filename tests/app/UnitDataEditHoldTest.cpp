// While the unit's values come in (a take), the controls of the unit's parameters take no edit, which
// the values would undo unseen and no unit would get; the editor's own controls stay free, and every
// control takes edits again once the values are in.

#include "app/UnitDataEditHold.h"

#include "AppScenario.h"
#include "core/FloatParam.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/ParamPaths.h"
#include "gui/XButton.h"

#include <gtest/gtest.h>
#include <memory>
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

int RunTakeScenario()
{
    int failures = 0;
    Scenario scenario;
    DeviceCommWatcher& watcher = scenario.AttachWatcher();
    watcher.BuildWireIdMaps(true);

    // The unit's MUTE of output 1 and the toolbar's crossover window button, on the application's
    // window as the front panel and the toolbar are.
    XView root;
    root.SetFrameXYWH(0, 0, 300, 200);
    root.Attach();
    auto* mute = new XButton(XRect(10, 10, 90, 34), "mute");
    root.AddChild(mute);
    mute->SetPot(Scenario::Param("Output1\\outputMute"));
    auto* windowButton = new XButton(XRect(10, 50, 90, 74), "crossover");
    root.AddChild(windowButton);
    windowButton->SetPot(scenario.app->GetParam(GlobalParamTables::kWndCrossoverId));

    SCENARIO_CHECK(ClickChanges(*mute));
    watcher.RequestAllParams();
    SCENARIO_CHECK(watcher.IsReceivingAll());
    // The values are coming: the unit's controls take nothing, the editor's own do.
    SCENARIO_CHECK(!ClickChanges(*mute));
    SCENARIO_CHECK(!mute->IsEnabled());
    SCENARIO_CHECK(ClickChanges(*windowButton));
    AnswerAllValues(watcher);
    SCENARIO_CHECK(Scenario::RunUntil([&] { return !watcher.IsReceivingAll(); }));
    SCENARIO_CHECK(ClickChanges(*mute));
    SCENARIO_CHECK(mute->IsEnabled());
    return failures;
}

TEST(UnitDataEditHold, NoControlOfTheUnitTakesAnEditWhileItsValuesComeIn)
{
    ChildScenario::ExpectPasses(RunTakeScenario);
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
