/*
 * Checks XColorPicker: how a colour packs into its position, how it paints, and how a press runs
 * the modal colour dialog. DialogDriver holds a ModalDialogDriver that works on the dialog once it
 * is modal: it records the selector's swatches, can change one of them, sets the current colour
 * and clicks a named button. PickerTree places a picker inside a shown, attached root view.
 * CountingChooser installs a chooser that counts calls and refuses them, so the test can check
 * whether a dialog would open without showing a window.
 */
#include "gui/XColorPicker.h"

#include "ControlTestSupport.h"
#include "gui/GuiHelpers.h"
#include "gui/IColourChooser.h"
#include "gui/JUCEColourChooser.h"

#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <vector>

namespace XColorPickerTests
{
using ViewTest::Application;
using ViewTest::MakeParam;

/** Works the colour dialog as soon as it is modal: records its custom colours, optionally sets one
    custom colour and the current colour, takes a picture, and presses a button. */
class DialogDriver final
{
public:
    DialogDriver(const char* buttonNameIn, juce::Colour colourIn)
        : buttonName(buttonNameIn), colour(colourIn),
          driver([this](juce::Component& modal) { return Work(modal); })
    {
    }

    // Stays -1 if no selector named kSelectorName is found in the dialog.
    int swatchCount = -1;
    std::vector<juce::Colour> swatches;
    // -1 leaves the custom colours as they are. The test sets these fields after construction but
    // before the press that opens the dialog.
    int customIndexToSet = -1;
    juce::Colour customColour;

private:
    // Reads the swatches before changing any of them, so the recorded colours are the ones the
    // dialog opened with. The button is found by name and nothing is clicked if it is missing.
    // Returns true whether or not the selector or the button is found.
    bool Work(juce::Component& modal)
    {
        if (auto* selector = dynamic_cast<juce::ColourSelector*>(
                GuiTestSupport::FindNamed(modal, JUCEColourChooser::kSelectorName)))
        {
            swatchCount = selector->getNumSwatches();
            for (int i = 0; i < swatchCount; ++i)
                swatches.push_back(selector->getSwatchColour(i));
            if (customIndexToSet >= 0)
                selector->setSwatchColour(customIndexToSet, customColour);
            selector->setCurrentColour(colour);
        }
        GuiTestSupport::TakeScreenshot(modal, "XColorPickerDialog");
        if (auto* button = dynamic_cast<juce::Button*>(GuiTestSupport::FindNamed(modal, buttonName)))
            button->triggerClick();
        return true;
    }

    const char* buttonName;
    juce::Colour colour;
    GuiTestSupport::ModalDialogDriver driver; // last: it may call Work once the rest is built
};

/** Counts the dialogs opened while installed. */
class CountingChooser final : public IColourChooser
{
public:
    // Installs itself for its lifetime and removes itself with nullptr when destroyed.
    CountingChooser() { SetColourChooser(this); }
    ~CountingChooser() override { SetColourChooser(nullptr); }
    bool Choose(const XRGB&, XRGB&) override
    {
        ++opened;
        // Counts the call and returns false without writing the out colour.
        return false;
    }
    int opened = 0;
};

class PickerTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Application();
        // The picker's frame below runs from (20,10) to (60,40) inside this 100 by 60 root; the
        // pixel checks in the screenshot depend on these numbers.
        root.SetFrameXYWH(0, 0, 100, 60);
        root.SetBackColor(XRGB(220, 220, 220));
        root.Show();
        root.Attach();
        // Handed to root through AddChild and not deleted here.
        picker = new XColorPicker();
        picker->SetFrameXYWH(20, 10, 40, 30);
        root.AddChild(picker);
    }

    XView root;
    XColorPicker* picker = nullptr;
};

TEST_F(PickerTree, ThePositionIsThePackedColourThatThePickerShows)
{
    struct Case
    {
        uint32_t packed;
        XRGB colour;
    };
    // Red sits in the low byte and blue in bits 16 to 23. For example, 0x00123456 unpacks to r
    // 0x56, g 0x34 and b 0x12.
    const Case cases[] = {{0x0000FF00u, XRGB(0, 255, 0)},
                          {0x000000FFu, XRGB(255, 0, 0)},
                          {0x00FF0000u, XRGB(0, 0, 255)},
                          {0x00123456u, XRGB(0x56, 0x34, 0x12)}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(XColorPicker::UnpackColour(c.packed), c.colour);
        EXPECT_EQ(XColorPicker::PackColour(c.colour), c.packed);
    }

    picker->SetPosition(0x0000FF00);
    // The unpacked colour has alpha 255.
    EXPECT_EQ(picker->GetForeColor(), XRGB(0, 255, 0, 255));
    EXPECT_EQ(picker->GetPosition(), 0x0000FF00);
    const juce::Image picture = GuiTestSupport::TakeScreenshot(root, "XColorPickerGreen");
    // (40,25) lies inside the frame, and (20,10) is its top-left corner, on the outline.
    EXPECT_EQ(picture.getPixelAt(40, 25), juce::Colour(0, 255, 0)) << "filled with the colour";
    EXPECT_EQ(picture.getPixelAt(20, 10), juce::Colour(0, 0, 0)) << "outlined in black";

    // With no pot the range is kUnboundPixelRange. A parameter from 0 to 6 has seven steps, so the
    // range becomes 7.
    EXPECT_EQ(picker->GetPixelRange(), XColorPicker::kUnboundPixelRange);
    auto param = MakeParam(0, 6);
    picker->SetPot(param.get());
    EXPECT_EQ(picker->GetPixelRange(), 7);
}

TEST_F(PickerTree, APressOpensTheModalDialogWithTheCustomColoursAndAppliesTheChoice)
{
    std::vector<uint32_t> emitted;
    picker->GetPositionSignal().Connect([&](uint32_t p) { emitted.push_back(p); });
    picker->SetPosition(static_cast<int32_t>(XColorPicker::PackColour(XRGB(200, 10, 10))));
    // Cleared so that only the dialog's choice is counted below.
    emitted.clear();
    {
        // The driver lives only in this block, so it works only the dialog opened by this press.
        DialogDriver driver(JUCEColourChooser::kOkButtonName, juce::Colour(10, 20, 30));
        driver.customIndexToSet = 3;
        driver.customColour = juce::Colour(250, 0, 250);
        // MouseDown returns only after the driver's click closes the modal dialog, so the driver's
        // fields can be read right away.
        EXPECT_TRUE(picker->MouseDown(XPoint(5, 5), XView::kButtonLeft));
        EXPECT_EQ(driver.swatchCount, JUCEColourChooser::kCustomColourCount);
        ASSERT_EQ(driver.swatches.size(), static_cast<size_t>(JUCEColourChooser::kCustomColourCount));
        for (int i = 0; i < JUCEColourChooser::kCustomColourCount; ++i)
        {
            const XRGB custom = JUCEColourChooser::GetCustomColour(i);
            // Index 3 is skipped because by now the dialog has replaced the stored custom colour
            // with (250,0,250), while the driver recorded the colour from before the change.
            if (i != 3)
            {
                EXPECT_EQ(driver.swatches[static_cast<size_t>(i)],
                          juce::Colour(custom.r, custom.g, custom.b));
            }
        }
    }
    EXPECT_EQ(picker->GetForeColor(), XRGB(10, 20, 30));
    // Exactly one emission, and it is the packed chosen colour.
    EXPECT_EQ(emitted, std::vector<uint32_t>({XColorPicker::PackColour(XRGB(10, 20, 30))}));
    EXPECT_EQ(root.GetFocusView(), picker);

    {
        DialogDriver driver(JUCEColourChooser::kCancelButtonName, juce::Colour(90, 90, 90));
        picker->MouseDown(XPoint(5, 5), XView::kButtonLeft);
        ASSERT_GT(driver.swatches.size(), 3u);
        // The second dialog opens with swatch 3 as the first dialog left it.
        EXPECT_EQ(driver.swatches[3], juce::Colour(250, 0, 250)) << "custom colours are kept for the process";
    }
    EXPECT_EQ(picker->GetForeColor(), XRGB(10, 20, 30)) << "a cancelled dialog changes nothing";

    // From here on, the counting chooser takes the place of the dialog.
    CountingChooser chooser;
    picker->SetControlEnabled(false);
    picker->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    EXPECT_EQ(chooser.opened, 0) << "a disabled picker opens no dialog";
    picker->SetControlEnabled(true);
    picker->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    EXPECT_EQ(chooser.opened, 1);
}

} // namespace XColorPickerTests
