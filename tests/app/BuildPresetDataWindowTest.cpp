// The factory-preset builder's developer window in a real window: its controls, building through
// its "Load Data" button and saving.

#include "app/BuildPresetDataWindow.h"

#include "core/XParamGroup.h"
#include "device/ChannelInput.h"
#include "device/ChannelOutput.h"
#include "device/GlobalParamTables.h"
#include "gui/SkinLookAndFeel.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "platform/PlatformClock.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace BuildPresetDataWindowTests
{
using GuiTestSupport::FindButton;
using GuiTestSupport::FindShowingWindow;

// Upper bound, in milliseconds, for every RunLoopUntil wait in this file; a wait that runs out
// fails the assertion around it.
constexpr int kWaitMs = 10000;
constexpr double kFastTimeScale = 1000.0;

// Looks a colour up by name in the colour dictionary, which holds values only once LoadSkinTables
// has run, and converts it to a JUCE colour for comparing with what the window's components
// report.
juce::Colour SkinColour(const char* name)
{
    return GetColorDictionary().GetColor(name).ToColour();
}

// Depth-first search through root's descendants, in child order: the first Label whose text
// matches decides the result by whether it is showing, even if a later label with the same text
// would show. Returns false when no label matches.
bool ShowsLabel(juce::Component& root, const juce::String& text)
{
    for (juce::Component* child : root.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == text)
            return label->isShowing();
        if (ShowsLabel(*child, text))
            return true;
    }
    return false;
}

TEST(BuildPresetDataWindow, BuildsAndSavesFromItsControls)
{
    const double savedTimeScale = PlatformClock::GetTimeScale();
    PlatformClock::SetTimeScale(kFastTimeScale);
    XParamGroup presetGroup("preset");
    presetGroup.AddParams(PresetInfoParamTable, GlobalParamTables::kPresetInfoPrefix);
    // Two inputs and six outputs named InputA, InputB and Output1 to Output6. They live until the
    // test ends, though the window is handed only the preset group and the header folder.
    std::vector<std::unique_ptr<XABGroup>> channels;
    channels.push_back(std::make_unique<ChannelInput>("InputA"));
    channels.push_back(std::make_unique<ChannelInput>("InputB"));
    for (int output = 1; output <= 6; ++output)
        channels.push_back(std::make_unique<ChannelOutput>(("Output" + std::to_string(output)).c_str()));

    TestSupport::TempFolder folder;
    const juce::File presets = juce::File(folder.Path()).getChildFile("presets");
    ASSERT_TRUE(presets.createDirectory().wasOk());
    // The source folder holds one preset file, which gives the Output3 channel a single text
    // parameter.
    presets.getChildFile("a.qm7").replaceWithText(
        "<QM-Seven><Output3><param pid=\"115\" flags=\"0\" valstr=\"Sub L\"/></Output3></QM-Seven>");
    const std::string headerFolder = folder.Child("src");
    ASSERT_TRUE(SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()));

    {
        BuildPresetDataWindow window(&presetGroup, headerFolder.c_str());
        // The window has no content component until Show builds its controls.
        EXPECT_EQ(window.getContentComponent(), nullptr);
        window.Show();
        EXPECT_TRUE(window.IsShown());
        ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return window.isOnDesktop() && window.isShowing(); },
                                                 kWaitMs));
        EXPECT_EQ(window.getName(), "Build Factory Presets");
        EXPECT_EQ(std::string(window.GetStatusText().CStr()), "status...");
        EXPECT_EQ(std::string(window.GetSourceFolderText().CStr()), "source folder");
        for (const char* text : {"...", "Load Data", "Save"})
            EXPECT_NE(FindButton(window, text), nullptr) << text;
        EXPECT_TRUE(ShowsLabel(window, "Compare Mode"));

        // Drawn in the skin's colours and fonts.
        EXPECT_EQ(window.getBackgroundColour(), SkinColour(SkinLookAndFeel::kWindowBackground));
        juce::Button* load = FindButton(window, "Load Data");
        EXPECT_EQ(load->findColour(juce::TextButton::buttonColourId),
                  SkinColour(SkinLookAndFeel::kButtonFace));
        EXPECT_EQ(load->findColour(juce::TextButton::textColourOffId),
                  SkinColour(SkinLookAndFeel::kButtonText));
        juce::Label probe;
        EXPECT_EQ(load->getLookAndFeel().getLabelFont(probe),
                  XFont::FindNamedFont(SkinLookAndFeel::kTextFont, false)->GetJuceFont());

        window.SetSourceFolder(presets.getFullPathName().toRawUTF8());
        // The click only starts building, so the test turns the message loop until the status text
        // reads "finished".
        FindButton(window, "Load Data")->triggerClick();
        ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
            [&] { return std::string(window.GetStatusText().CStr()) == "finished"; }, kWaitMs));
        EXPECT_EQ(window.GetBuilder().GetImages().size(), 60u);
        EXPECT_TRUE(juce::File(headerFolder).getChildFile("KRX640FactoryChannelNames.h").existsAsFile());
        GuiTestSupport::TakeScreenshot(window, "build-preset-data-window");

        // SaveImages is given a base path without an extension. The file it writes is that path
        // plus ".fps", and the status text then names it.
        ASSERT_EQ(window.SaveImages(folder.Child("factory").c_str()), 0);
        EXPECT_EQ(juce::File(folder.Child("factory.fps")).getSize(), 259248);
        EXPECT_EQ(std::string(window.GetStatusText().CStr()), "file saved: " + folder.Child("factory.fps"));

        // The choosers open with their titles; cancelling one changes nothing.
        for (const auto& [button, title] : {std::pair<const char*, const char*>{"...", "Browse for folder"},
                                            std::pair<const char*, const char*>{"Save", "factoryPresets"}})
        {
            // Each button opens a chooser found by its title. exitModalState(0) dismisses it as a
            // cancel, and the loop waits until it is gone before the next button.
            FindButton(window, button)->triggerClick();
            juce::TopLevelWindow* chooser = nullptr;
            ASSERT_TRUE(GuiTestSupport::RunLoopUntil(
                [&] { return (chooser = FindShowingWindow(title)) != nullptr; }, kWaitMs))
                << title;
            chooser->exitModalState(0);
            ASSERT_TRUE(
                GuiTestSupport::RunLoopUntil([&] { return FindShowingWindow(title) == nullptr; }, kWaitMs))
                << title;
        }
        EXPECT_EQ(std::string(window.GetSourceFolderText().CStr()), presets.getFullPathName().toStdString());

        // Showing again starts from the initial texts; closing hides.
        window.Hide();
        EXPECT_FALSE(window.IsShown());
        // Hide followed by Show restores the initial status and source-folder texts.
        window.Show();
        EXPECT_EQ(std::string(window.GetStatusText().CStr()), "status...");
        EXPECT_EQ(std::string(window.GetSourceFolderText().CStr()), "source folder");
        // The close button hides the window rather than deleting it; the window is destroyed when
        // the enclosing block ends.
        window.closeButtonPressed();
        EXPECT_FALSE(window.IsShown());
    }
    PlatformClock::SetTimeScale(savedTimeScale);
}

} // namespace BuildPresetDataWindowTests
