// The report of where a modal window's buttons are, which the end-to-end tests press: every button
// showing in the window, nested or not, the program's by their description's name and the toolkit's
// by their own, in the window's pixels from its content's top-left corner.

#include "gui/ButtonPlaceReport.h"

#include "ControlTestSupport.h"
#include "gui/XButton.h"

#include <gtest/gtest.h>
#include <memory>

namespace ButtonPlaceReportTests
{
TEST(ButtonPlaceReport, NamesEveryButtonShowingInTheWindowWhereItLies)
{
    ViewTest::Application();
    juce::Component window;
    window.setBounds(300, 200, 400, 220);
    juce::Component panel;
    panel.setBounds(5, 6, 300, 200);
    window.addAndMakeVisible(panel);
    juce::TextButton cancel("Cancel");
    cancel.setBounds(10, 150, 80, 24);
    panel.addAndMakeVisible(cancel);
    juce::TextButton hidden("Hidden");
    hidden.setBounds(100, 150, 80, 24);
    panel.addChildComponent(hidden);
    juce::Label label("Text", "Replace it?");
    label.setBounds(10, 10, 200, 20);
    panel.addAndMakeVisible(label);
    const auto ok = std::make_unique<XButton>(XRect(300, 180, 380, 204), "OKButton");
    ok->SetLabel(XString("Overwrite"), false);
    window.addAndMakeVisible(*ok);

    EXPECT_EQ(ButtonPlaceReport::Describe(window), "15 156 80 24 Cancel\n"
                                                   "300 180 80 24 OKButton\n");
}
} // namespace ButtonPlaceReportTests
