#include "gui/SkinLookAndFeel.h"

#include "core/XRGB.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"

namespace
{
/** The height of a bar's text, as a share of the bar's, when the skin has no font for it. */
constexpr float kBarTextHeight = 0.6f;
/** Where JUCE's file row shows a file's size and date: only in rows wider than kRowDetailsWidth,
    from these shares of the row's width on, kRowDetailsInset short of the next column. */
constexpr int kRowDetailsWidth = 450;
constexpr float kRowSizeColumn = 0.7f;
constexpr float kRowDateColumn = 0.8f;
constexpr int kRowDetailsInset = 8;
/** The height of a row's size and date text, as a share of the row's, as JUCE's. */
constexpr float kRowDetailsHeight = 0.5f;

/** The skin's colour of that name, else the fallback. */
juce::Colour SkinColour(const char* name, juce::Colour fallback)
{
    XRGB colour;
    return GetColorDictionary().FindColor(name, colour) == XColorDictionary::kResultOk ? colour.ToColour()
                                                                                       : fallback;
}

std::optional<juce::Font> SkinFont(const char* name)
{
    if (const XFont* font = XFont::FindNamedFont(name, false))
        return font->GetJuceFont();
    return std::nullopt;
}
} // namespace

SkinLookAndFeel::SkinLookAndFeel()
    : textFont(SkinFont(kTextFont)), buttonFont(SkinFont(kButtonFont)), titleFont(SkinFont(kTitleFont))
{
    using UIColour = ColourScheme::UIColour;
    const ColourScheme fallback = getDarkColourScheme();
    const std::pair<UIColour, const char*> schemeColours[] = {
        {UIColour::windowBackground, kWindowBackground},
        {UIColour::widgetBackground, kWidgetBackground},
        {UIColour::menuBackground, kMenuBackground},
        {UIColour::outline, kOutline},
        {UIColour::defaultText, kText},
        {UIColour::defaultFill, kFill},
        {UIColour::highlightedText, kHighlightedText},
        {UIColour::highlightedFill, kHighlightedFill},
        {UIColour::menuText, kMenuText},
    };
    ColourScheme scheme = fallback;
    for (const auto& [colour, name] : schemeColours)
        scheme.setUIColour(colour, SkinColour(name, fallback.getUIColour(colour)));
    setColourScheme(scheme);

    // What the scheme does not say: alerts as windows, raised button faces, the title text, the
    // progress bar, and the outline of the field that has the keyboard focus, which must stand out.
    const std::pair<int, const char*> componentColours[] = {
        {juce::TextEditor::focusedOutlineColourId, kFill},
        {juce::AlertWindow::backgroundColourId, kWindowBackground},
        {juce::TextButton::buttonColourId, kButtonFace},
        {juce::TextButton::buttonOnColourId, kFill},
        {juce::TextButton::textColourOffId, kButtonText},
        {juce::TextButton::textColourOnId, kButtonTextLit},
        {juce::DocumentWindow::textColourId, kTitleText},
        {juce::AlertWindow::outlineColourId, kOutline},
        {juce::ProgressBar::foregroundColourId, kProgressBar},
        {juce::ProgressBar::backgroundColourId, kProgressBarBackground},
    };
    for (const auto& [id, name] : componentColours)
        setColour(id, SkinColour(name, findColour(id)));
}

juce::Font SkinLookAndFeel::getLabelFont(juce::Label& label)
{
    return textFont.value_or(LookAndFeel_V4::getLabelFont(label));
}

juce::Font SkinLookAndFeel::getTextButtonFont(juce::TextButton& button, int buttonHeight)
{
    return buttonFont.value_or(LookAndFeel_V4::getTextButtonFont(button, buttonHeight));
}

juce::Font SkinLookAndFeel::getAlertWindowTitleFont()
{
    return titleFont.value_or(LookAndFeel_V4::getAlertWindowTitleFont());
}

juce::Font SkinLookAndFeel::getAlertWindowMessageFont()
{
    return textFont.value_or(LookAndFeel_V4::getAlertWindowMessageFont());
}

juce::Font SkinLookAndFeel::getAlertWindowFont()
{
    return textFont.value_or(LookAndFeel_V4::getAlertWindowFont());
}

juce::AlertWindow* SkinLookAndFeel::createAlertWindow(const juce::String& title, const juce::String& message,
                                                      const juce::String& button1,
                                                      const juce::String& button2,
                                                      const juce::String& button3,
                                                      juce::MessageBoxIconType iconType, int numButtons,
                                                      juce::Component* associatedComponent)
{
    juce::AlertWindow* alert = LookAndFeel_V4::createAlertWindow(title, message, button1, button2, button3,
                                                                 iconType, numButtons, associatedComponent);
    // JUCE sized the buttons as it added them, in the look the alert had then (the program's
    // default): sized in this look, they are laid out again with the alert as it takes this look,
    // before it is ever shown.
    juce::Array<juce::TextButton*> buttons;
    for (juce::Component* child : alert->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            buttons.add(button);
    const juce::Array<int> widths = getWidthsForTextButtons(*alert, buttons);
    for (int index = 0; index < buttons.size(); ++index)
        buttons[index]->setSize(widths[index], getAlertWindowButtonHeight());
    alert->setLookAndFeel(this);
    return alert;
}

void SkinLookAndFeel::drawProgressBar(juce::Graphics& g, juce::ProgressBar& bar, int width, int height,
                                      double progress, const juce::String& text)
{
    LookAndFeel_V4::drawProgressBar(g, bar, width, height, progress, {});
    if (text.isEmpty())
        return;
    g.setColour(getCurrentColourScheme().getUIColour(ColourScheme::UIColour::defaultText));
    g.setFont(textFont.value_or(juce::Font(static_cast<float>(height) * kBarTextHeight)));
    g.drawText(text, 0, 0, width, height, juce::Justification::centred, false);
}

void SkinLookAndFeel::drawFileBrowserRow(juce::Graphics& g, int width, int height, const juce::File& file,
                                         const juce::String& filename, juce::Image* icon,
                                         const juce::String& fileSizeDescription,
                                         const juce::String& fileTimeDescription, bool isDirectory,
                                         bool isItemSelected, int itemIndex,
                                         juce::DirectoryContentsDisplayComponent& list)
{
    // JUCE's row without the size and date, which follow in the name's colour.
    LookAndFeel_V4::drawFileBrowserRow(g, width, height, file, filename, icon, {}, {}, isDirectory,
                                       isItemSelected, itemIndex, list);
    if (isDirectory || width <= kRowDetailsWidth)
        return;
    const int textColourId = isItemSelected ? juce::DirectoryContentsDisplayComponent::highlightedTextColourId
                                            : juce::DirectoryContentsDisplayComponent::textColourId;
    auto* listComponent = dynamic_cast<juce::Component*>(&list);
    g.setColour(listComponent != nullptr ? listComponent->findColour(textColourId)
                                         : findColour(textColourId));
    g.setFont(static_cast<float>(height) * kRowDetailsHeight);
    const int sizeX = juce::roundToInt(static_cast<float>(width) * kRowSizeColumn);
    const int dateX = juce::roundToInt(static_cast<float>(width) * kRowDateColumn);
    g.drawFittedText(fileSizeDescription, sizeX, 0, dateX - sizeX - kRowDetailsInset, height,
                     juce::Justification::centredRight, 1);
    g.drawFittedText(fileTimeDescription, dateX, 0, width - kRowDetailsInset - dateX, height,
                     juce::Justification::centredRight, 1);
}
