/*
 * Checks that a real juce window opens, paints and can be captured. The content fills itself with
 * one colour and counts its paints. RunLoopUntil runs the message loop until the window is on the
 * desktop and has painted. TakeScreenshot must paint again and return an image whose centre pixel
 * has that colour.
 */
#include "support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace GuiHarnessTests
{
/** A window whose content paints a known colour and counts its paints. */
class SolidComponent final : public juce::Component
{
public:
    int paintCount = 0;
    void paint(juce::Graphics& g) override
    {
        ++paintCount;
        g.fillAll(juce::Colour(0xFF2080C0));
    }
};

TEST(GuiHarness, RealWindowOpensPaintsAndIsCaptured)
{
    SolidComponent content;
    content.setSize(320, 200);
    juce::DocumentWindow window("Harness", juce::Colours::black, 0, true);
    window.setUsingNativeTitleBar(false);
    // Not owned, so the stack component outlives the window; true resizes the window to the
    // content's 320×200.
    window.setContentNonOwned(&content, true);
    window.setVisible(true);

    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return window.isOnDesktop() && content.paintCount > 0; }, 5000))
        << "the window never painted";

    const int paintsBefore = content.paintCount;
    const auto picture = GuiTestSupport::TakeScreenshot(content, "gui-harness");
    EXPECT_GT(content.paintCount, paintsBefore);
    // 160,100 is the centre of the 320×200 content.
    EXPECT_EQ(picture.getPixelAt(160, 100).getARGB(), 0xFF2080C0u);
}

} // namespace GuiHarnessTests
