/*
 * Tests XStyle: a case-insensitive registry of styles by name, the current style that becomes
 * JUCE's default look-and-feel, colours read from the colour dictionary, named fonts loaded from
 * GlobalFonts.dat, title-bar box layout, and popup menu and tooltip drawing. Every test runs
 * inside StyleFixture, which redirects the system folder to an empty temporary folder and forgets
 * the skin tables, so the colour dictionary and the font table start empty. Colours, the font
 * table and the popup menu font are cached for the process, and a test sees later dictionary
 * entries or file contents only after XStyle::ResetGlobalCaches, so the order of steps inside each
 * test matters.
 */
#include "gui/XStyle.h"

#include "core/SystemInfo.h"
#include "gui/SkinTestFiles.h"
#include "gui/StyleTestViews.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace XStyleTests
{
using namespace StyleTestViews;

/** Points the system folder at a temporary folder for the length of a test, with the skin's
    colours, named fonts and the style caches forgotten before and after, and no style current
    afterwards. */
class StyleFixture : public ::testing::Test
{
protected:
    TestSupport::TempFolder folder;
    // Holds the real system folder so TearDown can put it back after the test.
    XString savedSystemFolder;

    void SetUp() override
    {
        // Saved before redirecting; reading it afterwards would return the temporary folder.
        savedSystemFolder = GetSystemFolder();
        SetSystemFolder(folder.Path().c_str());
        // Forgotten after the redirect, so any table read later in the test comes from the empty
        // temporary folder.
        SkinTestSupport::ForgetSkinTables();
    }

    void TearDown() override
    {
        // The current style is cleared before the system folder is restored, so no test's style
        // stays installed as JUCE's default.
        XStyle::SetCurrentStyle(nullptr);
        SetSystemFolder(savedSystemFolder);
        SkinTestSupport::ForgetSkinTables();
    }

    void WriteFontTable(const std::string& text)
    {
        // Written into the temporary system folder, where LoadFonts finds it, as the font tests
        // below show.
        SkinTestFiles::WriteText(folder.Child("GlobalFonts.dat"), text);
    }
};

::testing::AssertionResult IsFont(const char* name, const char* family, int size, int bold)
{
    // Returns an AssertionResult so a failure reports the actual family, size and bold flag; the
    // family is compared without case, and size and bold must match exactly.
    const XFontDescriptor* d = XFont::FindNamedFontDescriptor(name);
    if (d == nullptr)
        return ::testing::AssertionFailure() << name << " is not defined";
    if (!d->family.EqualsNoCase(family) || d->size != size || d->bold != bold)
        return ::testing::AssertionFailure()
               << name << " is " << d->family.CStr() << " " << d->size << " bold " << int(d->bold);
    return ::testing::AssertionSuccess();
}

/** Defines "small", "medium" and "large" as a marker font, so that a test sees whether LoadFonts
    replaced them. */
void MarkDefaultFonts()
{
    // Courier at size 7 differs from every arial default, so a marker that survives proves
    // LoadFonts left that name alone.
    XFontDescriptor marker;
    marker.family = "courier";
    marker.size = 7;
    for (const char* name : {"small", "medium", "large"})
        XFont::DefineNamedFont(name, marker);
}

TEST_F(StyleFixture, RegistryFindsStylesRegardlessOfCaseAndForgetsDestroyedOnes)
{
    XStyle first;
    auto second = std::make_unique<XStyle>();
    XStyle::RegisterStyle(&first, "default");
    XStyle::RegisterStyle(second.get(), "Other");
    // Registering under an empty name is not findable, as the empty-name lookup below shows.
    XStyle::RegisterStyle(&first, "");

    EXPECT_EQ(XStyle::FindStyle("DEFAULT"), &first);
    EXPECT_EQ(XStyle::FindStyle("default"), &first);
    EXPECT_EQ(XStyle::FindStyle("oTHER"), second.get());
    EXPECT_EQ(XStyle::FindStyle(""), nullptr);
    EXPECT_EQ(XStyle::FindStyle("unknown"), nullptr);

    // A later registration under the same name replaces the earlier; null removes the name.
    XStyle::RegisterStyle(second.get(), "Default");
    EXPECT_EQ(XStyle::FindStyle("default"), second.get());
    XStyle::RegisterStyle(nullptr, "other");
    EXPECT_EQ(XStyle::FindStyle("other"), nullptr);

    // A destroyed style leaves the registry and the current style instead of dangling there.
    XStyle::SetCurrentStyle(second.get());
    // The destroyed style was both registered as "default" and current, and its destructor clears
    // both.
    second.reset();
    EXPECT_EQ(XStyle::FindStyle("default"), nullptr);
    EXPECT_EQ(XStyle::GetCurrentStyle(), nullptr);
    // Checks that the surviving style was never left installed as JUCE's default look-and-feel.
    EXPECT_NE(dynamic_cast<XStyle*>(&juce::LookAndFeel::getDefaultLookAndFeel()), &first);
}

TEST_F(StyleFixture, CurrentStyleIsJuceDefaultAndItsColoursReachComponents)
{
    XStyle style;
    XStyle::SetCurrentStyle(&style);
    EXPECT_EQ(XStyle::GetCurrentStyle(), &style);
    // SetCurrentStyle installs the style as JUCE's default look-and-feel, which is how plain
    // components reach its colours.
    EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &style);

    // A component without a look-and-feel of its own finds the style's popup colours.
    XRGB text, background, highlightedText, highlightedBackground;
    style.GetPopupColours(text, background, highlightedText, highlightedBackground);
    juce::Component component;
    EXPECT_EQ(component.findColour(juce::PopupMenu::backgroundColourId), ToColour(background));
    EXPECT_EQ(component.findColour(juce::PopupMenu::textColourId), ToColour(text));
    EXPECT_EQ(component.findColour(juce::PopupMenu::highlightedTextColourId), ToColour(highlightedText));
    EXPECT_EQ(component.findColour(juce::PopupMenu::highlightedBackgroundColourId),
              ToColour(highlightedBackground));
    // The glyph colour is opaque black.
    EXPECT_TRUE(style.GetGlyphColor() == XRGB(0, 0, 0, 255));

    XStyle::SetCurrentStyle(nullptr);
    EXPECT_EQ(XStyle::GetCurrentStyle(), nullptr);
    // Clearing the current style also uninstalls it as JUCE's default.
    EXPECT_NE(&juce::LookAndFeel::getDefaultLookAndFeel(), &style);
}

TEST_F(StyleFixture, ColoursComeFromTheDictionaryOnceElseTheirDefaults)
{
    XColorDictionary& dictionary = GetColorDictionary();
    XRGB unused;
    // The defaults below are only measured if none of these names is in the dictionary, which the
    // fixture's ForgetSkinTables ensures.
    for (const char* name : {"popupBackground", "popupText", "windowBackground", "windowTitlebar"})
        ASSERT_NE(dictionary.FindColor(name, unused), XColorDictionary::kResultOk)
            << name << " is set already";

    XStyle style;
    XRGB text, background, highlightedText, highlightedBackground;
    style.GetPopupColours(text, background, highlightedText, highlightedBackground);
    EXPECT_TRUE(text == XRGB(240, 240, 240, 255));
    // The default popup background is the only one of these colours that is partly transparent,
    // with alpha 220.
    EXPECT_TRUE(background == XRGB(80, 80, 80, 220));
    EXPECT_TRUE(highlightedText == XRGB(240, 240, 240, 255));
    EXPECT_TRUE(highlightedBackground == XRGB(80, 80, 240, 255));
    EXPECT_EQ(style.GetWindowBackgroundColour(), juce::Colour(164, 164, 164));
    EXPECT_EQ(style.GetTitleBarColour(), juce::Colour(211, 211, 211));

    // The dictionary is read once per process: later entries count only after a reset.
    dictionary.SetColor("popupBackground", XRGB(10, 20, 30));
    dictionary.SetColor("windowBackground", XRGB(1, 2, 3));
    dictionary.SetColor("windowTitlebar", XRGB(4, 5, 6));
    XStyle other;
    other.GetPopupColours(text, background, highlightedText, highlightedBackground);
    // The second style still sees the cached values, not the entries just set.
    EXPECT_TRUE(background == XRGB(80, 80, 80, 220));
    EXPECT_EQ(other.GetTitleBarColour(), juce::Colour(211, 211, 211));

    XStyle::ResetGlobalCaches();
    other.GetPopupColours(text, background, highlightedText, highlightedBackground);
    // The dictionary supplied red, green and blue, and the background still has alpha 220 after
    // the reset.
    EXPECT_TRUE(background == XRGB(10, 20, 30, 220));
    // The text colour was not in the dictionary, so it keeps its default.
    EXPECT_TRUE(text == XRGB(240, 240, 240, 255));
    EXPECT_EQ(other.GetWindowBackgroundColour(), juce::Colour(1, 2, 3));
    EXPECT_EQ(other.GetTitleBarColour(), juce::Colour(4, 5, 6));
}

TEST_F(StyleFixture, FontTableDefinesNamedFontsOrTheDefaults)
{
    struct Case
    {
        const char* description;
        const char* table; // nullptr: no file at all
        // True when LoadFonts is expected to define small, medium and large as arial 12, 13 and
        // 18.
        bool defaultsDefined;
    };
    // A missing, empty or unparsable table leaves LoadFonts defining the defaults; any table with
    // a parsed font entry leaves the markers in place, even when, as with no brace, the entry
    // defines nothing.
    const Case cases[] = {
        {"missing file", nullptr, true},
        {"empty file", "", true},
        {"key without =", "font : broken { size 9 }", true},
        {"size only", "font : big { size = 20 }", false},
        {"no brace", "font : nobrace size", false},
        {"unknown key skipped", "font : a { size = 9 weight = 3 }", false},
        {"copy", "font : small { family = arial size = 12 } font : smallbold { copy = small bold = true }",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.description);
        // Marked again for every case, so each case shows only what its own table did.
        MarkDefaultFonts();
        // Deleted first so the missing-file case has no file and no earlier table leaks into the
        // next case.
        juce::File(folder.Child("GlobalFonts.dat")).deleteFile();
        if (c.table != nullptr)
            WriteFontTable(c.table);
        // Without this reset, LoadFonts would keep the first table it read and ignore the new
        // file.
        XStyle::ResetGlobalCaches();
        XStyle style;
        style.LoadFonts();
        if (c.defaultsDefined)
        {
            EXPECT_TRUE(IsFont("small", "arial", 12, 0));
            EXPECT_TRUE(IsFont("medium", "arial", 13, 0));
            EXPECT_TRUE(IsFont("large", "arial", 18, 0));
        }
        else if (c.table != nullptr && std::string(c.table).find("smallbold") == std::string::npos)
        {
            EXPECT_TRUE(IsFont("small", "courier", 7, 0));
            EXPECT_TRUE(IsFont("large", "courier", 7, 0));
        }
    }
    // Checked after the loop, because fonts defined by earlier cases stay defined across resets: a
    // size-only entry gets family arial, weight is skipped with size 9 kept, and copy takes arial
    // 12 from small while bold = true makes bold 1.
    EXPECT_TRUE(IsFont("big", "arial", 20, 0));
    EXPECT_EQ(XFont::FindNamedFontDescriptor("nobrace"), nullptr);
    EXPECT_TRUE(IsFont("a", "arial", 9, 0));
    EXPECT_TRUE(IsFont("smallbold", "arial", 12, 1));
}

TEST_F(StyleFixture, FontTableIsReadOncePerProcess)
{
    WriteFontTable("font : firstRead { size = 15 }");
    XStyle first;
    XStyle second;
    XStyle::SetCurrentStyle(&first);
    // Making a style current loads the font table; LoadFonts is never called directly before this
    // check.
    EXPECT_TRUE(IsFont("firstRead", "arial", 15, 0));

    WriteFontTable("font : secondRead { size = 16 }");
    XStyle::SetCurrentStyle(&second);
    XStyle::RegisterStyle(&second, "second");
    // The second style becoming current does not reread the changed file.
    EXPECT_EQ(XFont::FindNamedFontDescriptor("secondRead"), nullptr);

    XStyle::ResetGlobalCaches();
    // After the reset, an explicit LoadFonts reads the new file.
    second.LoadFonts();
    EXPECT_TRUE(IsFont("secondRead", "arial", 16, 0));
    XStyle::RegisterStyle(nullptr, "second");
}

TEST_F(StyleFixture, MetricsAndKeyModes)
{
    XStyle style;
    EXPECT_EQ(style.GetResetKeyMode(), XStyle::kKeyModeCtrl);
    EXPECT_EQ(style.GetFineWheelKeyMode(), XStyle::kKeyModeAlt);
    EXPECT_EQ(style.GetFineDragKeyMode(), XStyle::kKeyModeShift);
    EXPECT_EQ(style.GetPanelTitleHeight(), 20);
    EXPECT_EQ(style.GetPanelBorder(), 2);
    EXPECT_EQ(style.GetTitleBarHeight(), 24);
    EXPECT_EQ(style.GetFrameInset(), 1);
    // Display text comes back unchanged, percent sign included.
    EXPECT_STREQ(style.GetDisplayText("Gain %").CStr(), "Gain %");
    int32_t width = 0, height = 0;
    style.GetMinimizeBoxSize(width, height);
    EXPECT_EQ(width, 20);
    EXPECT_EQ(height, 20);
}

TEST_F(StyleFixture, TitleBarBoxesLineUpFromTheRight)
{
    struct Case
    {
        bool close, maximize, minimize;
        // An empty XRect is expected for a box the window does not have.
        XRect closeRect, maximizeRect, minimizeRect;
        int32_t textRight;
    };
    // Window bounds 0, 0, 300, 200; inset 1; boxes 20 x 20, 4 below the top.
    const Case cases[] = {
        {true, true, true, {273, 4, 293, 24}, {253, 4, 273, 24}, {230, 4, 250, 24}, 230},
        {false, true, true, {}, {276, 4, 296, 24}, {253, 4, 273, 24}, 253},
        {true, false, true, {273, 4, 293, 24}, {}, {253, 4, 273, 24}, 253},
        {false, false, false, {}, {}, {}, 299},
    };
    XStyle style;
    for (const Case& c : cases)
    {
        Window window;
        window.bounds = XRect(0, 0, 300, 200);
        window.closeBox = c.close;
        window.maximizeBox = c.maximize;
        window.minimizeBox = c.minimize;
        XRect rect;
        style.GetCloseBoxRect(window, rect);
        EXPECT_EQ(rect, c.closeRect);
        style.GetMaximizeBoxRect(window, rect);
        EXPECT_EQ(rect, c.maximizeRect);
        style.GetMinimizeBoxRect(window, rect);
        EXPECT_EQ(rect, c.minimizeRect);
        EXPECT_EQ(style.GetTitleTextRight(window), c.textRight);
    }
    Window none;
    none.bounds = XRect(0, 0, 300, 200);
    none.closeBox = none.maximizeBox = none.minimizeBox = false;
    // With no boxes the title text starts at the frame inset, 1.
    EXPECT_EQ(style.GetTitleTextLeft(none), 1);
}

TEST_F(StyleFixture, PopupMenuFontIsMenuItemElseArialTenLookedUpOnce)
{
    XStyle style;
    // Arial 10, not bold, is the menu font when no menuItem font is defined.
    const juce::Font fallback = XFont::GetFont("arial", 10, false, false, false)->GetJuceFont();
    EXPECT_EQ(style.getPopupMenuFont(), fallback);

    XFontDescriptor menuItem;
    menuItem.size = 16;
    menuItem.bold = 1;
    XFont::DefineNamedFont("menuItem", menuItem);
    // The first call cached the fallback, so a menuItem font defined later counts only after the
    // reset.
    EXPECT_EQ(style.getPopupMenuFont(), fallback);
    XStyle::ResetGlobalCaches();
    EXPECT_EQ(style.getPopupMenuFont(), XFont::FindNamedFont("menuItem", false)->GetJuceFont());
}

TEST_F(StyleFixture, PopupMenuBackgroundIsFilledAndOutlined)
{
    XStyle style;
    // ApplyColours sets the colour ids that drawPopupMenuBackground and findColour read below.
    style.ApplyColours();
    // The image is cleared to black, so the expected pixels are the partly transparent background
    // overlaid on black.
    juce::Image image(juce::Image::RGB, 60, 40, true);
    juce::Graphics g(image);
    style.drawPopupMenuBackground(g, 60, 40);

    const auto rgb = [](juce::Colour c) { return XRGB(c.getRed(), c.getGreen(), c.getBlue()); };
    const juce::Colour background = style.findColour(XStyle::kPopupBackgroundColourId);
    // The centre holds the fill alone; the corner also carries an outline in a colour that
    // contrasts slightly with the background, and each pixel is allowed a tolerance of 2.
    EXPECT_TRUE(IsNear(image.getPixelAt(30, 20), rgb(juce::Colours::black.overlaidWith(background)), 2));
    EXPECT_TRUE(IsNear(
        image.getPixelAt(0, 0),
        rgb(juce::Colours::black.overlaidWith(background).overlaidWith(background.contrasting(0.1f))), 2));
    // The opposite corner matches, so the outline runs round the whole edge.
    EXPECT_EQ(image.getPixelAt(59, 39), image.getPixelAt(0, 0));
}

TEST_F(StyleFixture, TooltipsAreLaidOutWithinFourHundredPixelsAndDrawnDark)
{
    XStyle style;
    int shortWidth = 0, shortHeight = 0;
    style.getTooltipSize("Gain", shortWidth, shortHeight);
    EXPECT_GT(shortWidth, 14);
    EXPECT_LT(shortWidth, 100);
    EXPECT_GT(shortHeight, 10);

    const juce::String longText = juce::String::repeatedString("Output level ", 60);
    int longWidth = 0, longHeight = 0;
    style.getTooltipSize(longText, longWidth, longHeight);
    // Long text wraps at 400 pixels; the extra 14 allows for the margin that also keeps even
    // "Gain" wider than 14.
    EXPECT_LE(longWidth, 400 + 14);
    EXPECT_GT(longHeight, 3 * shortHeight) << "a long text wraps into several lines";

    // The bounds take their size from getTooltipSize, and a point near the far corner still yields
    // bounds inside the area.
    const auto bounds = style.getTooltipBounds("Gain", {100, 100}, {0, 0, 800, 600});
    EXPECT_EQ(bounds.getWidth(), shortWidth);
    EXPECT_EQ(bounds.getHeight(), shortHeight);
    EXPECT_TRUE(juce::Rectangle<int>(0, 0, 800, 600)
                    .contains(style.getTooltipBounds("Gain", {799, 599}, {0, 0, 800, 600})));

    juce::Image image(juce::Image::RGB, 120, shortHeight, true);
    juce::Graphics g(image);
    // Filled white first so the dark tooltip background is distinct from an untouched image.
    g.fillAll(juce::Colours::white);
    style.drawTooltip(g, "Gain", 120, shortHeight);
    // At x = 4, mid-height, there is only background, which is dark grey darkened by 0.4.
    EXPECT_EQ(image.getPixelAt(4, shortHeight / 2), juce::Colours::darkgrey.darker(0.4f));
    bool lightText = false;
    // Scans the middle of the tooltip, where the text lies, for any pixel brighter than 0.8.
    for (int x = 40; x < 80; ++x)
        for (int y = 0; y < shortHeight; ++y)
            lightText = lightText || image.getPixelAt(x, y).getBrightness() > 0.8f;
    EXPECT_TRUE(lightText) << "the text is drawn in antique white";
}

} // namespace XStyleTests
