/*
 * Renders one skin image row into a picture. Paint finds the row's family in kFamilies, creates
 * the image, fills it with the window background unless the row has alpha, calls that family's
 * draw method and then draws the row's captions on top. Every colour comes through Named, which
 * asks the lookup and records each name the table lacks. The "device" and "fileicon" families hand
 * the row to their own painters, which set unknownKind when they cannot draw it. Paint clears that
 * state before drawing and checks it afterwards, so each call reports only its own errors.
 */
#include "SkinPainter.h"

#include "DevicePainter.h"
#include "FileIconPainter.h"

#include <cmath>

namespace
{
// Corner radius of raised and sunken faces. Tabs and scroll thumbs also stretch their faces by
// about this much past an edge, so that the rounded corners at that edge fall outside the picture.
constexpr float kFaceCorner = 2.5f;
// Text height for captions that give no size. It is also the upper limit for the labels on
// buttons, tabs and drop-downs.
constexpr float kCaptionHeight = 13.0f;
/** The caption of a "small" button: one size for a row of narrow buttons (the toolbar's), whose
    longest label fits it without being squeezed smaller than its neighbours'. */
constexpr float kSmallCaptionHeight = 12.0f;
/** How far a button's caption keeps from its left and right edges; a small button's closer. */
constexpr float kCaptionInset = 3.0f;
// Small buttons keep only one pixel from their sides, which leaves more width for the label.
constexpr float kSmallCaptionInset = 1.0f;
/** A caption placed at a point gets this many times its text height as its line. */
constexpr float kCaptionLineShare = 1.4f;
// The sweep is centred on straight up: it runs from -135 to +135 degrees, measured clockwise from
// twelve o'clock.
constexpr float kPotSweepDegrees = 270.0f;
/** Meter segments light green up to this share of the scale, amber up to the next, red above. */
constexpr float kMeterAmberFrom = 0.7f;
// A segment's colour is chosen by its upper end. With 10 segments, segments 1 to 7 end at or below
// 0.7 and are green, 8 and 9 are amber, and 10 is red.
constexpr float kMeterRedFrom = 0.9f;
// Returned by Named for a name the table lacks, so drawing can finish; Paint then reports the
// missing names.
const juce::Colour kMissingColour(0xFFFF00FF);

/** Share of the area's shorter side that an arrow triangle spans. */
constexpr float kArrowShare = 0.42f;
// Icon arrows fill most of their already inset box.
constexpr float kIconArrowShare = 0.9f;

/** A filled triangle in the middle of area pointing up, down, left or right. */
void Triangle(juce::Graphics& g, juce::Rectangle<float> area, char direction, juce::Colour colour,
              float share = kArrowShare)
{
    // The triangle spans side across and side/4 + side/3 along its direction. For example, a 20 by
    // 10 area with share 0.42 gives side 4.2, so the triangle is 4.2 wide and about 2.45 long.
    const float side = std::min(area.getWidth(), area.getHeight()) * share;
    const juce::Point<float> c = area.getCentre();
    juce::Path path;
    switch (direction)
    {
    case 'u':
        path.addTriangle(c.x - side / 2, c.y + side / 4, c.x + side / 2, c.y + side / 4, c.x, c.y - side / 3);
        break;
    case 'd':
        path.addTriangle(c.x - side / 2, c.y - side / 4, c.x + side / 2, c.y - side / 4, c.x, c.y + side / 3);
        break;
    case 'l':
        path.addTriangle(c.x + side / 4, c.y - side / 2, c.x + side / 4, c.y + side / 2, c.x - side / 3, c.y);
        break;
    // Any direction other than 'u', 'd' or 'l' points right.
    default:
        path.addTriangle(c.x - side / 4, c.y - side / 2, c.x - side / 4, c.y + side / 2, c.x + side / 3, c.y);
        break;
    }
    g.setColour(colour);
    g.fillPath(path);
}

/** The first of the direction words the row's kind carries, as 'u', 'd', 'l' or 'r' ('r' when none). */
char DirectionOf(const SkinImageRow& row)
{
    // Up and top are tested first, so a row that carries both "up" and "down" points up.
    if (row.HasVariant("up") || row.HasVariant("top"))
        return 'u';
    if (row.HasVariant("down") || row.HasVariant("bottom"))
        return 'd';
    if (row.HasVariant("left"))
        return 'l';
    return 'r';
}
} // namespace

// Maps each family name to its draw method. "check" and "radio" share DrawCheck, which tells them
// apart by the row's family. GetFamilies lists the names in this order.
const SkinPainter::Family SkinPainter::kFamilies[] = {
    {"back", &SkinPainter::DrawBack},       {"button", &SkinPainter::DrawButton},
    {"led", &SkinPainter::DrawLed},         {"fader", &SkinPainter::DrawFader},
    {"pot", &SkinPainter::DrawPot},         {"dropdown", &SkinPainter::DrawDropDown},
    {"spinner", &SkinPainter::DrawSpinner}, {"check", &SkinPainter::DrawCheck},
    {"radio", &SkinPainter::DrawCheck},     {"tab", &SkinPainter::DrawTab},
    {"tile", &SkinPainter::DrawTile},       {"title", &SkinPainter::DrawTitle},
    {"scroll", &SkinPainter::DrawScroll},   {"meter", &SkinPainter::DrawMeter},
    {"icon", &SkinPainter::DrawIcon},       {"device", &SkinPainter::DrawDevice},
    {"fileicon", &SkinPainter::DrawFile},
};

// The lookup may be empty. Named then treats every colour as missing.
SkinPainter::SkinPainter(ColourLookup colourLookup) : lookup(std::move(colourLookup)) {}

juce::StringArray SkinPainter::GetFamilies()
{
    juce::StringArray names;
    for (const Family& family : kFamilies)
        names.add(family.name);
    return names;
}

juce::String SkinPainter::CaptionTypeface()
{
    // Found once, on the first call, and reused afterwards. The first of the two named fonts that
    // is installed wins; with neither, the system's default sans-serif font name is used.
    static const juce::String typeface = []
    {
        const juce::StringArray installed = juce::Font::findAllTypefaceNames();
        for (const char* candidate : {"Liberation Sans", "DejaVu Sans"})
        {
            if (installed.contains(candidate))
                return juce::String(candidate);
        }
        return juce::Font::getDefaultSansSerifFontName();
    }();
    return typeface;
}

bool SkinPainter::Paint(const SkinImageRow& row, int frame, juce::Image& picture, juce::String& error)
{
    // Scans the whole table without stopping early, so if a name appeared twice the later entry
    // would be used.
    const juce::String family = row.Family();
    Draw draw = nullptr;
    for (const Family& known : kFamilies)
    {
        if (family == known.name)
            draw = known.draw;
    }
    if (draw == nullptr)
    {
        // The error lists every known family, to help correct the row.
        error = "unknown kind " + row.kind + " (families: " + GetFamilies().joinIntoString(", ") + ")";
        return false;
    }
    // Named and the device and file painters add to these members while drawing, so they must
    // start empty for each picture.
    missingColours.clear();
    unknownKind.clear();
    // The image is created cleared. Alpha rows stay transparent where nothing is drawn; opaque RGB
    // rows get the window background first.
    picture = juce::Image(row.alpha ? juce::Image::ARGB : juce::Image::RGB, row.width, row.height, true,
                          juce::SoftwareImageType());
    {
        // The Graphics lives only inside this block, so it is gone before the results are checked.
        juce::Graphics g(picture);
        if (!row.alpha)
            g.fillAll(Named("windowBackground"));
        (this->*draw)(g, row, frame);
        // Captions come after the family's drawing, so they lie on top of it.
        DrawCaptions(g, row);
    }
    // On failure the picture has still been replaced. An unknown kind is reported before any
    // missing colours.
    if (unknownKind.isNotEmpty())
    {
        error = "unknown kind " + unknownKind;
        return false;
    }
    if (!missingColours.isEmpty())
    {
        error = "the colour table lacks " + missingColours.joinIntoString(", ");
        return false;
    }
    return true;
}

juce::Colour SkinPainter::Named(const juce::String& name)
{
    juce::Colour colour;
    if (lookup && lookup(name, colour))
        return colour;
    // Each missing name is recorded once, in the order it was first asked for.
    missingColours.addIfNotAlreadyThere(name);
    return kMissingColour;
}

juce::Colour SkinPainter::Accent(const SkinImageRow& row, const char* fallback)
{
    // The row's accent replaces the fallback name but is still looked up in the colour table, so
    // an accent the table lacks shows up as a missing colour.
    return Named(row.accent.isNotEmpty() ? row.accent : juce::String(fallback));
}

void SkinPainter::Face(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour base, float corner,
                       bool sunken)
{
    // Inset by half a pixel so the 1-pixel outline, centred on this edge, ends exactly at the
    // area's border.
    const juce::Rectangle<float> inner = area.reduced(0.5f);
    juce::Colour top = base.brighter(0.12f);
    juce::Colour bottom = base.darker(0.18f);
    // A sunken face is dark at the top and light at the bottom, the reverse of a raised one.
    if (sunken)
        std::swap(top, bottom);
    g.setGradientFill(juce::ColourGradient(top, 0.0f, inner.getY(), bottom, 0.0f, inner.getBottom(), false));
    g.fillRoundedRectangle(inner, corner);
    g.setColour(Named("faceEdge"));
    g.drawRoundedRectangle(inner, corner, 1.0f);
}

void SkinPainter::Caption(juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                          juce::Colour colour, float height, juce::Justification justification)
{
    // Empty labels draw nothing and set no font.
    if (text.isEmpty())
        return;
    g.setColour(colour);
    g.setFont(juce::Font(CaptionTypeface(), height, juce::Font::plain));
    // Kept to one line. If the text does not fit, it may be squeezed horizontally to 80% of its
    // width before it is cut.
    g.drawFittedText(text, area.toNearestInt(), justification, 1, 0.8f);
}

void SkinPainter::DrawCaptions(juce::Graphics& g, const SkinImageRow& row)
{
    for (const SkinCaption& caption : row.captions)
    {
        // A size of zero or less uses the default caption height.
        const float height = caption.size > 0 ? static_cast<float>(caption.size) : kCaptionHeight;
        const juce::Colour colour =
            Named(caption.colour.isNotEmpty() ? caption.colour : juce::String("windowLabel"));
        // A text placed at a point runs to the picture's right edge, one line high.
        const bool boxed = caption.width > 0;
        // A caption with a box uses it as given. A point caption runs to the picture's right edge
        // and is one line high: for height 13 that is ceil(18.2) = 19 pixels, and at x = 10 in a
        // 100-wide picture it is 90 wide.
        const juce::Rectangle<float> area(static_cast<float>(caption.x), static_cast<float>(caption.y),
                                          static_cast<float>(boxed ? caption.width : row.width - caption.x),
                                          boxed ? static_cast<float>(caption.height)
                                                : std::ceil(height * kCaptionLineShare));
        // Boxed text is centred in its box; point text hangs from its top-left corner.
        Caption(g, area, caption.text, colour, height,
                boxed ? juce::Justification::centred : juce::Justification::topLeft);
    }
}

void SkinPainter::DrawBack(juce::Graphics& g, const SkinImageRow& row, int)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    const juce::Colour base = Accent(row, "windowBackground");
    // Without "gradient" the back is one flat colour.
    if (row.HasVariant("gradient"))
        g.setGradientFill(juce::ColourGradient(base.brighter(0.1f), 0.0f, 0.0f, base.darker(0.25f), 0.0f,
                                               area.getBottom(), false));
    else
        g.setColour(base);
    g.fillRect(area);
    if (row.HasVariant("grid"))
    {
        constexpr int kMinorStep = 10;
        constexpr int kMajorEvery = 5;
        const juce::Colour line = Named("gridLine");
        // Draws one line every 10 pixels, starting at 10 so no line lands on the left or top edge.
        // Every fifth line is brighter: in a 120-wide picture, lines fall at 10 to 110 and those
        // at 50 and 100 are bright.
        for (int x = kMinorStep, n = 1; x < row.width; x += kMinorStep, ++n)
        {
            g.setColour(n % kMajorEvery == 0 ? line.brighter(0.3f) : line);
            g.fillRect(x, 0, 1, row.height);
        }
        for (int y = kMinorStep, n = 1; y < row.height; y += kMinorStep, ++n)
        {
            g.setColour(n % kMajorEvery == 0 ? line.brighter(0.3f) : line);
            g.fillRect(0, y, row.width, 1);
        }
    }
    // The border is drawn after the grid, so it covers the grid lines at the edges.
    if (row.HasVariant("border"))
    {
        g.setColour(Named("panelEdge"));
        g.drawRect(area, 1.0f);
    }
    // The label sits in a 17-pixel strip at the top, 8 pixels in from the sides and 4 down.
    Caption(g, area.reduced(8.0f, 4.0f).withHeight(kCaptionHeight + 4.0f), row.label, Named("windowLabel"),
            kCaptionHeight, juce::Justification::centredLeft);
}

void SkinPainter::DrawButton(juce::Graphics& g, const SkinImageRow& row, int)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    const bool down = row.HasVariant("down");
    juce::Colour face = Named("faceBase");
    juce::Colour text = Named("buttonText");
    // Only one colour variant applies, in the order lit, dim, disabled, then down. Even so, "down"
    // always sinks the face and shifts the caption.
    if (row.HasVariant("lit"))
    {
        face = Accent(row, "buttonLit");
        text = Named("buttonTextLit");
    }
    else if (row.HasVariant("dim"))
        face = Named("buttonDim");
    else if (row.HasVariant("disabled"))
    {
        face = Named("buttonDim").darker(0.3f);
        text = Named("windowTextDim");
    }
    else if (down)
        face = face.darker(0.15f);
    Face(g, area, face, kFaceCorner, down);
    const bool small = row.HasVariant("small");
    // For example, a row 16 pixels high limits the caption to 9.6, below both the normal and the
    // small height.
    const float height = std::min(small ? kSmallCaptionHeight : kCaptionHeight, row.height * 0.6f);
    // A pressed button's label moves one pixel right and down, to look pushed in.
    Caption(g,
            area.reduced(small ? kSmallCaptionInset : kCaptionInset, 1.0f)
                .translated(down ? 1.0f : 0.0f, down ? 1.0f : 0.0f),
            row.label, text, height);
}

void SkinPainter::DrawLed(juce::Graphics& g, const SkinImageRow& row, int)
{
    const float side = static_cast<float>(std::min(row.width, row.height));
    // The lamp is a circle as wide as the shorter side, centred and inset one pixel.
    const juce::Rectangle<float> lamp =
        juce::Rectangle<float>(side, side).withCentre({row.width / 2.0f, row.height / 2.0f}).reduced(1.0f);
    const juce::Colour colour = Accent(row, "ledGreen");
    // When lit, a radial gradient runs from a highlight up and left of centre to a darker rim.
    // When off, the colour is blended 80% toward ledOff, so each LED colour keeps a faint tint of
    // its own.
    if (row.HasVariant("on"))
    {
        g.setGradientFill(juce::ColourGradient(colour.brighter(0.6f), lamp.getCentreX() - side * 0.12f,
                                               lamp.getCentreY() - side * 0.12f, colour.darker(0.1f),
                                               lamp.getX(), lamp.getBottom(), true));
    }
    else
        g.setColour(colour.interpolatedWith(Named("ledOff"), 0.8f));
    g.fillEllipse(lamp);
    g.setColour(Named("faceEdge"));
    g.drawEllipse(lamp, 1.0f);
}

void SkinPainter::DrawFader(juce::Graphics& g, const SkinImageRow& row, int)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    // The shape decides the orientation; a square counts as vertical.
    const bool vertical = row.height >= row.width;
    // The thumb is a raised face with a 2-pixel line across it. A vertical fader's thumb is often
    // wider than tall, and "v" still gives it the horizontal line used for vertical faders.
    if (row.HasVariant("thumb"))
    {
        Face(g, area, Named("faceBase").brighter(0.1f), kFaceCorner, false);
        g.setColour(Accent(row, "windowText"));
        if (vertical || row.HasVariant("v"))
            g.fillRect(area.withSizeKeepingCentre(area.getWidth() - 6.0f, 2.0f));
        else
            g.fillRect(area.withSizeKeepingCentre(2.0f, area.getHeight() - 6.0f));
        return;
    }
    // The track: a sunken slot along the long side with tick marks either side.
    constexpr float kSlot = 4.0f;
    constexpr int kTicks = 11;
    const juce::Rectangle<float> slot = vertical ? area.withSizeKeepingCentre(kSlot, area.getHeight() - 4.0f)
                                                 : area.withSizeKeepingCentre(area.getWidth() - 4.0f, kSlot);
    g.setColour(Named("windowTextDim").withAlpha(0.6f));
    for (int tick = 0; tick < kTicks; ++tick)
    {
        // Eleven ticks spread evenly from 2 to length - 3 along the track. For a 105-high track
        // they fall at 2, 12, …, 102.
        const float at =
            2.0f + (vertical ? area.getHeight() - 5.0f : area.getWidth() - 5.0f) * tick / (kTicks - 1);
        if (vertical)
            g.fillRect(juce::Rectangle<float>(2.0f, at, area.getWidth() - 4.0f, 1.0f));
        else
            g.fillRect(juce::Rectangle<float>(at, 2.0f, 1.0f, area.getHeight() - 4.0f));
    }
    // The slot is drawn after the ticks, so it hides their middle and they show only on either
    // side.
    g.setColour(Named("widgetBack"));
    g.fillRoundedRectangle(slot, 1.5f);
    g.setColour(Named("faceEdge"));
    g.drawRoundedRectangle(slot, 1.5f, 1.0f);
}

void SkinPainter::DrawPot(juce::Graphics& g, const SkinImageRow& row, int frame)
{
    const float side = static_cast<float>(std::min(row.width, row.height));
    // The knob is shrunk by 16% of the side on each edge, which leaves room for the value arc
    // around it.
    const juce::Rectangle<float> knob = juce::Rectangle<float>(side, side)
                                            .withCentre({row.width / 2.0f, row.height / 2.0f})
                                            .reduced(side * 0.16f);
    const float startAngle = juce::degreesToRadians(-kPotSweepDegrees / 2.0f);
    // Frame 0 shows the minimum and the last frame the maximum. For example, with 5 frames, frame
    // 2 gives share 0.5 and angle 0, pointing straight up. A single-frame row always shows the
    // minimum.
    const float share = row.frames > 1 ? static_cast<float>(frame) / (row.frames - 1) : 0.0f;
    const float angle = startAngle + juce::degreesToRadians(kPotSweepDegrees) * share;
    const juce::Point<float> centre = knob.getCentre();
    // The arc sits 2 pixels in from the square's edge, outside the knob, whose radius is 0.34 of
    // the side.
    const float arcRadius = side / 2.0f - 2.0f;

    juce::Path track;
    // The grey track covers the full sweep, from -135 to +135 degrees.
    track.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, -startAngle, true);
    g.setColour(Named("widgetBack"));
    g.strokePath(track, juce::PathStrokeType(2.5f));
    // At share 0 the value arc would have no length, so only the track is drawn.
    if (share > 0.0f)
    {
        juce::Path value;
        value.addCentredArc(centre.x, centre.y, arcRadius, arcRadius, 0.0f, startAngle, angle, true);
        g.setColour(Accent(row, "buttonLit"));
        g.strokePath(value, juce::PathStrokeType(2.5f));
    }
    g.setGradientFill(juce::ColourGradient(Named("faceBase").brighter(0.25f), knob.getX(), knob.getY(),
                                           Named("faceBase").darker(0.3f), knob.getRight(), knob.getBottom(),
                                           false));
    g.fillEllipse(knob);
    g.setColour(Named("faceEdge"));
    g.drawEllipse(knob, 1.0f);
    const float inner = knob.getWidth() * 0.12f;
    const float outer = knob.getWidth() * 0.45f;
    g.setColour(Named("windowText"));
    // The pointer runs from 12% to 45% of the knob's width out from its centre. Using sin for x
    // and minus cos for y measures the angle clockwise from up, matching the arcs.
    g.drawLine(centre.x + inner * std::sin(angle), centre.y - inner * std::cos(angle),
               centre.x + outer * std::sin(angle), centre.y - outer * std::cos(angle), 2.0f);
}

void SkinPainter::DrawDropDown(juce::Graphics& g, const SkinImageRow& row, int)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    // The veil variant lies over a drop-down that cannot be used now: its choice shows through, dimmed.
    if (row.HasVariant("veil"))
    {
        g.setColour(Named("windowBack").withAlpha(0.6f));
        g.fillRoundedRectangle(area, kFaceCorner);
        return;
    }
    // The arrow section is as wide as the row is high, but never wider than 18 pixels.
    const float arrowWidth = std::min(area.getHeight(), 18.0f);
    // The field variant is light, for windows whose drop-downs draw dark text.
    const bool field = row.HasVariant("field");
    Face(g, area, Named(field ? "fieldBack" : "widgetBack"), kFaceCorner, true);
    g.setColour(Named("faceEdge"));
    // A one-pixel divider separates the label from the arrow section, kept 2 pixels from the top
    // and bottom.
    g.fillRect(juce::Rectangle<float>(area.getRight() - arrowWidth, 2.0f, 1.0f, area.getHeight() - 4.0f));
    Triangle(g, area.withLeft(area.getRight() - arrowWidth), 'd',
             Accent(row, field ? "fieldText" : "widgetText"));
    // The label uses only the part left of the arrow section, inset 5 pixels from each side.
    Caption(g, area.withTrimmedRight(arrowWidth).reduced(5.0f, 1.0f), row.label,
            Named(field ? "fieldText" : "widgetText"), std::min(kCaptionHeight, row.height * 0.6f),
            juce::Justification::centredLeft);
}

void SkinPainter::DrawSpinner(juce::Graphics& g, const SkinImageRow& row, int frame)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    // Up-down spinners have their own two-half layout.
    if (row.HasVariant("updown"))
    {
        DrawUpDown(g, row, frame);
        return;
    }
    const bool lit = row.HasVariant("lit");
    Face(g, area, lit ? Accent(row, "buttonLit") : Named("faceBase"), kFaceCorner, lit);
    // "right" or "up" draws a plus and anything else a minus. When lit, the face is also drawn
    // sunken.
    const bool plus = row.HasVariant("right") || row.HasVariant("up");
    const float arm = std::min(area.getWidth(), area.getHeight()) * 0.22f;
    const juce::Point<float> c = area.getCentre();
    g.setColour(Named(lit ? "buttonTextLit" : "buttonText"));
    // The bar's half-length is 22% of the shorter side. For example, a 20 by 20 spinner gets a bar
    // 8.8 long and 2 thick, and a plus adds a matching upright bar.
    g.fillRect(juce::Rectangle<float>(c.x - arm, c.y - 1.0f, 2.0f * arm, 2.0f));
    if (plus)
        g.fillRect(juce::Rectangle<float>(c.x - 1.0f, c.y - arm, 2.0f, 2.0f * arm));
}

void SkinPainter::DrawUpDown(juce::Graphics& g, const SkinImageRow& row, int)
{
    // Two halves, an up arrow over a down arrow; "up" or "down" shows that half pressed.
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    Face(g, area, Named("faceBase"), kFaceCorner, false);
    juce::Rectangle<float> upper = area.withHeight(area.getHeight() / 2.0f);
    juce::Rectangle<float> lower = area.withTrimmedTop(area.getHeight() / 2.0f);
    const bool upPressed = row.HasVariant("up");
    const bool downPressed = row.HasVariant("down");
    // "up" is tested first, so a row that carries both shows the upper half pressed.
    if (upPressed || downPressed)
    {
        const juce::Rectangle<float> pressed = (upPressed ? upper : lower).reduced(1.0f);
        g.setColour(Accent(row, "buttonLit"));
        g.fillRect(pressed);
    }
    g.setColour(Named("faceEdge"));
    // The divider runs along the middle, one pixel in from each side.
    g.fillRect(juce::Rectangle<float>(1.0f, upper.getBottom() - 0.5f, area.getWidth() - 2.0f, 1.0f));
    const float arrowShare = 0.8f;
    // Each arrow moves half a pixel away from the divider and spans 80% of its half's shorter
    // side.
    Triangle(g, upper.translated(0.0f, 0.5f), 'u', Named(upPressed ? "buttonTextLit" : "buttonText"),
             arrowShare);
    Triangle(g, lower.translated(0.0f, -0.5f), 'd', Named(downPressed ? "buttonTextLit" : "buttonText"),
             arrowShare);
}

void SkinPainter::DrawCheck(juce::Graphics& g, const SkinImageRow& row, int)
{
    const float side = static_cast<float>(std::min(row.width, row.height));
    const juce::Rectangle<float> box =
        juce::Rectangle<float>(side, side).withCentre({row.width / 2.0f, row.height / 2.0f}).reduced(0.5f);
    // Radio rows draw circles; check rows draw rounded squares.
    const bool radio = row.Family() == "radio";
    const bool pressed = row.HasVariant("pressed");
    const juce::Colour fill = pressed ? Named("widgetBack").brighter(0.2f) : Named("widgetBack");
    g.setColour(fill);
    radio ? g.fillEllipse(box) : g.fillRoundedRectangle(box, 2.0f);
    g.setColour(Named("panelEdge").brighter(0.2f));
    radio ? g.drawEllipse(box, 1.0f) : g.drawRoundedRectangle(box, 2.0f, 1.0f);
    // Unmarked boxes stop here. A pressed box shows its mark even when not lit, with both the box
    // and the mark drawn in changed shades.
    if (!row.HasVariant("lit") && !pressed)
        return;
    const juce::Colour mark = pressed ? Accent(row, "buttonLit").darker(0.3f) : Accent(row, "buttonLit");
    g.setColour(mark);
    if (radio)
    {
        // The radio dot is inset 28% of the side from each edge.
        g.fillEllipse(box.reduced(side * 0.28f));
        return;
    }
    // The tick's three points are given as shares of the side, so it scales with the box.
    juce::Path tick;
    tick.startNewSubPath(box.getX() + side * 0.22f, box.getY() + side * 0.52f);
    tick.lineTo(box.getX() + side * 0.42f, box.getY() + side * 0.72f);
    tick.lineTo(box.getX() + side * 0.78f, box.getY() + side * 0.28f);
    g.strokePath(tick, juce::PathStrokeType(std::max(1.5f, side * 0.14f), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
}

void SkinPainter::DrawTab(juce::Graphics& g, const SkinImageRow& row, int)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    constexpr float kStripe = 3.0f;
    const bool on = row.HasVariant("on");
    // The negative trim extends the face below the picture, so only the top corners show as
    // rounded. An inactive tab is drawn 30% darker.
    Face(g, area.withTrimmedBottom(-kFaceCorner), on ? Named("panelBack") : Named("panelBack").darker(0.3f),
         kFaceCorner, false);
    if (on)
    {
        g.setColour(Accent(row, "buttonLit"));
        // The active tab gets a 3-pixel accent stripe along its top, one pixel in from each side.
        g.fillRect(area.reduced(1.0f, 0.0f).withTop(1.0f).withHeight(kStripe));
    }
    // The label is centred in the space below the stripe.
    Caption(g, area.withTrimmedTop(kStripe), row.label, Named(on ? "windowText" : "windowTextDim"),
            std::min(kCaptionHeight, row.height * 0.6f));
}

void SkinPainter::DrawTile(juce::Graphics& g, const SkinImageRow& row, int)
{
    constexpr int kDotStep = 4;
    g.fillAll(Accent(row, "panelBack"));
    g.setColour(Named("gridLine"));
    for (int y = 0; y < row.height; y += kDotStep)
    {
        // A dot every 4 pixels on every fourth row, with alternate rows shifted by 2. Row 0 has
        // dots at x = 0, 4, 8, … and row 4 at x = 2, 6, 10, …
        for (int x = (y / kDotStep) % 2 * (kDotStep / 2); x < row.width; x += kDotStep)
            g.fillRect(x, y, 1, 1);
    }
}

void SkinPainter::DrawTitle(juce::Graphics& g, const SkinImageRow& row, int)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    const juce::Colour base = Accent(row, "windowTitlebar");
    g.setGradientFill(juce::ColourGradient(base.brighter(0.15f), 0.0f, 0.0f, base.darker(0.1f), 0.0f,
                                           area.getBottom(), false));
    g.fillRect(area);
    g.setColour(Named("faceEdge"));
    // A dark line runs along the bottom and a light line along the top. "left" adds a light left
    // edge and "right" a dark right edge, so the pieces of a title bar can join.
    g.fillRect(area.withTop(area.getBottom() - 1.0f));
    g.setColour(base.brighter(0.35f));
    g.fillRect(area.withHeight(1.0f));
    if (row.HasVariant("left"))
        g.fillRect(area.withWidth(1.0f));
    if (row.HasVariant("right"))
    {
        g.setColour(Named("faceEdge"));
        g.fillRect(area.withLeft(area.getRight() - 1.0f));
    }
    Caption(g, area.reduced(6.0f, 0.0f), row.label, Named("windowTitlebarText"), kCaptionHeight,
            juce::Justification::centredLeft);
}

void SkinPainter::DrawScroll(juce::Graphics& g, const SkinImageRow& row, int)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    const juce::Colour back = Named("scrollbarBack");
    const juce::Colour fore = Accent(row, "scrollbarFore");
    // Arrow buttons are drawn brighter and sunken when lit, darker and raised otherwise.
    if (row.HasVariant("arrow"))
    {
        const bool lit = row.HasVariant("lit");
        Face(g, area, lit ? fore.brighter(0.3f) : fore.darker(0.2f), 1.5f, lit);
        Triangle(g, area, DirectionOf(row), Named("windowText"));
        return;
    }
    // The track gets a darker one-pixel line along its left edge when vertical ("v") and along its
    // top otherwise.
    if (row.HasVariant("track"))
    {
        g.fillAll(back);
        g.setColour(back.darker(0.4f));
        if (row.HasVariant("v"))
            g.fillRect(area.withWidth(1.0f));
        else
            g.fillRect(area.withHeight(1.0f));
        return;
    }
    g.fillAll(back);
    // Thumb pieces: the whole thumb ("thumb"), its caps ("nub" with a direction) or its middle tile.
    juce::Rectangle<float> face = area.reduced(1.0f);
    // A cap grows past the end opposite its direction, so its rounded corners show only at its
    // outer end. For example, an 'u' cap stretches 3.5 pixels below the picture. A middle tile
    // grows past both ends along its axis and shows no corners at all.
    if (row.HasVariant("nub") && !row.HasVariant("mid"))
    {
        const char end = DirectionOf(row);
        const float grow = kFaceCorner + 1.0f;
        face = end == 'u'   ? face.withTrimmedBottom(-grow)
               : end == 'd' ? face.withTrimmedTop(-grow)
               : end == 'l' ? face.withTrimmedRight(-grow)
                            : face.withTrimmedLeft(-grow);
    }
    else if (row.HasVariant("mid"))
        face = row.HasVariant("v")
                   ? face.withTrimmedTop(-kFaceCorner - 1.0f).withTrimmedBottom(-kFaceCorner - 1.0f)
                   : face.withTrimmedLeft(-kFaceCorner - 1.0f).withTrimmedRight(-kFaceCorner - 1.0f);
    // The clip cuts off the parts of the face stretched beyond the picture. Saving and restoring
    // the state keeps the clip from affecting the captions drawn afterwards.
    g.saveState();
    g.reduceClipRegion(area.toNearestInt());
    Face(g, face, fore, kFaceCorner, false);
    g.restoreState();
}

void SkinPainter::DrawMeter(juce::Graphics& g, const SkinImageRow& row, int frame)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, static_cast<float>(row.width),
                                      static_cast<float>(row.height));
    // A vertical meter fills from the bottom up; a horizontal one from left to right.
    const bool vertical = row.height >= row.width;
    g.fillAll(Named("widgetBack"));
    // A single lit block, used when each segment is placed one by one.
    if (row.HasVariant("segment"))
    {
        g.setColour(Accent(row, "ledGreen"));
        g.fillRect(area.reduced(1.0f));
        return;
    }
    // A sequence: frame k lights the first k of (frames - 1) segments, green, then amber, then red.
    const int segments = std::max(1, row.frames - 1);
    const float length = vertical ? area.getHeight() : area.getWidth();
    const float pitch = length / segments;
    for (int segment = 0; segment < segments; ++segment)
    {
        const float share = (segment + 1.0f) / segments;
        juce::Colour colour = Named(share > kMeterRedFrom     ? "ledRed"
                                    : share > kMeterAmberFrom ? "ledAmber"
                                                              : "ledGreen");
        // Unlit segments keep 18% of their own colour, so the colour zones stay visible.
        if (segment >= frame)
            colour = colour.interpolatedWith(Named("ledOff"), 0.82f);
        g.setColour(colour);
        const float from = segment * pitch;
        // Each segment leaves a one-pixel gap toward the next. Vertical segments are placed from
        // the bottom edge upward.
        if (vertical)
            g.fillRect(juce::Rectangle<float>(1.0f, length - from - pitch + 1.0f, area.getWidth() - 2.0f,
                                              pitch - 1.0f));
        else
            g.fillRect(juce::Rectangle<float>(from + 1.0f, 1.0f, pitch - 1.0f, area.getHeight() - 2.0f));
    }
}

void SkinPainter::DrawIcon(juce::Graphics& g, const SkinImageRow& row, int)
{
    const float side = static_cast<float>(std::min(row.width, row.height));
    // The symbol's box is a centred square inset 18% of the side; strokes are never thinner than
    // 1.5 pixels.
    const juce::Rectangle<float> box = juce::Rectangle<float>(side, side)
                                           .withCentre({row.width / 2.0f, row.height / 2.0f})
                                           .reduced(side * 0.18f);
    const juce::Colour ink = Accent(row, "windowText");
    const float stroke = std::max(1.5f, side * 0.1f);
    g.setColour(ink);
    // Variants are tested in this order and the first match is drawn. A row with none of them gets
    // an arrow pointing along its direction words.
    if (row.HasVariant("close"))
    {
        g.drawLine(box.getX(), box.getY(), box.getRight(), box.getBottom(), stroke);
        g.drawLine(box.getRight(), box.getY(), box.getX(), box.getBottom(), stroke);
    }
    else if (row.HasVariant("plus") || row.HasVariant("minus"))
    {
        g.drawLine(box.getX(), box.getCentreY(), box.getRight(), box.getCentreY(), stroke);
        if (row.HasVariant("plus"))
            g.drawLine(box.getCentreX(), box.getY(), box.getCentreX(), box.getBottom(), stroke);
    }
    else if (row.HasVariant("maximize"))
    {
        g.drawRect(box, stroke);
    }
    else if (row.HasVariant("minimize"))
    {
        g.drawLine(box.getX(), box.getBottom(), box.getRight(), box.getBottom(), stroke);
    }
    else if (row.HasVariant("restore"))
    {
        // Two overlapping windows.
        const float shift = box.getWidth() * 0.3f;
        const juce::Rectangle<float> front = box.withTrimmedTop(shift).withTrimmedRight(shift);
        g.drawRect(front, stroke * 0.75f);
        g.drawLine(front.getX() + shift, box.getY(), box.getRight(), box.getY(), stroke * 0.75f);
        g.drawLine(box.getRight(), box.getY(), box.getRight(), front.getBottom() - shift, stroke * 0.75f);
    }
    else if (row.HasVariant("lock"))
    {
        // The body fills the lower 55% of the box. The shackle is the upper half of an ellipse,
        // running from nine o'clock over to three o'clock, centred on the body's top edge.
        const juce::Rectangle<float> body = box.withTrimmedTop(box.getHeight() * 0.45f);
        g.fillRoundedRectangle(body, 1.5f);
        juce::Path shackle;
        shackle.addCentredArc(box.getCentreX(), body.getY(), box.getWidth() * 0.28f, box.getHeight() * 0.3f,
                              0.0f, -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi,
                              true);
        g.strokePath(shackle, juce::PathStrokeType(stroke));
    }
    else
    {
        Triangle(g, box, DirectionOf(row), ink, kIconArrowShare);
    }
}

void SkinPainter::DrawDevice(juce::Graphics& g, const SkinImageRow& row, int)
{
    // A new painter is made for each picture. It gets Named, so the colours it lacks are collected
    // here as well. If it cannot draw the kind, the kind is stored and Paint reports it.
    DevicePainter device([this](const juce::String& name) { return Named(name); }, CaptionTypeface());
    if (!device.Paint(g, row))
        unknownKind = row.kind;
}

void SkinPainter::DrawFile(juce::Graphics& g, const SkinImageRow& row, int)
{
    // Works the same way as the device painter: it looks colours up through Named, and a kind it
    // cannot draw is stored for Paint to report.
    FileIconPainter icons([this](const juce::String& name) { return Named(name); });
    if (!icons.Paint(g, row))
        unknownKind = row.kind;
}
