/*
 * Draws the program's controls onto an XCanvas and also serves as the JUCE look-and-feel for popup
 * menus, tooltips, typefaces and window frames. All styles share one process-wide StyleGlobals: a
 * registry of styles by upper-cased name, the current style, and colours and fonts read lazily
 * from the colour dictionary and font tables on first use. ResetGlobalCaches clears every read
 * flag so the next use reads again, and a JUCE shutdown hook drops only the fonts. Each drawing
 * method takes an IStyled* interface, returns at once when it is null (where it checks), and saves
 * and restores canvas state with CanvasStateKeeper. The title-bar box rectangles build on each
 * other: the close box is placed first, the maximise box left of it, and the minimise box left of
 * both.
 */
#include "gui/XStyle.h"

#include "core/StringToPtrMap.h"
#include "core/SystemInfo.h"
#include "core/XMath.h"
#include "core/XStringConversion.h"
#include "gui/IStyledButton.h"
#include "gui/IStyledCheckBox.h"
#include "gui/IStyledListRow.h"
#include "gui/IStyledPanel.h"
#include "gui/IStyledPopupMenu.h"
#include "gui/IStyledPot.h"
#include "gui/IStyledScaler.h"
#include "gui/IStyledSlider.h"
#include "gui/IStyledWindow.h"
#include "gui/JUCEShutdownHook.h"
#include "gui/XCanvas.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"
#include "platform/PlatformFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace
{
/** Disabled black text and boxes are drawn in this grey instead of a darker black. */
const XRGB kDisabledBlack(80, 80, 80, 255);
/** The shade laid over a disabled image button, and its opacity. */
const XRGB kDisabledShade(50, 50, 50, 255);
// Used by FillRectAlpha for both the disabled image-button shade and a held slider knob, so the
// two look alike.
constexpr uint8_t kDisabledShadeAlpha = 100;
// The line drawn across a list row that reports itself as a separator.
const XRGB kSeparatorColour(60, 60, 60, 255);

/** The height counted for a canvas without a font. */
constexpr int32_t kNoFontHeight = 10;
/** Directions of XCanvas::DrawTriangle. */
constexpr int32_t kArrowUp = 0;
constexpr int32_t kArrowDown = 1;
constexpr int32_t kArrowRight = 2;
constexpr int32_t kArrowLeft = 3;

// Popup colours: dictionary names, defaults and the alpha each is returned with.
constexpr uint8_t kPopupBackgroundAlpha = 220;
// One popup colour: its dictionary name, the colour used when the dictionary lacks it, and the
// alpha always written over the result.
struct PopupColourEntry
{
    const char* name;
    XRGB fallback;
    uint8_t alpha;
};
// GetPopupColours reads this table by index, so the order is fixed: text, background, highlighted
// text, highlighted background. Only the background gets partial opacity.
const PopupColourEntry kPopupColourEntries[] = {
    {"popupText", XRGB(240, 240, 240), 255},
    {"popupBackground", XRGB(80, 80, 80), kPopupBackgroundAlpha},
    {"popupTextHighlight", XRGB(240, 240, 240), 255},
    {"popupBackgroundHighlight", XRGB(80, 80, 240), 255},
};
// Bounds both the read loop and the popupColours array, so it must match the number of entries in
// kPopupColourEntries.
constexpr int kPopupColourCount = 4;

// Fonts.
constexpr const char* kFontTableFormat = "%s\\GlobalFonts.dat";
// The family used for every fallback font: the menu and list fonts and the named defaults.
constexpr const char* kDefaultFamily = "arial";
// Size of the menu and list fonts when no named font exists for them.
constexpr int32_t kFallbackFontSize = 10;
// A named font defined by LoadFonts only when the font table fails to load.
struct DefaultNamedFont
{
    const char* name;
    int32_t size;
};
// Three named sizes, so views that ask for "small", "medium" or "large" still find a font without
// a table.
const DefaultNamedFont kDefaultNamedFonts[] = {{"small", 12}, {"medium", 13}, {"large", 18}};

// Tooltips.
constexpr float kTooltipFontHeight = 12.0f;
// Tooltip text wraps at this width before padding is added.
constexpr float kTooltipMaxWidth = 400.0f;
// getTooltipSize adds this padding and drawTooltip takes it away again, so the drawn text wraps at
// the width that was measured.
constexpr int kTooltipExtraWidth = 14;
constexpr int kTooltipExtraHeight = 10;
constexpr float kTooltipCorner = 3.0f;

// Window frame drawing.
constexpr float kTitleFontHeight = 14.0f;
// drawFittedText may squeeze the title to 70% of its width before it shortens it.
constexpr float kTitleMinimumHorizontalScale = 0.7f;
// Default side of each square title-bar box; the Get*BoxSize methods report it.
constexpr int32_t kTitleBoxSize = 20;

// List drawing.
constexpr int32_t kListCellIndent = 3;
// Distance from a header's right edge to the sort arrow's right side.
constexpr int32_t kSortArrowInset = 10;
// Free space that must separate a header's centred title from the sort arrow, or the arrow is left
// out.
constexpr int32_t kSortArrowClearance = 10;

/** The list colours of the colour dictionary with their defaults. */
struct ListColours
{
    // The list body's fill; DrawListBackground lays it inside a 1-pixel border in fore.
    XRGB back;
    XRGB fore;
    XRGB headerBack;
    XRGB headerText;
    // Fill of an unselected row; rowAltBack is used instead on alternate rows.
    XRGB rowBack;
    XRGB rowAltBack;
    XRGB rowSelected;
    XRGB rowText;
    XRGB rowTextSelected;
};

/** What every style shares for the life of the process. GUI thread only; no lock. The fonts are
    forgotten when JUCE shuts down: the menu font is a JUCE object, and the list font belongs to
    the font cache, which goes then. */
struct StyleGlobals
{
    /** Upper-cased name to style; the styles are not owned. */
    StringToPtrMap<XStyle> registry;
    // The style given to SetCurrentStyle and passed to JUCE as the default look-and-feel; null
    // when none is set or it was destroyed.
    XStyle* current = nullptr;
    // Set before the font table is loaded, so LoadFonts works once per process, or once after each
    // ResetGlobalCaches, whatever the result.
    bool fontsLoaded = false;

    // Each of these flags guards one lazily filled group of fields below it; ResetGlobalCaches
    // clears them all.
    bool popupColoursRead = false;
    XRGB popupColours[kPopupColourCount];

    bool windowColoursRead = false;
    // Whether the dictionary had the colour; without it the getter returns a built-in default and
    // the colour field is not used.
    bool hasWindowBackground = false;
    XRGB windowBackground;
    bool hasTitleBar = false;
    XRGB titleBar;

    bool listColoursRead = false;
    ListColours list;

    bool menuFontRead = false;
    // Optional because a juce::Font is a JUCE object, and the shutdown hook has to be able to
    // destroy it.
    std::optional<juce::Font> menuFont;
    bool listFontRead = false;
    // Belongs to the font cache; stored here only as a lookup result, and may stay null when
    // neither lookup finds a font.
    XFont* listFont = nullptr;
};

// Returns the one shared state, made on first call and never deleted.
StyleGlobals& Globals()
{
    // A function-local static runs the lambda once, so the shutdown hook is registered only once.
    static auto* globals = []
    {
        auto* made = new StyleGlobals();
        // The hook clears only the two fonts and their flags; colours, registry and current style
        // stay as they are.
        JUCEShutdownHook::Add(
            [made]
            {
                made->menuFontRead = false;
                made->menuFont.reset();
                made->listFontRead = false;
                made->listFont = nullptr;
            });
        return made;
    }();
    // A reference to the heap object, so every caller sees the same state.
    return *globals;
}

/** The colour of a dictionary name, or the fallback when the dictionary lacks it. */
XRGB DictionaryColour(const char* name, const XRGB& fallback)
{
    // Filled only by a successful FindColor; on any other result the fallback is returned instead.
    XRGB colour;
    return GetColorDictionary().FindColor(name, colour) == XColorDictionary::kResultOk ? colour : fallback;
}

/** Red, green and blue moved together by delta, limited so that none leaves 0..255 (hue kept). */
XRGB Shifted(XRGB colour, int delta)
{
    // The shift is narrowed to int16_t; callers pass small constants such as -100 or 150.
    colour.ShiftBrightness(static_cast<int16_t>(delta));
    return colour;
}

// A new colour built by BlendColour from the two colours at the given fraction; the arguments are
// left unchanged.
XRGB Mix(const XRGB& from, const XRGB& to, double fraction)
{
    XRGB out;
    BlendColour(out, from, to, fraction);
    return out;
}

// abs gives a positive width even for a rectangle with left and right swapped.
int32_t WidthOf(const XRect& rect)
{
    return std::abs(rect.right - rect.left);
}

int32_t HeightOf(const XRect& rect)
{
    return std::abs(rect.bottom - rect.top);
}

// Text-based sizes in this file use 10 when the canvas has no font, so no size comes out negative
// on the font's account.
int32_t FontHeightOf(const XCanvas& canvas)
{
    return canvas.GetFont() != nullptr ? canvas.GetFont()->GetHeight() : kNoFontHeight;
}

/** Puts back the canvas colours, pen width and font that a drawing operation changes. */
class CanvasStateKeeper final
{
public:
    // Records the canvas state when the keeper is made; what is restored is the state at that
    // point, not at the start of the caller.
    explicit CanvasStateKeeper(XCanvas& canvasIn)
        : canvas(canvasIn), fore(canvas.GetForeColor()), back(canvas.GetBackColor()),
          penWidth(canvas.GetPenWidth()), font(canvas.GetFont())
    {
    }
    // Runs on every return path of the caller, including its early returns, so drawing never leaks
    // colours, pen width or font to later drawing.
    ~CanvasStateKeeper()
    {
        canvas.SetForeColor(fore);
        canvas.SetBackColor(back);
        canvas.SetPenWidth(penWidth);
        canvas.SetFont(font);
    }
    // Copying is removed, since each copy would restore the state again on its own destruction.
    CanvasStateKeeper(const CanvasStateKeeper&) = delete;
    CanvasStateKeeper& operator=(const CanvasStateKeeper&) = delete;

private:
    XCanvas& canvas;
    const XRGB fore;
    const XRGB back;
    const int32_t penWidth;
    XFont* const font;
};

// Every straight line drawn on an XCanvas in this file goes through this helper, always with the
// same two trailing arguments.
void Line(XCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    canvas.DrawLine(x1, y1, x2, y2, 1, 1);
}

/** The largest circle in the rectangle's top-left square, filled in the colour. */
void FillDisc(XCanvas& canvas, const XRect& rect, const XRGB& colour)
{
    // Half the smaller side: a 40 by 30 rectangle gives radius 15 and a circle centred at left +
    // 15, top + 15.
    const int32_t radius = std::min(WidthOf(rect), HeightOf(rect)) / 2;
    // A rectangle inset past its middle (a tiny pot) has no disc.
    if (rect.IsEmpty() || radius <= 0)
        return;
    // Changes the fore colour without restoring it; callers that need it back hold a
    // CanvasStateKeeper.
    canvas.SetForeColor(colour);
    canvas.FillCircle(rect.left + radius, rect.top + radius, radius);
}

/** The colour of text and boxes of a disabled control. */
XRGB DisabledColour(const XRGB& colour)
{
    // Scaling black leaves it black, so black becomes a fixed grey; other colours are scaled by
    // kDisabledDimPercent.
    return colour == kOpaqueBlack ? kDisabledBlack : XRGB::Scaled(colour, XStyle::kDisabledDimPercent);
}

// Reads the dictionary once and caches the set until ResetGlobalCaches. Order matters: back is
// read before headerBack and rowBack before rowAltBack, because those defaults are scaled from the
// colour just read, dictionary value included.
const ListColours& GetListColours()
{
    StyleGlobals& globals = Globals();
    if (!globals.listColoursRead)
    {
        ListColours& c = globals.list;
        c.back = DictionaryColour("listBack", XRGB(234, 238, 240));
        c.fore = DictionaryColour("listFore", XRGB(34, 38, 40));
        // Derived from the back colour already chosen, so a dictionary "listBack" also shifts the
        // header's default.
        c.headerBack = DictionaryColour("listHeaderBack", XRGB::Scaled(c.back, 70));
        c.headerText = DictionaryColour("listHeaderText", kOpaqueBlack);
        c.rowBack = DictionaryColour("listRowBack", XRGB(234, 238, 240));
        c.rowAltBack = DictionaryColour("listRowAltBack", XRGB::Scaled(c.rowBack, 95));
        c.rowSelected = DictionaryColour("listRowSelected", XRGB(60, 60, 240));
        c.rowText = DictionaryColour("listRowText", kOpaqueBlack);
        c.rowTextSelected = DictionaryColour("listRowTextSelected", kOpaqueWhite);
        globals.listColoursRead = true;
    }
    return globals.list;
}

// Looks up the named font "listText", else arial at size 10. The result, null included, is cached
// and not looked up again until a reset or JUCE shutdown.
XFont* GetListFont()
{
    StyleGlobals& globals = Globals();
    if (!globals.listFontRead)
    {
        globals.listFont = XFont::FindNamedFont("listText", false);
        if (globals.listFont == nullptr)
            globals.listFont = XFont::GetFont(kDefaultFamily, kFallbackFontSize, false, false, false);
        globals.listFontRead = true;
    }
    return globals.listFont;
}

// Reads both window colours together once; each has* flag records whether the dictionary supplied
// that colour.
void ReadWindowColours()
{
    StyleGlobals& globals = Globals();
    if (globals.windowColoursRead)
        return;
    auto& dictionary = GetColorDictionary();
    globals.hasWindowBackground =
        dictionary.FindColor("windowBackground", globals.windowBackground) == XColorDictionary::kResultOk;
    globals.hasTitleBar =
        dictionary.FindColor("windowTitlebar", globals.titleBar) == XColorDictionary::kResultOk;
    globals.windowColoursRead = true;
}

// Title-bar boxes: each right of the next, 3 below the frame inset.
constexpr int32_t kTitleBoxTop = 3;
/** The close box's right edge lies this far inside the inset, the others' edges start 3 inside. */
constexpr int32_t kCloseBoxGap = 6;
// Extra room per box that SpaceOf counts, added after the box's width.
constexpr int32_t kTitleBoxGap = 3;
// Pen width for the close, maximise and minimise glyphs, restored afterwards by the keeper in
// DrawTitleBox.
constexpr int32_t kGlyphPenWidth = 2;
// How far the glyph sits inside its box on every side.
constexpr int32_t kGlyphInset = 4;

/** A title-bar box of that size whose right edge lies rightGap inside the bounds' right less the
    inset. */
XRect TitleBox(const XRect& bounds, int32_t inset, int32_t rightGap, int32_t width, int32_t height)
{
    // Example: bounds right 400, inset 1, rightGap 6, width 20 give right 393 and a box from 373
    // to 393, with its top at bounds.top + 4.
    const int32_t right = bounds.right - inset - rightGap;
    const int32_t top = bounds.top + inset + kTitleBoxTop;
    return XRect(right - width, top, right, top + height);
}

/** The room that a box takes on the title bar: its width and a gap, 0 for no box. */
int32_t SpaceOf(const XRect& box)
{
    // A 20-pixel box takes 23; a window without that box gives an empty rectangle and takes
    // nothing, so the boxes left of it move right.
    return box.IsEmpty() ? 0 : WidthOf(box) + kTitleBoxGap;
}

// begin and end let a range-for walk all three rectangles, empty ones included.
struct TitleBoxRects
{
    XRect rects[3];
    const XRect* begin() const { return rects; }
    const XRect* end() const { return rects + 3; }
};

/** The minimise, maximise and close boxes of the window, as the style places them. */
TitleBoxRects TitleBoxes(XStyle& style, const IStyledWindow& window)
{
    // Fills minimise, maximise and close in that order through the style's own getters, so a style
    // that overrides a getter changes the title text bounds as well.
    TitleBoxRects boxes;
    style.GetMinimizeBoxRect(window, boxes.rects[0]);
    style.GetMaximizeBoxRect(window, boxes.rects[1]);
    style.GetCloseBoxRect(window, boxes.rects[2]);
    return boxes;
}

/** A title-bar box: the box drawn as a button, then its glyph in the style's glyph colour with a
    2-pixel pen inside the rectangle less 4, moved 1, 1 when pressed. */
template <typename DrawGlyph>
void DrawTitleBox(XStyle& style, IStyledButton* box, const XRect& rect, XCanvas& canvas, bool lit,
                  bool pressed, DrawGlyph drawGlyph)
{
    // The button is drawn before the keeper is made, so the keeper restores the state as it was
    // after DrawButton.
    style.DrawButton(box, rect, canvas, lit, pressed);
    CanvasStateKeeper keeper(canvas);
    canvas.SetForeColor(style.GetGlyphColor());
    canvas.SetPenWidth(kGlyphPenWidth);
    // The glyph moves 1, 1 when pressed, as DrawButtonLabel moves a lit label.
    const int32_t shift = pressed ? 1 : 0;
    drawGlyph(rect.Inset(kGlyphInset).Offset(shift, shift));
}

/** One step button of a scaler: erased, raised unless held, with its arrow in the fore colour. */
void DrawScalerButton(XCanvas& canvas, const XRect& rect, bool held, int32_t direction)
{
    // No drawing at all for an empty rectangle, such as a scaler without a button on that side.
    if (rect.IsEmpty())
        return;
    constexpr int kShadowShift = -50;
    constexpr int kLightShift = 100;
    // The arrow uses the caller's fore colour and the bevel is derived from the back colour, so
    // both are taken before any colour changes.
    const XRGB arrow = canvas.GetForeColor();
    const XRGB back = canvas.GetBackColor();
    canvas.EraseRect(rect);
    if (!held)
    {
        // The last column and row inside the frame; the shadow lines run one pixel inside them.
        const int32_t right = rect.right - 1;
        const int32_t bottom = rect.bottom - 1;
        // Dark frame and inner right and bottom edges, light inner top and left edges: a raised
        // button. A held button skips all of these and looks flat.
        canvas.SetForeColor(Shifted(back, kShadowShift));
        canvas.FrameRect(rect);
        Line(canvas, right - 1, rect.top + 1, right - 1, bottom - 1);
        Line(canvas, rect.left + 1, bottom - 1, right - 1, bottom - 1);
        canvas.SetForeColor(Shifted(back, kLightShift));
        Line(canvas, rect.left + 1, rect.top + 1, right - 2, rect.top + 1);
        Line(canvas, rect.left + 1, rect.top + 1, rect.left + 1, bottom - 2);
    }
    canvas.SetForeColor(arrow);
    // A third of the smaller side: a 15 by 15 button gets a triangle of size 5 at its centre, left
    // + 7, top + 7.
    canvas.DrawTriangle(rect.left + WidthOf(rect) / 2, rect.top + HeightOf(rect) / 2,
                        std::min(WidthOf(rect), HeightOf(rect)) / 3, direction);
}

/** A groove half: a colour ramp across it, vertical for a horizontal slider. */
void FillGrooveHalf(XCanvas& canvas, const XRect& half, const XRGB& from, const XRGB& to, bool horizontal)
{
    // An empty half, such as a groove inset past its ends, is skipped.
    if (!half.IsEmpty())
        canvas.FillGradientRect(half, from, to, horizontal);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// Construction, registry and current style

XStyle::XStyle() = default;

// Removes every registry name that maps to this style. Names are gathered first and removed
// afterwards, so the tree walk never steps through a node that Remove has already taken out.
XStyle::~XStyle()
{
    StyleGlobals& globals = Globals();
    std::vector<XString> names;
    for (auto* node = globals.registry.FirstNode(); node != nullptr; node = BinaryTree::NextNode(node))
        if (StringToPtrMap<XStyle>::GetNodeValue(node) == this)
            names.emplace_back(StringToPtrMapBase::GetNodeText(node));
    for (const auto& name : names)
        globals.registry.Remove(name.CStr());
    // A destroyed current style is cleared and JUCE's default look-and-feel is reset, so neither
    // keeps a pointer to it.
    if (globals.current == this)
    {
        globals.current = nullptr;
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }
}

// Keys are upper-cased, so FindStyle matches names regardless of case. An empty name does nothing;
// a null style removes that name. A registered style gets its popup colours set, and the fonts
// load if they were not loaded yet.
void XStyle::RegisterStyle(XStyle* style, const XString& name)
{
    if (name.IsEmpty())
        return;
    const XString key = name.ToUpper();
    if (style == nullptr)
    {
        Globals().registry.Remove(key.CStr());
        return;
    }
    Globals().registry.Add(key.CStr(), style);
    style->ApplyColours();
    style->LoadFonts();
}

// Upper-cases the name, as RegisterStyle does; an empty name gives null without a lookup.
XStyle* XStyle::FindStyle(const XString& name)
{
    if (name.IsEmpty())
        return nullptr;
    return Globals().registry.Find(name.ToUpper().CStr());
}

// Null is allowed and clears JUCE's default look-and-feel. A non-null style loads fonts before
// colours, and JUCE is told last, once the style is ready.
void XStyle::SetCurrentStyle(XStyle* style)
{
    Globals().current = style;
    if (style != nullptr)
    {
        style->LoadFonts();
        style->ApplyColours();
    }
    juce::LookAndFeel::setDefaultLookAndFeel(style);
}

XStyle* XStyle::GetCurrentStyle()
{
    return Globals().current;
}

// Clears every read flag so the next use reads the dictionary and font table again. The registry,
// the current style and the cached menu font object stay; the menu font is rebuilt when its flag
// is next found clear.
void XStyle::ResetGlobalCaches()
{
    StyleGlobals& globals = Globals();
    globals.fontsLoaded = false;
    globals.popupColoursRead = false;
    globals.windowColoursRead = false;
    globals.listColoursRead = false;
    globals.menuFontRead = false;
    globals.listFontRead = false;
    // The pointer is cleared along with its flag, so no stale font is used before the next lookup.
    globals.listFont = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// JUCE look-and-feel

void XStyle::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    // The colour ApplyColours set from the cached popup background.
    const juce::Colour background = findColour(kPopupBackgroundColourId);
    g.fillAll(background);
    // A 1-pixel border only slightly different from the background.
    g.setColour(background.contrasting(0.1f));
    g.drawRect(0, 0, width, height, 1);
}

// Built once from the named font "menuItem", else arial at size 10, else JUCE's default font; kept
// until reset or JUCE shutdown.
juce::Font XStyle::getPopupMenuFont()
{
    StyleGlobals& globals = Globals();
    if (!globals.menuFontRead)
    {
        XFont* font = XFont::FindNamedFont("menuItem", false);
        if (font == nullptr)
            font = XFont::GetFont(kDefaultFamily, kFallbackFontSize, false, false, false);
        globals.menuFont = font != nullptr ? font->GetJuceFont() : juce::Font();
        globals.menuFontRead = true;
    }
    return *globals.menuFont;
}

// Lays the text out centred at height 12 and wraps it at 400 pixels, then adds padding: a 100 by
// 15 layout gives a 114 by 25 tooltip.
void XStyle::getTooltipSize(const juce::String& text, int& width, int& height)
{
    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    attributed.append(text, juce::Font(kTooltipFontHeight), juce::Colours::black);
    juce::TextLayout layout;
    layout.createLayout(attributed, kTooltipMaxWidth);
    width = static_cast<int>(layout.getWidth()) + kTooltipExtraWidth;
    height = static_cast<int>(layout.getHeight()) + kTooltipExtraHeight;
}

// Puts the tooltip on the side of the pointer with more room and then keeps it inside parentArea.
juce::Rectangle<int> XStyle::getTooltipBounds(const juce::String& text, juce::Point<int> screenPosition,
                                              juce::Rectangle<int> parentArea)
{
    // Beside the pointer, on the side of the area where there is more room.
    constexpr int kGapLeft = 12;
    constexpr int kGapRight = 24;
    constexpr int kGapVertical = 6;
    int width = 0;
    int height = 0;
    getTooltipSize(text, width, height);
    // Example: area centre x 500, width 114. A pointer at x 700 gives 700 - 126 = 574, to its
    // left; at x 300 it gives 324, to its right.
    const int x = screenPosition.x > parentArea.getCentreX() ? screenPosition.x - (width + kGapLeft)
                                                             : screenPosition.x + kGapRight;
    const int y = screenPosition.y > parentArea.getCentreY() ? screenPosition.y - (height + kGapVertical)
                                                             : screenPosition.y + kGapVertical;
    // Keeps the whole tooltip inside the parent area even when the chosen side has too little
    // room.
    return juce::Rectangle<int>(x, y, width, height).constrainedWithin(parentArea);
}

void XStyle::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    // The tooltip fills its own component, starting at 0, 0.
    const auto area = juce::Rectangle<float>(static_cast<float>(width), static_cast<float>(height));
    g.setColour(juce::Colours::darkgrey.darker(0.4f));
    g.fillRoundedRectangle(area, kTooltipCorner);
    g.setColour(juce::Colours::darkgrey);
    g.drawRoundedRectangle(area, kTooltipCorner, 1.0f);

    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    attributed.append(text, juce::Font(kTooltipFontHeight), juce::Colours::antiquewhite);
    juce::TextLayout layout;
    // The padding is taken off so the text wraps as it was measured in getTooltipSize; the layout
    // then draws centred in the full area.
    layout.createLayout(attributed, static_cast<float>(width - kTooltipExtraWidth));
    layout.draw(g, area);
}

// Fonts loaded by the platform layer come first; any other name falls back to the JUCE default
// lookup.
juce::Typeface::Ptr XStyle::getTypefaceForFont(const juce::Font& font)
{
    if (auto loaded =
            PlatformFonts::FindLoadedTypeface(font.getTypefaceName(), font.isBold(), font.isItalic()))
        return loaded;
    return juce::LookAndFeel_V2::getTypefaceForFont(font);
}

// ---------------------------------------------------------------------------------------------------
// Colours, metrics and fonts

void XStyle::ApplyColours()
{
    // Copies the four cached popup colours into the JUCE colour ids that the popup drawing reads,
    // then resets the glyph colour to black.
    XRGB text;
    XRGB background;
    XRGB highlightedText;
    XRGB highlightedBackground;
    GetPopupColours(text, background, highlightedText, highlightedBackground);
    setColour(kPopupTextColourId, text.ToColour());
    setColour(kPopupBackgroundColourId, background.ToColour());
    setColour(kPopupHighlightedTextColourId, highlightedText.ToColour());
    setColour(kPopupHighlightedBackgroundColourId, highlightedBackground.ToColour());
    glyphColor = kOpaqueBlack;
}

// Leaves the view unchanged in this style.
void XStyle::AdjustView(XView*) {}

// The key modes below pick which modifier resets a control, gives fine wheel steps and gives fine
// dragging.
int XStyle::GetResetKeyMode()
{
    return kKeyModeCtrl;
}

int XStyle::GetFineWheelKeyMode()
{
    return kKeyModeAlt;
}

int XStyle::GetFineDragKeyMode()
{
    return kKeyModeShift;
}

XString XStyle::GetDisplayText(const XString& text)
{
    return text;
}

// Fixed metrics in pixels that this style reports to panels and windows.
int XStyle::GetPanelTitleHeight()
{
    return 20;
}

int XStyle::GetPanelBorder()
{
    return 2;
}

int XStyle::GetTitleBarHeight()
{
    return 24;
}

int XStyle::GetFrameInset()
{
    return 1;
}

// Uses the dictionary's "windowBackground" when present, else an opaque lighter grey.
juce::Colour XStyle::GetWindowBackgroundColour()
{
    ReadWindowColours();
    const StyleGlobals& globals = Globals();
    return globals.hasWindowBackground ? globals.windowBackground.ToColour()
                                       : juce::Colours::grey.brighter(0.4f).withAlpha(1.0f);
}

juce::Colour XStyle::GetTitleBarColour()
{
    ReadWindowColours();
    const StyleGlobals& globals = Globals();
    return globals.hasTitleBar ? globals.titleBar.ToColour() : juce::Colours::lightgrey;
}

// The first call reads all four colours, forcing each entry's alpha even onto dictionary colours;
// later calls only copy the cache.
void XStyle::GetPopupColours(XRGB& text, XRGB& background, XRGB& highlightedText, XRGB& highlightedBackground)
{
    StyleGlobals& globals = Globals();
    if (!globals.popupColoursRead)
    {
        for (int i = 0; i < kPopupColourCount; ++i)
        {
            const PopupColourEntry& entry = kPopupColourEntries[i];
            XRGB colour = DictionaryColour(entry.name, entry.fallback);
            colour.a = entry.alpha;
            globals.popupColours[i] = colour;
        }
        globals.popupColoursRead = true;
    }
    text = globals.popupColours[0];
    background = globals.popupColours[1];
    highlightedText = globals.popupColours[2];
    highlightedBackground = globals.popupColours[3];
}

// The flag is set before loading, so a failed load is not retried. A font table found in the
// system folder is used as it is; otherwise only the three default named fonts are defined.
void XStyle::LoadFonts()
{
    StyleGlobals& globals = Globals();
    if (globals.fontsLoaded)
        return;
    globals.fontsLoaded = true;

    XString path;
    // The path is the system folder and the table's file name joined with a backslash.
    path.Format(kFontTableFormat, GetSystemFolder().CStr());
    if (XFont::LoadFontTable(path) == XFont::kResultOk)
        return;
    for (const auto& named : kDefaultNamedFonts)
    {
        XFontDescriptor description;
        description.family = kDefaultFamily;
        description.size = named.size;
        XFont::DefineNamedFont(named.name, description);
    }
}

// ---------------------------------------------------------------------------------------------------
// Title-bar boxes

void XStyle::GetCloseBoxRect(const IStyledWindow& window, XRect& rect)
{
    // Starts empty, so a window without a close box gets an empty rectangle and the boxes left of
    // it take its place.
    rect = XRect();
    if (!window.HasCloseBox())
        return;
    int32_t width = 0;
    int32_t height = 0;
    GetCloseBoxSize(width, height);
    rect = TitleBox(window.GetBounds(), GetFrameInset(), kCloseBoxGap, width, height);
}

void XStyle::GetCloseBoxSize(int32_t& width, int32_t& height)
{
    width = kTitleBoxSize;
    height = kTitleBoxSize;
}

// Placed left of the close box. Example with bounds right 400 and inset 1: close 373 to 393, so
// SpaceOf gives 23, the gap is 26 and the maximise box runs from 353 to 373.
void XStyle::GetMaximizeBoxRect(const IStyledWindow& window, XRect& rect)
{
    rect = XRect();
    if (!window.HasMaximizeBox())
        return;
    XRect closeBox;
    GetCloseBoxRect(window, closeBox);
    int32_t width = 0;
    int32_t height = 0;
    GetMaximizeBoxSize(width, height);
    rect = TitleBox(window.GetBounds(), GetFrameInset(), kTitleBoxGap + SpaceOf(closeBox), width, height);
}

void XStyle::GetMaximizeBoxSize(int32_t& width, int32_t& height)
{
    width = kTitleBoxSize;
    height = kTitleBoxSize;
}

// Placed left of both other boxes: continuing the example, the gap is 3 + 23 + 23 = 49, so the box
// runs from 330 to 350. Without a close and a maximise box it starts at gap 3.
void XStyle::GetMinimizeBoxRect(const IStyledWindow& window, XRect& rect)
{
    rect = XRect();
    if (!window.HasMinimizeBox())
        return;
    XRect closeBox;
    GetCloseBoxRect(window, closeBox);
    XRect maximizeBox;
    GetMaximizeBoxRect(window, maximizeBox);
    int32_t width = 0;
    int32_t height = 0;
    GetMinimizeBoxSize(width, height);
    rect = TitleBox(window.GetBounds(), GetFrameInset(),
                    kTitleBoxGap + SpaceOf(closeBox) + SpaceOf(maximizeBox), width, height);
}

void XStyle::GetMinimizeBoxSize(int32_t& width, int32_t& height)
{
    width = kTitleBoxSize;
    height = kTitleBoxSize;
}

// The title stops at the left edge of the leftmost shown box; with no box it runs to the bounds'
// right less the inset. In the example it returns 330.
int32_t XStyle::GetTitleTextRight(const IStyledWindow& window)
{
    int32_t right = window.GetBounds().right - GetFrameInset();
    for (const XRect& box : TitleBoxes(*this, window))
        if (!box.IsEmpty())
            right = std::min(right, box.left);
    return right;
}

// Starts at the inset and takes the right edge of any shown box that lies further right; in the
// example it returns 393.
int32_t XStyle::GetTitleTextLeft(const IStyledWindow& window)
{
    int32_t left = GetFrameInset();
    for (const XRect& box : TitleBoxes(*this, window))
        if (!box.IsEmpty())
            left = std::max(left, box.right);
    return left;
}

// A cross of two diagonals, each one pixel short of the glyph's top and bottom.
void XStyle::DrawCloseBox(IStyledButton* box, const XRect& rect, XCanvas& canvas, bool lit, bool pressed)
{
    DrawTitleBox(*this, box, rect, canvas, lit, pressed,
                 [&canvas](const XRect& glyph)
                 {
                     Line(canvas, glyph.left, glyph.top + 1, glyph.right, glyph.bottom - 1);
                     Line(canvas, glyph.left, glyph.bottom - 1, glyph.right, glyph.top + 1);
                 });
}

// A plus through the glyph's centre.
void XStyle::DrawMaximizeBox(IStyledButton* box, const XRect& rect, XCanvas& canvas, bool lit, bool pressed)
{
    DrawTitleBox(*this, box, rect, canvas, lit, pressed,
                 [&canvas](const XRect& glyph)
                 {
                     const int32_t centreX = glyph.left + WidthOf(glyph) / 2;
                     const int32_t centreY = glyph.top + HeightOf(glyph) / 2;
                     Line(canvas, centreX, glyph.top, centreX, glyph.bottom);
                     Line(canvas, glyph.left, centreY, glyph.right, centreY);
                 });
}

// One line along the bottom of the glyph area.
void XStyle::DrawMinimizeBox(IStyledButton* box, const XRect& rect, XCanvas& canvas, bool lit, bool pressed)
{
    DrawTitleBox(*this, box, rect, canvas, lit, pressed,
                 [&canvas](const XRect& glyph)
                 { Line(canvas, glyph.left, glyph.bottom, glyph.right, glyph.bottom); });
}

// ---------------------------------------------------------------------------------------------------
// Controls

void XStyle::DrawPot(IStyledPot* pot, double value, const XRect& rect, XCanvas& canvas)
{
    // Value 0 to 1 maps to an angle from 22 to 338 degrees.
    constexpr double kSweepDegrees = 316.0;
    constexpr double kStartDegrees = 22.0;
    constexpr int32_t kPointerShort = 4;
    if (pot == nullptr)
        return;
    // Values outside 0 to 1 are clamped, so the pointer never leaves the sweep.
    value = std::clamp(value, 0.0, 1.0);
    CanvasStateKeeper keeper(canvas);
    if (!pot->IsTransparent())
        canvas.EraseRect(rect);

    const XRGB fore = canvas.GetForeColor();
    // Half the smaller side; the pointer is 4 shorter than that.
    const int32_t centre = std::min(WidthOf(rect), HeightOf(rect)) / 2;
    const int32_t length = centre - kPointerShort;
    // Five discs, each inset one pixel more, shade from the back colour through darkened fore to
    // fore, giving a rounded rim.
    FillDisc(canvas, rect, canvas.GetBackColor());
    FillDisc(canvas, rect.Inset(1), Mix(kOpaqueBlack, fore, 0.0));
    FillDisc(canvas, rect.Inset(2), Mix(kOpaqueBlack, fore, 0.5));
    FillDisc(canvas, rect.Inset(3), Mix(kOpaqueBlack, fore, 0.8));
    FillDisc(canvas, rect.Inset(4), fore);
    // A pot whose smaller side is 9 or less has no room for the pointer.
    if (!pot->DrawsLine() || length <= 0)
        return;

    // Angle 0 points straight down; the pointer turns clockwise with the value. It starts at the
    // centre of the discs, wherever the rectangle lies.
    const auto degrees = static_cast<int32_t>(value * kSweepDegrees + kStartDegrees);
    const double radians = degrees * XMath::kPi / 180.0;
    const int32_t x0 = rect.left + centre;
    const int32_t y0 = rect.top + centre;
    const int32_t x1 = x0 - static_cast<int32_t>(length * std::sin(radians));
    const int32_t y1 = y0 + static_cast<int32_t>(length * std::cos(radians));
    canvas.SetForeColor(pot->GetTextColor());
    canvas.SetPenWidth(1);
    Line(canvas, x0, y0, x1, y1);
    // A second line one pixel to the right makes the pointer two pixels wide.
    Line(canvas, x0 + 1, y0, x1 + 1, y1);
}

void XStyle::DrawPopupMenu(IStyledPopupMenu* menu, const XRect& rect, XCanvas& canvas, bool pressed,
                           bool dimmed)
{
    constexpr int32_t kArrowInset = 3;
    constexpr int32_t kArrowShrink = 6;
    constexpr int32_t kTextGap = 2;
    CanvasStateKeeper keeper(canvas);
    canvas.EraseRect(rect);

    // A square as tall as the inset rectangle at its right end: rect 0,0,100,20 gives inner
    // 3,3,97,17, side 14 and an arrow box from 83 to 97, with the triangle at 90, 10.
    const XRect inner = rect.Inset(kArrowInset);
    const int32_t side = HeightOf(inner);
    const XRect arrowBox(inner.right - side, inner.top, inner.right, inner.bottom);
    if (menu == nullptr || menu->IsArrowShown())
        canvas.DrawTriangle(arrowBox.left + side / 2, arrowBox.top + side / 2,
                            FontHeightOf(canvas) - kArrowShrink, kArrowDown);

    // The text area stops 2 pixels left of the arrow box even when the arrow is hidden.
    XRect textArea = rect;
    textArea.right = arrowBox.left - kTextGap;
    if (pressed)
        textArea = textArea.Offset(1, 1);
    // A null menu draws no title but still gets its arrow and frame.
    if (menu != nullptr && menu->IsTitleShown())
    {
        const XString text = menu->GetDisplayText();
        if (!text.IsEmpty())
        {
            const XRGB fore = canvas.GetForeColor();
            // A dimmed title uses the disabled percentage; the fore colour is set back right
            // after.
            if (dimmed)
                canvas.SetForeColor(XRGB::Scaled(fore, XStyle::kDisabledDimPercent));
            canvas.DrawText(textArea, text, kTextCentredOneLine);
            canvas.SetForeColor(fore);
        }
    }
    if (menu == nullptr || menu->IsFrameShown())
        canvas.FrameRect(rect);
}

// A strip 3 below the top and font height + 5 tall, filled with the back colour at 85%, underlined
// 5 in from each side, with the label centred in it and a black outline round the whole.
void XStyle::DrawWindowFrame(IStyledView* frame, const XRect& rect, XCanvas& canvas)
{
    constexpr int32_t kStripTop = 3;
    constexpr int32_t kStripExtra = 5;
    constexpr int32_t kLineIndent = 5;
    if (frame == nullptr)
        return;
    CanvasStateKeeper keeper(canvas);
    if (!frame->IsTransparent())
        canvas.EraseRect(rect);

    const XRect strip(rect.left, rect.top + kStripTop, rect.right,
                      rect.top + kStripTop + FontHeightOf(canvas) + kStripExtra);
    canvas.FillRectColour(strip, XRGB::Scaled(canvas.GetBackColor(), 85));
    canvas.SetPenWidth(1);
    canvas.SetForeColor(XRGB::Scaled(frame->GetTextColor(), 80));
    Line(canvas, rect.left + kLineIndent, strip.bottom, rect.right - kLineIndent, strip.bottom);

    const XString label = frame->GetLabel();
    if (!label.IsEmpty())
    {
        canvas.SetForeColor(frame->GetTextColor());
        canvas.DrawText(strip, label, kTextCentredOneLine);
    }
    canvas.SetForeColor(kOpaqueBlack);
    canvas.FrameRect(rect);
}

// An image makes it an image button. DrawTextButton takes pressed before lit, so the arguments
// here are swapped on purpose.
void XStyle::DrawButton(IStyledButton* button, const XRect& rect, XCanvas& canvas, bool lit, bool pressed)
{
    if (button == nullptr)
        return;
    if (button->GetImage() != nullptr)
        DrawImageButton(button, rect, canvas, lit, pressed);
    else
        DrawTextButton(button, rect, canvas, pressed, lit);
}

// A frame in the label colour of the unlit state.
void XStyle::DrawDefaultMark(IStyledButton* button, const XRect& rect, XCanvas& canvas)
{
    if (button == nullptr)
        return;
    CanvasStateKeeper keeper(canvas);
    canvas.SetForeColor(button->GetLabelColor(false));
    canvas.FrameRect(rect);
}

// Image choice: pressed uses the second image; otherwise, or when that is missing, lit uses the
// third; the main image is the last fallback.
void XStyle::DrawImageButton(IStyledButton* button, const XRect& rect, XCanvas& canvas, bool lit,
                             bool pressed)
{
    constexpr int32_t kShadeInset = 3;
    if (button == nullptr)
        return;
    XImage* image = pressed ? button->GetImage2() : nullptr;
    if (image == nullptr && lit)
        image = button->GetImage3();
    if (image == nullptr)
        image = button->GetImage();
    canvas.DrawImageInRect(image, rect, XCanvas::kRopCopy);

    // A button disabled by its parameter or with edits held gets a shade 3 pixels inside its edge.
    if (button->IsDisabledByParam() || button->IsEditHeld())
    {
        CanvasStateKeeper keeper(canvas);
        canvas.SetForeColor(kDisabledShade);
        canvas.FillRectAlpha(rect.Inset(kShadeInset), kDisabledShadeAlpha);
    }
    // The label goes in the button's own label rectangle, not in the rectangle passed in, and is
    // lit when pressed or lit.
    DrawButtonLabel(button, button->GetLabelRect(), canvas, pressed || lit);
}

// A black fill with the face on top. Buttons larger than 20 on both sides get a 1-pixel ring
// blended from black towards the face, then the face inset by 2; smaller ones get the face inset
// by 1.
void XStyle::DrawTextButton(IStyledButton* button, const XRect& rect, XCanvas& canvas, bool pressed, bool lit)
{
    constexpr int32_t kBevelMinimum = 20;
    constexpr double kBevelMix = 0.6;
    if (button == nullptr)
        return;
    if (!button->IsTransparent())
        canvas.EraseRect(rect);

    const XRGB face = button->GetFaceColor(pressed || lit);
    canvas.FillRectColour(rect, kOpaqueBlack);
    if (WidthOf(rect) > kBevelMinimum && HeightOf(rect) > kBevelMinimum)
    {
        canvas.FillRectColour(rect.Inset(1), Mix(kOpaqueBlack, face, kBevelMix));
        canvas.FillRectColour(rect.Inset(2), face);
    }
    else
    {
        canvas.FillRectColour(rect.Inset(1), face);
    }
    DrawButtonLabel(button, button->GetLabelRect(), canvas, pressed || lit);
}

// An empty label draws nothing. The lit label moves 1, 1 and a disabled or held button's label
// takes DisabledColour.
void XStyle::DrawButtonLabel(IStyledButton* button, const XRect& rect, XCanvas& canvas, bool lit)
{
    if (button == nullptr)
        return;
    const XString text = button->GetLabelFor(lit);
    if (text.IsEmpty())
        return;
    XRGB colour = button->GetLabelColor(lit);
    if (button->IsDisabledByParam() || button->IsEditHeld())
        colour = DisabledColour(colour);
    CanvasStateKeeper keeper(canvas);
    canvas.SetForeColor(colour);
    canvas.DrawText(lit ? rect.Offset(1, 1) : rect, text, kTextCentredOneLine);
}

void XStyle::DrawCheckBox(IStyledCheckBox* checkBox, const XRect& rect, XCanvas& canvas, bool checked,
                          bool pressed)
{
    constexpr int32_t kDotInset = 3;
    constexpr int32_t kLabelGap = 8;
    if (checkBox == nullptr)
        return;
    CanvasStateKeeper keeper(canvas);
    // A disabled or held box dims the fore colour before any drawing, so the drawn outline, mark
    // and label all use it.
    if (checkBox->IsDisabledByParam() || checkBox->IsEditHeld())
        canvas.SetForeColor(DisabledColour(canvas.GetForeColor()));

    XRect box;
    if (XImage* main = checkBox->GetImage())
    {
        // The box takes the main image's size at the rectangle's top-left, whatever the
        // rectangle's size.
        box = XRect(rect.left, rect.top, rect.left + main->GetWidth(), rect.top + main->GetHeight());
        // Main image unchecked, second checked, third pressed (a missing one falls back).
        XImage* image = nullptr;
        // Pressed prefers the third image, then the second; checked uses the second; a missing
        // image falls back to the main one.
        if (pressed)
            image = checkBox->GetImage3() != nullptr ? checkBox->GetImage3() : checkBox->GetImage2();
        else if (checked)
            image = checkBox->GetImage2();
        if (image == nullptr)
            image = main;
        canvas.DrawImageInRect(image, box, XCanvas::kRopTransparent);
    }
    else
    {
        // Without images the box is a square as tall as the rectangle less 2: a 20-high rectangle
        // gives an 18-pixel box 1 in from the left and top.
        box.left = rect.left + 1;
        box.top = rect.top + 1;
        box.bottom = rect.bottom - 1;
        box.right = box.left + (box.bottom - box.top);
        const int32_t side = WidthOf(box);
        if (checkBox->IsRadio())
        {
            // A radio draws a circle, filled with a dot 3 smaller when checked or pressed; the dot
            // radius never goes below 0.
            const int32_t radius = side / 2;
            canvas.FrameCircle(box.left + radius, box.top + radius, radius);
            if (checked || pressed)
            {
                const int32_t dot = std::max(0, radius - kDotInset);
                canvas.FillCircle(box.left + radius, box.top + radius, dot);
            }
        }
        else
        {
            canvas.FrameRect(box);
            if (checked || pressed)
            {
                // The cross runs between the outline's own pixels.
                const int32_t l = box.left;
                const int32_t t = box.top;
                const int32_t r = box.right - 1;
                const int32_t b = box.bottom - 1;
                Line(canvas, l, t, r, b);
                Line(canvas, l, b - 1, r, t - 1);
                Line(canvas, l, t + 1, r, b - 1);
                Line(canvas, l, b - 2, r, t);
            }
        }
    }

    // The label begins 8 pixels right of the box, whichever way the box was drawn.
    const XString label = checkBox->GetLabel();
    if (!label.IsEmpty())
        canvas.DrawText(XRect(box.right + kLabelGap, rect.top, rect.right, rect.bottom), label,
                        kTextLeftOneLine);
}

// lineCount nested rings, each one pixel inside the last.
void XStyle::DrawFrame(IStyledView* frame, const XRect& rect, XCanvas& canvas, int32_t lineCount)
{
    constexpr int32_t kLabelIndent = 20;
    constexpr int32_t kLabelGap = 10;
    if (frame == nullptr)
        return;
    CanvasStateKeeper keeper(canvas);
    if (!frame->IsTransparent())
        canvas.EraseRect(rect);
    canvas.SetPenWidth(1);

    const XString label = frame->GetLabel();
    if (label.IsEmpty())
    {
        // Without a label the rings are plain frames, stopping early once the inset rectangle is
        // empty.
        for (int32_t i = 0; i < lineCount && !rect.Inset(i).IsEmpty(); ++i)
            canvas.FrameRect(rect.Inset(i));
        return;
    }

    const int32_t fontHeight = FontHeightOf(canvas);
    // With no font the label width is 0, so only the gap is left in the top line.
    const int32_t labelWidth = canvas.GetFont() != nullptr ? canvas.GetFont()->GetStringWidth(label) : 0;
    // The label sits 20 in from the left, as tall as the font, in the frame's top edge.
    const XRect labelBox(rect.left + kLabelIndent, rect.top, rect.left + kLabelIndent + labelWidth,
                         rect.top + fontHeight);
    const XRGB lineColour = canvas.GetForeColor();
    canvas.SetForeColor(frame->GetTextColor());
    canvas.DrawText(labelBox, label, kTextCentredOneLine);
    canvas.SetForeColor(lineColour);

    // The top line leaves 10 pixels free on each side of the label.
    const int32_t gapStart = labelBox.left - kLabelGap;
    const int32_t gapEnd = labelBox.right + kLabelGap;
    int32_t left = rect.left;
    // The top line runs through the middle of the label: a 14-pixel font puts it at top + 7.
    int32_t top = rect.top + fontHeight / 2;
    int32_t right = rect.right - 1;
    int32_t bottom = rect.bottom - 1;
    // Rings that no longer fit inside the rectangle are left out.
    for (int32_t i = 0; i < lineCount && left <= right && top <= bottom; ++i)
    {
        Line(canvas, left, top, gapStart, top);
        Line(canvas, gapEnd, top, right, top);
        Line(canvas, right, top, right, bottom);
        Line(canvas, left, bottom, right, bottom);
        Line(canvas, left, top, left, bottom);
        ++left;
        --right;
        --bottom;
        ++top;
    }
}

// Track in the back colour, then the thumb and, when the scaler has them, two step buttons.
void XStyle::DrawScaler(IStyledScaler* scaler, const XRect& rect, XCanvas& canvas)
{
    constexpr int kThumbPercent = 70;
    constexpr int kHighlightShift = 50;
    if (scaler == nullptr)
        return;
    CanvasStateKeeper keeper(canvas);
    canvas.SetPenWidth(1);
    const XRGB arrowColour = canvas.GetForeColor();
    const XRGB back = canvas.GetBackColor();
    canvas.FillRectColour(scaler->GetTrackRect(), back);

    const XRect thumb = scaler->GetThumbRect();
    if (!thumb.IsEmpty())
    {
        // The thumb is the back colour at 70% with a light top and left edge inside a black frame.
        canvas.FillRectColour(thumb, XRGB::Scaled(back, kThumbPercent));
        canvas.SetForeColor(Shifted(back, kHighlightShift));
        Line(canvas, thumb.left + 1, thumb.top + 1, thumb.right - 2, thumb.top + 1);
        Line(canvas, thumb.left + 1, thumb.top + 1, thumb.left + 1, thumb.bottom - 2);
        canvas.SetForeColor(kOpaqueBlack);
        canvas.FrameRect(thumb);
        // The fore colour goes back to the arrow colour for the step buttons drawn next.
        canvas.SetForeColor(arrowColour);
    }
    if (!scaler->HasButtons())
        return;
    const bool vertical = scaler->IsVertical();
    DrawScalerButton(canvas, scaler->GetStartArrowRect(), scaler->IsStartArrowHeld(),
                     vertical ? kArrowUp : kArrowLeft);
    DrawScalerButton(canvas, scaler->GetEndArrowRect(), scaler->IsEndArrowHeld(),
                     vertical ? kArrowDown : kArrowRight);
}

// A track image replaces the drawn groove; the thumb is drawn on top in either case.
void XStyle::DrawSlider(IStyledSlider* slider, const XRect& trackRect, const XRect& thumbRect,
                        XCanvas& canvas, bool horizontal, bool pressed, bool lit)
{
    constexpr int32_t kGrooveHalf = 2;
    constexpr int kGrooveDarkPercent = 30;
    if (slider == nullptr)
        return;
    CanvasStateKeeper keeper(canvas);
    canvas.SetPenWidth(1);

    if (XImage* track = slider->GetTrackImage())
    {
        canvas.DrawImageInRect(track, trackRect, XCanvas::kRopCopy);
    }
    else
    {
        if (!slider->IsTransparent())
            canvas.EraseRect(trackRect);
        // A groove along the centre line, darkest in its middle, short of the ends by a fifth of
        // the knob's length.
        const XRGB back = canvas.GetBackColor();
        const XRGB dark = XRGB::Scaled(back, kGrooveDarkPercent);
        if (horizontal)
        {
            // A 20-wide thumb gives inset 4; the groove is 4 pixels deep and ramps from back to
            // dark and back again across the centre line.
            const int32_t inset = WidthOf(thumbRect) / 5;
            const int32_t centre = trackRect.top + HeightOf(trackRect) / 2;
            const int32_t left = trackRect.left + inset;
            const int32_t right = trackRect.right - inset;
            FillGrooveHalf(canvas, XRect(left, centre - kGrooveHalf, right, centre), back, dark, true);
            FillGrooveHalf(canvas, XRect(left, centre, right, centre + kGrooveHalf), dark, back, true);
        }
        else
        {
            const int32_t inset = HeightOf(thumbRect) / 5;
            const int32_t centre = trackRect.left + WidthOf(trackRect) / 2;
            const int32_t top = trackRect.top + inset;
            const int32_t bottom = trackRect.bottom - inset;
            FillGrooveHalf(canvas, XRect(centre - kGrooveHalf, top, centre, bottom), back, dark, false);
            FillGrooveHalf(canvas, XRect(centre, top, centre + kGrooveHalf, bottom), dark, back, false);
        }
    }

    DrawSliderThumb(slider, thumbRect, canvas, horizontal, pressed, lit);
}

// Knob image if any, else a filled thumb with a frame and a two-tone grip line; either is shaded
// when edits are held.
void XStyle::DrawSliderThumb(IStyledSlider* slider, const XRect& thumbRect, XCanvas& canvas, bool horizontal,
                             bool pressed, bool lit)
{
    constexpr int kShadeShift = -100;
    constexpr int kLightShift = 150;
    constexpr int kGripLightPercent = 200;
    if (slider == nullptr)
        return;
    CanvasStateKeeper keeper(canvas);
    canvas.SetPenWidth(1);
    XImage* knob = slider->GetKnobImage();
    // The pressed knob is used when pressed or lit and one exists.
    if ((pressed || lit) && slider->GetPressedKnobImage() != nullptr)
        knob = slider->GetPressedKnobImage();
    // A slider whose edits are held has its knob shaded, as a disabled button's face.
    const auto shadeIfHeld = [&]
    {
        if (!slider->IsEditHeld())
            return;
        canvas.SetForeColor(kDisabledShade);
        canvas.FillRectAlpha(thumbRect, kDisabledShadeAlpha);
    };
    if (knob != nullptr)
    {
        canvas.DrawImageInRect(knob, thumbRect, XCanvas::kRopCopy);
        shadeIfHeld();
        return;
    }
    const XRGB fore = canvas.GetForeColor();
    // Shifting never leaves 0 to 255, so for a colour too dark to darken, black for one, the shade
    // stays equal and a lighter one is taken instead.
    XRGB shade = Shifted(fore, kShadeShift);
    if (shade == fore)
        shade = Shifted(fore, kLightShift);
    canvas.FillRect(thumbRect);
    canvas.SetForeColor(shade);
    canvas.FrameRect(thumbRect);
    // The grip line crosses the thumb's middle 2 pixels in from its edges, with a lighter line
    // beside it one pixel further in.
    if (horizontal)
    {
        const int32_t x = thumbRect.left + WidthOf(thumbRect) / 2;
        Line(canvas, x, thumbRect.top + 2, x, thumbRect.bottom - 2);
        canvas.SetForeColor(XRGB::Scaled(shade, kGripLightPercent));
        Line(canvas, x + 1, thumbRect.top + 3, x + 1, thumbRect.bottom - 3);
    }
    else
    {
        const int32_t y = thumbRect.top + HeightOf(thumbRect) / 2;
        Line(canvas, thumbRect.left + 2, y, thumbRect.right - 2, y);
        canvas.SetForeColor(XRGB::Scaled(shade, kGripLightPercent));
        Line(canvas, thumbRect.left + 3, y + 1, thumbRect.right - 3, y + 1);
    }
    shadeIfHeld();
}

void XStyle::FillBackground(const XRect& rect, XCanvas& canvas)
{
    canvas.FillRect(rect);
}

void XStyle::EraseBackground(const XRect& rect, XCanvas& canvas)
{
    canvas.EraseRect(rect);
}

// A triangle pointing down when open and right when closed, with the label offset past the click
// box.
void XStyle::DrawPanel(IStyledPanel* panel, XCanvas& canvas)
{
    constexpr int32_t kLabelGap = 5;
    constexpr int32_t kLabelDrop = 4;
    constexpr int32_t kTopAligned = 8;
    if (panel == nullptr)
        return;
    const XRect box = panel->GetOpenClickRect();
    canvas.DrawTriangle(box.left + WidthOf(box) / 2, box.top + HeightOf(box) / 2,
                        std::min(WidthOf(box), HeightOf(box)) / 2,
                        panel->IsOpen() ? kArrowDown : kArrowRight);
    const XString label = panel->GetLabel();
    if (!label.IsEmpty())
        canvas.DrawText(panel->GetBounds().Offset(box.right + kLabelGap, kLabelDrop), label, kTopAligned);
}

// ---------------------------------------------------------------------------------------------------
// Lists

void XStyle::DrawListBackground(XCanvas& canvas, const XRect& rect)
{
    // The list's fore colour shows as a 1-pixel border round the back colour.
    const ListColours& colours = GetListColours();
    canvas.FillRectColour(rect, colours.fore);
    canvas.FillRectColour(rect.Inset(1), colours.back);
}

void XStyle::DrawListColumn(XCanvas& canvas, const XRect& rect, bool alternate)
{
    const ListColours& colours = GetListColours();
    canvas.FillRectColour(rect, alternate ? colours.rowAltBack : colours.rowBack);
}

// State 2 swaps light and dark for a pressed look; state 3 makes both the same for a flat one.
// Light is the top and inner right edge, dark the bottom and right edge.
void XStyle::DrawListHeader(XCanvas& canvas, const XString& title, const XRect& rect, bool sorted,
                            int32_t state, bool descending)
{
    constexpr int32_t kStatePressed = 2;
    constexpr int32_t kStateFlat = 3;
    constexpr int32_t kCentredHorizontally = 4;
    const ListColours& colours = GetListColours();
    CanvasStateKeeper keeper(canvas);
    XRGB light = XRGB::Scaled(colours.headerBack, 130);
    XRGB dark = XRGB::Scaled(colours.headerBack, 70);
    if (state == kStatePressed)
        std::swap(light, dark);
    else if (state == kStateFlat)
        light = dark = XRGB::Scaled(colours.headerBack, 90);

    canvas.FillRectColour(rect, colours.headerBack);
    canvas.SetPenWidth(1);
    const int32_t right = rect.right - 1;
    const int32_t bottom = rect.bottom - 1;
    canvas.SetForeColor(light);
    Line(canvas, rect.left, rect.top, right, rect.top);
    Line(canvas, right - 1, bottom - 3, right - 1, rect.top + 3);
    canvas.SetForeColor(dark);
    Line(canvas, rect.left, bottom, right, bottom);
    Line(canvas, right, bottom - 3, right, rect.top + 3);

    canvas.SetForeColor(colours.headerText);
    canvas.DrawText(rect, title, kCentredHorizontally);
    if (!sorted)
        return;
    // A 14-pixel font gives half 6, an arrow centre 16 left of the right edge and its left at 22
    // left of it. The arrow is drawn only when that left edge clears the centred title's right
    // edge by more than 10 and lies inside the header.
    const int32_t half = FontHeightOf(canvas) / 2 - 1;
    const int32_t centreX = rect.right - kSortArrowInset - half;
    const int32_t arrowLeft = centreX - half;
    const int32_t titleWidth = canvas.GetFont() != nullptr ? canvas.GetFont()->GetStringWidth(title) : 0;
    const int32_t titleRight = rect.left + (WidthOf(rect) + titleWidth) / 2;
    if (arrowLeft > titleRight + kSortArrowClearance && arrowLeft >= rect.left)
        canvas.DrawTriangle(centreX, rect.top + HeightOf(rect) / 2, 2 * half,
                            descending ? kArrowDown : kArrowUp);
}

// Fills the cell background, then draws a separator, an image, a mark or text according to the
// row.
void XStyle::DrawListCell(IStyledListRow* row, const XRect& rect, XCanvas& canvas, int32_t column,
                          bool selected, bool, bool focused, bool, bool alternate, bool)
{
    constexpr int kSelectedTopPercent = 120;
    constexpr int kUnfocusedTopPercent = 50;
    constexpr int kUnfocusedSecondPercent = 60;
    const ListColours& colours = GetListColours();
    CanvasStateKeeper keeper(canvas);
    canvas.SetFont(GetListFont());
    canvas.SetPenWidth(1);

    // Selected cells get two vertical ramps meeting in the middle; without focus both colours are
    // darkened.
    if (selected)
    {
        // Two ramps meeting in the middle: from the lighter selection colour to the plain one and back.
        XRGB outer = XRGB::Scaled(colours.rowSelected, kSelectedTopPercent);
        XRGB middle = colours.rowSelected;
        if (!focused)
        {
            outer = XRGB::Scaled(outer, kUnfocusedTopPercent);
            middle = XRGB::Scaled(middle, kUnfocusedSecondPercent);
        }
        const int32_t split = rect.top + HeightOf(rect) / 2;
        canvas.FillGradientRect(XRect(rect.left, rect.top, rect.right, split), outer, middle, true);
        canvas.FillGradientRect(XRect(rect.left, split, rect.right, rect.bottom), middle, outer, true);
    }
    else
    {
        canvas.FillRectColour(rect, alternate ? colours.rowAltBack : colours.rowBack);
    }
    // A null row gets only its background.
    if (row == nullptr)
        return;

    const int32_t centreX = rect.left + WidthOf(rect) / 2;
    const int32_t centreY = rect.top + HeightOf(rect) / 2;
    // A separator row draws only a line across its middle.
    if (row->IsSeparator())
    {
        canvas.SetForeColor(kSeparatorColour);
        Line(canvas, rect.left, centreY, rect.right - 1, centreY);
        return;
    }

    XString text;
    row->GetCellText(column, text);
    const int32_t kind = row->GetCellKind(column);
    canvas.SetForeColor(selected ? colours.rowTextSelected : colours.rowText);
    // The cell text names an image in the resource manager; the image is centred, and nothing is
    // drawn when it is not found.
    if (kind == IStyledListRow::kCellImage)
    {
        if (XImage* image = GetResourceManager().GetImage(text))
        {
            const int32_t left = centreX - image->GetWidth() / 2;
            const int32_t top = centreY - image->GetHeight() / 2;
            canvas.DrawImageInRect(image,
                                   XRect(left, top, left + image->GetWidth(), top + image->GetHeight()),
                                   XCanvas::kRopTransparent);
        }
        return;
    }
    // Only these two mark texts draw a shape; any other mark falls through and is drawn as text.
    if (kind == IStyledListRow::kCellMark && (text == ".renderCircle" || text == ".renderArrow"))
    {
        const int32_t markSize = std::min(WidthOf(rect), HeightOf(rect)) / 2;
        if (text == ".renderCircle")
            canvas.FillCircle(centreX, centreY, markSize / 2);
        else
            canvas.DrawTriangle(centreX, centreY, markSize, kArrowRight);
        return;
    }
    // Text left-aligned on one line with 3 pixels free on each side.
    canvas.DrawText(XRect(rect.left + kListCellIndent, rect.top, rect.right - kListCellIndent, rect.bottom),
                    text, kTextLeftOneLine);
}

// ---------------------------------------------------------------------------------------------------
// Windows

void XStyle::DrawWindow(juce::Graphics& g, juce::Component& window, const XString& title)
{
    // Paints a whole window frame through JUCE: background, black outline, title bar with its edge
    // lines and the centred title.
    const int width = window.getWidth();
    const int height = window.getHeight();
    const int titleHeight = GetTitleBarHeight();
    const int inset = GetFrameInset();
    const juce::Colour titleColour = GetTitleBarColour();

    // The window's area that no opaque child covers.
    juce::RectangleList<int> visible(window.getLocalBounds());
    // Only visible opaque children are cut out, so the background is not painted under areas they
    // cover.
    for (auto* child : window.getChildren())
        if (child->isVisible() && child->isOpaque())
            visible.subtract(child->getBounds());
    g.setColour(GetWindowBackgroundColour());
    g.fillRectList(visible);

    g.setColour(juce::Colours::black);
    g.drawRect(0, 0, width, height, 1);

    // The title bar lies inside the frame inset and is titleHeight - inset tall.
    const juce::Rectangle<float> bar(static_cast<float>(inset), static_cast<float>(inset),
                                     static_cast<float>(width - 2 * inset),
                                     static_cast<float>(titleHeight - inset));
    // A radial gradient centred at the middle of the top edge, a little darker there and reaching
    // the plain title colour towards the corners.
    g.setGradientFill(juce::ColourGradient(titleColour.darker(0.1f), static_cast<float>(width) / 2.0f, 0.0f,
                                           titleColour, 0.0f, static_cast<float>(titleHeight - inset), true));
    g.fillRoundedRectangle(bar, 1.0f);

    // A light line under the top edge and two darker lines near and at the bottom of the bar give
    // it depth.
    g.setColour(titleColour.brighter(0.5f));
    g.drawHorizontalLine(inset + 1, static_cast<float>(inset + 1), static_cast<float>(width - 2 * inset - 2));
    g.setColour(titleColour.darker(0.3f));
    g.drawHorizontalLine(titleHeight - 2 * inset, static_cast<float>(inset + 1),
                         static_cast<float>(width - 2 * inset));
    g.setColour(titleColour.darker(0.6f));
    g.drawHorizontalLine(titleHeight, static_cast<float>(inset + 1), static_cast<float>(width - 2 * inset));

    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(bar, 1.0f, 0.5f);

    // The title colour contrasts fully with the bar colour, so it stays readable on any dictionary
    // colour.
    g.setColour(titleColour.contrasting(1.0f));
    g.setFont(juce::Font(kTitleFontHeight, juce::Font::bold));
    // The title spans the full width on one line and may be squeezed as
    // kTitleMinimumHorizontalScale allows.
    g.drawFittedText(ToJuceString(title), 0, inset, width, titleHeight - 2, juce::Justification::centred, 1,
                     kTitleMinimumHorizontalScale);
}
