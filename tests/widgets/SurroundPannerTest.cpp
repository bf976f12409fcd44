/*
 * Tests the surround panner widget: where each speaker position's icon place falls, how the mode
 * parameter's value picks a layout, how eight bus-assign parameters light or dim the layout's
 * speakers, and how missing icons, unknown modes and destroyed parameters are handled. A fixture
 * builds a 200 x 150 panner from a message block holding the mode parameter and eight bus
 * parameters, then gives it solid-colour icons, so a single sampled pixel shows which icon, if
 * any, was drawn at a place. The last test builds both panners from a text window description in
 * the built skin, shows the window on screen and takes screenshots.
 */
#include "widgets/SurroundPanner.h"

#include "WidgetTestSupport.h"
#include "core/XMessage.h"
#include "gui/DescriptionValues.h"
#include "gui/ViewKeywords.h"
#include "gui/XColorDictionary.h"
#include "gui/XImage.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace SurroundPannerTests
{
using ControlTest::PathParam;
using GuiTestSupport::RunLoopFor;
using ViewTest::MakeParam;
using WidgetTest::Pixel;

// The four icon colours differ from each other, so one sampled pixel tells dim from lit and
// speaker from subwoofer.
const juce::Colour kDimSpeaker(100, 100, 100);
const juce::Colour kLitSpeaker(0, 200, 0);
const juce::Colour kDimSubwoofer(100, 100, 160);
const juce::Colour kLitSubwoofer(0, 200, 160);
// Differs from every icon colour, so a sample with this colour means nothing was drawn at that
// place.
const XRGB kBack(30, 30, 30);

std::unique_ptr<XImage> SolidImage(int width, int height, juce::Colour colour)
{
    // The picture starts out transparent and is then filled entirely with the one colour.
    juce::Image picture(juce::Image::ARGB, width, height, true);
    picture.clear(picture.getBounds(), colour);
    return std::make_unique<XImage>(picture);
}

/** A 200 x 150 surround panner with solid icons (20 x 16 speakers, 30 x 24 subwoofers), a mode
    parameter -1..9 and eight on/off bus-assign parameters, all given by its description. */
class SurroundPannerTest : public WidgetTest::WidgetTree
{
protected:
    void SetUp() override
    {
        // The base tree is set up before the panner is made and added to it.
        WidgetTree::SetUp();
        // The "busassignparam" key is added eight times, and the tests read the entries in order
        // as buses 0 to 7: setting buses[2] assigns bus 2.
        XMessage block;
        block.AddPointer("modeparam", mode.get());
        for (auto& bus : buses)
        {
            bus = MakeParam(0, 1, "bus");
            block.AddPointer("busassignparam", bus.get());
        }
        panner = new SurroundPanner();
        panner->SetFrame(XRect(0, 0, 200, 150));
        // The frame is set before the attributes are read, and the icons are given only
        // afterwards.
        panner->ReadAttributes(block);
        Add(panner, XRect(0, 0, 200, 150));
        panner->SetBackColor(kBack);
        panner->SetIcons(dimSpeaker.get(), litSpeaker.get(), dimSubwoofer.get(), litSubwoofer.get());
    }

    /** The colour drawn inside a position's icon place (speaker-sized unless subwoofer), beside the
        view's centre lines. */
    juce::Colour AtPosition(const juce::Image& picture, int32_t position, bool subwoofer = false) const
    {
        // Three pixels in from the top-left corner keeps the sample inside even the smaller 20 x
        // 16 speaker icon and off its edge.
        constexpr int kInset = 3;
        const XRect rect = panner->SpeakerIconRect(position, subwoofer);
        return Pixel(picture, rect.left + kInset, rect.top + kInset);
    }

    // The range -1..9 lets tests set mode values that map to no layout, such as 6, 9 and -1.
    std::unique_ptr<FloatParam> mode = MakeParam(-1, 9, "mode");
    // Filled with 0..1 parameters in SetUp, not here.
    std::array<std::unique_ptr<FloatParam>, SurroundPanner::kBusCount> buses;
    std::unique_ptr<XImage> dimSpeaker = SolidImage(20, 16, kDimSpeaker);
    std::unique_ptr<XImage> litSpeaker = SolidImage(20, 16, kLitSpeaker);
    std::unique_ptr<XImage> dimSubwoofer = SolidImage(30, 24, kDimSubwoofer);
    std::unique_ptr<XImage> litSubwoofer = SolidImage(30, 24, kLitSubwoofer);
    // Stays null until SetUp runs.
    SurroundPanner* panner = nullptr;
};

TEST_F(SurroundPannerTest, SpeakerIconsSitAtTheirPlacesAlongTheEdges)
{
    struct Case
    {
        int32_t position;
        bool subwoofer;
        XRect expected;
    };
    // Speakers are 20 x 16 with a 5-pixel margin. For example, position 5's left edge is 200 - 5 -
    // 20 = 175, and the bottom row's top is 150 - 5 - 16 = 129. The subwoofer at 8 is 30 x 24,
    // centred on x = 100 (85..115) and bottom-aligned at 145. Positions 0, 13 and -1 have no place
    // and give an empty rect.
    const Case cases[] = {
        {1, false, XRect(5, 5, 25, 21)},
        {2, false, XRect(42, 5, 62, 21)},
        {3, false, XRect(90, 5, 110, 21)},
        {4, false, XRect(138, 5, 158, 21)},
        {5, false, XRect(175, 5, 195, 21)},
        {6, false, XRect(5, 129, 25, 145)},
        {7, false, XRect(42, 129, 62, 145)},
        {8, false, XRect(90, 129, 110, 145)},
        {9, false, XRect(138, 129, 158, 145)},
        {10, false, XRect(175, 129, 195, 145)},
        {11, false, XRect(5, 65, 25, 81)},
        {12, false, XRect(175, 65, 195, 81)},
        {8, true, XRect(85, 121, 115, 145)},
        {1, true, XRect(5, 5, 35, 29)},
        {0, false, XRect()},
        {13, false, XRect()},
        {-1, true, XRect()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(panner->SpeakerIconRect(c.position, c.subwoofer), c.expected)
            << "position " << c.position << (c.subwoofer ? " (subwoofer)" : "");

    // Without its dim icon a kind has no place.
    panner->SetIcons(dimSpeaker.get(), litSpeaker.get(), nullptr, litSubwoofer.get());
    // Without the dim subwoofer icon, the subwoofer at 8 has no place.
    EXPECT_EQ(panner->SpeakerIconRect(8, true), XRect());
    panner->SetIcons(nullptr, litSpeaker.get(), dimSubwoofer.get(), litSubwoofer.get());
    // Without the dim speaker icon, speaker position 1 has no place.
    EXPECT_EQ(panner->SpeakerIconRect(1, false), XRect());
}

TEST_F(SurroundPannerTest, TheModeValueChoosesTheLayout)
{
    struct Case
    {
        double value;
        int32_t layout;
    };
    // The fraction is dropped before mapping: 2.7 acts as 2 and 5.99 as 5. Whole values 0..5 give
    // layouts 1, 2, 3, 4, 6 and 7, and anything else gives 0. Because -0.5 gives layout 1, the
    // value truncates toward zero rather than flooring to -1.
    const Case cases[] = {{0, 1}, {1, 2},    {2, 3}, {2.7, 3}, {3, 4},  {4, 6},
                          {5, 7}, {5.99, 7}, {6, 0}, {9, 0},   {-1, 0}, {-0.5, 1}};
    for (const Case& c : cases)
    {
        mode->SetValue(c.value, true);
        EXPECT_EQ(panner->GetLayout(), c.layout) << "mode " << c.value;
    }
    // Unbinding the mode parameter falls back to layout 0 and also stops the panner watching it.
    panner->SetModeParam(nullptr);
    EXPECT_EQ(panner->GetLayout(), 0);
    EXPECT_FALSE(mode->IsWatchedBy(panner, 0)) << "the watcher left the old parameter";
}

TEST_F(SurroundPannerTest, ABusIsAssignedWhileItsParameterIsAboveZero)
{
    buses[2]->SetValue(1, true);
    EXPECT_TRUE(panner->IsBusAssigned(2));
    EXPECT_FALSE(panner->IsBusAssigned(3));
    // Bus numbers outside 0..7 always read as unassigned.
    EXPECT_FALSE(panner->IsBusAssigned(-1));
    EXPECT_FALSE(panner->IsBusAssigned(8));
    panner->SetBusAssignParam(nullptr, 2);
    EXPECT_FALSE(panner->IsBusAssigned(2)) << "unbound";
    EXPECT_FALSE(buses[2]->IsWatchedBy(panner, 0));
    // Binding to bus 8 is ignored entirely: nothing is stored, and the parameter is not watched
    // again.
    panner->SetBusAssignParam(buses[2].get(), 8);
    EXPECT_EQ(panner->GetBusAssignParam(8), nullptr) << "a bus above 7 is ignored";
    EXPECT_FALSE(buses[2]->IsWatchedBy(panner, 0));
}

TEST_F(SurroundPannerTest, TheSpeakersOfTheLayoutLightForTheirAssignedBuses)
{
    // Layout 2: buses 0, 1, 4 and 5 at positions 1, 5, 6 and 10.
    mode->SetValue(1, true);
    buses[0]->SetValue(1, true);
    buses[5]->SetValue(1, true);
    // The render goes into an image; each AtPosition call then samples inside one icon place.
    juce::Image picture = WidgetTest::Render(*panner);
    EXPECT_EQ(AtPosition(picture, 1), kLitSpeaker);
    EXPECT_EQ(AtPosition(picture, 5), kDimSpeaker);
    EXPECT_EQ(AtPosition(picture, 6), kDimSpeaker);
    EXPECT_EQ(AtPosition(picture, 10), kLitSpeaker);
    // Position 3 holds no speaker in layout 2, so its place shows the background.
    EXPECT_EQ(AtPosition(picture, 3), WidgetTest::Colour(kBack)) << "not in this layout";

    buses[1]->SetValue(1, true);
    picture = WidgetTest::Render(*panner);
    EXPECT_EQ(AtPosition(picture, 5), kLitSpeaker);

    // Layout 4 has the subwoofer of bus 3 at position 8, and the centre speaker of bus 2 at 3.
    mode->SetValue(3, true);
    picture = WidgetTest::Render(*panner);
    // The subwoofer stays dim until its bus 3 is assigned.
    EXPECT_EQ(AtPosition(picture, 8, true), kDimSubwoofer);
    EXPECT_EQ(AtPosition(picture, 3), kDimSpeaker);
    buses[3]->SetValue(1, true);
    picture = WidgetTest::Render(*panner);
    EXPECT_EQ(AtPosition(picture, 8, true), kLitSubwoofer);

    // Layout 7 adds buses 6 and 7 at the middle of the sides.
    mode->SetValue(5, true);
    // Only bus 7 is assigned, so position 12 lights while bus 6's position 11 stays dim.
    buses[7]->SetValue(1, true);
    picture = WidgetTest::Render(*panner);
    EXPECT_EQ(AtPosition(picture, 11), kDimSpeaker);
    EXPECT_EQ(AtPosition(picture, 12), kLitSpeaker);
}

TEST_F(SurroundPannerTest, MissingIconsOrAnUnknownModeDrawNoSpeakers)
{
    const juce::Colour back = WidgetTest::Colour(kBack);
    mode->SetValue(3, true);
    buses[3]->SetValue(1, true);

    // Only the dim subwoofer icon is removed; bus 3 is assigned, so a subwoofer would otherwise be
    // drawn lit.
    panner->SetIcons(dimSpeaker.get(), litSpeaker.get(), nullptr, litSubwoofer.get());
    juce::Image picture = WidgetTest::Render(*panner);
    EXPECT_EQ(AtPosition(picture, 1), kDimSpeaker);
    // The point (87, 124) lies in the subwoofer's place (85..115, 121..145) but outside the
    // speaker place at 8, which starts at x = 90, so only the subwoofer could colour it.
    EXPECT_EQ(Pixel(picture, 87, 124), back) << "only the subwoofer is left out";

    // Without the lit speaker icon, nothing is drawn: not even dim speakers, nor the subwoofer
    // whose icons are both present.
    panner->SetIcons(dimSpeaker.get(), nullptr, dimSubwoofer.get(), litSubwoofer.get());
    picture = WidgetTest::Render(*panner);
    EXPECT_EQ(AtPosition(picture, 1), back);
    EXPECT_EQ(AtPosition(picture, 8, true), back);

    panner->SetIcons(dimSpeaker.get(), litSpeaker.get(), dimSubwoofer.get(), litSubwoofer.get());
    // Mode 7 maps to layout 0, which draws no speakers.
    mode->SetValue(7, true);
    picture = WidgetTest::Render(*panner);
    EXPECT_EQ(AtPosition(picture, 1), back);

    // A destroyed mode parameter is forgotten: no layout, nothing left to point at.
    mode.reset();
    // Destroying the parameter clears the panner's pointer to it, without any unbinding call.
    EXPECT_EQ(panner->GetModeParam(), nullptr);
    EXPECT_EQ(panner->GetLayout(), 0);
    buses[3].reset();
    EXPECT_EQ(panner->GetBusAssignParam(3), nullptr);
    // This render runs with neither the mode parameter nor bus 3's parameter left.
    WidgetTest::Render(*panner);
}

/** Both panners built from a window description by their type words, on the screen (under Xvfb in
    the test run) in the built skin. */
constexpr const char* kDescription = R"(view:basic
name:Panners
framewh:0,0,470,190

view:surroundpanner
name:surround
framewh:10,20,200,150
imagename:widgets/panner/plane.png
modeparam:h43s\mode
busassignparam:h43s\bus0
busassignparam:h43s\bus1
busassignparam:h43s\bus2
busassignparam:h43s\bus3
busassignparam:h43s\bus4
busassignparam:h43s\bus5
busassignparam:h43s\bus6
busassignparam:h43s\bus7
dimspeakericon:widgets/panner/speakerdim.png
litspeakericon:widgets/panner/speakerlit.png
dimsubwoofericon:widgets/panner/subwooferdim.png
litsubwoofericon:widgets/panner/subwooferlit.png
xparam:h43s\x0
yparam:h43s\y0
xparam:h43s\x1
yparam:h43s\y1
ballimage:widgets/panner/ball.png
ballimage:widgets/panner/ball.png
ballName:1
ballName:2

view:xypanner
name:xy
framewh:230,20,160,120
xparam:h43s\x1
yparam:h43s\y1
ballheight:16
ballName:A
color1:240,170,60
color2:20,23,28
)";

using PannerDescriptionTest = WidgetTest::SkinWindowTest;

TEST_F(PannerDescriptionTest, BothPannersAreBuiltByTheirTypeWordsAndDrawnInTheSkin)
{
    // The registries are reset and filled again before building, so the description's type words
    // and keywords resolve against a fresh set.
    XView::ResetClassFactory();
    XView::ResetAttributeDefaults();
    ViewKeywords::ResetNamedConstants();
    RegisterViewKeywords();
    DescriptionValues::ResetRememberedRect();
    XYPanner::RegisterViewTypes();

    std::vector<std::unique_ptr<PathParam>> params;
    // The arguments are path, range and starting value. A mode value of 4 maps to layout 6, which
    // is checked below.
    params.push_back(std::make_unique<PathParam>("h43s\\mode", 0, 5, 4));
    // Bus 0 is lit and bus 1 dim for the pixel comparison at the end; bus 6 is assigned for the
    // IsBusAssigned check.
    const double assigned[] = {1, 0, 1, 1, 0, 0, 1, 0};
    for (int bus = 0; bus < 8; ++bus)
        params.push_back(
            std::make_unique<PathParam>(("h43s\\bus" + std::to_string(bus)).c_str(), 0, 1, assigned[bus]));
    params.push_back(std::make_unique<PathParam>("h43s\\x0", -50, 50, -20));
    params.push_back(std::make_unique<PathParam>("h43s\\y0", 0, 100, 70));
    params.push_back(std::make_unique<PathParam>("h43s\\x1", 0, 100, 70));
    params.push_back(std::make_unique<PathParam>("h43s\\y1", 0, 100, 35));

    WidgetTest::BuildDescription(window, "Panners.txt", kDescription);
    auto* surround = dynamic_cast<SurroundPanner*>(window.FindChild("surround", true));
    auto* xy = dynamic_cast<XYPanner*>(window.FindChild("xy", true));
    ASSERT_NE(surround, nullptr);
    ASSERT_NE(xy, nullptr);
    EXPECT_EQ(surround->GetLayout(), 6);
    ASSERT_EQ(surround->GetBallCount(), 2);
    // "ballName:2" is written as a number but is stored as the name "2".
    EXPECT_EQ(surround->GetBall(1)->next.name, "2") << "a name written as a number";
    EXPECT_TRUE(surround->IsBusAssigned(6));
    // The skin's subwoofer icon gives the same 30 x 24 place as the fixture's icon.
    EXPECT_EQ(surround->SpeakerIconRect(8, true), XRect(85, 121, 115, 145)) << "the skin's icons";
    EXPECT_EQ(xy->GetBallCount(), 1);
    EXPECT_EQ(xy->GetBall(0)->next.colour1, XRGB(240, 170, 60));

    window.SetBackColor(GetColorDictionary().GetColor("windowBack"));
    surround->SetBackColor(GetColorDictionary().GetColor("pannerBack"));
    xy->SetBackColor(GetColorDictionary().GetColor("pannerBack"));
    xy->SetForeColor(GetColorDictionary().GetColor("windowTextDim"));
    window.setTopLeftPosition(40, 40);
    ASSERT_TRUE(WidgetTest::ShowOnScreen(window));
    // The event loop runs so the window paints before the screenshots are taken.
    RunLoopFor(100);
    const juce::Image all = GuiTestSupport::TakeScreenshot(window, "PannersInSkin");
    GuiTestSupport::TakeScreenshot(*surround, "SurroundPannerInSkin");
    GuiTestSupport::TakeScreenshot(*xy, "XYPannerDrawnInSkin");
    ASSERT_TRUE(all.isValid());
    // The lit left speaker (bus 0) and the dim right one (bus 1) differ.
    const juce::Image picture = WidgetTest::Render(*surround);
    // The point (15, 13) lies in position 1's place (5..25, 5..21), and (185, 13) lies in position
    // 5's place (175..195).
    EXPECT_NE(Pixel(picture, 15, 13), Pixel(picture, 185, 13));

    // The registries are reset again so later tests do not see this test's view types and
    // constants.
    XView::ResetClassFactory();
    ViewKeywords::ResetNamedConstants();
}

} // namespace SurroundPannerTests
