/*
 * Shows a modal dialog with a JUCE colour selector above OK and Cancel buttons, and returns the
 * colour picked as RGB. The selector's swatches read and write one function-local static array, so
 * custom colours set in one dialog show in every later one and in GetCustomColour. Choose builds
 * the content and the window on its stack, runs the modal loop and reads the selector only when
 * the loop ended with kOkResult. OK, Cancel and the window's close button each end the loop
 * through exitModalState. GUI thread only.
 */
#include "gui/JUCEColourChooser.h"

#include "core/MessageThreadCheck.h"

#include <array>
#include <juce_gui_extra/juce_gui_extra.h>

namespace
{
constexpr int kDialogWidth = 400;
constexpr int kDialogHeight = 420;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 24;
constexpr int kMargin = 8;
// The modal loop's result for OK; Cancel and the close button give 0, and Choose treats any result
// but this one as no choice.
constexpr int kOkResult = 1;

/** The custom colours kept between calls. GUI thread only. */
std::array<juce::Colour, JUCEColourChooser::kCustomColourCount>& CustomColours()
{
    // Built once, on the first call, with every swatch white; after that only setSwatchColour
    // changes it, and it lasts for the whole process with no lock.
    static std::array<juce::Colour, JUCEColourChooser::kCustomColourCount> colours = []
    {
        std::array<juce::Colour, JUCEColourChooser::kCustomColourCount> initial;
        initial.fill(juce::Colours::white);
        return initial;
    }();
    return colours;
}

/** A colour selector whose swatches are the process-wide custom colours. */
class CustomColourSelector final : public juce::ColourSelector
{
public:
    CustomColourSelector()
        : juce::ColourSelector(juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders |
                               juce::ColourSelector::showColourspace)
    {
    }

    int getNumSwatches() const override { return JUCEColourChooser::kCustomColourCount; }
    juce::Colour getSwatchColour(int index) const override
    {
        // The selector asks only for indices below getNumSwatches, so no range check is made here.
        return CustomColours()[static_cast<size_t>(index)];
    }
    void setSwatchColour(int index, const juce::Colour& colour) override
    {
        CustomColours()[static_cast<size_t>(index)] = colour;
    }
};

/** The dialog's content: the selector above the two buttons, which end the modal loop. */
class ChooserContent final : public juce::Component
{
public:
    explicit ChooserContent(const XRGB& initial)
    {
        selector.setName(JUCEColourChooser::kSelectorName);
        // The starting colour is opaque, and it is set without a change message.
        selector.setCurrentColour(juce::Colour(initial.r, initial.g, initial.b), juce::dontSendNotification);
        okButton.setName(JUCEColourChooser::kOkButtonName);
        cancelButton.setName(JUCEColourChooser::kCancelButtonName);
        // Both buttons end the modal loop through Finish: OK with kOkResult, Cancel with 0.
        okButton.onClick = [this] { Finish(kOkResult); };
        cancelButton.onClick = [this] { Finish(0); };
        addAndMakeVisible(selector);
        addAndMakeVisible(okButton);
        addAndMakeVisible(cancelButton);
        setSize(kDialogWidth, kDialogHeight);
    }

    juce::Colour GetColour() const { return selector.getCurrentColour(); }

    void resized() override
    {
        // At 400 x 420: the 8-pixel margin leaves 384 x 404 at (8, 8); the button row is the
        // bottom 24 pixels at y 388, with Cancel at x 312 and OK at x 224, 8 pixels to its left;
        // the selector gets 384 x 372 above an 8-pixel gap.
        auto area = getLocalBounds().reduced(kMargin);
        auto buttons = area.removeFromBottom(kButtonHeight);
        cancelButton.setBounds(buttons.removeFromRight(kButtonWidth));
        buttons.removeFromRight(kMargin);
        okButton.setBounds(buttons.removeFromRight(kButtonWidth));
        area.removeFromBottom(kMargin);
        selector.setBounds(area);
    }

private:
    void Finish(int result)
    {
        // Outside a DialogWindow a click ends nothing.
        if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
            dialog->exitModalState(result);
    }

    CustomColourSelector selector;
    juce::TextButton okButton{JUCEColourChooser::kOkButtonName};
    juce::TextButton cancelButton{JUCEColourChooser::kCancelButtonName};
};

/** The modal window around the content; its close button (and Escape) cancel. */
class ChooserDialog final : public juce::DialogWindow
{
public:
    ChooserDialog()
        : juce::DialogWindow(JUCEColourChooser::kDialogTitle,
                             juce::LookAndFeel::getDefaultLookAndFeel().findColour(
                                 juce::ResizableWindow::backgroundColourId),
                             true, true)
    {
    }

    // Closing the window counts as Cancel.
    void closeButtonPressed() override { exitModalState(0); }
};
} // namespace

bool JUCEColourChooser::Choose(const XRGB& initial, XRGB& chosen)
{
    KRX_ASSERT_MESSAGE_THREAD;
    ChooserContent content(initial);
    // Declared after the content, so the dialog is destroyed first and never shows content that is
    // gone.
    ChooserDialog dialog;
    dialog.setUsingNativeTitleBar(true);
    // Not owned, because the content lives on this stack; true makes the dialog take the content's
    // size, which centreWithSize keeps.
    dialog.setContentNonOwned(&content, true);
    dialog.centreWithSize(dialog.getWidth(), dialog.getHeight());
    // The loop makes the dialog modal and then shows it: shown before, it would have the toolkit
    // bring a modal window under it to the front again.
    if (dialog.runModalLoop() != kOkResult)
        return false;
    // Each component is 0 to 255; alpha is dropped.
    const juce::Colour colour = content.GetColour();
    chosen = XRGB(colour.getRed(), colour.getGreen(), colour.getBlue());
    return true;
}

XRGB JUCEColourChooser::GetCustomColour(int index)
{
    // An index out of range reads as white, like a swatch never set.
    if (index < 0 || index >= kCustomColourCount)
        return XRGB(255, 255, 255);
    const juce::Colour colour = CustomColours()[static_cast<size_t>(index)];
    return XRGB(colour.getRed(), colour.getGreen(), colour.getBlue());
}
