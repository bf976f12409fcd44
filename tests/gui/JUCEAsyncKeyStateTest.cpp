// Asking which keys and mouse buttons are held, as a control does when it is pressed (for an
// alt-click), leaves the toolkit's record of the pointer alone: a move the toolkit handles only after
// the button went down (on a busy machine) stays a move, never a press where the pointer only passed.

#include "gui/JUCEAsyncKeyState.h"

#include "support/gui/DisplayPointer.h"
#include "support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace JUCEAsyncKeyStateTests
{
constexpr int kWaitMs = 5000;

/** Counts the presses that reach it. */
class PressCounter final : public juce::Component
{
public:
    int presses = 0;

    void mouseDown(const juce::MouseEvent&) override { ++presses; }
};

/** A window of two halves side by side, each counting its presses. */
class TwoHalves final : public juce::Component
{
public:
    TwoHalves()
    {
        addAndMakeVisible(left);
        addAndMakeVisible(right);
        setBounds(200, 200, 400, 200);
        addToDesktop(juce::ComponentPeer::windowIsTemporary);
        setVisible(true);
    }
    ~TwoHalves() override { removeFromDesktop(); }

    void resized() override
    {
        left.setBounds(getLocalBounds().removeFromLeft(getWidth() / 2));
        right.setBounds(getLocalBounds().removeFromRight(getWidth() / 2));
    }

    PressCounter left;
    PressCounter right;
};

TEST(JUCEAsyncKeyState, AMoveHandledAfterTheButtonWentDownIsNoPressWhereThePointerOnlyPassed)
{
    TwoHalves window;
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return window.isShowing(); }, kWaitMs));
    const juce::Point<int> overLeft = window.left.getScreenBounds().getCentre();
    const juce::Point<int> overRight = window.right.getScreenBounds().getCentre();
    ASSERT_TRUE(DisplayPointer::MoveTo(overLeft.x - 20, overLeft.y)) << "no display or no XTest";
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return window.left.isMouseOver(); }, kWaitMs));

    // A control asks on its press whether keys or buttons are held.
    JUCEAsyncKeyState state;
    EXPECT_FALSE(state.IsDown(IAsyncKeyState::Key::LeftButton));
    // Then, before the toolkit handles any of it, the pointer passes over the left half to the right
    // one and the button goes down there.
    const DisplayPointer::LeftReleasedAtEnd release;
    DisplayPointer::MoveTo(overLeft.x, overLeft.y);
    DisplayPointer::MoveTo(overRight.x, overRight.y);
    DisplayPointer::Left(true);
    // The events come in order: a press where the pointer only passed would come first.
    EXPECT_TRUE(GuiTestSupport::RunLoopUntil([&] { return window.right.presses > 0; }, kWaitMs));
    EXPECT_EQ(window.left.presses, 0) << "a press where the pointer only passed";
    EXPECT_EQ(window.right.presses, 1);
    EXPECT_TRUE(state.IsDown(IAsyncKeyState::Key::LeftButton));
}

} // namespace JUCEAsyncKeyStateTests
