/*
 * Checks the JUCE-backed canvas by drawing on small off-screen surfaces and reading pixels back.
 * Most tests use the CanvasTest fixture, which fills an 80 x 60 surface white and sets the fore
 * colour to blue, so ink can be found either as any pixel that is not opaque white (InkBounds) or
 * as a red channel below 128 (IsInked), since blue has red 0 and white has 255. The tests cover
 * rectangles, curves, lines, triangles, bevels, gradient edges, alpha fills with the shared
 * scratch-canvas pool, image and canvas copies, stretching, text layout, resizing and saved state.
 * Many of them draw more than once on one surface and compare ink bounds before and after calls
 * that must draw nothing.
 */
#include "gui/JUCECanvas.h"

#include "StyleTestViews.h"
#include "core/XString.h"
#include "gui/SkinTestFiles.h"
#include "gui/XFont.h"
#include "gui/XImage.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>

namespace JUCECanvasTests
{
// Shared colours; kWhite is the background every probe compares against, and kBlue has red 0, so
// IsInked can tell it from white by the red channel alone.
const XRGB kWhite(255, 255, 255);
const XRGB kBlue(0, 0, 255);
const XRGB kRed(255, 0, 0);
const XRGB kGreen(0, 255, 0);
// The white background as one packed ARGB value with all four channels at 255, so a pixel can be
// checked with a single integer comparison.
constexpr uint32_t kWhiteArgb = 0xFFFFFFFFu;

/** The ink of an area: its bounding box, or an empty one when nothing but white is there. */
juce::Rectangle<int> InkBounds(const juce::Image& image, const juce::Rectangle<int>& area)
{
    // Any pixel whose packed ARGB differs from opaque white counts as ink, so faint anti-aliased
    // edges and partly transparent pixels widen the bounds too.
    return StyleTestViews::InkBoundsWhere(image, area,
                                          [](juce::Colour pixel) { return pixel.getARGB() != kWhiteArgb; });
}

/** A 4 x 1 picture of four columns: red, green, blue, black. */
const juce::Colour kColumnColours[] = {juce::Colour(0xFFFF0000), juce::Colour(0xFF00FF00),
                                       juce::Colour(0xFF0000FF), juce::Colour(0xFF000000)};
// Builds the stretch source: column x takes kColumnColours[x], so after stretching a pixel's
// colour tells which source column it came from.
juce::Image FourColumns()
{
    // The image is created cleared, then each of its four pixels is set; a software image keeps
    // the pixels directly readable by the tests.
    juce::Image columns(juce::Image::ARGB, 4, 1, true, juce::SoftwareImageType());
    for (int x = 0; x < 4; ++x)
        columns.setPixelAt(x, 0, kColumnColours[x]);
    return columns;
}

/** An off-screen canvas on a white surface, drawing in blue. */
class CanvasTest : public ::testing::Test
{
protected:
    // Every test that uses the fixture gets its own fresh 80 x 60 canvas.
    JUCECanvas canvas{80, 60};

    // The surface is filled white before each test, so every probe and every InkBounds call
    // compares against the same background.
    void SetUp() override
    {
        canvas.FillRectColour(XRect(0, 0, 80, 60), kWhite);
        canvas.SetForeColor(kBlue);
    }

    // Reads a pixel as packed ARGB in surface coordinates; the drawing offset does not shift these
    // reads, which is why tests add the offset by hand.
    uint32_t At(int x, int y) const { return canvas.GetImage().getPixelAt(x, y).getARGB(); }
    bool IsWhite(int x, int y) const { return At(x, y) == kWhiteArgb; }
    /** Mostly fore colour (anti-aliased edges count when more than half covered). */
    bool IsInked(int x, int y) const { return canvas.GetImage().getPixelAt(x, y).getRed() < 128; }
    // True while the whole surface is still pure white, used after calls that are expected to draw
    // nothing at all.
    bool IsUntouched() const { return InkBounds(canvas.GetImage(), canvas.GetImage().getBounds()).isEmpty(); }
    juce::Rectangle<int> Ink() const { return InkBounds(canvas.GetImage(), canvas.GetImage().getBounds()); }
};

/** A juce canvas that draws triangles with the framework's nested outlines instead of a path. */
class OutlineTriangleCanvas final : public JUCECanvas
{
public:
    using JUCECanvas::JUCECanvas;
    // Forwards to the base XCanvas routine, so the same probes compare the path-based JUCECanvas
    // triangle with the base class's nested outlines.
    void DrawTriangle(int32_t x, int32_t y, int32_t size, int32_t direction) override
    {
        XCanvas::DrawTriangle(x, y, size, direction);
    }
};

// Arial at size 20; the state test compares font pointers, so repeated calls are expected to
// return the same XFont.
XFont* TestFont()
{
    return XFont::GetFont("arial", 20, false, false, false);
}

TEST_F(CanvasTest, RectanglesFollowTheDrawingOffsetAndAbsoluteSizes)
{
    // With offset (10, 10) the rectangle (2, 2)-(6, 5) lands on 12..15 by 12..14: right and bottom
    // are excluded, so the ink is 4 wide and 3 high at (12, 12).
    canvas.SetDrawingOffset(10, 10);
    canvas.FillRect(XRect(2, 2, 6, 5));
    EXPECT_TRUE(IsInked(12, 12));
    EXPECT_TRUE(IsInked(15, 14));
    EXPECT_TRUE(IsWhite(16, 12));
    EXPECT_TRUE(IsWhite(12, 15));
    EXPECT_TRUE(IsWhite(2, 2)) << "the offset moves the rectangle";
    EXPECT_EQ(Ink(), juce::Rectangle<int>(12, 12, 4, 3));

    // An inverted rectangle takes its width and height as absolute differences from left and top.
    canvas.SetDrawingOffset(0, 0);
    // EraseRect fills with the back colour, red here; XRect(40, 40, 36, 37) has right and bottom
    // before left and top, giving width |36 - 40| = 4 and height |37 - 40| = 3 from (40, 40), so
    // (43, 42) is red and (39, 40) is not.
    canvas.SetBackColor(kRed);
    canvas.EraseRect(XRect(40, 40, 36, 37));
    EXPECT_EQ(At(40, 40), 0xFFFF0000u);
    EXPECT_EQ(At(43, 42), 0xFFFF0000u);
    EXPECT_TRUE(IsWhite(39, 40));

    // The outline covers x 50..59 and y 5..12: (50, 5) and (59, 12) are corners, while (60, 5) and
    // (50, 13) lie just beyond the excluded right and bottom.
    canvas.FrameRect(XRect(50, 5, 60, 13));
    EXPECT_TRUE(IsInked(50, 5));
    EXPECT_TRUE(IsInked(59, 12));
    EXPECT_TRUE(IsWhite(55, 9)) << "an outline leaves the inside";
    EXPECT_TRUE(IsWhite(60, 5));
    EXPECT_TRUE(IsWhite(50, 13));
}

TEST_F(CanvasTest, RoundRectanglesCirclesAndPies)
{
    // The rounded box spans x 2..21; only the corners are cut, so the middle of the left side (2,
    // 7) is inked while (23, 7) lies outside.
    canvas.FillRoundRect(XRect(2, 2, 22, 12));
    EXPECT_TRUE(IsInked(12, 7));
    EXPECT_TRUE(IsInked(2, 7));
    EXPECT_TRUE(IsWhite(23, 7));

    canvas.FrameRoundRect(XRect(30, 2, 50, 12));
    EXPECT_TRUE(IsWhite(40, 7));
    EXPECT_TRUE(IsInked(40, 2));
    EXPECT_TRUE(IsInked(30, 7));
    EXPECT_TRUE(IsWhite(40, 12));

    // Centre (20, 40), radius 10: (12, 40) is eight pixels left of centre and inside, while (11,
    // 31) sits in the corner of the bounding box, outside the disc.
    canvas.FillCircle(20, 40, 10);
    EXPECT_TRUE(IsInked(20, 40));
    EXPECT_TRUE(IsInked(12, 40));
    EXPECT_TRUE(IsWhite(11, 31)) << "the corner of the circle's box";
    EXPECT_TRUE(IsWhite(32, 40));

    // A framed circle leaves its centre white but inks the top (55, 30) and the rightmost point
    // (65, 40) of its ring.
    canvas.FrameCircle(55, 40, 10);
    EXPECT_TRUE(IsWhite(55, 40));
    EXPECT_FALSE(IsWhite(55, 30));
    EXPECT_FALSE(IsWhite(65, 40));
}

TEST_F(CanvasTest, PiesAndPathsUseTheForeColourAndOffset)
{
    // Angles run clockwise from twelve o'clock: 0 to a quarter turn is the upper right quarter.
    canvas.FillPieInRect(XRect(0, 0, 40, 40), 0.0f, juce::MathConstants<float>::halfPi);
    // The box (0, 0, 40, 40) is centred on (20, 20); (28, 12) lies right of and above the centre,
    // inside the drawn quarter, while (12, 28) and (12, 12) lie in other quarters.
    EXPECT_TRUE(IsInked(28, 12));
    EXPECT_TRUE(IsWhite(12, 28));
    EXPECT_TRUE(IsWhite(12, 12));

    canvas.FrameArcInRect(XRect(40, 0, 80, 40), 0.0f, juce::MathConstants<float>::twoPi);
    EXPECT_TRUE(InkBounds(canvas.GetImage(), {40, 0, 40, 40}).isEmpty()) << "arcs draw nothing";

    // A 4 x 4 square in path coordinates; the drawing offset places it, so offset (50, 50) covers
    // 50..53.
    juce::Path square;
    square.addRectangle(0.0f, 0.0f, 4.0f, 4.0f);
    canvas.SetDrawingOffset(50, 50);
    // A null fill type draws in the fore colour, blue; the second call with a red FillType at
    // offset (60, 50) paints red instead.
    canvas.FillPath(square, nullptr);
    EXPECT_TRUE(IsInked(51, 51));
    const juce::FillType red(juce::Colours::red);
    canvas.SetDrawingOffset(60, 50);
    canvas.FillPath(square, &red);
    EXPECT_EQ(At(61, 51), 0xFFFF0000u);
}

TEST_F(CanvasTest, LinesCoverBothEndsAndFollowThePen)
{
    // A one-pixel line from x 5 to x 15 inks both ends: the bounds are 11 wide (15 - 5 + 1) and 1
    // high.
    canvas.DrawLine(5, 5, 15, 5, 1, 1);
    EXPECT_EQ(InkBounds(canvas.GetImage(), {0, 0, 80, 10}), juce::Rectangle<int>(5, 5, 11, 1));

    // MoveTo then LineTo draws from the pen position and leaves the pen at the end point, (20,
    // 20); the vertical line covers y 10..20, 11 pixels.
    canvas.MoveTo(20, 10);
    canvas.LineTo(20, 20);
    EXPECT_EQ(canvas.GetPenX(), 20);
    EXPECT_EQ(canvas.GetPenY(), 20);
    EXPECT_EQ(InkBounds(canvas.GetImage(), {18, 8, 5, 15}), juce::Rectangle<int>(20, 10, 1, 11));

    // A 45 degree line inks both ends and the midpoint, while the corner (40, 30) off the diagonal
    // stays white.
    canvas.DrawLine(30, 30, 40, 40, 1, 1);
    EXPECT_TRUE(IsInked(30, 30));
    EXPECT_TRUE(IsInked(35, 35));
    EXPECT_TRUE(IsInked(40, 40));
    EXPECT_TRUE(IsWhite(40, 30));

    // A pen width of 3 centred on y 50 covers 49..51; (60, 53) is two rows past that band.
    canvas.SetPenWidth(3);
    canvas.DrawLine(50, 50, 70, 50, 1, 1);
    EXPECT_TRUE(IsInked(60, 49));
    EXPECT_TRUE(IsInked(60, 51));
    EXPECT_TRUE(IsWhite(60, 53));
}

TEST_F(CanvasTest, TrianglesCoverTheSameAreaOnBothCanvases)
{
    // The outline canvas is prepared exactly like the fixture, so both start from the same white
    // surface and blue ink.
    OutlineTriangleCanvas outlines(80, 60);
    outlines.FillRectColour(XRect(0, 0, 80, 60), kWhite);
    outlines.SetForeColor(kBlue);

    // One probe: a pixel and whether the triangle must ink it (red below 128) or leave it opaque
    // white.
    struct Probe
    {
        int x;
        int y;
        bool inked;
    };
    // Size 10 pointing up around 20, 20: the triangle (15, 25), (20, 15), (25, 25).
    const Probe probes[] = {{20, 22, true},  {18, 23, true},  {22, 23, true},  {20, 18, true},
                            {20, 12, false}, {13, 24, false}, {27, 24, false}, {20, 27, false},
                            {16, 16, false}, {24, 16, false}};
    // The same probes run on both canvases; the cast gives the initialiser list a single element
    // type.
    for (JUCECanvas* target : {&canvas, static_cast<JUCECanvas*>(&outlines)})
    {
        // Direction 0 with size 10 around (20, 20) is the upward triangle whose corners the
        // comment above lists.
        target->DrawTriangle(20, 20, 10, 0);
        for (const Probe& p : probes)
        {
            const juce::Colour pixel = target->GetImage().getPixelAt(p.x, p.y);
            if (p.inked)
                EXPECT_LT(pixel.getRed(), 128)
                    << p.x << "," << p.y << (target == &canvas ? " path" : " outlines");
            else
                EXPECT_EQ(pixel.getARGB(), kWhiteArgb)
                    << p.x << "," << p.y << (target == &canvas ? " path" : " outlines");
        }
        // Too small, or no known direction: nothing.
        const auto before = InkBounds(target->GetImage(), target->GetImage().getBounds());
        // Sizes 1 and -1 are too small and directions 4 and -1 are not known; none of these four
        // calls may change the ink bounds.
        target->DrawTriangle(50, 40, 1, 0);
        target->DrawTriangle(50, 40, -1, 1);
        target->DrawTriangle(50, 40, 10, 4);
        target->DrawTriangle(50, 40, 10, -1);
        EXPECT_EQ(InkBounds(target->GetImage(), target->GetImage().getBounds()), before);
    }

    // The other directions point where they say: the tip lies in that direction from the centre.
    struct Direction
    {
        int direction;
        int tipX;
        int tipY;
        int baseX;
        int baseY;
    };
    // Each entry names a pixel near the tip and one near the base, seven pixels either side of the
    // centre (60, 40): direction 1 has its tip below the centre, 2 to the right and 3 to the left.
    for (const Direction& d :
         {Direction{1, 60, 47, 60, 33}, Direction{2, 67, 40, 53, 40}, Direction{3, 53, 40, 67, 40}})
    {
        // A fresh canvas per direction, so a triangle from an earlier pass cannot ink the probed
        // pixels.
        JUCECanvas fresh(80, 60);
        fresh.FillRectColour(XRect(0, 0, 80, 60), kWhite);
        fresh.SetForeColor(kBlue);
        fresh.DrawTriangle(60, 40, 20, d.direction);
        EXPECT_LT(fresh.GetImage().getPixelAt(d.tipX, d.tipY).getRed(), 128) << d.direction;
        EXPECT_LT(fresh.GetImage().getPixelAt(d.baseX, d.baseY).getRed(), 128) << d.direction;
        // Beside the tip, at the base's distance from the axis, stays empty.
        const bool horizontal = d.direction >= 2;
        // The side probe sits eight pixels off the axis at the tip's level; near the tip the
        // triangle is narrow, so that pixel stays white. For direction 2 the tip is (67, 40) and
        // the side probe is (67, 48).
        const int sideX = horizontal ? d.tipX : d.tipX + 8;
        const int sideY = horizontal ? d.tipY + 8 : d.tipY;
        EXPECT_EQ(fresh.GetImage().getPixelAt(sideX, sideY).getARGB(), kWhiteArgb) << d.direction;
    }
}

TEST_F(CanvasTest, BevelOfEdgeWidthOneDrawsTheInsideThenTheTopRowAndLeftColumn)
{
    // The grey fore colour fills the inside; with edge width 1 the top row and left column take
    // colour 2, green, and the right and bottom edges get no line, so red never appears.
    canvas.SetForeColor(XRGB(100, 100, 100));
    canvas.DrawBevel(XRect(10, 10, 20, 18), kRed, kGreen, 1);
    // Expected packed values: green is colour 2 of the bevel, grey is 100 in each channel from the
    // fore colour.
    const uint32_t green = 0xFF00FF00u;
    const uint32_t grey = 0xFF646464u;
    for (int x = 10; x <= 20; ++x)
        EXPECT_EQ(At(x, 10), green) << x;
    for (int y = 10; y <= 18; ++y)
        EXPECT_EQ(At(10, y), green) << y;
    EXPECT_EQ(At(11, 11), grey);
    EXPECT_EQ(At(19, 17), grey);
    EXPECT_TRUE(IsWhite(20, 11)) << "the right edge is one line less deep";
    EXPECT_TRUE(IsWhite(15, 18)) << "the bottom edge is one line less deep";
    // After drawing, the fore colour is the last colour the bevel used, green.
    EXPECT_EQ(canvas.GetForeColor(), kGreen);
}

TEST_F(CanvasTest, WiderBevelsMitreTheirCornersAndRunFromOutsideToInside)
{
    canvas.SetForeColor(kWhite);
    // Width 3 from light grey (colour 1) to black (colour 2) on a white inside: the outer top line
    // is black and the lines grow lighter inwards, which the row 11 against row 12 comparison
    // checks.
    canvas.DrawBevel(XRect(10, 10, 30, 30), XRGB(200, 200, 200), XRGB(0, 0, 0), 3);
    EXPECT_EQ(At(20, 10), 0xFF000000u) << "the outer line has colour 2";
    EXPECT_LT(canvas.GetImage().getPixelAt(20, 11).getRed(), canvas.GetImage().getPixelAt(20, 12).getRed());
    EXPECT_EQ(At(12, 10), 0xFF000000u);
    // The top edge's third line at y 12 starts at x 12, two in from the left, so its corner pixel
    // has the same colour as the middle of that line.
    EXPECT_EQ(canvas.GetImage().getPixelAt(12, 12).getRed(), canvas.GetImage().getPixelAt(20, 12).getRed())
        << "the top edge's third line starts at left + 2";
    EXPECT_NE(canvas.GetImage().getPixelAt(12, 12).getRed(), 0);
    // Bottom and right edges: two lines ramping from colour 1 inside towards colour 2 outside, at
    // most up to bottom - 1 and right - 1 (the ramp never reaches colour 2 itself).
    EXPECT_EQ(At(20, 28), 0xFFC8C8C8u);
    // 0xFFC8C8C8 is colour 1 (200) on the inner bottom line at y 28, and 0xFF646464 is 100,
    // halfway to black, on the outer line at y 29; the right edge's outer column at x 29 matches
    // it.
    EXPECT_EQ(At(20, 29), 0xFF646464u);
    EXPECT_EQ(At(29, 20), 0xFF646464u);
    EXPECT_TRUE(IsWhite(20, 30));
    EXPECT_TRUE(IsWhite(30, 20));
    EXPECT_EQ(At(20, 20), kWhiteArgb) << "the inside";
}

TEST_F(CanvasTest, GradientEdgesStepTowardsButNeverReachTheTargetColour)
{
    // Four horizontal lines from black towards white: line i gets 255 * i / 4 rounded down, giving
    // 0, 63, 127 and 191, so 255 is never drawn.
    canvas.DrawGradientEdge(XRect(0, 0, 10, 4), XRGB(0, 0, 0), XRGB(255, 255, 255), true, 0);
    const int expected[] = {0, 63, 127, 191};
    for (int line = 0; line < 4; ++line)
    {
        EXPECT_EQ(canvas.GetImage().getPixelAt(0, line).getRed(), expected[line]) << line;
        // Each line is inked at x 10 as well as x 0, so the rectangle's right coordinate is drawn.
        EXPECT_EQ(canvas.GetImage().getPixelAt(10, line).getGreen(), expected[line]) << "far end included";
    }
    EXPECT_TRUE(IsWhite(0, 4));
    // The fore colour is left at the last line's colour, 191 in each channel.
    EXPECT_EQ(canvas.GetForeColor(), XRGB(191, 191, 191));

    // Shapes: shrinking lines start one further in per line, growing ones one further out.
    canvas.SetDrawingOffset(0, 10);
    // With offset (0, 10) the first shrinking line spans x 0..10 at y 10 and the second x 1..9 at
    // y 11.
    canvas.DrawGradientEdge(XRect(0, 0, 10, 3), kBlue, kBlue, true, XCanvas::kEdgeShrinkingHorizontal);
    EXPECT_TRUE(IsInked(0, 10) && IsInked(10, 10));
    EXPECT_TRUE(IsWhite(0, 11) && IsInked(1, 11) && IsInked(9, 11) && IsWhite(10, 11));
    // Growing with three lines over x 20..30: the first line at y 10 spans 23..27, and each later
    // line starts one further out, so the third at y 12 reaches 21 but not 20.
    canvas.DrawGradientEdge(XRect(20, 0, 30, 3), kBlue, kBlue, true, XCanvas::kEdgeGrowingHorizontal);
    EXPECT_TRUE(IsWhite(22, 10) && IsInked(23, 10) && IsInked(27, 10) && IsWhite(28, 10));
    EXPECT_TRUE(IsInked(21, 12) && IsWhite(20, 12));
    // Vertical lines run down the columns; the first growing column at x 40 spans y 13..17 once
    // the offset of 10 is added.
    canvas.DrawGradientEdge(XRect(40, 0, 43, 10), kBlue, kBlue, false, XCanvas::kEdgeGrowingVertical);
    EXPECT_TRUE(IsWhite(40, 12) && IsInked(40, 13) && IsInked(40, 17) && IsWhite(40, 18));
    // The first shrinking column at x 50 spans y 10..20, and the third at x 52 starts two further
    // in, at y 12.
    canvas.DrawGradientEdge(XRect(50, 0, 53, 10), kBlue, kBlue, false, XCanvas::kEdgeShrinkingVertical);
    EXPECT_TRUE(IsInked(50, 10) && IsInked(50, 20) && IsWhite(52, 11) && IsInked(52, 12));

    // Nothing for an edge without lines.
    JUCECanvas untouched(10, 10);
    // Top and bottom are both 5, so there are no horizontal lines; the fresh canvas is never
    // whitened, and its alpha of 0 shows that nothing was drawn.
    untouched.DrawGradientEdge(XRect(0, 5, 10, 5), kBlue, kRed, true, 0);
    EXPECT_EQ(untouched.GetImage().getPixelAt(5, 5).getAlpha(), 0);
}

TEST_F(CanvasTest, GradientRectanglesRampFromTheFirstToTheSecondColour)
{
    // A vertical ramp over rows 0..10: row 5 is 100, halfway from 0 to 200, and row 10 reaches 200
    // itself, unlike a gradient edge.
    canvas.FillGradientRect(XRect(0, 0, 10, 11), XRGB(0, 0, 0), XRGB(200, 200, 200), true);
    EXPECT_EQ(canvas.GetImage().getPixelAt(5, 0).getRed(), 0);
    EXPECT_EQ(canvas.GetImage().getPixelAt(5, 5).getRed(), 100);
    EXPECT_EQ(canvas.GetImage().getPixelAt(5, 10).getRed(), 200);
    // With false the ramp runs across the columns 20..30 instead of down the rows.
    canvas.FillGradientRect(XRect(20, 0, 31, 5), XRGB(0, 0, 0), XRGB(200, 200, 200), false);
    EXPECT_EQ(canvas.GetImage().getPixelAt(20, 2).getRed(), 0);
    EXPECT_EQ(canvas.GetImage().getPixelAt(30, 2).getRed(), 200);
    EXPECT_EQ(canvas.GetForeColor(), kBlue) << "the fore colour is unchanged";
}

TEST(BlendColour, ClampsTheFractionAndMixesEveryChannel)
{
    struct Case
    {
        double fraction;
        XRGB expected;
    };
    // From and to differ in every channel, the fourth argument (alpha) included.
    const XRGB from(0, 100, 200, 255);
    const XRGB to(200, 100, 0, 55);
    // Fractions below 0 clamp to from and above 1 to to; 0.5 gives each channel's midpoint: (0 +
    // 200) / 2 = 100 for red, 100 for green, (200 + 0) / 2 = 100 for blue and (255 + 55) / 2 = 155
    // for alpha.
    for (const Case& c : {Case{-1.0, from}, Case{0.0, from}, Case{0.5, XRGB(100, 100, 100, 155)},
                          Case{1.0, to}, Case{7.0, to}})
    {
        XRGB out;
        BlendColour(out, from, to, c.fraction);
        EXPECT_EQ(out, c.expected) << c.fraction;
    }
}

TEST_F(CanvasTest, AlphaFillBlendsTheForeColourAndAtFullAlphaIsAPlainFill)
{
    // A reference canvas drawn with a plain FillRect; at alpha 255 the alpha fill must match it
    // pixel for pixel over the whole surface.
    JUCECanvas plain(80, 60);
    plain.FillRectColour(XRect(0, 0, 80, 60), kWhite);
    plain.SetForeColor(kBlue);
    plain.FillRect(XRect(5, 5, 30, 20));
    canvas.FillRectAlpha(XRect(5, 5, 30, 20), 255);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(At(x, y), plain.GetImage().getPixelAt(x, y).getARGB()) << x << "," << y;

    canvas.SetForeColor(XRGB(0, 0, 0));
    // The offset (40, 30) moves the 20 x 10 rectangle to x 40..59, y 30..39; black at alpha 128
    // over white leaves red near 127, while alpha stays 255 because the surface below is opaque.
    canvas.SetDrawingOffset(40, 30);
    canvas.FillRectAlpha(XRect(0, 0, 20, 10), 128);
    const juce::Colour half = canvas.GetImage().getPixelAt(50, 35);
    EXPECT_NEAR(half.getRed(), 127, 2);
    EXPECT_EQ(half.getAlpha(), 255);
    EXPECT_TRUE(IsWhite(60, 35));
    EXPECT_TRUE(IsWhite(50, 40));
    EXPECT_NEAR(canvas.GetImage().getPixelAt(40, 30).getRed(), 127, 2);
}

TEST(ScratchCanvases, AreHandedOutResetAndTakenBackThreeAtATime)
{
    // One slot for each canvas in the pool, so the loop takes all of them.
    JUCECanvas* taken[kScratchCanvasCount] = {};
    for (auto& canvas : taken)
    {
        canvas = AcquireScratchCanvas();
        // Every acquired canvas has the scratch size set by kScratchCanvasWidth and
        // kScratchCanvasHeight.
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->GetWidth(), kScratchCanvasWidth);
        EXPECT_EQ(canvas->GetHeight(), kScratchCanvasHeight);
    }
    EXPECT_NE(taken[0], taken[1]);
    EXPECT_NE(taken[1], taken[2]);
    // With every canvas taken, a further request returns nullptr instead of a new canvas.
    EXPECT_EQ(AcquireScratchCanvas(), nullptr) << "all three are taken";

    // The alpha fill still draws while the pool is empty.
    JUCECanvas target(30, 30);
    // An alpha fill while the pool is empty must still blend, to about 127 red.
    target.FillRectColour(XRect(0, 0, 30, 30), kWhite);
    target.SetForeColor(XRGB(0, 0, 0));
    target.FillRectAlpha(XRect(0, 0, 30, 30), 128);
    EXPECT_NEAR(target.GetImage().getPixelAt(15, 15).getRed(), 127, 2);

    // The offset and opacity are changed before release, so the next acquire can show that both
    // were reset.
    taken[1]->SetDrawingOffset(5, 5);
    taken[1]->SetOpacity(10);
    ReleaseScratchCanvas(taken[1]);
    ReleaseScratchCanvas(&target); // not from the pool: ignored
    // A null pointer passed back is ignored as well.
    ReleaseScratchCanvas(nullptr);
    // Only the released canvas is free, so the same pointer comes back, with its offset at 0 and
    // its opacity opaque.
    JUCECanvas* again = AcquireScratchCanvas();
    EXPECT_EQ(again, taken[1]);
    EXPECT_EQ(again->GetOffsetX(), 0);
    EXPECT_EQ(again->GetOpacity(), XCanvas::kOpaque);
    EXPECT_EQ(AcquireScratchCanvas(), nullptr);
    // The pool is shared by every test in the process, so all canvases are given back before this
    // one ends.
    for (auto* canvas : taken)
        ReleaseScratchCanvas(canvas);
}

TEST(ScratchCanvases, AlphaFillsLargerThanAScratchCanvasAreCopiedPieceByPiece)
{
    // The canvas is 100 pixels wider than a scratch canvas, so one alpha fill needs more than one
    // piece; the probes include both sides of the piece boundary at kScratchCanvasWidth.
    JUCECanvas wide(kScratchCanvasWidth + 100, 12);
    wide.FillRectColour(XRect(0, 0, kScratchCanvasWidth + 100, 12), kWhite);
    wide.SetForeColor(XRGB(0, 0, 0));
    wide.FillRectAlpha(XRect(0, 0, kScratchCanvasWidth + 100, 10), 128);
    for (int x : {0, kScratchCanvasWidth - 1, kScratchCanvasWidth, kScratchCanvasWidth + 99})
        EXPECT_NEAR(wide.GetImage().getPixelAt(x, 5).getRed(), 127, 2) << x;
    // Row 10 lies just below the ten filled rows and stays white.
    EXPECT_EQ(wide.GetImage().getPixelAt(50, 10).getARGB(), kWhiteArgb);
}

TEST_F(CanvasTest, ImagesAreDrawnUnscaledAndLimitedByBothRectanglesAndTheImage)
{
    XImage red(SkinTestFiles::SolidImage(8, 6, juce::Colours::red));
    // Source and destination are both larger than the 8 x 6 image, so the image's own size limits
    // the copy.
    canvas.DrawImage(&red, XRect(0, 0, 20, 20), XRect(2, 2, 30, 30), XCanvas::kRopCopy);
    EXPECT_EQ(Ink(), juce::Rectangle<int>(2, 2, 8, 6)) << "the image's own size";

    // The destination's right (30) lies before its left (40), so nothing is drawn.
    canvas.DrawImage(&red, XRect(0, 0, 4, 4), XRect(40, 2, 30, 10), XCanvas::kRopCopy);
    EXPECT_TRUE(InkBounds(canvas.GetImage(), {30, 0, 50, 20}).isEmpty()) << "an inverted destination";
    // A null image and an XImage without a picture both draw nothing.
    canvas.DrawImage(nullptr, XRect(0, 0, 4, 4), XRect(40, 2, 44, 6), XCanvas::kRopCopy);
    XImage none;
    canvas.DrawImage(&none, XRect(0, 0, 4, 4), XRect(40, 2, 44, 6), XCanvas::kRopCopy);
    EXPECT_TRUE(InkBounds(canvas.GetImage(), {30, 0, 50, 20}).isEmpty());

    // The source's top-left picks the part; the smaller rectangle limits the size.
    juce::Image halves = SkinTestFiles::SolidImage(8, 4, juce::Colours::red);
    // The right half, x 4..7, becomes blue, so the source rectangle's position decides which
    // colour appears.
    halves.clear({4, 0, 4, 4}, juce::Colours::blue);
    XImage split(halves);
    // The source (4, 0)-(8, 4) picks the blue half; at 4 x 4 it is smaller than the 20 x 20
    // destination, so the ink is 4 x 4 at (40, 20).
    canvas.DrawImage(&split, XRect(4, 0, 8, 4), XRect(40, 20, 60, 40), XCanvas::kRopTransparent);
    EXPECT_EQ(InkBounds(canvas.GetImage(), {35, 15, 40, 40}), juce::Rectangle<int>(40, 20, 4, 4));
    EXPECT_EQ(At(40, 20), 0xFF0000FFu);

    // The destination is only 2 x 3, so just that much of the image, from its top-left, is drawn
    // at (60, 40).
    canvas.DrawImageInRect(&split, XRect(60, 40, 62, 43), XCanvas::kRopCopy);
    EXPECT_EQ(InkBounds(canvas.GetImage(), {55, 35, 25, 25}), juce::Rectangle<int>(60, 40, 2, 3));

    // At the canvas's opacity; the raster operation changes nothing.
    canvas.SetOpacity(128);
    // Red at opacity 128 over white keeps red at 255 and brings green down to about 127.
    canvas.BlitImage(&red, XRect(0, 0, 8, 6), XRect(2, 40, 10, 46), XCanvas::kRopTransparent);
    const juce::Colour blended = canvas.GetImage().getPixelAt(4, 42);
    EXPECT_EQ(blended.getRed(), 255);
    EXPECT_NEAR(blended.getGreen(), 127, 2);
}

TEST_F(CanvasTest, CanvasesAreCopiedUnscaledWithinTheOtherSurfaceOrScaled)
{
    // A 10 x 10 surface filled entirely blue, used as the source canvas.
    JUCECanvas other(10, 10);
    other.FillRectColour(XRect(0, 0, 10, 10), kBlue);

    // Equal sizes: nothing beyond the other canvas's surface is read.
    canvas.DrawCanvas(&other, XRect(5, 5, 25, 25), XRect(0, 0, 20, 20), XCanvas::kRopCopy);
    // The source starts at (5, 5) of a 10 x 10 surface, so only 5 x 5 exist to copy, placed at the
    // destination's origin.
    EXPECT_EQ(Ink(), juce::Rectangle<int>(0, 0, 5, 5));

    // Different sizes: scaled into the destination.
    canvas.DrawCanvas(&other, XRect(0, 0, 10, 10), XRect(40, 0, 60, 20), XCanvas::kRopCopy);
    // A 10 x 10 source into a 20 x 20 destination is scaled and fills x 40..59.
    EXPECT_EQ(InkBounds(canvas.GetImage(), {30, 0, 50, 30}), juce::Rectangle<int>(40, 0, 20, 20));

    // At the other canvas's opacity; a destination drawn through the offset.
    other.SetOpacity(128);
    canvas.SetDrawingOffset(0, 30);
    // The destination (0, 0)-(10, 10) is shifted by the offset to y 30..39; blue at opacity 128
    // over white leaves red near 127 at (5, 35).
    canvas.CopyCanvas(&other, XRect(0, 0, 10, 10), XRect(0, 0, 10, 10), XCanvas::kRopCopy);
    EXPECT_NEAR(canvas.GetImage().getPixelAt(5, 35).getRed(), 127, 2);

    // A canvas without an own surface, or none at all, gives nothing.
    juce::Image target = SkinTestFiles::SolidImage(10, 10, juce::Colours::white);
    juce::Graphics graphics(target);
    // This canvas draws through a Graphics and owns no image, as the SetSize test confirms, so it
    // cannot serve as a source.
    JUCECanvas wrapping(graphics, 10, 10);
    const auto before = Ink();
    canvas.DrawCanvas(&wrapping, XRect(0, 0, 10, 10), XRect(60, 40, 70, 50), XCanvas::kRopCopy);
    canvas.DrawCanvas(nullptr, XRect(0, 0, 10, 10), XRect(60, 40, 70, 50), XCanvas::kRopCopy);
    // An inverted destination (right 60 before left 70) copies nothing.
    canvas.DrawCanvas(&other, XRect(0, 0, 10, 10), XRect(70, 40, 60, 50), XCanvas::kRopCopy);
    EXPECT_EQ(Ink(), before);
}

TEST_F(CanvasTest, StretchingScalesUpToEightTimesAndTilesBeyond)
{
    const auto& colours = kColumnColours;
    // The 4 x 1 source whose four columns are the colours in kColumnColours.
    const XImage source(FourColumns());

    // 40 / 4 = 10 > 8: ten copies side by side.
    canvas.StretchImage(&source, XRect(0, 0, 4, 1), XRect(0, 0, 40, 3));
    // With tiling, pixel x repeats source column x % 4.
    for (int x = 0; x < 40; ++x)
        EXPECT_EQ(canvas.GetImage().getPixelAt(x, 1), colours[x % 4]) << x;

    // The rule (destination / source > 8) is followed: 36 / 4 = 9 also tiles, nine copies, although
    // a listed example of the original design expects scaling there.
    canvas.StretchImage(&source, XRect(0, 0, 4, 1), XRect(0, 10, 36, 12));
    for (int x = 0; x < 36; ++x)
        EXPECT_EQ(canvas.GetImage().getPixelAt(x, 11), colours[x % 4]) << x;
    // Nine copies of four pixels end at x 35, so x 36 stays white.
    EXPECT_TRUE(IsWhite(36, 11));

    // 32 / 4 = 8: scaled, each column about eight pixels wide (smoothed where columns meet).
    canvas.StretchImage(&source, XRect(0, 0, 4, 1), XRect(0, 20, 32, 22));
    for (int column = 0; column < 4; ++column)
    {
        // Samples the middle of each eight-pixel band, at column * 8 + 4, away from the smoothed
        // joins.
        const juce::Colour middle = canvas.GetImage().getPixelAt(column * 8 + 4, 21);
        EXPECT_NEAR(middle.getRed(), colours[column].getRed(), 40) << column;
        EXPECT_NEAR(middle.getGreen(), colours[column].getGreen(), 40) << column;
        EXPECT_NEAR(middle.getBlue(), colours[column].getBlue(), 40) << column;
    }

    // The last tile is cut at the destination's end: 38 pixels are nine and a half copies.
    canvas.StretchImage(&source, XRect(0, 0, 4, 1), XRect(0, 30, 38, 31));
    // x 37 gives 37 % 4 = 1, the green column; x 38 is past the destination.
    EXPECT_EQ(canvas.GetImage().getPixelAt(37, 30), colours[1]);
    EXPECT_TRUE(IsWhite(38, 30));

    // No image, no picture or an empty source: nothing.
    const auto before = Ink();
    XImage none;
    canvas.StretchImage(&none, XRect(0, 0, 4, 1), XRect(0, 40, 40, 50));
    canvas.StretchImage(nullptr, XRect(0, 0, 4, 1), XRect(0, 40, 40, 50));
    canvas.StretchImage(&source, XRect(0, 0, 0, 1), XRect(0, 40, 40, 50));
    // None of the three calls may change the ink bounds.
    EXPECT_EQ(Ink(), before);
}

TEST_F(CanvasTest, NearestResamplingKeepsEverySourcePixelACrispBlockUntilReset)
{
    const auto& colours = kColumnColours;
    const XImage source(FourColumns());

    // 30 / 4 = 7.5 pixels a column: every pixel, the edges included, is one column's colour, the
    // columns in order, each seven or eight pixels wide.
    canvas.SetResampling(XCanvas::Resampling::kNearest);
    // Nearest sampling at 30 / 4 = 7.5 pixels per source column.
    canvas.StretchImage(&source, XRect(0, 0, 4, 1), XRect(0, 0, 30, 3));
    int widths[4] = {};
    int previous = 0;
    for (int x = 0; x < 30; ++x)
    {
        const juce::Colour pixel = canvas.GetImage().getPixelAt(x, 1);
        // The index in kColumnColours, or 4 when the pixel matches no column colour and so is a
        // blend.
        const auto column =
            static_cast<int>(std::find(std::begin(colours), std::end(colours), pixel) - colours);
        ASSERT_LT(column, 4) << "a blend at " << x;
        // Column indices never decrease from left to right.
        EXPECT_GE(column, previous) << x;
        previous = column;
        ++widths[column];
    }
    for (int width : widths)
        EXPECT_TRUE(width == 7 || width == 8) << width;
    EXPECT_TRUE(IsWhite(30, 1));

    // Reset smooths again: where two columns meet, their colours blend.
    canvas.Reset();
    // Reset sets the resampling back to smooth.
    EXPECT_EQ(canvas.GetResampling(), XCanvas::Resampling::kSmooth);
    canvas.StretchImage(&source, XRect(0, 0, 4, 1), XRect(0, 10, 30, 13));
    int blends = 0;
    for (int x = 0; x < 30; ++x)
    {
        const juce::Colour pixel = canvas.GetImage().getPixelAt(x, 11);
        // Counts pixels that match none of the column colours, that is blended pixels.
        blends += std::find(std::begin(colours), std::end(colours), pixel) == std::end(colours) ? 1 : 0;
    }
    EXPECT_GT(blends, 0);
}

TEST_F(CanvasTest, SingleLineTextIsJustifiedAndVerticallyCentredByDefault)
{
    canvas.DrawText(XRect(0, 0, 80, 60), "Hi", XCanvas::kJustifyLeft);
    // No font has been set yet, so nothing is drawn.
    EXPECT_TRUE(IsUntouched()) << "no font, no text";

    canvas.SetFont(TestFont());
    canvas.SetJustification(XCanvas::kJustifyLeft);
    // kUseCanvasJustification takes the canvas's own left justification; vertically the text is
    // centred, its ink centred near y 30.
    canvas.DrawText(XRect(0, 0, 80, 60), "Hi", XCanvas::kUseCanvasJustification);
    const auto centred = Ink();
    ASSERT_FALSE(centred.isEmpty());
    EXPECT_LT(centred.getX(), 6);
    EXPECT_NEAR(centred.getCentreY(), 30, 6);

    struct Case
    {
        int32_t justification;
        std::function<bool(const juce::Rectangle<int>&)> holds;
        const char* what;
    };
    // Each case redraws on a cleared surface and checks one placement: near the top, flush right
    // and centred vertically, or centred and near the bottom.
    const Case cases[] = {
        {XCanvas::kJustifyLeft | XCanvas::kJustifyTop, [](auto& ink) { return ink.getY() < 10; }, "top"},
        {XCanvas::kJustifyRight,
         [](auto& ink) { return ink.getRight() > 74 && std::abs(ink.getCentreY() - 30) < 7; },
         "right, vertically centred"},
        {XCanvas::kJustifyCentred | XCanvas::kJustifyBottom,
         [](auto& ink) { return std::abs(ink.getCentreX() - 40) < 4 && ink.getBottom() > 50; },
         "centred, bottom"},
    };
    for (const Case& c : cases)
    {
        canvas.FillRectColour(XRect(0, 0, 80, 60), kWhite);
        canvas.DrawText(XRect(0, 0, 80, 60), "Hi", c.justification);
        EXPECT_TRUE(c.holds(Ink())) << c.what << ": " << Ink().toString();
    }

    // The canvas's flags are 8 bits: 0x100 cannot come from them.
    canvas.FillRectColour(XRect(0, 0, 80, 60), kWhite);
    // The offset shifts the text, so its ink starts at x 5 or later.
    canvas.SetDrawingOffset(5, 0);
    canvas.SetJustification(XCanvas::kJustifyLeft | XCanvas::kJustifyTop);
    canvas.DrawText(XRect(0, 0, 75, 60), "Hi", XCanvas::kUseCanvasJustification);
    EXPECT_LT(Ink().getY(), 10);
    EXPECT_GE(Ink().getX(), 5);
}

TEST_F(CanvasTest, MultiLineTextDropsTheBlankAfterEachBreakAndStartsOneLineDown)
{
    JUCECanvas reference(200, 100);
    reference.FillRectColour(XRect(0, 0, 200, 100), kWhite);
    reference.SetForeColor(kBlue);
    // The line height is the font height rounded up; it splits the surface into bands for the two
    // lines.
    const int lineHeight = static_cast<int>(std::ceil(TestFont()->GetJuceFont().getHeight()));

    JUCECanvas lines(200, 100);
    lines.FillRectColour(XRect(0, 0, 200, 100), kWhite);
    lines.SetForeColor(kBlue);
    lines.SetFont(TestFont());
    // Multi-line with the right flag set; the checks below expect the lines left-aligned, and the
    // blank after the break dropped.
    lines.DrawText(XRect(4, 0, 200, 100), "AB\r\n CD", XCanvas::kMultiLine | XCanvas::kJustifyRight);

    // The first line lies between the top baseline and one line below it, the second under it.
    const auto first = InkBounds(lines.GetImage(), {0, 0, 200, lineHeight + 2});
    // The second band starts two pixels below one line height and runs to the bottom.
    const auto second = InkBounds(lines.GetImage(), {0, lineHeight + 2, 200, 98 - lineHeight});
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_GT(first.getY(), 0);
    EXPECT_GT(second.getY(), first.getBottom() - 2);
    EXPECT_LT(second.getBottom(), 2 * lineHeight + 3);

    // Left-aligned despite the right flag, and "CD" starts where it starts without the blank.
    reference.DrawStringAt(TestFont(), 4, 2 * lineHeight, "CD", -1);
    const auto alone = InkBounds(reference.GetImage(), reference.GetImage().getBounds());
    EXPECT_NEAR(second.getX(), alone.getX(), 1);
    EXPECT_LT(first.getX(), 8);

    // Without the flag the same text is one line.
    JUCECanvas single(200, 100);
    single.FillRectColour(XRect(0, 0, 200, 100), kWhite);
    single.SetForeColor(kBlue);
    single.SetFont(TestFont());
    // Without kMultiLine the break does not split the text: one line, wider than the two-line
    // layout's widest line.
    single.DrawText(XRect(0, 0, 200, 100), "AB\r\n CD", XCanvas::kJustifyLeft);
    const auto oneLine = InkBounds(single.GetImage(), single.GetImage().getBounds());
    EXPECT_LE(oneLine.getHeight(), lineHeight);
    EXPECT_GT(oneLine.getWidth(), second.getRight() - first.getX());
}

TEST_F(CanvasTest, StringsAtABaselineAreCutOrPaddedToTheCount)
{
    // A null font and an empty string both draw nothing.
    canvas.DrawStringAt(nullptr, 0, 30, "Hello", 5);
    canvas.DrawStringAt(TestFont(), 0, 30, "", 5);
    EXPECT_TRUE(IsUntouched());

    // A count of 2 draws only "He"; y is the baseline, so the ink ends at or just below row 30.
    canvas.DrawStringAt(TestFont(), 2, 30, "Hello", 2);
    const auto cut = Ink();
    EXPECT_LE(cut.getBottom(), 31) << "the baseline is at y";
    canvas.FillRectColour(XRect(0, 0, 80, 60), kWhite);
    // Count 9 pads "He" with blanks, which add no ink, so the bounds equal the cut string's.
    canvas.DrawStringAt(TestFont(), 2, 30, "He", 9);
    EXPECT_EQ(Ink(), cut) << "padding adds only blanks";
    canvas.FillRectColour(XRect(0, 0, 80, 60), kWhite);
    // A count of -1 draws the whole string, wider than "He".
    canvas.DrawStringAt(TestFont(), 2, 30, "Hello", -1);
    EXPECT_GT(Ink().getWidth(), cut.getWidth());
}

TEST(JUCECanvas, SetSizeRenewsOnlyAnOwnSurfaceOfAnotherSize)
{
    JUCECanvas own(20, 10);
    own.FillRectColour(XRect(0, 0, 20, 10), kBlue);
    // Setting the same size keeps the image and its blue pixels.
    own.SetSize(20, 10);
    EXPECT_EQ(own.GetImage().getPixelAt(5, 5).getARGB(), 0xFF0000FFu) << "the same size keeps the image";
    // A new size gives a new, transparent image of 30 x 15.
    own.SetSize(30, 15);
    EXPECT_EQ(own.GetWidth(), 30);
    EXPECT_EQ(own.GetImage().getHeight(), 15);
    EXPECT_EQ(own.GetImage().getPixelAt(5, 5).getAlpha(), 0) << "a new, blank image";
    // A width of 0 leaves no Graphics to draw with.
    own.SetSize(0, 15);
    EXPECT_EQ(own.GetGraphics(), nullptr);
    own.FillRect(XRect(0, 0, 5, 5)); // draws nothing, safely

    juce::Image target = SkinTestFiles::SolidImage(10, 10, juce::Colours::white);
    juce::Graphics graphics(target);
    // A canvas that draws through a Graphics ignores SetSize, keeps width 10, and draws straight
    // into the target image.
    JUCECanvas wrapping(graphics, 10, 10);
    wrapping.SetSize(40, 40);
    EXPECT_EQ(wrapping.GetWidth(), 10);
    EXPECT_FALSE(wrapping.OwnsImage());
    wrapping.SetForeColor(kRed);
    wrapping.FillRect(XRect(1, 1, 3, 3));
    EXPECT_EQ(target.getPixelAt(2, 2).getARGB(), 0xFFFF0000u);
}

TEST(XCanvas, ResetAndStateKeepWhatTheySay)
{
    JUCECanvas canvas(10, 10);
    // Defaults: opaque black ink, left justification, pen width 1, opaque, and bounds matching the
    // size.
    EXPECT_EQ(canvas.GetForeColor(), XRGB(0, 0, 0, 255));
    EXPECT_EQ(canvas.GetJustification(), XCanvas::kJustifyLeft);
    EXPECT_EQ(canvas.GetPenWidth(), 1);
    EXPECT_EQ(canvas.GetOpacity(), XCanvas::kOpaque);
    EXPECT_EQ(canvas.GetBounds(), XRect(0, 0, 10, 10));

    // Port 7 with origin (3, 4), as the getters below read back.
    canvas.SetPort(7, 3, 4);
    canvas.SetDrawingOffset(5, 6);
    canvas.SetFont(TestFont());
    // The state is saved before the opacity change and Reset, so restoring it brings back the
    // earlier values.
    const XCanvasState saved = canvas.GetState();
    canvas.SetOpacity(9);
    // Reset clears port, offset and opacity but keeps the font.
    canvas.Reset();
    EXPECT_EQ(canvas.GetPort(), 0);
    EXPECT_EQ(canvas.GetOffsetX(), 0);
    EXPECT_EQ(canvas.GetOpacity(), XCanvas::kOpaque);
    EXPECT_EQ(canvas.GetFont(), TestFont()) << "the reset keeps the font";

    canvas.SetFont(nullptr);
    // SetState restores port, origin, offset and font, even though the font was cleared just
    // before.
    canvas.SetState(saved);
    EXPECT_EQ(canvas.GetPort(), 7);
    EXPECT_EQ(canvas.GetOriginX(), 3);
    EXPECT_EQ(canvas.GetOriginY(), 4);
    EXPECT_EQ(canvas.GetOffsetY(), 6);
    EXPECT_EQ(canvas.GetFont(), TestFont());
}

} // namespace JUCECanvasTests
