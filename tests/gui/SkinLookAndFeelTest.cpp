// JUCE's own components in the skin's colours and fonts: each colour from its name in the colour
// dictionary, each font from its named font, and JUCE's own where the skin lacks them.

#include "gui/SkinLookAndFeel.h"

#include "core/XRGB.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "support/gui/SkinTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace SkinLookAndFeelTests
{
struct ColourCase
{
    int id;
    const char* name;
};

const ColourCase kColours[] = {
    {juce::ResizableWindow::backgroundColourId, SkinLookAndFeel::kWindowBackground},
    {juce::AlertWindow::backgroundColourId, SkinLookAndFeel::kWindowBackground},
    {juce::AlertWindow::textColourId, SkinLookAndFeel::kText},
    {juce::AlertWindow::outlineColourId, SkinLookAndFeel::kOutline},
    {juce::Label::textColourId, SkinLookAndFeel::kText},
    {juce::TextEditor::outlineColourId, SkinLookAndFeel::kOutline},
    {juce::TextEditor::focusedOutlineColourId, SkinLookAndFeel::kFill},
    {juce::TextButton::buttonColourId, SkinLookAndFeel::kButtonFace},
    {juce::TextButton::buttonOnColourId, SkinLookAndFeel::kFill},
    {juce::TextButton::textColourOffId, SkinLookAndFeel::kButtonText},
    {juce::TextButton::textColourOnId, SkinLookAndFeel::kButtonTextLit},
    {juce::DocumentWindow::textColourId, SkinLookAndFeel::kTitleText},
    {juce::ProgressBar::foregroundColourId, SkinLookAndFeel::kProgressBar},
    {juce::ProgressBar::backgroundColourId, SkinLookAndFeel::kProgressBarBackground},
    {juce::PopupMenu::backgroundColourId, SkinLookAndFeel::kMenuBackground},
    {juce::PopupMenu::textColourId, SkinLookAndFeel::kMenuText},
    {juce::PopupMenu::highlightedBackgroundColourId, SkinLookAndFeel::kHighlightedFill},
    {juce::PopupMenu::highlightedTextColourId, SkinLookAndFeel::kHighlightedText},
};

juce::Colour SkinColour(const char* name)
{
    XRGB colour;
    EXPECT_EQ(GetColorDictionary().FindColor(name, colour), XColorDictionary::kResultOk) << name;
    return colour.ToColour();
}

juce::Font NamedFont(const char* name)
{
    const XFont* font = XFont::FindNamedFont(name, false);
    EXPECT_NE(font, nullptr) << name;
    return font != nullptr ? font->GetJuceFont() : juce::Font();
}

TEST(SkinLookAndFeel, TakesTheSkinsColoursAndFontsAndJucesOwnWhereTheSkinHasNone)
{
    // Before the skin is read: JUCE's own look throughout.
    SkinTestSupport::ForgetSkinTables();
    juce::LookAndFeel_V4 juceLook;
    juce::Label label;
    juce::TextButton button;
    {
        XRGB unused;
        for (const ColourCase& c : kColours)
            ASSERT_NE(GetColorDictionary().FindColor(c.name, unused), XColorDictionary::kResultOk)
                << c.name << " is set already";
        SkinLookAndFeel bare;
        for (const ColourCase& c : kColours)
            EXPECT_EQ(bare.findColour(c.id), juceLook.findColour(c.id)) << c.name;
        EXPECT_EQ(bare.getLabelFont(label), juceLook.getLabelFont(label));
        EXPECT_EQ(bare.getAlertWindowTitleFont(), juceLook.getAlertWindowTitleFont());
    }

    ASSERT_TRUE(SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()));
    SkinLookAndFeel look;
    for (const ColourCase& c : kColours)
        EXPECT_EQ(look.findColour(c.id), SkinColour(c.name)) << c.name;
    EXPECT_EQ(look.getLabelFont(label), NamedFont(SkinLookAndFeel::kTextFont));
    EXPECT_EQ(look.getAlertWindowMessageFont(), NamedFont(SkinLookAndFeel::kTextFont));
    EXPECT_EQ(look.getAlertWindowFont(), NamedFont(SkinLookAndFeel::kTextFont));
    EXPECT_EQ(look.getTextButtonFont(button, 24), NamedFont(SkinLookAndFeel::kButtonFont));
    EXPECT_EQ(look.getAlertWindowTitleFont(), NamedFont(SkinLookAndFeel::kTitleFont));
}

/** A program's default look whose alerts come out larger than the skin's. */
class LargeAlertLook final : public juce::LookAndFeel_V4
{
public:
    juce::Font getAlertWindowTitleFont() override { return juce::Font(30.0F, juce::Font::bold); }
    juce::Font getAlertWindowMessageFont() override { return juce::Font(26.0F); }
    juce::Font getTextButtonFont(juce::TextButton&, int) override { return juce::Font(26.0F); }
};

/** Where an alert and each of its buttons lie ("x y width height"). */
std::vector<std::string> Places(juce::AlertWindow& alert)
{
    std::vector<std::string> places{alert.getBounds().toString().toStdString()};
    for (juce::Component* child : alert.getChildren())
        if (dynamic_cast<juce::TextButton*>(child) != nullptr)
            places.push_back(child->getBounds().toString().toStdString());
    return places;
}

TEST(SkinLookAndFeel, MakesJucesAlertsAtTheSizeAndButtonPlacesTheyKeepInItsLook)
{
    // JUCE makes the chooser's questions through the chooser's look, but lays them out in the
    // program's default look until the chooser hands them its own: the question would show at one
    // size and be laid out at another once on the screen, where a window manager may keep the first
    // size with the buttons placed for the second.
    ASSERT_TRUE(SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()));
    LargeAlertLook programDefault;
    juce::LookAndFeel::setDefaultLookAndFeel(&programDefault);
    SkinLookAndFeel look;
    const juce::String title("File already exists");
    const juce::String message("There's already a file called: /home/someone/presets/exists.qm7\n\nAre you "
                               "sure you want to overwrite it?");
    std::unique_ptr<juce::AlertWindow> alert(look.createAlertWindow(
        title, message, "Overwrite", "Cancel", {}, juce::MessageBoxIconType::WarningIcon, 2, nullptr));
    ASSERT_NE(alert, nullptr);
    const std::vector<std::string> made = Places(*alert);
    ASSERT_EQ(made.size(), 3U) << "the question has not its two buttons";
    // The question as JUCE makes it when its look is the skin's from the start.
    juce::AlertWindow inLook(title, message, juce::MessageBoxIconType::WarningIcon);
    inLook.setLookAndFeel(&look);
    inLook.addButton("Overwrite", 1);
    inLook.addButton("Cancel", 0);
    EXPECT_EQ(made, Places(inLook)) << "the question is not laid out in the skin's look";
    // As the chooser does once the question is up.
    alert->setLookAndFeel(&look);
    EXPECT_EQ(Places(*alert), made) << "the question was laid out anew in the look it is drawn in";
    for (juce::Component* child : alert->getChildren())
        EXPECT_TRUE(alert->getLocalBounds().contains(child->getBounds()))
            << "a part lies outside the question: " << child->getBounds().toString();
    alert.reset();
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
}

} // namespace SkinLookAndFeelTests
