/*
 * Draws each XStyle operation into an off-screen JUCECanvas and checks chosen pixels, so any
 * change to how pots, menus, buttons, check boxes, frames, panels, scalers, sliders, list parts
 * and windows are drawn shows up as a colour at a known place. Before each test, the StyleDrawing
 * fixture forgets any loaded skin tables, reapplies the style's own colours and fills the canvas
 * white. Drawn colours therefore come from the canvas's fore and back colours or from the style's
 * defaults. The helpers compare a pixel with a colour within a tolerance, bound the pixels that
 * differ from a background, and copy the canvas. These let the tests find text without depending
 * on exact font rendering. The last test draws everything into one gallery picture and saves it as
 * a screenshot.
 */
#include "gui/JUCECanvas.h"
#include "gui/SkinTestFiles.h"
#include "gui/StyleTestViews.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"
#include "gui/XStyle.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace XStyleDrawingTests
{
using namespace StyleTestViews;

const XRGB kWhite(255, 255, 255);
const XRGB kBlack(0, 0, 0);
const XRGB kRed(255, 0, 0);
const XRGB kGreen(0, 160, 0);
const XRGB kBlue(0, 0, 255);
const XRGB kFore(40, 80, 200);
const XRGB kBack(200, 200, 160);

// Each channel is multiplied by percent / 100, truncated and capped at 255, with alpha kept. For
// example, kBack at 85 gives 170, 170, 136, and kRed at 80 gives 204, 0, 0.
XRGB ScaledBy(const XRGB& c, int percent)
{
    // v is promoted to int, so v * percent cannot overflow before the cap.
    const auto s = [percent](uint8_t v) { return static_cast<uint8_t>(std::min(255, v * percent / 100)); };
    return XRGB(s(c.r), s(c.g), s(c.b), c.a);
}

// Wraps BlendColour, which writes into an out argument, so a blend can be used inline in an
// expectation.
XRGB MixOf(const XRGB& a, const XRGB& b, double t)
{
    XRGB out;
    BlendColour(out, a, b, t);
    return out;
}

// The unique_ptr owns the image. Views only hold raw pointers to it, so the pointer must outlive
// every draw that uses it.
std::unique_ptr<XImage> SolidXImage(int width, int height, const XRGB& colour)
{
    return std::make_unique<XImage>(SkinTestFiles::SolidImage(width, height, ToColour(colour)));
}

/** An off-screen canvas on white with fore kFore, back kBack and a 12-point font, and a style
    without a skin's colours or fonts. */
class StyleDrawing : public ::testing::Test
{
protected:
    XStyle style;
    JUCECanvas canvas{120, 80};

    void SetUp() override
    {
        // Forgotten before ApplyColours, so the style takes its default colours rather than those
        // of a skin loaded by an earlier test.
        SkinTestSupport::ForgetSkinTables();
        style.ApplyColours();
        // A white canvas makes anything drawn stand out; Clear repeats this fill between draws.
        canvas.FillRectColour(XRect(0, 0, 120, 80), kWhite);
        canvas.SetForeColor(kFore);
        canvas.SetBackColor(kBack);
        canvas.SetFont(XFont::GetFont("arial", 12, false, false, false));
    }

    const juce::Image& Image() const { return canvas.GetImage(); }
    juce::Colour At(int x, int y) const { return Image().getPixelAt(x, y); }
    // The default tolerance of 6 allows for blending and rounding in the canvas.
    bool Is(int x, int y, const XRGB& colour, int tolerance = 6) const
    {
        return IsNear(At(x, y), colour, tolerance);
    }
    // Returns the box of pixels inside area that differ from background; an empty box means
    // nothing was drawn there.
    juce::Rectangle<int> Ink(const juce::Rectangle<int>& area, const XRGB& background) const
    {
        return InkBounds(Image(), area, background);
    }
    // A JUCE Image copy shares its pixels, so createCopy is needed for a picture that later
    // drawing cannot change.
    juce::Image Snapshot() const { return Image().createCopy(); }
    void Clear() { canvas.FillRectColour(XRect(0, 0, 120, 80), kWhite); }
};

TEST_F(StyleDrawing, PotDrawsFiveDiscsAndTurnsItsPointerClockwise)
{
    Pot pot;
    pot.textColor = kRed;
    // A 41 x 41 rectangle centres the discs on 20, 20.
    style.DrawPot(&pot, 0.5, XRect(0, 0, 41, 41), canvas);

    // Rings from the outside in: back colour, black, then ever more of the fore colour; the
    // pointer at 0.5 points straight up in the text colour.
    EXPECT_TRUE(Is(20, 39, kBack, 12));
    EXPECT_TRUE(Is(20, 38, kBlack, 12));
    EXPECT_TRUE(Is(20, 37, MixOf(kBlack, kFore, 0.5), 12));
    EXPECT_TRUE(Is(20, 36, MixOf(kBlack, kFore, 0.8), 12));
    EXPECT_TRUE(Is(20, 30, kFore));
    // Two pixels wide at y 8, 12 above the centre.
    EXPECT_TRUE(Is(20, 8, kRed) && Is(21, 8, kRed));
    EXPECT_TRUE(Is(20, 32, kFore)) << "nothing points down";
    EXPECT_TRUE(Is(0, 0, kBack)) << "an opaque pot erases its rectangle";

    struct Case
    {
        double value;
        int tipX, tipY; // a pixel near the end of the pointer
    };
    // 0 points lower left and 1 lower right, so the pointer sweeps clockwise through the top.
    // Values outside 0..1 are held to the nearer end: -3 draws like 0, and 7 like 1.
    const Case cases[] = {{0.0, 16, 31}, {1.0, 24, 31}, {-3.0, 16, 31}, {7.0, 24, 31}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        Clear();
        style.DrawPot(&pot, c.value, XRect(0, 0, 41, 41), canvas);
        bool red = false;
        // The tip is looked for in a 3 x 3 neighbourhood, since the angled line is anti-aliased.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                red = red || At(c.tipX + dx, c.tipY + dy).getRed() > 150;
        EXPECT_TRUE(red);
        EXPECT_TRUE(Is(20, 8, kFore)) << "the pointer does not point up";
    }
}

TEST_F(StyleDrawing, PotPointerFollowsAMovedRectangleAndTinyPotsDrawNoStrayDiscs)
{
    Pot pot;
    pot.textColor = kRed;
    // The rectangle starts at 40, 20, so the centre moves to 60, 40, and y 28 on the upward
    // pointer is 12 above it.
    style.DrawPot(&pot, 0.5, XRect(40, 20, 81, 61), canvas);
    EXPECT_TRUE(Is(60, 28, kRed)) << "the pointer starts at the discs' centre";
    // Nothing is left at the place the unmoved pot would use.
    EXPECT_TRUE(Is(20, 8, kWhite));

    // Discs inset past the middle of a 3 x 3 pot and a pointer shorter than nothing are left out.
    Clear();
    style.DrawPot(&pot, 0.5, XRect(0, 0, 3, 3), canvas);
    // Whatever a 3 x 3 pot draws stays within its own pixels.
    EXPECT_TRUE(Ink({0, 0, 120, 80}, kWhite).getRight() <= 3);
    EXPECT_TRUE(Ink({0, 0, 120, 80}, kWhite).getBottom() <= 3);
}

TEST_F(StyleDrawing, TransparentPotKeepsItsBackgroundAndNoLineDrawsNoPointer)
{
    Pot pot;
    pot.textColor = kRed;
    pot.transparent = true;
    pot.line = false;
    style.DrawPot(&pot, 0.5, XRect(0, 0, 41, 41), canvas);
    // Both corners stay white, so a transparent pot does not erase its rectangle.
    EXPECT_TRUE(Is(0, 0, kWhite));
    EXPECT_TRUE(Is(40, 40, kWhite));
    // With no line, the pointer's pixel shows the disc's fore colour instead of red.
    EXPECT_TRUE(Is(20, 8, kFore));
}

TEST_F(StyleDrawing, PopupMenuDrawsTextArrowAndOutline)
{
    PopupMenu menu;
    const XRect rect(0, 0, 100, 24);
    style.DrawPopupMenu(&menu, rect, canvas, false, false);
    // Kept to compare with the untitled draw at the end.
    const juce::Image empty = Snapshot();
    EXPECT_TRUE(Is(0, 0, kFore) && Is(99, 23, kFore)) << "outline";
    EXPECT_TRUE(Is(2, 12, kBack)) << "erased inside";
    // The arrow box is the square 79..97 at the right; the triangle's middle is at 88, 12.
    EXPECT_TRUE(Is(88, 11, kFore, 40));
    EXPECT_TRUE(Ink({1, 1, 70, 22}, kBack).isEmpty()) << "no text";

    menu.displayText = "48 kHz";
    Clear();
    style.DrawPopupMenu(&menu, rect, canvas, false, false);
    // Searched against the back colour, the erased inside, within the part left of the arrow box.
    const auto text = Ink({1, 1, 72, 22}, kBack);
    EXPECT_FALSE(text.isEmpty());

    Clear();
    style.DrawPopupMenu(&menu, rect, canvas, true, false);
    EXPECT_EQ(Ink({1, 1, 72, 22}, kBack), text.translated(1, 1)) << "pressed moves the text";

    Clear();
    // With kFore's blue at 200, half is 100, so every text pixel must keep a blue of at least 96.
    style.DrawPopupMenu(&menu, rect, canvas, false, true);
    bool dimmedOnly = true;
    for (int y = text.getY(); y < text.getBottom(); ++y)
        for (int x = text.getX(); x < text.getRight(); ++x)
            dimmedOnly = dimmedOnly && At(x, y).getBlue() >= ScaledBy(kFore, 50).b - 4;
    EXPECT_TRUE(dimmedOnly) << "dimmed text is never darker than half the fore colour";

    menu.titleShown = false;
    Clear();
    style.DrawPopupMenu(&menu, rect, canvas, false, false);
    // With its title hidden, a menu with text draws exactly like the empty one.
    EXPECT_TRUE(SameImages(Image(), empty));
}

TEST_F(StyleDrawing, WindowFrameHasTitleStripLineLabelAndBlackOutline)
{
    View frame;
    frame.textColor = kRed;
    frame.label = "Crossover";
    style.DrawWindowFrame(&frame, XRect(0, 0, 120, 80), canvas);
    const int fontHeight = canvas.GetFont()->GetHeight();
    // The strip spans 3 pixels above the font's height plus 5 below, and its line lies at that
    // bottom.
    const int stripBottom = 3 + fontHeight + 5;
    EXPECT_TRUE(Is(2, 30, kBack));
    // The title strip is the back colour at 85 percent.
    EXPECT_TRUE(Is(2, 4, ScaledBy(kBack, 85)));
    // The line is the text colour at 80 percent, so red becomes 204, 0, 0.
    EXPECT_TRUE(Is(60, stripBottom, ScaledBy(kRed, 80)));
    EXPECT_TRUE(Is(3, stripBottom, kBack)) << "the line starts 5 pixels in";
    EXPECT_TRUE(Is(0, 0, kBlack) && Is(119, 79, kBlack));
    // The label is searched inside the strip, against the strip's own colour.
    const auto label = Ink({1, 3, 118, stripBottom - 3}, ScaledBy(kBack, 85));
    EXPECT_FALSE(label.isEmpty());
    EXPECT_NEAR(label.getCentreX(), 60, 3) << "centred";

    frame.transparent = true;
    Clear();
    style.DrawWindowFrame(&frame, XRect(0, 0, 120, 80), canvas);
    // A transparent frame leaves the canvas white in its body.
    EXPECT_TRUE(Is(2, 30, kWhite));
    // A null view is accepted; only the call's return is required.
    style.DrawWindowFrame(nullptr, XRect(0, 0, 120, 80), canvas);
}

TEST_F(StyleDrawing, TextButtonsAreABlackEdgedFace)
{
    Button button;
    button.dimColor = kGreen;
    button.litColor = kBlue;

    // 20 pixels wide: one black pixel round a face in the colour.
    style.DrawButton(&button, XRect(0, 0, 20, 30), canvas, false, false);
    // Each of the four edges is black at its middle.
    EXPECT_TRUE(Is(0, 10, kBlack) && Is(19, 10, kBlack) && Is(10, 0, kBlack) && Is(10, 29, kBlack));
    EXPECT_TRUE(Is(1, 1, kGreen) && Is(10, 10, kGreen) && Is(18, 28, kGreen));

    // Larger: a mixed ring between the edge and the face; lit or pressed takes the lit colour.
    Clear();
    style.DrawButton(&button, XRect(0, 0, 40, 30), canvas, true, false);
    EXPECT_TRUE(Is(0, 0, kBlack));
    // At 40 wide, a ring at 1, 1 blends black and the lit colour, here blue, at 0.6; the face
    // starts at 2, 2.
    EXPECT_TRUE(Is(1, 1, MixOf(kBlack, kBlue, 0.6)));
    EXPECT_TRUE(Is(2, 2, kBlue) && Is(20, 15, kBlue));
    Clear();
    style.DrawButton(&button, XRect(0, 0, 40, 30), canvas, false, true);
    // Pressed without lit also takes the lit colour.
    EXPECT_TRUE(Is(20, 15, kBlue));
}

TEST_F(StyleDrawing, ButtonLabelsFollowLitStateAndDim)
{
    Button button;
    button.dimColor = kWhite;
    button.litColor = kWhite;
    button.unlitLabel = "Mute";
    button.litLabel = "MUTED";
    button.labelRect = XRect(0, 0, 60, 30);
    button.labelColor = kBlack;
    button.litLabelColor = kRed;

    style.DrawButton(&button, XRect(0, 0, 60, 30), canvas, false, false);
    // The button's 60 x 30 rectangle less 3 pixels on each side.
    const juce::Rectangle<int> face(3, 3, 54, 24);
    const auto unlit = Ink(face, kWhite);
    EXPECT_FALSE(unlit.isEmpty());
    // The label is centred in labelRect, which spans 0..60.
    EXPECT_NEAR(unlit.getCentreX(), 30, 3);

    Clear();
    style.DrawButton(&button, XRect(0, 0, 60, 30), canvas, true, false);
    const auto lit = Ink(face, kWhite);
    // "MUTED" is longer and in capitals, so it is wider than "Mute".
    EXPECT_GT(lit.getWidth(), unlit.getWidth()) << "the lit label";
    bool red = false;
    // Scans the label's middle row for a strongly red pixel in the lit label colour.
    for (int x = lit.getX(); x < lit.getRight(); ++x)
        red = red || (At(x, lit.getCentreY()).getRed() > 200 && At(x, lit.getCentreY()).getGreen() < 60);
    EXPECT_TRUE(red);

    // Disabled: black text becomes 80, 80, 80 (never darker).
    button.disabled = true;
    Clear();
    style.DrawButton(&button, XRect(0, 0, 60, 30), canvas, false, false);
    int darkest = 255;
    for (int y = unlit.getY(); y < unlit.getBottom(); ++y)
        for (int x = unlit.getX(); x < unlit.getRight(); ++x)
            darkest = std::min(darkest, static_cast<int>(At(x, y).getRed()));
    // The darkest pixel of the black label is lifted to about 80.
    EXPECT_NEAR(darkest, 80, 6);

    button.unlitLabel = "";
    Clear();
    style.DrawButton(&button, XRect(0, 0, 60, 30), canvas, false, false);
    // An empty unlit label draws nothing on the face.
    EXPECT_TRUE(Ink(face, kWhite).isEmpty());
}

TEST_F(StyleDrawing, ImageButtonsPickTheImageOfTheirState)
{
    auto main = SolidXImage(30, 20, kRed);
    auto second = SolidXImage(30, 20, kGreen);
    auto third = SolidXImage(30, 20, kBlue);
    struct Case
    {
        bool hasSecond, hasThird, lit, pressed;
        XRGB expected;
    };
    // Unlit and unpressed shows the main image. Pressed shows the second image, even when lit. Lit
    // alone shows the third. When an image is absent, pressed falls back to the main image and
    // lit-and-pressed falls to the third, while lit without a third image shows the main one.
    const Case cases[] = {
        {true, true, false, false, kRed}, {true, true, false, true, kGreen}, {true, true, true, false, kBlue},
        {true, true, true, true, kGreen}, {false, true, true, true, kBlue},  {false, true, false, true, kRed},
        {true, false, true, false, kRed},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "lit " << c.lit << " pressed " << c.pressed << " second "
                                          << c.hasSecond << " third " << c.hasThird);
        Button button;
        button.image = main.get();
        button.image2 = c.hasSecond ? second.get() : nullptr;
        button.image3 = c.hasThird ? third.get() : nullptr;
        Clear();
        style.DrawButton(&button, XRect(10, 10, 40, 30), canvas, c.lit, c.pressed);
        // The image fills the rectangle 10..40 x 10..30, so both inner corners carry its colour.
        EXPECT_TRUE(Is(11, 11, c.expected) && Is(39, 29, c.expected));
        // The pixels just outside the rectangle stay white.
        EXPECT_TRUE(Is(9, 9, kWhite) && Is(40, 30, kWhite));
    }

    // Disabled: the rectangle less 3 pixels is shaded with 50, 50, 50 at 100 of 255.
    Button button;
    button.image = main.get();
    button.disabled = true;
    Clear();
    style.DrawButton(&button, XRect(10, 10, 40, 30), canvas, false, false);
    // 12, 12 lies in the 3-pixel border the shade leaves out, so it is still the image's red.
    EXPECT_TRUE(Is(12, 12, kRed));
    // Inside the border, red is blended with 50, 50, 50 at 100/255.
    EXPECT_TRUE(Is(13, 13, MixOf(kRed, XRGB(50, 50, 50), 100.0 / 255.0), 3));
}

TEST_F(StyleDrawing, CheckBoxesWithoutImagesDrawSquaresOrCircles)
{
    CheckBox box;
    box.label = "Link";
    const XRect rect(0, 0, 100, 20);
    style.DrawCheckBox(&box, rect, canvas, false, false);
    // The square runs from 1, 1 to 19, 19 (its side is the rect's height less 2).
    EXPECT_TRUE(Is(1, 1, kFore) && Is(18, 18, kFore) && Is(18, 1, kFore));
    // The box's inside stays white, so an unchecked box fills no background.
    EXPECT_TRUE(Is(9, 9, kWhite)) << "unchecked: no cross";
    const auto label = Ink({19, 0, 81, 20}, kWhite);
    // The label starts at least 8 pixels after the square's right side.
    EXPECT_GE(label.getX(), 19 + 8);

    Clear();
    style.DrawCheckBox(&box, rect, canvas, true, false);
    // A tolerance of 60, as the cross's strokes are anti-aliased at the centre.
    EXPECT_TRUE(Is(9, 9, kFore, 60)) << "checked: a cross";
    Clear();
    style.DrawCheckBox(&box, rect, canvas, false, true);
    EXPECT_TRUE(Is(9, 9, kFore, 60)) << "pressed shows the cross too";

    box.radio = true;
    Clear();
    style.DrawCheckBox(&box, rect, canvas, false, false);
    EXPECT_TRUE(Is(1, 1, kWhite)) << "a circle leaves the corners";
    EXPECT_TRUE(Is(10, 10, kWhite));
    Clear();
    style.DrawCheckBox(&box, rect, canvas, true, false);
    // A filled dot at the centre, close to the fore colour.
    EXPECT_TRUE(Is(10, 10, kFore, 20)) << "checked: a dot";

    // Disabled: black becomes 80, 80, 80.
    box.radio = false;
    box.disabled = true;
    // A black fore colour shows the disabled grey as exactly 80, 80, 80.
    canvas.SetForeColor(kBlack);
    Clear();
    style.DrawCheckBox(&box, rect, canvas, true, false);
    EXPECT_TRUE(Is(1, 1, XRGB(80, 80, 80)));
    EXPECT_TRUE(canvas.GetForeColor() == kBlack) << "the fore colour is restored";
}

TEST_F(StyleDrawing, CheckBoxImagesShowUncheckedCheckedAndPressedPictures)
{
    // Main image unchecked, second checked, third pressed; a missing one falls back.
    auto unchecked = SolidXImage(16, 16, kRed);
    auto checked = SolidXImage(16, 16, kGreen);
    auto pressed = SolidXImage(16, 16, kBlue);
    struct Case
    {
        bool hasPressed, isChecked, isPressed;
        XRGB expected;
    };
    // With a pressed image, pressed wins over checked. Without one, pressed shows the checked
    // image, and checked shows it too.
    const Case cases[] = {
        {true, false, false, kRed}, {true, true, false, kGreen},  {true, false, true, kBlue},
        {true, true, true, kBlue},  {false, false, true, kGreen}, {false, true, false, kGreen},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "checked " << c.isChecked << " pressed " << c.isPressed);
        CheckBox box;
        box.image = unchecked.get();
        box.image2 = checked.get();
        box.image3 = c.hasPressed ? pressed.get() : nullptr;
        box.label = "Link";
        Clear();
        style.DrawCheckBox(&box, XRect(0, 0, 100, 16), canvas, c.isChecked, c.isPressed);
        // The image sits at the top-left, covering 0..16.
        EXPECT_TRUE(Is(0, 0, c.expected) && Is(15, 15, c.expected));
        EXPECT_GE(Ink({16, 0, 84, 16}, kWhite).getX(), 16 + 8) << "the label starts 8 right of the image";
    }
}

TEST_F(StyleDrawing, FramesDrawNestedOutlinesBrokenForTheirLabel)
{
    View frame;
    // Two rings in the fore colour, with the inside erased in the back colour.
    style.DrawFrame(&frame, XRect(0, 0, 100, 60), canvas, 2);
    EXPECT_TRUE(Is(0, 0, kFore) && Is(1, 1, kFore) && Is(98, 58, kFore));
    EXPECT_TRUE(Is(2, 2, kBack));

    // More rings than fit stop at the middle.
    Clear();
    style.DrawFrame(&frame, XRect(0, 0, 10, 6), canvas, 1000);
    // Points beyond the 10 x 6 rectangle stay white, so the extra rings draw nothing outside it.
    EXPECT_TRUE(Is(7, 7, kWhite) && Is(20, 20, kWhite));

    frame.label = "Limiter";
    frame.textColor = kRed;
    Clear();
    style.DrawFrame(&frame, XRect(0, 0, 100, 60), canvas, 2);
    // With a label, the top edge moves down to half the font's height, level with the label's
    // middle.
    const int middle = canvas.GetFont()->GetHeight() / 2;
    const int labelWidth = canvas.GetFont()->GetStringWidth("Limiter");
    EXPECT_TRUE(Is(5, middle, kFore) && Is(10, middle, kFore)) << "the top edge up to 10 before the label";
    EXPECT_TRUE(Is(12, middle, kBack)) << "the gap";
    EXPECT_TRUE(Is(20 + labelWidth + 12, middle, kFore)) << "the top edge from 10 after the label";
    EXPECT_TRUE(Is(1, middle + 1, kFore) && Is(98, 58, kFore)) << "the second ring";
    EXPECT_TRUE(Is(0, middle - 2, kBack)) << "nothing above the top edge";
    // Searched from x 14, where the gap begins; the label itself starts at 19 or later.
    const auto label = Ink({14, 0, labelWidth + 12, middle * 2}, kBack);
    EXPECT_FALSE(label.isEmpty());
    EXPECT_GE(label.getX(), 19);
}

TEST_F(StyleDrawing, PanelsShowTheirDisclosureTriangleAndLabel)
{
    Panel panel;
    panel.bounds = XRect(0, 0, 120, 60);
    style.DrawPanel(&panel, canvas);
    // Box 3..19 square, centre 11, 11, half-size 4: down when open, right when closed.
    EXPECT_TRUE(Is(13, 8, kFore, 60));
    EXPECT_TRUE(Is(8, 13, kWhite, 60));
    panel.open = false;
    panel.label = "Band 1";
    Clear();
    style.DrawPanel(&panel, canvas);
    // Closed, it points right, from x 7 to its apex at 15, 11, so the two test points swap.
    EXPECT_TRUE(Is(8, 13, kFore, 60));
    EXPECT_TRUE(Is(13, 8, kWhite, 60));
    const auto label = Ink({20, 0, 100, 60}, kWhite);
    EXPECT_GE(label.getX(), 19 + 5);
    // The label starts at the top, inside the first font line.
    EXPECT_GE(label.getY(), 4);
    EXPECT_LT(label.getY(), 4 + canvas.GetFont()->GetHeight()) << "top-aligned";
}

TEST_F(StyleDrawing, ScalersDrawTrackThumbAndRaisedButtons)
{
    Scaler scaler;
    scaler.startArrow = XRect(0, 0, 30, 30);
    scaler.endArrow = XRect(0, 50, 30, 80);
    scaler.track = XRect(0, 30, 30, 50);
    scaler.thumb = XRect(0, 33, 30, 47);
    // The arrows are drawn in the canvas's fore colour.
    canvas.SetForeColor(kRed);
    style.DrawScaler(&scaler, XRect(0, 0, 30, 80), canvas);
    EXPECT_TRUE(Is(15, 31, kBack)) << "track";
    // The thumb is the back colour at 70 percent: 140, 140, 112.
    EXPECT_TRUE(Is(15, 40, ScaledBy(kBack, 70))) << "thumb";
    EXPECT_TRUE(Is(0, 33, kBlack) && Is(29, 46, kBlack)) << "thumb outline";
    EXPECT_TRUE(Is(0, 0, XRGB(150, 150, 110)) && Is(28, 10, XRGB(150, 150, 110))) << "shadow: back less 50";
    EXPECT_TRUE(Is(1, 10, XRGB(255, 255, 215))) << "light: back plus up to 100";
    // Arrows of half-size 5 round each button's centre: up at the start, down at the end.
    EXPECT_TRUE(Is(11, 19, kRed, 60) && Is(11, 11, kBack));
    EXPECT_TRUE(Is(11, 61, kRed, 60) && Is(11, 69, kBack));

    scaler.startHeld = true;
    Clear();
    style.DrawScaler(&scaler, XRect(0, 0, 30, 80), canvas);
    // Held, the start button loses its shadow and light and shows the flat back colour.
    EXPECT_TRUE(Is(0, 0, kBack) && Is(1, 10, kBack)) << "a held button is flat";
    EXPECT_TRUE(Is(11, 19, kRed, 60));
    // The fore colour set before the draw is still in place after it.
    EXPECT_TRUE(canvas.GetForeColor() == kRed);

    Scaler horizontal;
    horizontal.vertical = false;
    horizontal.startArrow = XRect(0, 0, 30, 30);
    horizontal.endArrow = XRect(90, 0, 120, 30);
    Clear();
    style.DrawScaler(&horizontal, XRect(0, 0, 120, 30), canvas);
    // The left arrow points to 10, 15 with its base at x 20. The right arrow in 90..120 points to
    // 110, 15 with its base at x 100.
    EXPECT_TRUE(Is(19, 11, kRed, 60) && Is(11, 11, kBack)) << "left arrow";
    EXPECT_TRUE(Is(101, 11, kRed, 60) && Is(109, 11, kBack)) << "right arrow";
}

TEST_F(StyleDrawing, TitleBarBoxGlyphsMoveWhenPressed)
{
    Button box;
    box.dimColor = kWhite;
    box.litColor = kWhite;
    const XRect rect(10, 10, 30, 30);
    using DrawBox = void (XStyle::*)(IStyledButton*, const XRect&, XCanvas&, bool, bool);
    // Member function pointers run all three boxes through the same checks.
    const DrawBox draws[] = {&XStyle::DrawCloseBox, &XStyle::DrawMaximizeBox, &XStyle::DrawMinimizeBox};
    for (DrawBox draw : draws)
    {
        Clear();
        (style.*draw)(&box, rect, canvas, false, false);
        // Inside the button's 1-pixel black edge.
        const auto glyph = Ink({11, 11, 18, 18}, kWhite);
        Clear();
        (style.*draw)(&box, rect, canvas, false, true);
        const auto pressedGlyph = Ink({11, 11, 18, 18}, kWhite);
        EXPECT_FALSE(glyph.isEmpty());
        // Pressing moves the glyph one pixel right and down.
        EXPECT_EQ(pressedGlyph, glyph.translated(1, 1));
        EXPECT_EQ(canvas.GetPenWidth(), 1) << "the pen width is restored";
    }
    // The close box's cross reaches both top corners of the glyph area; the minimise bar lies low.
    Clear();
    style.DrawCloseBox(&box, rect, canvas, false, false);
    // A tolerance of 90 accepts the anti-aliased ends of the diagonal strokes.
    EXPECT_TRUE(Is(14, 15, kBlack, 90) && Is(25, 15, kBlack, 90));
    Clear();
    style.DrawMinimizeBox(&box, rect, canvas, false, false);
    EXPECT_TRUE(Is(20, 15, kWhite));
    // The bar lies at y 26, near the bottom, with only white at mid-height.
    EXPECT_TRUE(Is(20, 26, kBlack, 90));
}

TEST_F(StyleDrawing, SliderWithoutImagesDrawsGrooveAndKnob)
{
    Slider slider;
    const XRect track(0, 0, 115, 30);
    const XRect knob(50, 0, 65, 30);
    // The first flag is true for this wide track; the gallery draws a tall track with it false.
    // The last flag is the pressed state.
    style.DrawSlider(&slider, track, knob, canvas, true, false, false);
    EXPECT_TRUE(Is(10, 5, kBack));
    EXPECT_LT(At(10, 14).getBrightness(), At(10, 12).getBrightness())
        << "the groove is darkest in its middle";
    EXPECT_TRUE(Is(52, 5, kFore));
    // The knob's frame is the fore colour less 40 per channel: 40, 80, 200 gives 0, 40, 160.
    EXPECT_TRUE(Is(50, 5, XRGB(0, 40, 160))) << "the knob's frame is the fore colour less 40";

    auto knobImage = SolidXImage(15, 30, kRed);
    auto pressedImage = SolidXImage(15, 30, kGreen);
    slider.knob = knobImage.get();
    slider.pressedKnob = pressedImage.get();
    Clear();
    // Given images, the knob is drawn from them instead; the pressed flag selects pressedKnob.
    style.DrawSlider(&slider, track, knob, canvas, true, false, false);
    EXPECT_TRUE(Is(55, 10, kRed));
    Clear();
    style.DrawSlider(&slider, track, knob, canvas, true, false, true);
    EXPECT_TRUE(Is(55, 10, kGreen));
}

TEST_F(StyleDrawing, ListPartsUseTheListColours)
{
    const XRGB listBack(234, 238, 240);
    const XRGB listFore(34, 38, 40);
    style.DrawListBackground(canvas, XRect(0, 0, 50, 30));
    // The list's default colours: an outline in 34, 38, 40 around a fill of 234, 238, 240.
    EXPECT_TRUE(Is(0, 0, listFore, 2) && Is(49, 29, listFore, 2));
    EXPECT_TRUE(Is(1, 1, listBack, 2));

    style.DrawListColumn(canvas, XRect(60, 0, 100, 10), false);
    style.DrawListColumn(canvas, XRect(60, 10, 100, 20), true);
    EXPECT_TRUE(Is(70, 5, listBack, 2));
    // The column drawn with true is the list back at 95 percent: 222, 226, 228.
    EXPECT_TRUE(Is(70, 15, ScaledBy(listBack, 95), 2));
}

TEST_F(StyleDrawing, ListHeaderBevelSwapsWhenPressedAndShowsTheSortArrowWhenThereIsRoom)
{
    // 70 percent of 234, 238, 240 gives 163, 166, 168.
    const XRGB headerBack = ScaledBy(XRGB(234, 238, 240), 70);
    struct Case
    {
        int state;
        XRGB top, bottom;
    };
    // State 0 is raised, lighter on top (130 percent) and darker below (70 percent). State 2 swaps
    // the two, and state 3 draws both edges at 90 percent.
    const Case cases[] = {{0, ScaledBy(headerBack, 130), ScaledBy(headerBack, 70)},
                          {2, ScaledBy(headerBack, 70), ScaledBy(headerBack, 130)},
                          {3, ScaledBy(headerBack, 90), ScaledBy(headerBack, 90)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.state);
        Clear();
        style.DrawListHeader(canvas, "", XRect(0, 0, 100, 20), false, c.state, false);
        EXPECT_TRUE(Is(50, 0, c.top, 2));
        EXPECT_TRUE(Is(50, 19, c.bottom, 2));
        // At the right edge, column 98 takes the top colour and column 99 the bottom colour.
        EXPECT_TRUE(Is(98, 10, c.top, 2) && Is(99, 10, c.bottom, 2));
        EXPECT_TRUE(Is(50, 10, headerBack, 2));
    }

    // A short title leaves room for the arrow near the right edge; a wide one does not.
    const auto header = [this](const char* title, bool sorted, bool descending)
    {
        Clear();
        style.DrawListHeader(canvas, title, XRect(0, 0, 120, 20), sorted, 0, descending);
        // A copy, since the next call redraws the same canvas.
        return Snapshot();
    };
    const juce::Image up = header("Name", true, false);
    // The sort arrow lies near the right edge, in x 95..110 and y 4..16.
    EXPECT_FALSE(InkBounds(up, {95, 4, 15, 12}, headerBack).isEmpty());
    EXPECT_FALSE(SameImages(up, header("Name", true, true))) << "descending points the other way";
    // A long title leaves no room, so sorted and unsorted draw the same.
    EXPECT_TRUE(
        SameImages(header("Modification date", true, false), header("Modification date", false, false)));
}

TEST_F(StyleDrawing, ListCellsShadeSelectedRowsAndDrawTheirContent)
{
    const XRGB selected(60, 60, 240);
    ListRow row;
    row.text = "Preset 1";
    style.DrawListCell(&row, XRect(0, 0, 100, 20), canvas, 0, true, false, true, false, false, true);
    // A selected, focused row shades from 120 percent of the selection colour at its edges (72,
    // 72, 255, capped) to the plain colour in its middle.
    EXPECT_TRUE(Is(50, 0, ScaledBy(selected, 120), 10));
    EXPECT_TRUE(Is(99, 10, selected, 10));
    EXPECT_TRUE(Is(99, 19, ScaledBy(selected, 120), 14));
    const juce::Colour focusedTop = At(99, 1);

    Clear();
    // The same call with one flag cleared gives a dimmer top.
    style.DrawListCell(&row, XRect(0, 0, 100, 20), canvas, 0, true, false, false, false, false, true);
    EXPECT_LT(At(99, 1).getBrightness(), focusedTop.getBrightness()) << "unfocused selection is dimmer";

    // An unselected row: its background, text in the row text colour, indented.
    Clear();
    style.DrawListCell(&row, XRect(0, 0, 100, 20), canvas, 0, false, false, true, false, false, true);
    EXPECT_TRUE(Is(99, 10, XRGB(234, 238, 240), 2));
    const auto text = Ink({0, 0, 100, 20}, XRGB(234, 238, 240));
    // The text is indented at least 3 pixels.
    EXPECT_GE(text.getX(), 3);
    EXPECT_FALSE(text.isEmpty());

    row.separator = true;
    Clear();
    // This call also sets the flag the gallery sets on even rows. It shades the background to 95
    // percent, and the separator draws a line of 60, 60, 60 across the middle.
    style.DrawListCell(&row, XRect(0, 0, 100, 20), canvas, 0, false, false, true, false, true, true);
    EXPECT_TRUE(Is(50, 10, XRGB(60, 60, 60), 2));
    EXPECT_TRUE(Is(50, 5, ScaledBy(XRGB(234, 238, 240), 95), 2));

    row.separator = false;
    row.kind = IStyledListRow::kCellMark;
    row.text = ".renderCircle";
    Clear();
    style.DrawListCell(&row, XRect(0, 0, 100, 20), canvas, 0, false, false, true, false, false, true);
    EXPECT_TRUE(Is(50, 10, kBlack, 20));
    // A mark cell draws the named shape, here a small black circle at the centre, not its text.
    EXPECT_TRUE(Ink({0, 0, 100, 20}, XRGB(234, 238, 240)).getWidth() < 12);
}

TEST_F(StyleDrawing, ListCellOfImageKindDrawsTheSkinImageCentred)
{
    TestSupport::TempFolder skin;
    SkinTestFiles::WritePng(skin.Child("Skins/StyleTest/Images/folder.png"),
                            SkinTestFiles::SolidImage(8, 6, ToColour(kRed)));
    XResourceManager& resources = GetResourceManager();
    // The singleton's base folder is saved and restored at the end, so later tests use their own.
    const XString savedBaseFolder = resources.GetBaseFolder();
    resources.SetBaseFolder(skin.Path().c_str());
    resources.AddSkinFolder("StyleTest");
    resources.ClearCaches(); // a "folder.png" of another skin may be cached

    ListRow row;
    row.kind = IStyledListRow::kCellImage;
    row.text = "Folder.png";
    style.DrawListCell(&row, XRect(0, 0, 100, 20), canvas, 0, false, false, true, false, false, true);
    // The 8 x 6 image is centred in 100 x 20: x = (100 - 8) / 2 = 46 and y = (20 - 6) / 2 = 7.
    EXPECT_EQ(Ink({0, 0, 100, 20}, XRGB(234, 238, 240)), juce::Rectangle<int>(46, 7, 8, 6));
    // Cleared again so the singleton keeps no image from this temporary skin.
    resources.ClearCaches();
    resources.SetBaseFolder(savedBaseFolder);
}

TEST_F(StyleDrawing, WindowFrameFillsOnlyWhatOpaqueChildrenLeaveUncovered)
{
    juce::Component window;
    window.setSize(200, 120);
    juce::Component child;
    child.setOpaque(true);
    child.setBounds(50, 60, 40, 30);
    window.addAndMakeVisible(child);

    // A magenta fill marks any pixel that DrawWindow leaves untouched.
    juce::Image image(juce::Image::RGB, 200, 120, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::magenta);
    style.DrawWindow(g, window, "Delay");

    const juce::Colour background = style.GetWindowBackgroundColour();
    const juce::Colour title = style.GetTitleBarColour();
    EXPECT_EQ(image.getPixelAt(20, 100), background);
    // 60, 70 lies inside the opaque child, so its magenta survives.
    EXPECT_EQ(image.getPixelAt(60, 70), juce::Colours::magenta) << "an opaque child's area is left alone";
    EXPECT_EQ(image.getPixelAt(0, 60), juce::Colours::black);
    EXPECT_EQ(image.getPixelAt(199, 119), juce::Colours::black);
    // The bottom line lies under the bar's thin black outline.
    const juce::Colour bottom = title.darker(0.6f).interpolatedWith(juce::Colours::black, 0.25f);
    EXPECT_TRUE(
        IsNear(image.getPixelAt(5, 24), XRGB(bottom.getRed(), bottom.getGreen(), bottom.getBlue()), 4));
    // The title bar's lower part is the title colour darkened by 0.3, and its top row brightened
    // by 0.5.
    EXPECT_EQ(image.getPixelAt(5, 22), title.darker(0.3f));
    EXPECT_EQ(image.getPixelAt(5, 2), title.brighter(0.5f));
    const auto titleInk =
        InkBounds(image, {30, 4, 140, 16}, XRGB(title.getRed(), title.getGreen(), title.getBlue()), 60);
    EXPECT_FALSE(titleInk.isEmpty());
    EXPECT_NEAR(titleInk.getCentreX(), 100, 4) << "the title is centred";
}

TEST_F(StyleDrawing, BackgroundOperationsFillWithForeOrBackColour)
{
    style.FillBackground(XRect(0, 0, 10, 10), canvas);
    style.EraseBackground(XRect(10, 0, 20, 10), canvas);
    // Fill uses the fore colour and erase the back colour.
    EXPECT_TRUE(Is(5, 5, kFore));
    EXPECT_TRUE(Is(15, 5, kBack));
}

/** Draws every operation side by side into one picture for a person to look at. */
TEST_F(StyleDrawing, GalleryOfEveryDrawingOperation)
{
    JUCECanvas gallery(640, 420);
    gallery.FillRectColour(XRect(0, 0, 640, 420), XRGB(236, 236, 236));
    gallery.SetFont(XFont::GetFont("arial", 12, false, false, false));
    const auto prepare = [&gallery](const XRGB& fore, const XRGB& back)
    {
        gallery.SetForeColor(fore);
        gallery.SetBackColor(back);
    };
    // Moves the canvas origin, so each operation below draws into rectangles starting at 0, 0.
    const auto at = [&gallery](int x, int y) { gallery.SetDrawingOffset(x, y); };

    Pot pot;
    pot.textColor = XRGB(250, 250, 250);
    for (int i = 0; i < 3; ++i)
    {
        prepare(XRGB(120, 140, 200), XRGB(236, 236, 236));
        at(10 + 50 * i, 10);
        // Values 0, 0.5 and 1: pointer lower left, up, and lower right.
        style.DrawPot(&pot, i / 2.0, XRect(0, 0, 41, 41), gallery);
    }

    PopupMenu menu;
    menu.displayText = "Butterworth 24";
    prepare(kBlack, XRGB(223, 224, 225));
    at(170, 15);
    style.DrawPopupMenu(&menu, XRect(0, 0, 130, 22), gallery, false, false);
    at(310, 15);
    // Pressed and dimmed at once.
    style.DrawPopupMenu(&menu, XRect(0, 0, 130, 22), gallery, true, true);

    Button textButton;
    textButton.unlitLabel = "Store";
    textButton.litLabel = "Store";
    textButton.labelRect = XRect(0, 0, 70, 26);
    prepare(kBlack, XRGB(236, 236, 236));
    at(10, 70);
    style.DrawButton(&textButton, XRect(0, 0, 70, 26), gallery, false, false);
    at(90, 70);
    style.DrawButton(&textButton, XRect(0, 0, 70, 26), gallery, true, true);
    textButton.disabled = true;
    at(170, 70);
    style.DrawButton(&textButton, XRect(0, 0, 70, 26), gallery, false, false);

    auto imageFace = SolidXImage(70, 26, XRGB(90, 110, 150));
    Button imageButton;
    imageButton.image = imageFace.get();
    imageButton.unlitLabel = "Recall";
    imageButton.labelRect = XRect(0, 0, 70, 26);
    imageButton.labelColor = kWhite;
    at(250, 70);
    style.DrawButton(&imageButton, XRect(0, 0, 70, 26), gallery, false, false);

    Button boxButton;
    const XRect boxRect(0, 0, 20, 20);
    at(340, 73);
    style.DrawCloseBox(&boxButton, boxRect, gallery, false, false);
    at(365, 73);
    style.DrawMaximizeBox(&boxButton, boxRect, gallery, false, false);
    at(390, 73);
    style.DrawMinimizeBox(&boxButton, boxRect, gallery, false, true);

    CheckBox check;
    check.label = "Link outputs";
    prepare(kBlack, XRGB(236, 236, 236));
    at(10, 110);
    style.DrawCheckBox(&check, XRect(0, 0, 120, 18), gallery, true, false);
    check.radio = true;
    check.label = "Master";
    at(140, 110);
    style.DrawCheckBox(&check, XRect(0, 0, 100, 18), gallery, true, false);
    at(250, 110);
    style.DrawCheckBox(&check, XRect(0, 0, 100, 18), gallery, false, false);

    View frame;
    frame.label = "Limiter";
    frame.textColor = kBlack;
    prepare(XRGB(90, 90, 90), XRGB(236, 236, 236));
    at(10, 140);
    style.DrawFrame(&frame, XRect(0, 0, 150, 70), gallery, 2);
    View windowFrame;
    windowFrame.label = "Output 1";
    windowFrame.textColor = kBlack;
    prepare(kBlack, XRGB(200, 205, 215));
    at(170, 140);
    style.DrawWindowFrame(&windowFrame, XRect(0, 0, 150, 70), gallery);

    Panel panel;
    panel.label = "Band 1";
    panel.bounds = XRect(0, 0, 150, 24);
    prepare(kBlack, XRGB(236, 236, 236));
    at(330, 140);
    style.DrawPanel(&panel, gallery);
    panel.open = false;
    at(330, 170);
    style.DrawPanel(&panel, gallery);

    Scaler scaler;
    scaler.startArrow = XRect(0, 0, 16, 16);
    scaler.endArrow = XRect(0, 104, 16, 120);
    scaler.track = XRect(0, 16, 16, 104);
    scaler.thumb = XRect(0, 40, 16, 70);
    prepare(XRGB(220, 220, 220), XRGB(90, 90, 90));
    at(500, 10);
    style.DrawScaler(&scaler, XRect(0, 0, 16, 120), gallery);
    Scaler horizontal;
    horizontal.vertical = false;
    horizontal.startArrow = XRect(0, 0, 16, 16);
    horizontal.endArrow = XRect(104, 0, 120, 16);
    horizontal.track = XRect(16, 0, 104, 16);
    horizontal.thumb = XRect(30, 0, 60, 16);
    horizontal.endHeld = true;
    at(500, 140);
    style.DrawScaler(&horizontal, XRect(0, 0, 120, 16), gallery);

    Slider slider;
    prepare(XRGB(223, 224, 225), XRGB(80, 80, 80));
    at(10, 230);
    style.DrawSlider(&slider, XRect(0, 0, 115, 30), XRect(50, 0, 65, 30), gallery, true, false, false);
    at(140, 220);
    style.DrawSlider(&slider, XRect(0, 0, 30, 120), XRect(0, 40, 30, 55), gallery, false, false, false);

    ListRow rows[4];
    rows[0].text = "Factory 01";
    rows[1].text = "User 02";
    rows[2].separator = true;
    rows[3].text = ".renderArrow";
    rows[3].kind = IStyledListRow::kCellMark;
    at(200, 230);
    style.DrawListBackground(gallery, XRect(0, 0, 222, 120));
    style.DrawListHeader(gallery, "Name", XRect(1, 1, 121, 21), true, 0, false);
    style.DrawListHeader(gallery, "Kind", XRect(121, 1, 181, 21), false, 2, false);
    style.DrawListHeader(gallery, "", XRect(181, 1, 221, 21), false, 3, false);
    for (int i = 0; i < 4; ++i)
    {
        const int top = 21 + 18 * i;
        // Row 1 is selected, and even rows take the flag seen with the separator.
        style.DrawListCell(&rows[i], XRect(1, top, 121, top + 18), gallery, 0, i == 1, false, true, false,
                           i % 2 == 0, true);
        style.DrawListCell(&rows[i], XRect(121, top, 221, top + 18), gallery, 1, i == 1, false, false, false,
                           i % 2 == 0, true);
    }
    style.DrawListColumn(gallery, XRect(1, 93, 221, 111), true);

    juce::Component window;
    window.setSize(180, 110);
    juce::Image windowImage(juce::Image::ARGB, 180, 110, true);
    {
        juce::Graphics g(windowImage);
        style.DrawWindow(g, window, "Input Delay");
    }
    // The offset is reset, so 440, 230 below are canvas pixels.
    gallery.SetDrawingOffset(0, 0);
    {
        juce::Graphics* g = gallery.GetGraphics();
        ASSERT_NE(g, nullptr);
        g->drawImageAt(windowImage, 440, 230);
    }

    juce::ImageComponent shown;
    shown.setImage(gallery.GetImage());
    shown.setSize(640, 420);
    // The screenshot of the shown gallery is saved as XStyleGallery.
    const juce::Image picture = GuiTestSupport::TakeScreenshot(shown, "XStyleGallery");
    EXPECT_TRUE(SameImages(picture, gallery.GetImage())) << "the picture shows what was drawn";
    EXPECT_FALSE(InkBounds(picture, {440, 230, 180, 110}, XRGB(236, 236, 236)).isEmpty()) << "the window";
    // The saved picture lands in KRX_SCREENSHOT_DIR.
    EXPECT_TRUE(juce::File(KRX_SCREENSHOT_DIR).getChildFile("XStyleGallery.png").existsAsFile());
}

} // namespace XStyleDrawingTests
