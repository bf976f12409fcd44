/*
 * Checks XEQViewBg, the transparent grid background of an EQ view. The tests cover its frame,
 * which grows by a 24-pixel label band below the graph, and the mapping of frequencies to x on a
 * logarithmic axis. They also check which grid steps get labels and how labels are kept inside the
 * view. The last test draws the background into an image and reads row 50 and the label band to
 * see where lines and labels land.
 */
#include "widgets/XEQViewBg.h"

#include "gui/JUCECanvas.h"
#include "gui/XFont.h"
#include "support/gui/ViewTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace XEQViewBgTests
{
class EQViewBgTest : public ::testing::Test
{
protected:
    // Sets up the shared test application before each test, since every test here constructs a
    // view.
    void SetUp() override { ViewTest::Application(); }
};

TEST_F(EQViewBgTest, TheLabelBandLiesBelowTheGraphInsideTheGrownFrame)
{
    XEQViewBg background(XRect(10, 20, 610, 220));
    EXPECT_TRUE(background.IsTransparent());
    EXPECT_EQ(background.GetWidth(), 600);
    // The 200-pixel graph grows by 24 pixels for the label band, which starts 4 pixels below the
    // graph.
    EXPECT_EQ(background.GetHeight(), 224);
    EXPECT_EQ(background.GetGraphFrame(), XRect(0, 0, 600, 200));
    EXPECT_EQ(background.GetLabelBand().top, 204);
    EXPECT_EQ(background.GetLabelBand().bottom, 228);

    background.SetLabelBand(230, 250); // parent coordinates
    // Parent y 230 and 250, less the view's top of 20, give the local 210 and 230.
    EXPECT_EQ(background.GetLabelBand().top, 210);
    EXPECT_EQ(background.GetLabelBand().bottom, 230);
    background.OffsetLabelBand(-5);
    EXPECT_EQ(background.GetLabelBand().top, 205);
    EXPECT_EQ(background.GetLabelBand().bottom, 225);
}

TEST_F(EQViewBgTest, FrequenciesMapToTheEQViewsAxisAndLabelOnlyOnesTwosAndFives)
{
    XEQViewBg background(XRect(0, 0, 600, 100));
    struct Case
    {
        double frequency;
        int32_t x;
        const char* label;
    };
    // The axis runs from x 2 at 20 Hz to 598 at 20 kHz, so 596 pixels span three decades: 1 kHz
    // gives 2 + 596 * log10(50) / 3 ≈ 339.5, rounded to 340. 30 and 300 are grid lines without
    // labels.
    const Case cases[] = {{20, 2, "20"},       {30, 37, ""},       {50, 81, "50"},    {100, 141, "100"},
                          {300, 236, ""},      {1000, 340, "1k"},  {2000, 399, "2k"}, {5000, 478, "5k"},
                          {10000, 538, "10k"}, {20000, 598, "20k"}};
    for (const Case& c : cases)
    {
        EXPECT_STREQ(XEQViewBg::FrequencyLabel(c.frequency).CStr(), c.label) << c.frequency;
        EXPECT_EQ(background.FrequencyToX(c.frequency), c.x) << c.frequency;
    }
    EXPECT_LT(background.FrequencyToX(0), -1000); // finite far left of the axis, not undefined
    // The step is the power of ten at or below the frequency: 90 steps by 10, 100 by 100 and 9000
    // by 1000.
    EXPECT_EQ(XEQViewBg::NextGridFrequency(90), 100);
    EXPECT_EQ(XEQViewBg::NextGridFrequency(100), 200);
    EXPECT_EQ(XEQViewBg::NextGridFrequency(9000), 10000);
    EXPECT_EQ(XEQViewBg::NextGridFrequency(10000), 20000);

    // The 20 Hz label is wider than 4 pixels and moves right to start at 0; 20k moves left to end at 600.
    const int32_t width =
        XFont::GetFont(XString("arial"), 9, false, false, false)->GetStringWidth(XString("20"));
    ASSERT_GT(width, 4);
    EXPECT_EQ(background.LabelRect(2, width).left, 0);
    EXPECT_EQ(background.LabelRect(2, width).Width(), width);
    EXPECT_EQ(background.LabelRect(598, 20).right, 600);
    // A label well inside the axis is centred on its x: 300 - 20 / 2 = 290.
    EXPECT_EQ(background.LabelRect(300, 20).left, 290);
}

TEST_F(EQViewBgTest, TheGridIsDrawnAtEveryStepUpTo20kHz)
{
    XEQViewBg background(XRect(0, 0, 600, 100));
    background.setVisible(true);
    juce::Image image(juce::Image::ARGB, background.GetWidth(), background.GetHeight(), true);
    {
        juce::Graphics g(image);
        JUCECanvas canvas(g, image.getWidth(), image.getHeight());
        background.Draw(canvas);
    }
    std::set<int32_t> expected;
    // Predicts the lit columns of row 50 by walking every grid step from 20 Hz to 20 kHz.
    for (double f = 20; f <= 20000; f = XEQViewBg::NextGridFrequency(f))
        expected.insert(background.FrequencyToX(f));
    std::set<int32_t> drawn;
    for (int x = 0; x < image.getWidth(); ++x)
        if (image.getPixelAt(x, 50).getAlpha() > 0)
            drawn.insert(x);
    EXPECT_EQ(drawn, expected);
    // 598 is the 20 kHz line, the last column before the right edge.
    EXPECT_EQ(drawn.count(598), 1u);
    // Decades are bright and opaque; the other lines are faint.
    EXPECT_EQ(image.getPixelAt(background.FrequencyToX(1000), 50).getAlpha(), 255);
    EXPECT_LT(image.getPixelAt(background.FrequencyToX(2000), 50).getAlpha(), 255);
    // Nothing above the grid's top and below the graph but the labels.
    EXPECT_EQ(image.getPixelAt(background.FrequencyToX(1000), 1).getAlpha(), 0);
    bool labelInk = false;
    // The 20 Hz label, clamped to the left edge, lies in the label band's rows 104 to 123.
    for (int x = 0; x < 10; ++x)
        for (int y = 104; y < 124; ++y)
            labelInk = labelInk || image.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_TRUE(labelInk) << "the 20 Hz label";
}

} // namespace XEQViewBgTests
