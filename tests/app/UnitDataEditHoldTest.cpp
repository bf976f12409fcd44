// While the unit's values come in (a take), the controls of the unit's parameters take no edit, which
// the values would undo unseen and no unit would get, and so do the editor's own controls that write
// one of them by a rule; the other controls of the editor stay free, and every control takes edits
// again once the values are in. Each control either shows that it is held or acts, during a take and
// after one cut by the unit's loss.

#include "app/UnitDataEditHold.h"

#include "AppScenario.h"
#include "app/QM7MainWindow.h"
#include "core/FloatParam.h"
#include "core/XParamDesc.h"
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
#include <juce_gui_basics/juce_gui_basics.h>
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

// Every control of the main window and of the editor windows, as a user meets them ------------------

/** A control a user operates, where it was found, and how it looked before the take. */
struct SeenControl
{
    XControl* control;
    std::string where;
    juce::Image idle;
};

/** Whether the view and each of its parents up to (not including) the window are visible. */
bool ShownInItsWindow(const juce::Component& view, const juce::Component& window)
{
    for (const juce::Component* at = &view; at != nullptr && at != &window; at = at->getParentComponent())
        if (!at->isVisible())
            return false;
    return true;
}

void CollectControls(juce::Component& view, juce::Component& window, const std::string& title,
                     std::vector<SeenControl>& controls)
{
    auto* control = dynamic_cast<XControl*>(&view);
    // A control bound to a parameter that takes the mouse: the ones a user edits. A meter only shows.
    if (control != nullptr && dynamic_cast<XLEDMeter*>(control) == nullptr && control->GetPot() != nullptr &&
        control->WantsMouse() && !control->IsInputDisabled() && !view.getLocalBounds().isEmpty() &&
        ShownInItsWindow(view, window))
    {
        const std::string where =
            title + ": " + typeid(*control).name() + " of " + control->GetPot()->GetFullPath().CStr();
        controls.push_back({control, where, {}});
    }
    for (int index = 0; index < view.getNumChildComponents(); ++index)
        CollectControls(*view.getChildComponent(index), window, title, controls);
}

juce::Image Look(XControl& control)
{
    return control.createComponentSnapshot(control.getLocalBounds(), true, 1.0f);
}

bool Alike(const juce::Image& first, const juce::Image& second)
{
    if (first.getWidth() != second.getWidth() || first.getHeight() != second.getHeight())
        return false;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (first.getPixelAt(x, y) != second.getPixelAt(x, y))
                return false;
    return true;
}

/** A window of its own on the desktop that counts how often it is painted. */
class PaintProbe final : public juce::Component
{
public:
    PaintProbe()
    {
        setSize(20, 20);
        setOpaque(true);
        addToDesktop(0);
        setVisible(true);
    }
    ~PaintProbe() override { removeFromDesktop(); }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::black);
        ++paints;
    }
    int paints = 0;
};

/** The user's edit through the control, as a click or a drag makes it: its edit begins, its value
    changes to another one of its range, its edit ends. */
void EditAsAUserWould(XParam& param)
{
    XParamEvent begin{XParamEvent::kBeginEdit, 0.0f, 0, 1};
    param.ApplyEvent(&begin);
    const double now = param.GetValue();
    double other = param.IsToggle() || param.GetCount() == 2
                       ? (now == param.GetMin() ? param.GetMax() : param.GetMin())
                       : param.IndexToValue(param.ValueToIndex(now) + 1);
    if (other == now)
        other = param.IndexToValue(param.ValueToIndex(now) - 1);
    param.ChangeValue(other, true);
    XParamEvent end{XParamEvent::kEndEdit, 0.0f, 0, 1};
    param.ApplyEvent(&end);
}

int RunEveryControlScenario()
{
    int failures = 0;
    Scenario scenario;
    QM7App& app = *scenario.app;
    DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
    // The report of the cut take, and any question an edit would ask, answered at once.
    XDialog::SetAnswerHook([](XDialog&) { return XDialog::kOK; });
    // Edit mode: no compare cover lies over the controls.
    app.GetParam(GlobalParamTables::kEditCompareLockId)->SetValue(1.0, true);
    QM7MainWindow* main = app.BuildMainWindow();
    std::vector<SubWindow*> windows;
    SubWindowRegistry& registry = app.GetWindows();
    for (int32_t index = 0; index < registry.Count(); ++index)
        if (SubWindow* window = registry.Get(registry.GetRow(index)->name.CStr()))
        {
            window->Show();
            windows.push_back(window);
        }
    SCENARIO_CHECK(Scenario::RunUntil(
        [&]
        {
            for (SubWindow* window : windows)
                if (!window->IsShown())
                    return false;
            return true;
        }));

    std::vector<SeenControl> controls;
    CollectControls(*main, *main, "main window", controls);
    for (SubWindow* window : windows)
        CollectControls(*window, *window, window->GetTitle().CStr(), controls);
    SCENARIO_CHECK(controls.size() > 100);
    for (SeenControl& seen : controls)
        seen.idle = Look(*seen.control);

    watcher.RequestAllParams();
    SCENARIO_CHECK(watcher.IsReceivingAll());
    // The values are coming: a control held shows it; one that is free writes nothing of the unit's.
    int held = 0;
    for (SeenControl& seen : controls)
    {
        if (seen.control->IsEnabled())
            continue;
        ++held;
        if (Alike(Look(*seen.control), seen.idle))
        {
            std::fprintf(stderr, "held but drawn as free: %s\n", seen.where.c_str());
            ++failures;
        }
    }
    SCENARIO_CHECK(held > 100);
    for (SeenControl& seen : controls)
    {
        XParam* param = seen.control->GetPot();
        if (!seen.control->IsEnabled() || param == nullptr)
            continue;
        const std::vector<double> unitsBefore = UnitsValues(watcher);
        const double before = param->GetValue();
        EditAsAUserWould(*param);
        if (UnitsValues(watcher) != unitsBefore)
        {
            std::fprintf(stderr, "took an edit that wrote a value of the unit's: %s\n", seen.where.c_str());
            ++failures;
        }
        param->ChangeValue(before, true);
    }

    // The unit goes: its loss clears the loading mark at once, and the take is given up at the
    // watcher's next look. The windows are drawn again then, every control free, as before the take.
    PaintProbe probe;
    SCENARIO_CHECK(Scenario::RunUntil([&] { return probe.paints > 0; }));
    const int paintsBeforeTheLoss = probe.paints;
    scenario.connection->Lose();
    app.GetParam(GlobalParamTables::kDisplayLoadingId)->SetValue(0.0, true);
    SCENARIO_CHECK(Scenario::RunUntil([&] { return probe.paints > paintsBeforeTheLoss; }));
    SCENARIO_CHECK(watcher.IsReceivingAll());
    const int paintsBeforeTheCut = probe.paints;
    watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
    SCENARIO_CHECK(!watcher.IsReceivingAll());
    SCENARIO_CHECK(Scenario::RunUntil([&] { return probe.paints > paintsBeforeTheCut; }));
    for (SeenControl& seen : controls)
    {
        if (seen.control->IsEnabled() && Alike(Look(*seen.control), seen.idle))
            continue;
        std::fprintf(stderr, "not free again after the take's cut: %s\n", seen.where.c_str());
        ++failures;
    }
    // The front panel's MUTE acts.
    XParam* mute = Scenario::Param("Output1\\outputMute");
    const double muted = mute->GetValue();
    for (SeenControl& seen : controls)
        if (auto* button = dynamic_cast<XButton*>(seen.control);
            button != nullptr && button->GetPot() == mute)
            SCENARIO_CHECK(ClickChanges(*button));
    SCENARIO_CHECK(mute->GetValue() != muted);
    return failures;
}

TEST(UnitDataEditHold, EveryControlIsDrawnHeldOrWritesNothingOfTheUnitsDuringATakeAndIsFreeAfterItsLoss)
{
    ChildScenario::ExpectPasses(RunEveryControlScenario);
}
} // namespace UnitDataEditHoldTests
