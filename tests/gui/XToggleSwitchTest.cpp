/*
 * Checks that XToggleSwitch reports each press once, at mouse down, and never repeats while held,
 * unlike a plain XButton with repeat clicks on. Aim points each button at the fixture's Recorder
 * with a kSwitchCode message. Presses counts messages flagged isDown and Sent counts all
 * kSwitchCode messages, so tests can tell presses apart from every other send. Presses and
 * releases are driven by calling MouseDown and MouseUp directly and then pumping the application's
 * messages.
 */
#include "gui/XToggleSwitch.h"

#include "ControlTestSupport.h"
#include "core/XMessage.h"
#include "gui/GuiHelpers.h"

#include <gtest/gtest.h>

namespace XToggleSwitchTests
{
using ControlTest::Recorder;
using ViewTest::Application;
using ViewTest::Pump;
using ViewTest::PumpUntil;

constexpr uint32_t kSwitchCode = FourCharCode("tgsw");
constexpr int kWaitMs = 5000;
/** Long enough for several turns of the button's 200 ms repeat timer. */
constexpr int kHoldMs = 800;
// A point inside every button used here, in the button's own coordinates; each button is 50 by 30.
const XPoint kInside(5, 5);

/** A toggle switch and a plain repeating button in a shown, attached root; both send kSwitchCode to
    the recorder. */
class ToggleSwitchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Application();
        root.SetFrameXYWH(0, 0, 200, 100);
        root.Show();
        root.Attach();
        toggle = new XToggleSwitch(XRect(10, 10, 60, 40), "toggle");
        root.AddChild(toggle);
        Aim(toggle);
    }

    void Aim(XButton* button)
    {
        // Each button gets a new kSwitchCode message and the recorder as its target.
        button->SetMessage(new XMessage(kSwitchCode));
        button->SetTarget(&recorder, nullptr);
    }

    /** Messages of kSwitchCode carrying "isDown" true, and all of kSwitchCode. */
    int Presses() const
    {
        int count = 0;
        for (const XMessage& message : recorder.messages)
        {
            bool isDown = false;
            // FindBool returns 0 when the item is found; a message without isDown, or with it
            // false, adds nothing.
            count +=
                message.GetWhat() == kSwitchCode && message.FindBool("isDown", isDown) == 0 && isDown ? 1 : 0;
        }
        return count;
    }
    int Sent() const
    {
        int count = 0;
        for (const XMessage& message : recorder.messages)
            count += message.GetWhat() == kSwitchCode ? 1 : 0;
        return count;
    }

    XView root;
    XToggleSwitch* toggle = nullptr;
    Recorder recorder{"ToggleRecorder"};
};

TEST_F(ToggleSwitchTest, EachPressReportsItselfOnceWhenItHappensWithPositionSourceAndWindow)
{
    for (int press = 1; press <= 2; ++press)
    {
        toggle->MouseDown(kInside, XView::kButtonLeft);
        // Waiting before MouseUp proves the press is reported at mouse down, not at release.
        ASSERT_TRUE(PumpUntil([&] { return Presses() == press; }, kWaitMs)) << "reported before the release";
        const XMessage& down = recorder.messages.back();
        int32_t value = -1;
        void* source = nullptr;
        void* window = nullptr;
        EXPECT_EQ(down.FindInt32("value", value), 0);
        EXPECT_EQ(value, toggle->GetPosition());
        EXPECT_EQ(down.FindPointer("source", source), 0);
        // Cast through XHandler so the comparison uses that base's address, which under multiple
        // inheritance can differ from the toggle's own.
        EXPECT_EQ(source, static_cast<void*>(static_cast<XHandler*>(toggle)));
        EXPECT_EQ(down.FindPointer("pView", window), 0);
        EXPECT_EQ(window, static_cast<void*>(&root));

        toggle->MouseUp(kInside, XView::kButtonLeft);
        Pump();
        // The count still equals the press number, so the release adds no press report.
        EXPECT_EQ(Presses(), press) << "the release reports no press";
    }
}

TEST_F(ToggleSwitchTest, AHeldSwitchDoesNotRepeatWhereAPlainButtonDoes)
{
    // The repeat reads the real pointer: the buttons go on the desktop and the pointer over each.
    XView window;
    window.SetFrameXYWH(40, 40, 200, 100);
    window.Attach();
    auto* plain = new XButton(XRect(10, 10, 60, 40), "plain");
    auto* held = new XToggleSwitch(XRect(100, 10, 150, 40), "held");
    window.AddChild(plain);
    window.AddChild(held);
    // addToDesktop gives the window a real peer, so a global pointer position can land on its
    // buttons.
    window.addToDesktop(0);
    window.Show();
    for (XButton* button : {plain, static_cast<XButton*>(held)})
    {
        Aim(button);
        button->SetRepeatClick(true);
    }
    Pump();
    // Moves the real pointer to kInside of a button and waits until the button itself reads it
    // there, because the repeat checks that pointer.
    auto pointAt = [](XButton* button)
    {
        const juce::Point<int> inside = button->localPointToGlobal(juce::Point<int>(kInside.x, kInside.y));
        SetMousePosition(inside.x, inside.y);
        return PumpUntil(
            [&] { return button->getMouseXYRelative() == juce::Point<int>(kInside.x, kInside.y); }, kWaitMs);
    };

    ASSERT_TRUE(pointAt(plain));
    plain->MouseDown(kInside, XView::kButtonLeft);
    // At least two sends means the press plus at least one repeat.
    ASSERT_TRUE(PumpUntil([&] { return Sent() >= 2; }, kWaitMs)) << "a plain button repeats while held";
    plain->MouseUp(kInside, XView::kButtonLeft);
    Pump();
    // Cleared so that the held switch is counted alone.
    recorder.messages.clear();

    ASSERT_TRUE(pointAt(held));
    held->MouseDown(kInside, XView::kButtonLeft);
    // The predicate always returns false, so messages are pumped for the full kHoldMs, several
    // turns of the repeat timer.
    GuiTestSupport::RunLoopUntil(
        [&]
        {
            Application().PumpMessages();
            return false;
        },
        kHoldMs);
    // Exactly one send: the press itself, with no repeats.
    EXPECT_EQ(Sent(), 1) << "only the press itself while held";
    EXPECT_EQ(Presses(), 1);
    held->MouseUp(kInside, XView::kButtonLeft);
}

TEST_F(ToggleSwitchTest, PressesTheButtonIgnoresReportNothing)
{
    // A right-button press, a press while disabled, and a press with no message must each send
    // nothing. The control is enabled again before the last press, so only the null message can
    // stop it.
    toggle->MouseDown(kInside, XView::kButtonRight);
    toggle->MouseUp(kInside, XView::kButtonRight);
    toggle->SetControlEnabled(false);
    toggle->MouseDown(kInside, XView::kButtonLeft);
    toggle->MouseUp(kInside, XView::kButtonLeft);
    toggle->SetControlEnabled(true);
    toggle->SetMessage(nullptr);
    toggle->MouseDown(kInside, XView::kButtonLeft);
    toggle->MouseUp(kInside, XView::kButtonLeft);
    Pump();
    EXPECT_EQ(Sent(), 0);
}

} // namespace XToggleSwitchTests
