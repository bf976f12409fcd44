/*
 * Checks the XControl base class: how parameter values map to pixel positions, stepping and
 * wrapping, the position signal and the drawn position, binding and rebinding parameters,
 * disabling by a parameter, by lock mode or by style words, keys held during clicks, wheel and
 * drag, invoking messages, soft focus, and labels. ControlTree gives each test a shown, attached
 * root that owns the controls AddControl makes, so positions depend on each control's width. The
 * thread tests set values with SetValue and SetValueNow from worker threads and then call
 * ControlRefreshQueue's RefreshQueuedControls. The values reach the controls only through that
 * call, which runs on the calling thread.
 */
#include "gui/XControl.h"

#include "ControlTestSupport.h"
#include "core/MessageThreadCheck.h"
#include "core/XMessageCodes.h"
#include "gui/ControlRefreshQueue.h"
#include "gui/ViewFactory.h"
#include "gui/XColorPicker.h"
#include "gui/XText.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace XControlTests
{
using ControlTest::HeldKey;
using ControlTest::PathParam;
using ControlTest::Recorder;
using ViewTest::Application;
using ViewTest::MakeParam;
using ViewTest::Pump;
using ViewTest::PumpUntil;

/** A parameter that claims to have no steps at all. */
class StepLessParam final : public FloatParam
{
public:
    StepLessParam() : FloatParam(MakeDesc()) {}
    // Reports zero steps even though the description says 11, so ValueToPosition has to cope with
    // a count of zero.
    uint32_t GetCount() const override { return 0; }

private:
    static XParamDesc MakeDesc()
    {
        XParamDesc desc;
        desc.SetName("StepLess");
        desc.type = XParamDesc::kTypeInteger;
        desc.max = 10;
        desc.count = 11;
        return desc;
    }
};

/** A root window on screen (shown, attached to the application) that owns the controls added. */
class ControlTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Application();
        root.SetFrameXYWH(0, 0, 300, 200);
        root.Show();
        root.Attach();
    }

    // The frame starts at (10,10) and is w pixels wide; the tests below read the pixel range as w,
    // for example 90.
    XControl* AddControl(int w, int h, XParam* param = nullptr)
    {
        auto* control = new XControl(XRect(10, 10, 10 + w, 10 + h), "control", param);
        root.AddChild(control);
        return control;
    }

    XView root;
};

TEST_F(ControlTree, ValueToPositionSpreadsTheStepsOverThePixelRange)
{
    struct Case
    {
        double max; // steps 0..max
        std::vector<int32_t> positions;
    };
    // Each case lists the positions expected for values 0, 1, 2 and so on in a 90-pixel range. For
    // example, with max 3 each step moves 30 pixels, so value 3 lands on 90.
    const Case cases[] = {{3, {0, 30, 60, 90}}, {2, {0, 30, 60}}, {1, {0, 45}}, {9, {0, 10, 20, 30}}};
    for (const Case& c : cases)
    {
        auto param = MakeParam(0, c.max);
        // The control is not bound; the parameter is passed straight to ValueToPosition.
        XControl* control = AddControl(90, 12);
        EXPECT_EQ(control->GetPixelRange(), 90);
        for (size_t value = 0; value < c.positions.size(); ++value)
        {
            param->SetValue(static_cast<double>(value), false);
            EXPECT_EQ(control->ValueToPosition(param.get()), c.positions[value])
                << "max " << c.max << " value " << value;
        }
    }
    XControl* control = AddControl(90, 12);
    // A null parameter gives position 0, the same as the zero-step parameter below.
    EXPECT_EQ(control->ValueToPosition(nullptr), 0);
    StepLessParam stepLess;
    EXPECT_EQ(control->ValueToPosition(&stepLess), 0) << "no steps: no division by zero";
}

TEST_F(ControlTree, MoveByClampsLargeRangesAndWrapsRangesBelowTwo)
{
    struct Case
    {
        int range;
        int32_t start;
        int32_t steps;
        int32_t expected;
    };
    // With range 90, moves stop at the ends: 3 by -5 gives 0 and 88 by +5 gives 90. With range 1
    // they wrap: 1 by +5 gives 0 and 0 by -5 gives 1. With range 0 the position stays 0, and with
    // range 2 it stops at 2.
    const Case cases[] = {{90, 3, -5, 0},  {90, 88, 5, 90}, {1, 1, 5, 0},    {1, 0, -5, 1},
                          {90, 10, -5, 5}, {90, 10, 5, 15}, {90, 10, 0, 10}, {0, 0, 1, 0},
                          {90, 5, -5, 0},  {90, 85, 5, 90}, {90, 0, -1, 0},  {2, 2, 1, 2}};
    for (const Case& c : cases)
    {
        XControl* control = AddControl(c.range, 0);
        control->SetPosition(c.start);
        control->MoveBy(c.steps);
        EXPECT_EQ(control->GetPosition(), c.expected)
            << "range " << c.range << " at " << c.start << " by " << c.steps;
    }
}

TEST_F(ControlTree, SetPositionEmitsOnceAndAHiddenControlTakesItAsDrawn)
{
    XControl* control = AddControl(50, 10);
    std::vector<uint32_t> emitted;
    control->GetPositionSignal().Connect([&](uint32_t p) { emitted.push_back(p); });
    control->SetPosition(20);
    // Setting the same position again emits nothing.
    control->SetPosition(20);
    EXPECT_EQ(emitted, std::vector<uint32_t>({20}));
    // A shown control updates its drawn position only when it paints, and the snapshot forces a
    // paint.
    EXPECT_EQ(control->GetDrawnPosition(), 0) << "shown, so drawn only when painted";
    control->createComponentSnapshot(control->getLocalBounds());
    EXPECT_EQ(control->GetDrawnPosition(), 20);

    control->Hide();
    // A hidden control does not paint, so SetPosition updates its drawn position at once.
    control->SetPosition(30);
    EXPECT_EQ(control->GetDrawnPosition(), 30);
}

TEST_F(ControlTree, TheBoundParameterMovesTheControlUntilItIsDestroyedOrRebound)
{
    auto param = MakeParam(0, 3);
    param->SetValue(2, false);
    // Binding at construction reads the current value: 2 on a 0 to 3 scale in 90 pixels gives 60.
    XControl* control = AddControl(90, 10, param.get());
    EXPECT_EQ(control->GetPosition(), 60) << "watching tells the value at once";
    // Passing true makes the parameter notify the controls that watch it.
    param->SetValue(3, true);
    EXPECT_EQ(control->GetPosition(), 90);

    auto other = MakeParam(0, 3);
    // A kBindParam change that carries another parameter rebinds the control, which then shows
    // that parameter's value, 0.
    control->ParamChanged(static_cast<int32_t>(XMsgCode::kBindParam), other.get(), 0);
    EXPECT_EQ(control->GetPot(), other.get());
    EXPECT_EQ(control->GetPosition(), 0);
    param->SetValue(1, true);
    EXPECT_EQ(control->GetPosition(), 0) << "the old parameter is no longer watched";

    other->SetValue(3, true);
    EXPECT_EQ(control->GetPosition(), 90);
    // When the bound parameter is destroyed, the control's pot is cleared and its position goes
    // back to 0.
    other.reset();
    EXPECT_EQ(control->GetPot(), nullptr);
    EXPECT_EQ(control->GetPosition(), 0);

    // The new pot is bound while output is disabled, so neither the binding nor the later change
    // moves the position.
    control->SetOutputDisabled(true);
    control->SetPot(param.get());
    param->SetValue(2, true);
    EXPECT_EQ(control->GetPosition(), 0) << "outputDisabled ignores value notifications";
}

TEST_F(ControlTree, DisableParameterDisablesAtItsValuesAndAStyleWordDisablesForGood)
{
    PathParam mode("H31\\Mode", 0, 5, 0);
    struct Case
    {
        const char* values; // null: no "disableVals"
        std::vector<int> disabledAt;
    };
    // Without disableVals, the control is disabled at value 0. With a list, it is disabled at the
    // listed numbers; "2,3,x,4" disables only at 2 and 3, not at 4.
    const Case cases[] = {{nullptr, {0}}, {"2,3,x,4", {2, 3}}, {"5", {5}}};
    for (const Case& c : cases)
    {
        XControl* control = AddControl(20, 20);
        XMessage block;
        // The path is written in lower case here and still finds the parameter registered as
        // "H31\\Mode".
        block.AddString("disableparam", "h31\\mode");
        if (c.values != nullptr)
            block.AddString("disableVals", c.values);
        control->ReadAttributes(block);
        EXPECT_EQ(control->GetDisableParam(), mode.param.get());
        for (int value = 0; value <= 5; ++value)
        {
            mode.param->SetValue(value, true);
            const bool disabled =
                std::find(c.disabledAt.begin(), c.disabledAt.end(), value) != c.disabledAt.end();
            EXPECT_EQ(control->IsDisabledByParam(), disabled)
                << (c.values ? c.values : "none") << " at " << value;
            // While disabled by its parameter, a control does not take the mouse.
            EXPECT_EQ(control->WantsMouse(), !disabled);
        }
    }

    XControl* control = AddControl(20, 20);
    XMessage block;
    // Style words ignore case and may be spread over several "style" entries.
    block.AddString("style", "nonTransparent, DISABLED");
    block.AddString("style", "notouch,softfocus,inputdisabled,outputDisabled");
    block.AddString("disableparam", "no\\such\\param");
    control->ReadAttributes(block);
    EXPECT_FALSE(control->IsEnabled());
    EXPECT_FALSE(control->HasTouch());
    EXPECT_TRUE(control->HasSoftFocus());
    EXPECT_TRUE(control->IsInputDisabled());
    EXPECT_TRUE(control->IsOutputDisabled());
    EXPECT_EQ(control->GetDisableParam(), nullptr) << "a missing path leaves no disable parameter";
}

TEST_F(ControlTree, LockModeAndLockedParametersDisableWithTheirTooltipsAndUnlockingClearsOnlyThose)
{
    auto param = MakeParam(0, 10);
    auto untouched = MakeParam(0, 10);
    XControl* first = AddControl(20, 20, param.get());
    XControl* second = AddControl(20, 20, param.get());
    XControl* tipped = AddControl(20, 20, untouched.get());
    tipped->SetTooltipText("Gain");
    // A refresh makes the controls check the lock state again.
    param->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
    EXPECT_TRUE(first->IsEnabled()) << "nothing happens without the lock-mode parameter";

    // A lock-mode parameter with value 1 exists, but it has no effect until the application names
    // its path.
    PathParam lockMode(ControlTest::NamedLockModePath::kPath, 0, 2, 1);
    param->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
    EXPECT_TRUE(first->IsEnabled()) << "nor while the application has named no lock-mode path";
    // Once the path is named, the next refresh disables both controls bound to param and gives
    // them the preset-locked tooltip.
    const ControlTest::NamedLockModePath named;
    param->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
    for (XControl* control : {first, second})
    {
        EXPECT_FALSE(control->IsEnabled());
        EXPECT_EQ(control->GetTooltipText(), XControl::kPresetLockedText);
    }

    // With lock mode at 0, the parameter's own locked flag still disables the control, with a
    // different tooltip.
    lockMode.param->SetValue(0, false);
    param->SetFlags(XControl::kParamLockedFlag);
    param->Notify(static_cast<int32_t>(XMsgCode::kParamFlagsChanged));
    EXPECT_FALSE(first->IsEnabled());
    EXPECT_EQ(first->GetTooltipText(), XControl::kParamLockedText);

    // Clearing the flag and refreshing enables both controls again and clears only the lock
    // tooltips.
    param->SetFlags(0);
    param->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
    untouched->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
    for (XControl* control : {first, second})
    {
        EXPECT_TRUE(control->IsEnabled());
        EXPECT_EQ(control->GetTooltipText(), "");
    }
    EXPECT_EQ(tipped->GetTooltipText(), "Gain") << "another tooltip is kept";
    EXPECT_TRUE(tipped->IsEnabled());
}

TEST_F(ControlTree, ResetClickWheelAndHiliteFollowTheModifierKeys)
{
    auto param = MakeParam(0, 100);
    param->SetValue(50, false);
    XControl* control = AddControl(100, 10, param.get());
    EXPECT_TRUE(control->MouseDown(XPoint(5, 5), XView::kButtonLeft));
    EXPECT_EQ(param->GetValue(), 50) << "a plain click does not reset";
    {
        // The key counts as held until the end of this block.
        HeldKey ctrl("control");
        control->MouseDown(XPoint(5, 5), XView::kButtonLeft);
        EXPECT_EQ(param->GetValue(), 0) << "Ctrl-click resets to the default";
    }

    control->MouseWheel(XPoint(), 3);
    EXPECT_EQ(param->GetValue(), 15);
    control->MouseWheel(XPoint(), -1);
    EXPECT_EQ(param->GetValue(), 0);
    {
        HeldKey alt("alt");
        control->MouseWheel(XPoint(), 1);
        EXPECT_EQ(param->GetValue(), 2) << "Alt is the fine-wheel key";
    }

    control->SetControlEnabled(false);
    // A disabled control refuses the wheel, returns false and leaves the value at 2.
    EXPECT_FALSE(control->MouseWheel(XPoint(), 1));
    EXPECT_EQ(param->GetValue(), 2);
    control->SetControlEnabled(true);
    control->SetHilite(false);
    // An unhilited control does not take the mouse.
    EXPECT_FALSE(control->WantsMouse()) << "an unhilited control leaves the mouse to its parent";
    control->SetHilite(true);
    EXPECT_TRUE(control->WantsMouse());
}

TEST_F(ControlTree, DragScaleAndNormalisedPositionFollowStepsAndPixels)
{
    auto tenSteps = MakeParam(0, 9);
    auto onOff = MakeParam(0, 0);
    auto hundred = MakeParam(0, 99);
    XControl* control = AddControl(100, 10, tenSteps.get());
    // The scale is steps over pixels: 10 steps over 100 pixels give 0.1, a single step counts as
    // two and gives 0.02, and 100 steps give 1.0.
    EXPECT_FLOAT_EQ(control->GetDragScale(), 0.1f);
    control->SetPot(onOff.get());
    EXPECT_FLOAT_EQ(control->GetDragScale(), 0.02f) << "one step counts as two";
    control->SetPot(hundred.get());
    EXPECT_FLOAT_EQ(control->GetDragScale(), 1.0f);
    control->SetPot(tenSteps.get());
    {
        HeldKey shift("shift");
        EXPECT_FLOAT_EQ(control->GetDragScale(), 1.0f) << "Shift is the fine-drag key";
    }
    tenSteps->SetValue(9, true);
    // The top value, 9 on a 0 to 9 scale, reads as 1.0.
    EXPECT_FLOAT_EQ(control->GetNormalisedPosition(), 1.0f);
    // A control with no width falls back to scale 1.0.
    EXPECT_FLOAT_EQ(AddControl(0, 0, tenSteps.get())->GetDragScale(), 1.0f) << "no pixels to divide by";

    control->SetPot(nullptr);
    EXPECT_FLOAT_EQ(control->GetDragScale(), 1.0f);
    control->SetPosition(25);
    // Without a pot, the normalised position is the position over the 100-pixel range: 25 gives
    // 0.25, and 250, beyond the range, reads as 1.0.
    EXPECT_FLOAT_EQ(control->GetNormalisedPosition(), 0.25f);
    control->SetPosition(250);
    EXPECT_FLOAT_EQ(control->GetNormalisedPosition(), 1.0f);
}

TEST_F(ControlTree, InvokeSendsTheDescribedMessageWithTheControlsItemsToItsTarget)
{
    Recorder target("h31Target");
    // The recorder is found at its path, which is where the "target" attribute below points.
    ASSERT_EQ(FindHandlerByPath("ViewTests\\h31Target"), &target);
    auto param = MakeParam(0, 3);
    param->SetValue(2, false);
    XControl* control = AddControl(90, 10);
    // With no message set up, Invoke returns a non-zero code instead of sending.
    EXPECT_EQ(control->Invoke(), static_cast<int32_t>(0x80000001)) << "no message yet";

    XMessage block;
    block.AddInt32("message", 4242);
    block.AddString("target", "ViewTests\\h31Target");
    // Each "key=value" pair is copied into the sent message: "gain=3" arrives as the int32 3 and
    // "name=left" as a string.
    block.AddString("messageArgs", "gain=3,name=left");
    block.AddFloat("paramDelta", 0.5f);
    // The "param" attribute also binds the control to the parameter.
    block.AddPointer("param", param.get());
    control->ReadAttributes(block);
    EXPECT_FLOAT_EQ(control->GetParamDelta(), 0.5f);
    EXPECT_EQ(control->GetPot(), param.get());
    // The message is delivered later, so the test pumps for up to 5000 ms until it arrives.
    ASSERT_EQ(control->Invoke(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !target.messages.empty(); }, 5000));
    XMessage& sent = target.messages.front();
    EXPECT_EQ(sent.GetWhat(), 4242u);
    EXPECT_EQ(sent.GetPointer("source"), static_cast<XHandler*>(control));
    // "value" is the position, 60, and "normalizedValue" is 60/90. "pView" is the control's
    // parent, root.
    EXPECT_EQ(sent.GetInt32("value"), 60);
    EXPECT_FLOAT_EQ(sent.GetFloat("normalizedValue"), 2.0f / 3.0f);
    EXPECT_EQ(sent.GetPointer("pView"), &root);
    EXPECT_EQ(sent.GetInt32("gain"), 3);
    EXPECT_STREQ(sent.GetString("name"), "left");

    XMessage command;
    // A "cmd" attribute replaces the message with a kRunCommand that carries the command name.
    command.AddString("cmd", "quitCmd");
    control->ReadAttributes(command);
    ASSERT_NE(control->GetMessage(), nullptr);
    EXPECT_EQ(control->GetMessage()->GetWhat(), XMsgCode::kRunCommand);
    EXPECT_STREQ(control->GetMessage()->GetString("commandname"), "quitCmd");
}

TEST_F(ControlTree, SoftFocusPostsTheParameterAndLablSetsTheLabel)
{
    Recorder focus("h31Focus");
    // This recorder receives kFocusParamMessage, where a soft-focus control posts its parameter.
    focus.Bind(XControl::kFocusParamMessage);
    auto param = MakeParam(0, 3);
    XControl* control = AddControl(20, 20, param.get());
    control->FocusChanged(true);
    // Pumps so that any message already posted would arrive before the check for none.
    Pump();
    EXPECT_TRUE(focus.messages.empty()) << "without soft focus nothing is posted";

    XMessage block;
    block.AddString("style", "softfocus");
    control->ReadAttributes(block);
    control->FocusChanged(true);
    ASSERT_TRUE(PumpUntil([&] { return !focus.messages.empty(); }, 5000));
    EXPECT_EQ(focus.messages.front().GetPointer("pParam"), param.get());

    // MessageReceived handles the label at once; nothing needs to be pumped.
    XMessage label(XControl::kSetLabelMessage);
    label.AddString("label", "Gain");
    control->MessageReceived(label);
    EXPECT_EQ(control->GetLabel(), "Gain");
}

TEST_F(ControlTree, ValuesSetAtOnceFromAWorkerWaitForTheRefreshPass)
{
    ControlRefreshQueue& queue = ControlRefreshQueue::Get();
    auto param = MakeParam(0, 3);
    XControl* shown = AddControl(90, 10, param.get());
    XControl* hidden = AddControl(90, 10, param.get());
    hidden->Hide();
    XControl* ignoring = AddControl(90, 10, param.get());
    ignoring->SetOutputDisabled(true);
    XControl* doomed = AddControl(90, 10, param.get());

    // SetValueNow on another thread does not touch the control; it queues the control for the next
    // refresh pass.
    std::thread worker([&] { param->SetValueNow(3, true); });
    worker.join();
    EXPECT_EQ(shown->GetPosition(), 0) << "the worker never touches the control";
    // The hidden control and the output-disabled one are not queued, which leaves shown and
    // doomed.
    EXPECT_EQ(queue.GetCount(), 2) << "only the visible controls that show values";
    std::thread again([&] { param->SetValueNow(2, true); });
    again.join();
    EXPECT_EQ(queue.GetCount(), 2) << "a control is queued once";

    // Deleting a queued control takes it out of the queue, so the refresh pass never reaches a
    // deleted control.
    root.RemoveChild(doomed);
    delete doomed;
    EXPECT_EQ(queue.GetCount(), 1) << "a destroyed control leaves the queue";
    // The pass applies the last value, 2, giving 60 in 90 pixels. The controls that were not
    // queued stay at 0.
    queue.RefreshQueuedControls();
    EXPECT_EQ(queue.GetCount(), 0);
    EXPECT_EQ(shown->GetPosition(), 60);
    EXPECT_EQ(hidden->GetPosition(), 0);
    EXPECT_EQ(ignoring->GetPosition(), 0);
}

TEST_F(ControlTree, RefreshPassesRacingAWorkerEndOnTheLastValue)
{
    ControlRefreshQueue& queue = ControlRefreshQueue::Get();
    auto param = MakeParam(0, 89);
    std::vector<XControl*> controls;
    for (int i = 0; i < 4; ++i)
        controls.push_back(AddControl(90, 10, param.get()));
    std::atomic<bool> done{false};
    // The worker makes 2000 quick changes while this thread keeps running refresh passes, and ends
    // on 45.
    std::thread worker(
        [&]
        {
            for (int round = 0; round < 2000; ++round)
                param->SetValueNow(round % 90, true);
            param->SetValueNow(45, true);
            done.store(true);
        });
    while (!done.load())
        queue.RefreshQueuedControls();
    worker.join();
    // One more pass after the join picks up anything queued after the loop's last pass.
    queue.RefreshQueuedControls();
    for (XControl* control : controls)
        EXPECT_EQ(control->GetPosition(), 45);
}

/** A control that counts the calls of its value's path made off the message thread. */
class ThreadCountingControl final : public XControl
{
public:
    using XControl::XControl;
    void ParamChanged(int32_t code, XParam* param, int32_t key) override
    {
        Count();
        XControl::ParamChanged(code, param, key);
    }
    void SetPosition(int32_t position) override
    {
        Count();
        XControl::SetPosition(position);
    }

    // Atomic, because a worker thread may call the counted methods.
    std::atomic<int> callsOffMessageThread{0};

private:
    void Count()
    {
        if (!MessageThreadCheck::IsOnMessageThread())
            ++callsOffMessageThread;
    }
};

// The link's reader sets the unit's values while the message thread builds a window: a control is
// bound to its parameter when it is made and attached only when added to its window. Each control
// here sees changes of both kinds (set, and set at once) between the two.
TEST_F(ControlTree, ChangesFromAnotherThreadReachAControlBeingBuiltOnlyOnTheMessageThread)
{
    constexpr int kControls = 40;
    constexpr int kWaitMs = 20000;
    auto param = MakeParam(0, 89);
    // A handshake: this thread raises wanted, and the reader makes one change at a time until made
    // catches up. Only the reader writes made.
    std::atomic<int> wanted{0};
    std::atomic<int> made{0};
    std::atomic<bool> stop{false};
    std::thread reader(
        [&]
        {
            while (!stop.load())
            {
                const int change = made.load();
                if (change == wanted.load())
                {
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                    continue;
                }
                // Even-numbered changes use SetValue and odd ones SetValueNow, so each batch of
                // two holds one of each kind.
                if (change % 2 == 0)
                    param->SetValue(change % 90, true);
                else
                    param->SetValueNow(change % 90, true);
                made.store(change + 1);
            }
        });
    std::vector<ThreadCountingControl*> controls;
    for (int i = 0; i < kControls; ++i)
    {
        // Raised before the control is made, so the reader may make these changes while the
        // constructor runs.
        wanted += 2; // while it is made
        auto* control = new ThreadCountingControl(XRect(10, 10, 100, 20), "meter", param.get());
        // Two more, one of each kind, while it has no looper yet.
        wanted += 2;
        const int target = wanted.load();
        // Waits until the reader has made all four changes before the control is attached.
        EXPECT_TRUE(TestSupport::WaitUntil([&] { return made.load() >= target; }, kWaitMs));
        root.AddChild(control);
        controls.push_back(control);
    }
    stop.store(true);
    reader.join();
    // The final value is set from this thread; the pump loop runs refresh passes until every
    // control shows 45.
    param->SetValue(45, true);
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            ControlRefreshQueue::Get().RefreshQueuedControls();
            return std::all_of(controls.begin(), controls.end(),
                               [](XControl* control) { return control->GetPosition() == 45; });
        },
        kWaitMs));
    // Any call to these methods off the message thread is counted, and none is expected.
    for (ThreadCountingControl* control : controls)
        EXPECT_EQ(control->callsOffMessageThread.load(), 0);
}

TEST(ControlFactory, DescriptionsCreateTextsAndColourPickersByTypeWord)
{
    RegisterViewTypes();
    // Type words ignore case: "Text" and "colorpicker" both work once RegisterViewTypes has run.
    std::unique_ptr<XView> text(XView::CreateViewByName("Text"));
    std::unique_ptr<XView> picker(XView::CreateViewByName("colorpicker"));
    EXPECT_NE(dynamic_cast<XText*>(text.get()), nullptr);
    EXPECT_NE(dynamic_cast<XColorPicker*>(picker.get()), nullptr);
}

} // namespace XControlTests
