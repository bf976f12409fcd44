/*
 * Drives XButton and XToggleSwitch through direct mouse and key calls and checks how they edit a
 * bound parameter, emit their signals and send click messages. Each case adds buttons to a shown,
 * attached root view. GiveMessage makes a button send kClickCode to a Recorder, and SentClicks
 * counts those messages once the message loop has been pumped. Parameter edit events are collected
 * through RecordEvent in a static list that SetUp clears. Further cases cover the blinker, the
 * repeat timer, skin images, attribute blocks, the view factory and the property table.
 */
#include "gui/XButton.h"

#include "ControlTestSupport.h"
#include "core/ChildScenario.h"
#include "core/XKeyPress.h"
#include "core/XMessageCodes.h"
#include "gui/GuiHelpers.h"
#include "gui/ViewFactory.h"
#include "gui/XCloseBox.h"
#include "gui/XResourceManager.h"
#include "gui/XSynchBlinker.h"
#include "gui/XToggleSwitch.h"
#include "support/gui/SkinTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace XButtonTests
{
using ControlTest::HeldKey;
using ControlTest::Recorder;
using ViewTest::Application;
using ViewTest::MakeParam;
using ViewTest::Pump;
using ViewTest::PumpUntil;

// The code GiveMessage attaches, so SentClicks can tell button clicks apart from any other message
// the recorder gets.
constexpr uint32_t kClickCode = FourCharCode("clik");
// Bound on each PumpUntil wait, in milliseconds.
constexpr int kWaitMs = 5000;

/** The edit event types a parameter saw, in order. */
std::vector<int32_t>& SeenEvents()
{
    // Static so that the plain function RecordEvent, which has no test object, can reach it; SetUp
    // clears it between cases.
    static std::vector<int32_t> events;
    return events;
}

// Records only the event type and ignores the parameter pointer and the int argument.
bool RecordEvent(XParam*, XParamEvent* event, int32_t)
{
    SeenEvents().push_back(event->type);
    return true;
}

/** Counts the emissions of one of a button's signals. */
struct SignalCount
{
    explicit SignalCount(XSignal<>& signal)
    {
        // Increments count on every emission of the signal.
        signal.Connect([this] { ++count; });
    }
    int count = 0;
};

/** Buttons in a shown, attached root view that owns them. */
class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Application();
        SeenEvents().clear();
        root.SetFrameXYWH(0, 0, 300, 200);
        root.Show();
        root.Attach();
    }

    XButton* AddButton(XParam* param = nullptr)
    {
        // Allocated with new because the root takes it as a child; tests that delete a button
        // themselves first remove it from the root.
        auto* button = new XButton(XRect(10, 10, 90, 34), "button");
        root.AddChild(button);
        if (param != nullptr)
            button->SetPot(param);
        return button;
    }

    /** The button sends kClickCode to the recorder when clicked. */
    void GiveMessage(XButton* button)
    {
        // SetTarget below sends each click message to the fixture's recorder.
        button->SetMessage(new XMessage(kClickCode));
        button->SetTarget(&recorder, nullptr);
    }

    int SentClicks() const
    {
        int count = 0;
        // Counts only kClickCode messages, so other messages the recorder receives do not change
        // the result.
        for (const XMessage& message : recorder.messages)
            count += message.GetWhat() == kClickCode ? 1 : 0;
        return count;
    }

    // The default point (5, 5) lies inside the button, whose frame is 80x24.
    static void Press(XButton* button, const XPoint& point = XPoint(5, 5))
    {
        button->MouseDown(point, XView::kButtonLeft);
    }
    static void Release(XButton* button, const XPoint& point = XPoint(5, 5))
    {
        button->MouseUp(point, XView::kButtonLeft);
    }

    XView root;
    Recorder recorder{"ButtonRecorder"};
};

TEST_F(ButtonTest, AMomentaryButtonHoldsItsParameterAtOneBetweenBeginAndEndOfAnEditAndSendsNoClick)
{
    auto param = MakeParam(0, 1);
    param->SetEventCallback(&RecordEvent, 0);
    XButton* button = AddButton(param.get());
    button->SetMomentary(true);
    SignalCount clicked(button->GetClickedSignal());

    // A press sets the value to 1 and opens an edit, and the release sets it back to 0 and closes
    // the edit, so the first recorded event is begin and the last is end.
    Press(button);
    EXPECT_EQ(param->GetValue(), 1.0);
    EXPECT_TRUE(param->IsEditing());
    Release(button);
    EXPECT_EQ(param->GetValue(), 0.0);
    EXPECT_FALSE(param->IsEditing());
    ASSERT_FALSE(SeenEvents().empty());
    EXPECT_EQ(SeenEvents().front(), XParamEvent::kBeginEdit);
    EXPECT_EQ(SeenEvents().back(), XParamEvent::kEndEdit);
    // Pumped first so that any queued message would have arrived; a momentary button sends no
    // click message but still emits the clicked signal.
    Pump();
    EXPECT_EQ(SentClicks(), 0);
    EXPECT_EQ(clicked.count, 1) << "the signal still tells of the release inside";
}

TEST_F(ButtonTest, AMomentaryButtonDisabledOrDestroyedWhileHeldStillFinishesItsEdit)
{
    auto param = MakeParam(0, 1);
    XButton* button = AddButton(param.get());
    button->SetMomentary(true);
    Press(button);
    ASSERT_EQ(param->GetValue(), 1.0);
    // Disabling the button during a press must end the edit and clear the pressed state, otherwise
    // the parameter would stay at 1 with its edit open.
    button->SetControlEnabled(false);
    EXPECT_EQ(param->GetValue(), 0.0);
    EXPECT_FALSE(param->IsEditing());
    EXPECT_FALSE(button->IsPressed());

    button->SetControlEnabled(true);
    Press(button);
    ASSERT_EQ(param->GetValue(), 1.0);
    // Taken out of the root before delete; the destructor alone must bring the value back to 0 and
    // close the edit.
    root.RemoveChild(button);
    delete button;
    EXPECT_EQ(param->GetValue(), 0.0);
    EXPECT_FALSE(param->IsEditing());
}

TEST_F(ButtonTest, AMatchValueButtonSetsItsValueAndIsLitExactlyWhileTheParameterHoldsIt)
{
    auto param = MakeParam(0, 5);
    XButton* button = AddButton();
    XMessage block;
    // Reading matchvalue 3 from the block puts the button in match mode; the parameter is attached
    // afterwards.
    block.AddInt32("matchvalue", 3);
    button->ReadAttributes(block);
    button->SetPot(param.get());
    ASSERT_TRUE(button->IsMatchMode());

    Press(button);
    Release(button);
    EXPECT_EQ(param->GetValue(), 3.0);
    EXPECT_TRUE(button->IsLit(button->GetPosition()));
    // Each of 0, 2, 4 and 5 leaves the button unlit, so it is lit only at exactly 3.
    for (double value : {0.0, 2.0, 4.0, 5.0})
    {
        param->SetValue(value, true);
        EXPECT_FALSE(button->IsLit(button->GetPosition())) << value;
    }
    param->SetValue(3.0, true);
    EXPECT_TRUE(button->IsLit(button->GetPosition()));
}

TEST_F(ButtonTest, ASteppingButtonBlinksFromTwoOnAndLeavesTheBlinkerWhenBelowOrDestroyed)
{
    auto param = MakeParam(0, 3);
    XButton* button = AddButton(param.get());
    XSynchBlinker& blinker = XSynchBlinker::Get();

    // With a range of 0 to 3 each click steps the value by one; at 1 the button does not blink,
    // and at 2 it blinks and joins the shared blinker.
    Press(button);
    Release(button);
    EXPECT_EQ(param->GetValue(), 1.0);
    EXPECT_FALSE(button->IsBlinking());
    Press(button);
    Release(button);
    EXPECT_EQ(param->GetValue(), 2.0);
    EXPECT_TRUE(button->IsBlinking());
    EXPECT_TRUE(blinker.Contains(button));

    // The shared phase flips on the blinker's 300 ms timer and the button's lit state follows it.
    const bool phase = blinker.IsPhaseOff();
    // Waits for the phase to flip, after which the lit state must be the inverse of the blinker's
    // off phase.
    ASSERT_TRUE(PumpUntil([&] { return blinker.IsPhaseOff() != phase; }, kWaitMs));
    EXPECT_EQ(button->IsLit(button->GetPosition()), !blinker.IsPhaseOff());

    // Dropping the value below 2 takes the button out of the blinker.
    param->SetValue(1.0, true);
    EXPECT_FALSE(button->IsBlinking());
    EXPECT_FALSE(blinker.Contains(button));

    param->SetValue(3.0, true);
    ASSERT_TRUE(blinker.Contains(button));
    root.RemoveChild(button);
    delete button;
    EXPECT_FALSE(blinker.Contains(button)) << "a destroyed button must not stay in the blinker";
    Pump(); // the blinker's next beats touch only live buttons
}

TEST_F(ButtonTest, TheBlinkerGoesWhenJuceShutsDownAndAButtonDestroyedAfterLeavesItAlone)
{
    // In a child process, since the shut-down ends JUCE for the rest of the program.
    ChildScenario::ExpectPasses(
        [this]
        {
            int failures = 0;
            auto param = MakeParam(0, 3);
            XButton* button = AddButton(param.get());
            // Setting the value to 2 directly, with no click, is enough to make the button blink.
            param->SetValue(2.0, true);
            SCENARIO_CHECK(button->IsBlinking());
            SCENARIO_CHECK(XSynchBlinker::Exists());

            // After the GUI shuts down the blinker must no longer exist, and deleting the button
            // afterwards must not touch it.
            juce::shutdownJuce_GUI();
            SCENARIO_CHECK(!XSynchBlinker::Exists());
            root.RemoveChild(button);
            delete button;
            return failures;
        });
}

TEST_F(ButtonTest, AReleaseInsideClicksAndAReleaseOutsideOnlyReleases)
{
    XButton* button = AddButton();
    GiveMessage(button);
    SignalCount released(button->GetReleasedSignal());
    SignalCount clicked(button->GetClickedSignal());
    SignalCount started(button->GetPressStartedSignal());

    // The press sets the position to 1. The release at x 200 lies outside the 80-wide button, so
    // it resets the position and emits only the released signal, with no clicked signal and no
    // message.
    Press(button);
    EXPECT_EQ(button->GetPosition(), 1);
    Release(button, XPoint(200, 5));
    Pump();
    EXPECT_EQ(button->GetPosition(), 0);
    EXPECT_EQ(released.count, 1);
    EXPECT_EQ(clicked.count, 0);
    EXPECT_EQ(SentClicks(), 0);

    Press(button);
    Release(button, XPoint(80, 24)); // the bottom-right edge still counts as inside
    // A release inside sends its message through the message loop, so the count is awaited;
    // started has seen both presses.
    EXPECT_TRUE(PumpUntil([&] { return SentClicks() == 1; }, kWaitMs));
    EXPECT_EQ(released.count, 2);
    EXPECT_EQ(clicked.count, 1);
    EXPECT_EQ(started.count, 2);
}

TEST_F(ButtonTest, WithModifierCareACtrlClickOnlyEmitsCtrlClicked)
{
    auto param = MakeParam(0, 3);
    // One button is bound to a parameter and one sends a message, so the case checks that a
    // ctrl-click reaches neither the parameter nor the target.
    XButton* bound = AddButton(param.get());
    XButton* plain = AddButton();
    GiveMessage(plain);
    for (XButton* button : {bound, plain})
        button->SetCaresAboutModifiers(true);
    HeldKey ctrl("control");
    for (XButton* button : {bound, plain})
    {
        SignalCount ctrlClicked(button->GetCtrlClickedSignal());
        SignalCount altClicked(button->GetAltClickedSignal());
        SignalCount shiftClicked(button->GetShiftClickedSignal());
        Press(button);
        Release(button);
        EXPECT_EQ(ctrlClicked.count, 1);
        EXPECT_EQ(altClicked.count + shiftClicked.count, 0);
    }
    Pump();
    // With modifier care on, the ctrl-clicks leave the parameter at 0 with no open edit and send
    // no message.
    EXPECT_EQ(param->GetValue(), 0.0);
    EXPECT_FALSE(param->IsEditing());
    EXPECT_EQ(SentClicks(), 0);
}

TEST_F(ButtonTest, ReturnClicksAnUnboundButtonButNotWithCtrlHeld)
{
    XButton* button = AddButton();
    GiveMessage(button);
    XKeyInfo ctrl = XKeyMod::kCtrl;
    // With ctrl held, Return is not handled, so the call returns false and nothing is sent.
    EXPECT_FALSE(button->HandleKeyPress(XButton::kKeyReturn, ctrl));
    Pump();
    EXPECT_EQ(SentClicks(), 0);

    XKeyInfo none = 0;
    EXPECT_TRUE(button->HandleKeyPress(XButton::kKeyReturn, none));
    EXPECT_TRUE(PumpUntil([&] { return SentClicks() == 1; }, kWaitMs));
    // The click from the key leaves the position at 0.
    EXPECT_EQ(button->GetPosition(), 0);
}

TEST_F(ButtonTest, ARepeatButtonClicksWhileHeldInsidePausesOutsideAndClicksOnceOnRelease)
{
    // The repeat reads the real pointer: the button goes on the desktop and the pointer over it.
    XView window;
    window.SetFrameXYWH(40, 40, 200, 100);
    window.Attach();
    auto* button = new XButton(XRect(10, 10, 90, 34), "repeat");
    window.AddChild(button);
    window.addToDesktop(0);
    window.Show();
    GiveMessage(button);
    button->SetRepeatClick(true);
    Pump();
    const juce::Point<int> inside = button->localPointToGlobal(juce::Point<int>(20, 10));
    SetMousePosition(inside.x, inside.y);
    // Waits until the toolkit sees the pointer at the local point, because moving the pointer is
    // not reflected at once.
    ASSERT_TRUE(PumpUntil([&] { return button->getMouseXYRelative() == juce::Point<int>(20, 10); }, kWaitMs));

    Press(button);
    ASSERT_TRUE(PumpUntil([&] { return SentClicks() >= 2; }, kWaitMs)) << "a click every 200 ms";

    // Moving the pointer 300 pixels away pauses the repeat; the count is taken after one more pump
    // so that a click already queued is included.
    SetMousePosition(inside.x + 300, inside.y + 300);
    ASSERT_TRUE(
        PumpUntil([&] { return !button->getLocalBounds().contains(button->getMouseXYRelative()); }, kWaitMs));
    Pump();
    const int outside = SentClicks();
    // 600 ms covers several 200 ms repeat periods, so a repeat that kept running would raise the
    // count.
    GuiTestSupport::RunLoopFor(600);
    Application().PumpMessages();
    EXPECT_EQ(SentClicks(), outside) << "no clicks while the pointer is off the button";

    Release(button);
    // The release sends exactly one more click, and the 500 ms wait afterwards shows that the
    // repeat has stopped.
    EXPECT_TRUE(PumpUntil([&] { return SentClicks() == outside + 1; }, kWaitMs));
    GuiTestSupport::RunLoopFor(500);
    Application().PumpMessages();
    EXPECT_EQ(SentClicks(), outside + 1) << "the repeat stops with the release";
    window.removeFromDesktop();
}

TEST_F(ButtonTest, AMainImageSizesTheFrame)
{
    // The built skin must be in use for the image paths to load; the assert stops the case
    // otherwise.
    ASSERT_TRUE(SkinTestSupport::UseBuiltSkin());

    XButton button(XRect(10, 5, 100, 100), "sized");
    button.SetImage("widgets\\buttons\\smallbuttonup.png", "widgets\\buttons\\smallbuttonlit.png", nullptr);
    // Setting the main image resizes the frame to the image, here from 90x95 to 40x20, and keeps
    // the top-left corner at (10, 5).
    EXPECT_EQ(button.GetFrame(), XRect(10, 5, 50, 25));
    EXPECT_NE(button.GetImage2(), nullptr);

    XButton fromBlock(XRect(10, 5, 11, 6), "block");
    XMessage block;
    // The first imagename is a pattern filled in with currentArrayIndex, which gives smallbutton7,
    // for which no image loads; the second imagename gives the second image.
    block.AddString("imagename", "widgets\\buttons\\smallbutton%d.png");
    block.AddInt32("currentArrayIndex", 7);
    block.AddString("imagename", "widgets\\buttons\\smallbuttonup.png");
    fromBlock.ReadAttributes(block);
    EXPECT_EQ(fromBlock.GetImage(), nullptr) << "smallbutton7 is no image";
    EXPECT_NE(fromBlock.GetImage2(), nullptr);
}

TEST_F(ButtonTest, DescriptionsSetStylesColoursLabelsAndTheLabelFrame)
{
    XButton* button = AddButton();
    XMessage block;
    // Style words are split on commas, ignore letter case and spaces, and unknown words are
    // skipped; both style entries apply.
    block.AddString("style", "MOMENTARY,nofocus");
    block.AddString("style", "RepeatClick, unknownWord");
    block.AddBool("doesntLightUp", true);
    block.AddBool("drawLabel", true);
    block.AddString("litLabel", "On");
    block.AddRect("labelFrame", XRect(2, 3, 40, 20));
    // The colour given as "r,g,b" text becomes the lit face colour.
    block.AddString("color2", "10,20,30");
    button->ReadAttributes(block);
    EXPECT_TRUE(button->IsMomentary());
    EXPECT_TRUE(button->IsNoFocus());
    EXPECT_TRUE(button->IsRepeatClick());
    EXPECT_TRUE(button->DoesntLightUp());
    EXPECT_STREQ(button->GetLitLabel().CStr(), "On");
    EXPECT_STREQ(button->GetLabelFor(true).CStr(), "On");
    // With no label of its own for the unlit state, the button's name is used.
    EXPECT_STREQ(button->GetLabelFor(false).CStr(), "button");
    EXPECT_EQ(button->GetLabelRect(), XRect(2, 3, 40, 20));
    EXPECT_EQ(button->GetFaceColor(true), XRGB(10, 20, 30));
    // With drawLabel off, even the lit label comes back empty.
    button->SetDrawLabel(false);
    EXPECT_STREQ(button->GetLabelFor(true).CStr(), "");
}

TEST_F(ButtonTest, TheFactoryMakesButtonsSwitchesAndToggleSwitchesInAnyCase)
{
    // Registers the view types so that the names resolve; the lookup ignores letter case.
    RegisterViewTypes();
    for (const char* word : {"button", "SWITCH", "toggleSwitch", "TOGGLESWITCH"})
    {
        std::unique_ptr<XView> view(XView::CreateViewByName(word));
        EXPECT_NE(dynamic_cast<XButton*>(view.get()), nullptr) << word;
    }
    // Any case of toggleswitch yields the XToggleSwitch subclass, not a plain button.
    std::unique_ptr<XView> toggle(XView::CreateViewByName("togglesWITCH"));
    EXPECT_NE(dynamic_cast<XToggleSwitch*>(toggle.get()), nullptr);
}

TEST_F(ButtonTest, AToggleSwitchReportsThePressItselfAndTheClickOnRelease)
{
    auto* toggle = new XToggleSwitch(XRect(10, 40, 60, 60), "toggle");
    root.AddChild(toggle);
    GiveMessage(toggle);
    // A toggle switch sends one message on the press, carrying isDown true, and another on the
    // release with no isDown; FindBool returns 0 when the field is found.
    Press(toggle);
    ASSERT_TRUE(PumpUntil([&] { return SentClicks() == 1; }, kWaitMs));
    bool isDown = false;
    EXPECT_EQ(recorder.messages.back().FindBool("isDown", isDown), 0);
    EXPECT_TRUE(isDown);
    Release(toggle);
    ASSERT_TRUE(PumpUntil([&] { return SentClicks() == 2; }, kWaitMs));
    EXPECT_NE(recorder.messages.back().FindBool("isDown", isDown), 0) << "the click has no isDown";

    // While disabled, a press sends nothing.
    toggle->SetControlEnabled(false);
    Press(toggle);
    Pump();
    EXPECT_EQ(SentClicks(), 2) << "a disabled switch reports nothing";
}

TEST_F(ButtonTest, TheButtonPropertiesReadAndWriteAsText)
{
    XButton* button = AddButton();
    const XClassPropertyTable* table = XButton::GetClassPropertyTable();
    EXPECT_STREQ(table->GetClassName().CStr(), "XButton");
    EXPECT_FALSE(button->GetCaresAboutModifiers());
    EXPECT_TRUE(button->GetShouldMoveWhenPressed());
    XProperty* cares = button->FindProperty("CaresAboutModifiers");
    ASSERT_NE(cares, nullptr);
    // The text "true" converts to the bool property.
    cares->SetFromVariant(XVariant("true"));
    EXPECT_TRUE(button->GetCaresAboutModifiers());
    EXPECT_STREQ(button->FindProperty("ShouldMoveWhenPressed")->GetValue().ToString().CStr(), "true");
}

} // namespace XButtonTests
