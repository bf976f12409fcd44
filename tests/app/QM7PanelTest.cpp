// The front panel and the slave panel: their layout on the unit's picture, the bindings of every
// control, the USB indicator, the display mirror, the slaved channels, and the panel on the screen
// with the simulated unit's meters and display.

#include "app/QM7Panel.h"

#include "app/FrontPanelDisplay.h"
#include "app/QM7SlavePanel.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/UnitShape.h"
#include "gui/XButton.h"
#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/XStyle.h"
#include "gui/XText.h"
#include "support/AnsweredUnit.h"
#include "support/SimUnitTest.h"
#include "support/WatcherTestRig.h"
#include "widgets/WidgetTestSupport.h"
#include "widgets/XLCDView.h"
#include "widgets/XLEDMeter.h"
#include "widgets/XMeterStick.h"
#include "widgets/XQM7FrontPanelLEDMeter.h"
#include "widgets/XSlider.h"
#include "widgets/XTextEditView.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace QM7PanelTests
{
// The display's size comes from the watcher, so the columns drawn below cover the same grid that
// the unit's data fills.
constexpr int kDisplayWidth = DeviceCommWatcher::kDisplayWidth;
constexpr int kDisplayHeight = DeviceCommWatcher::kDisplayHeight;
// Both colours are converted once; the pixel checks compare for exact equality, so any colour
// other than these two counts as a blend.
const juce::Colour kDisplayDark = FrontPanelDisplay::kDarkColour.ToColour();
const juce::Colour kDisplayLit = FrontPanelDisplay::kLitColour.ToColour();
/** The parts of a view tree of one type, depth first. */
template <typename View> std::vector<View*> FindAll(juce::Component& root)
{
    // Depth first and in child order: each view is added before its own descendants, and the slave
    // test's meters[0] and meters[7] rely on this order.
    std::vector<View*> found;
    for (juce::Component* child : root.getChildren())
    {
        if (auto* view = dynamic_cast<View*>(child))
            found.push_back(view);
        // The search continues into a view that matched, so views of the same type nested inside
        // one another are all found.
        const std::vector<View*> deeper = FindAll<View>(*child);
        found.insert(found.end(), deeper.begin(), deeper.end());
    }
    return found;
}

/** The panels on the model's groups (application services, channel groups) in the build's skin;
    skipped when the skin is not built. */
class PanelTest : public ::testing::Test
{
protected:
    // The skin check comes after the application exists; a missing skin skips the test rather than
    // failing it. The root is shown and attached before any panel is added, so every panel lands
    // in a live tree.
    void SetUp() override
    {
        ViewTest::Application();
        if (!WidgetTest::UseBuiltSkin())
            GTEST_SKIP() << "the build's skin is missing; build the target krx_skin";
        XStyle::SetCurrentStyle(&style);
        root.SetFrameXYWH(0, 0, 1024, 320);
        root.Show();
        root.Attach();
    }
    // The fixture's style object dies with the fixture, so the current style is cleared and no
    // later test can reach it.
    void TearDown() override { XStyle::SetCurrentStyle(nullptr); }

    // The root takes the panel. The panel replaces the frame's size with its picture's size, so
    // the default frame only sets the position.
    QM7Panel* AddPanel(const XRect& frame = XRect(0, 0, 10, 10))
    {
        // The panel is handed the display's image itself, which is what the mirror's first image
        // is checked against.
        auto* panel = new QM7Panel(frame, display.GetImage());
        root.AddChild(panel);
        return panel;
    }

    XParam* Main(int id) { return groups.main.GetParam(id); }
    // Static because output channels are reached through the global GetOutputChannel, not through
    // this fixture's groups.
    static XParam* Output(int index, int id) { return GetOutputChannel(index)->GetParam(id); }

    XStyle style;
    WatcherRig::Groups groups;
    FrontPanelDisplay display; // the application's display image
    XView root;                // last: the panels go before the groups they watch
};

TEST_F(PanelTest, ThePanelLaysItsPartsOutOnTheUnitsPictureAndBindsThemToTheChannels)
{
    QM7Panel* panel = AddPanel(XRect(7, 9, 20, 20));
    // Placed at (7, 9) and sized to the 1010 by 150 picture: right = 7 + 1010 = 1017 and bottom =
    // 9 + 150 = 159.
    EXPECT_EQ(panel->GetFrame(), XRect(7, 9, 1017, 159)) << "the unit's picture's size, place kept";
    EXPECT_EQ(panel->GetResizeMask(), 0u);
    ASSERT_NE(panel->GetLCDView(), nullptr);
    // The LCD view exists but is never in the tree, so its parent is null.
    EXPECT_EQ(panel->GetLCDView()->getParentComponent(), nullptr) << "made, never placed";

    XPict* mirror = panel->GetDisplayPicture();
    EXPECT_EQ(mirror->GetFrame(), QM7Panel::kDisplayFrame);
    EXPECT_EQ(mirror->GetImageAt(0), display.GetImage());
    EXPECT_EQ(mirror->GetResampling(), XCanvas::Resampling::kNearest);

    for (int index = 0; index < QM7Panel::kChannelCount; ++index)
    {
        SCOPED_TRACE(index);
        QM7Panel::Channel* strip = panel->GetChannel(index);
        EXPECT_EQ(strip->GetIndex(), index);
        // Strips are 84 wide on an 85 pitch, leaving a one-pixel gap; strip 3 spans 494 + 255 =
        // 749 to 578 + 255 = 833.
        EXPECT_EQ(strip->GetFrame(), XRect(494 + 85 * index, 3, 578 + 85 * index, 144));
        EXPECT_EQ(strip->GetNameField()->GetPot(), Output(index, ChannelParamTables::kOutputLabelId));
        // The fader and the gain readout share one parameter, so moving one updates the other.
        EXPECT_EQ(strip->GetFader()->GetPot(), Output(index, ChannelParamTables::kOutputGainId));
        EXPECT_EQ(strip->GetGainField()->GetPot(), Output(index, ChannelParamTables::kOutputGainId));
        EXPECT_EQ(strip->GetMuteButton()->GetPot(), Output(index, ChannelParamTables::kOutputMuteId));
        XQM7FrontPanelLEDMeter* meter = strip->GetMeter();
        EXPECT_EQ(meter->GetPot(), Output(index, ChannelParamTables::kGuiMeterId));
        // Segment 6 carries the gain-reduction indicator labelled "Lim", and segment 7 carries the
        // output meter's indicator.
        EXPECT_EQ(meter->GetLowIndicator().param, Output(index, ChannelParamTables::kGainReductionId));
        EXPECT_EQ(meter->GetLowIndicator().segment, 6);
        EXPECT_EQ(meter->GetHighIndicator().param, Output(index, ChannelParamTables::kOutputMeterId));
        EXPECT_EQ(meter->GetHighIndicator().segment, 7);
        EXPECT_STREQ(meter->GetLabel(6)->GetLabel().CStr(), "Lim");
        EXPECT_EQ(meter->GetThreshold(0), -15.0);
    }
    // An index outside 0 to 5, negative included, gives channel 0 rather than null, unlike
    // GetInputMeter, which returns null for 2.
    for (int outside : {6, 7, -1})
        EXPECT_EQ(panel->GetChannel(outside), panel->GetChannel(0)) << outside;

    QM7Panel::Channel* strip = panel->GetChannel(3);
    EXPECT_EQ(strip->GetNameField()->GetFrame(), XRect(4, 2, 80, 18));
    EXPECT_EQ(strip->GetFader()->GetFrame(), XRect(44, 24, 78, 111));
    EXPECT_EQ(strip->GetGainField()->GetFrame(), XRect(46, 120, 76, 139));
    EXPECT_EQ(strip->GetMeter()->GetFrame(), XRect(6, 27, 38, 111));
    EXPECT_EQ(strip->GetMuteButton()->GetFrame(), XRect(7, 120, 37, 139));

    // Input A's labels lie left of its LEDs, input B's right of them.
    struct Input
    {
        XRect frame;
        bool labelsLeft;
    };
    const Input inputs[] = {{XRect(60, 28, 94, 142), true}, {XRect(96, 28, 130, 142), false}};
    for (int input = 0; input < 2; ++input)
    {
        XLEDMeter* meter = panel->GetInputMeter(input);
        EXPECT_EQ(meter->GetFrame(), inputs[input].frame);
        EXPECT_EQ(meter->AreLabelsLeft(), inputs[input].labelsLeft);
        EXPECT_EQ(meter->GetPot(), GetInputChannel(input)->GetParam(ChannelParamTables::kInputMeterId));
        EXPECT_EQ(meter->GetThreshold(0), -52.0);
        EXPECT_STREQ(meter->GetLabel(7)->GetLabel().CStr(), "Clip");
    }
    EXPECT_EQ(panel->GetInputMeter(2), nullptr);

    // Added again, it builds nothing twice.
    const int children = panel->getNumChildComponents();
    root.RemoveChild(panel);
    root.AddChild(panel);
    EXPECT_EQ(panel->getNumChildComponents(), children);
    EXPECT_EQ(panel->GetChannel(0)->getNumChildComponents(), 7);
}

// This is a plain test with no fixture, so it runs without the skin. Values from 2 up to but not
// including 3 read "Input 1+2"; 3, negative values and 1e12 all fall back to "Input 1".
TEST(PanelSourceName, EachSourceValueHasItsTextAndAnyOtherReadsInput1)
{
    struct Case
    {
        double value;
        const char* text;
    };
    const Case cases[] = {{0, "Source| Input 1"},     {1, "Source| Input 2"},   {2, "Source| Input 1+2"},
                          {2.9, "Source| Input 1+2"}, {3, "Source| Input 1"},   {-1, "Source| Input 1"},
                          {-0.5, "Source| Input 1"},  {1e12, "Source| Input 1"}};
    for (const Case& c : cases)
        EXPECT_STREQ(GetSourceName(c.value).CStr(), c.text) << c.value;
}

TEST_F(PanelTest, TheUsbIndicatorShowsWhileAUnitIsConnected)
{
    XParam* usbActive = Main(GlobalParamTables::kUsbActiveId);
    // The value is set before any panel exists and with false as the second argument, so the first
    // panel must pick up the state when it is built.
    usbActive->SetValue(1, false);
    QM7Panel* connectedAtStart = AddPanel();
    EXPECT_TRUE(connectedAtStart->GetUsbIndicator()->isVisible());
    EXPECT_EQ(connectedAtStart->GetUsbIndicator()->GetFrame(), XRect(10, 80, 22, 92));

    for (double value : {0.0, 1.0, 0.0})
    {
        // Passed with true, the change has to reach the existing panel's indicator, and the 0, 1,
        // 0 sequence checks both directions.
        usbActive->SetValue(value, true);
        EXPECT_EQ(connectedAtStart->GetUsbIndicator()->isVisible(), value == 1.0) << value;
    }
    // The loop ends on 0, so a panel built now must start with the indicator hidden.
    QM7Panel* disconnectedAtStart = AddPanel();
    EXPECT_FALSE(disconnectedAtStart->GetUsbIndicator()->isVisible());
}

TEST_F(PanelTest, TheDisplayMirrorScalesTheApplicationsImageWithCrispPixels)
{
    QM7Panel* panel = AddPanel();
    // Every third column lit.
    for (int row = 0; row < kDisplayHeight; ++row)
        for (int x = 0; x < kDisplayWidth; x += 8)
            display.DrawColumn(row, x, 0x92);
    // Publish has to report a change, or the mirror would render an image that was never updated.
    ASSERT_TRUE(display.Publish());

    const juce::Image mirror = WidgetTest::Render(*panel->GetDisplayPicture());
    ASSERT_EQ(mirror.getWidth(), QM7Panel::kDisplayFrame.Width());
    int lit = 0;
    int blended = 0;
    for (int y = 0; y < mirror.getHeight(); ++y)
        for (int x = 0; x < mirror.getWidth(); ++x)
        {
            const juce::Colour pixel = WidgetTest::Pixel(mirror, x, y);
            lit += pixel == kDisplayLit ? 1 : 0;
            blended += pixel != kDisplayLit && pixel != kDisplayDark ? 1 : 0;
        }
    // Nearest-neighbour scaling copies a source pixel for every output pixel; any smoothing would
    // produce in-between colours and count here.
    EXPECT_EQ(blended, 0) << "nearest-neighbour: only the image's own colours";
    const double litShare = static_cast<double>(lit) / (mirror.getWidth() * mirror.getHeight());
    // 72 / 192 = 0.375, three eighths. The 0.03 tolerance allows for scaled edges that do not
    // split the columns exactly.
    EXPECT_NEAR(litShare, 72.0 / 192.0, 0.03) << "three columns of eight lit";
}

TEST_F(PanelTest, TheSlavePanelShowsEachOutputsControlsWhileItIsSlaved)
{
    auto* slave = new QM7SlavePanel(XRect(0, 160, 10, 170));
    root.AddChild(slave);
    // As with the front panel, the position is kept and the size becomes 1010 by 150.
    EXPECT_EQ(slave->GetFrame(), XRect(0, 160, 1010, 310));

    struct OutputViews
    {
        XSlider* fader = nullptr;
        XSlider* disabledFader = nullptr;
        XText* gain = nullptr;
        XText* none = nullptr;
    };
    auto viewsOf = [&](int output)
    {
        OutputViews views;
        XParam* flag = slave->GetSlavedFlag(QM7SlavePanel::kFirstOutputFlag + output);
        for (XSlider* slider : FindAll<XSlider>(*slave))
            if (slider->GetShowParam() == flag)
                (slider->GetPot() != nullptr ? views.fader : views.disabledFader) = slider;
        for (XText* text : FindAll<XText>(*slave))
            if (text->GetShowParam() == flag)
                (text->GetPot() != nullptr ? views.gain : views.none) = text;
        return views;
    };
    for (int output = 0; output < UnitShape::kOutputCount; ++output)
    {
        const OutputViews views = viewsOf(output);
        ASSERT_TRUE(views.fader && views.disabledFader && views.gain && views.none) << output;
        EXPECT_EQ(views.fader->GetPot(), Output(output, ChannelParamTables::kOutputGainId));
        EXPECT_EQ(views.gain->GetPot(), Output(output, ChannelParamTables::kOutputGainId));
        EXPECT_EQ(views.fader->GetFrame(), XRect(538 + 85 * output, 27, 572 + 85 * output, 114));
        EXPECT_STREQ(views.none->GetLabel().CStr(), "---");
    }

    // Bit 3 is output 2; set through the slave channel configuration, as the link sets it.
    XParam* config = groups.slave.GetParam(GlobalParamTables::kSlavedChanConfigId);
    // The four configurations are none, a single bit, a run of high bits and alternating bits;
    // each one is checked against every output's visible and hidden pairs.
    for (int bits : {8, 0, 0xFC, 0x54})
    {
        config->SetValue(bits, true);
        for (int output = 0; output < UnitShape::kOutputCount; ++output)
        {
            // Shift binds tighter than &, so this is (bits >> flag) & 1: the output's bit, offset
            // by kFirstOutputFlag.
            const bool slaved = (bits >> (QM7SlavePanel::kFirstOutputFlag + output) & 1) != 0;
            const OutputViews views = viewsOf(output);
            const std::string trace = std::to_string(bits) + " output " + std::to_string(output + 1);
            EXPECT_EQ(views.fader->isVisible(), slaved) << trace;
            EXPECT_EQ(views.gain->isVisible(), slaved) << trace;
            EXPECT_EQ(views.disabledFader->isVisible(), !slaved) << trace;
            EXPECT_EQ(views.none->isVisible(), !slaved) << trace;
        }
        // Every flag mirrors its bit of the configuration, including the flags below
        // kFirstOutputFlag that no output uses.
        for (int flag = 0; flag < QM7SlavePanel::kFlagCount; ++flag)
            EXPECT_EQ(slave->GetSlavedFlag(flag)->GetValue(), (bits >> flag & 1) != 0 ? 1.0 : 0.0);
    }
    // One past the last flag gives null.
    EXPECT_EQ(slave->GetSlavedFlag(QM7SlavePanel::kFlagCount), nullptr);

    // "SLAVE" on the display while the master/slave state is 0.
    XParam* state = Main(GlobalParamTables::kMSStateId);
    XPict* slaveText = nullptr;
    // The "SLAVE" picture is the one whose visibility follows the master/slave state.
    for (XPict* pict : FindAll<XPict>(*slave))
        if (pict->GetShowParam() == state)
            slaveText = pict;
    ASSERT_NE(slaveText, nullptr);
    EXPECT_EQ(slaveText->GetFrame().left, 169);
    for (double value : {0.0, 1.0, 0.0})
    {
        state->SetValue(value, true);
        EXPECT_EQ(slaveText->isVisible(), value == 0.0) << value;
    }

    std::vector<XMeterStick*> meters = FindAll<XMeterStick>(*slave);
    // Eight meter sticks in tree order: the first watches input A, and the last watches slave
    // meter out 1 + 5, the sixth output.
    ASSERT_EQ(meters.size(), 8u);
    EXPECT_EQ(meters[0]->GetPot(), groups.slave.GetParam(GlobalParamTables::kSlaveMeterInAId));
    EXPECT_EQ(meters[0]->GetFrame(), XRect(76, 28, 92, 140));
    EXPECT_EQ(meters[1]->GetFrame().left, 103);
    EXPECT_EQ(meters[7]->GetPot(), groups.slave.GetParam(GlobalParamTables::kSlaveMeterOut1Id + 5));
    EXPECT_EQ(meters[7]->GetFrame(), XRect(933, 30, 945, 105));

    // On the screen, for a person to look at: outputs 1, 3 and 4 follow the master.
    groups.slave.GetParam(GlobalParamTables::kSlaveMeterInAId)->SetValue(-12.0, true);
    groups.slave.GetParam(GlobalParamTables::kSlaveMeterOut1Id)->SetValue(-20.0, true);
    config->SetValue(0x34, true);
    XView window;
    window.SetFrameXYWH(0, 0, 1010, 150);
    // The slave panel moves from the root into a window of its own size, reframed to the window's
    // origin.
    root.RemoveChild(slave);
    slave->SetFrame(XRect(0, 0, 1010, 150));
    window.AddChild(slave);
    ASSERT_TRUE(WidgetTest::ShowOnScreen(window));
    // The run loop lets painting happen before the screenshot is taken.
    GuiTestSupport::RunLoopFor(200);
    EXPECT_TRUE(GuiTestSupport::TakeScreenshot(window, "SlavePanel").isValid());
    window.removeFromDesktop();
}

/** The panel on the screen with the simulated unit sending meters and its display. */
class PanelSimTest : public SimEditorTest<SimEditor>
{
protected:
    // The base SetUp runs first; the skin check comes after it, so a skipped test still gets the
    // base TearDown.
    void SetUp() override
    {
        SimEditorTest::SetUp();
        ViewTest::Application();
        if (!WidgetTest::UseBuiltSkin())
            GTEST_SKIP() << "the build's skin is missing; build the target krx_skin";
        XStyle::SetCurrentStyle(&style);
    }
    // The window leaves the screen first, then the panel is detached and deleted here, because the
    // window does not destroy it. The style is cleared before the base TearDown runs.
    void TearDown() override
    {
        window.removeFromDesktop();
        // RemoveChild hands the panel back (it returns the focus view, not the child).
        window.RemoveChild(panel);
        delete panel;
        XStyle::SetCurrentStyle(nullptr);
        SimEditorTest::TearDown();
    }

    /** Draws the display data received so far into the image; true when any arrived. */
    bool TakeDisplayData()
    {
        // Each call drains the columns received so far, so every column is drawn once.
        const auto columns = groups.services.TakeColumns();
        for (const auto& column : columns)
            display.DrawColumn(column.row, column.x, column.bits);
        // As the application does on the unit's display update.
        if (display.Publish())
            panel->GetDisplayPicture()->Invalidate();
        // The result tells whether any column arrived on this call, whatever Publish reported.
        return !columns.empty();
    }

    XStyle style;
    WatcherRig::Groups groups;
    FrontPanelDisplay display; // the application's display image
    XView window;
    // The fixture owns the panel, and TearDown deletes it.
    QM7Panel* panel = nullptr;
};

TEST_F(PanelSimTest, TheUnitsMetersMoveTheLedsAndItsDisplayReachesTheMirror)
{
    // A three-way stereo set-up with its limiters on, output 5 muted.
    const char* const names[] = {"Low L", "Mid L", "High L", "Low R", "Mid R", "High R"};
    const double gains[] = {0.0, -3.0, -6.0, 0.0, -3.0, -6.0};
    for (int output = 0; output < QM7Panel::kChannelCount; ++output)
    {
        // The names, gains and limiter settings are set without notifying and before the panel
        // exists, so the panel must read them when it is built.
        GetOutputChannel(output)->GetParam(ChannelParamTables::kOutputLabelId)->SetText(names[output], false);
        GetOutputChannel(output)->GetParam(ChannelParamTables::kOutputGainId)->SetValue(gains[output], false);
        GetOutputChannel(output)->GetParam(ChannelParamTables::kLimitBypassId)->SetValue(0, false);
    }
    GetOutputChannel(4)->GetParam(ChannelParamTables::kOutputMuteId)->SetValue(1, false);
    groups.main.GetParam(GlobalParamTables::kUsbActiveId)->SetValue(1, false);

    window.SetFrameXYWH(0, 0, 1010, 150);
    // The panel is built with the window's full size and on screen before the editor starts, so
    // meter and display updates from the first messages reach it.
    panel = new QM7Panel(XRect(0, 0, 1010, 150), display.GetImage());
    window.AddChild(panel);
    ASSERT_TRUE(WidgetTest::ShowOnScreen(window));

    ASSERT_TRUE(StartConnectedEditor({"--meters"}));
    AnswerTheUnitThere(editor->watcher, true);

    // The meters move: several different lit counts on the strips and the inputs, and the display
    // picture arrives.
    bool displayArrived = false;
    std::vector<int> seen;
    const bool moved = ViewTest::PumpUntil(
        [&]
        {
            // The call comes before the ||, so the display keeps being drawn after it first
            // arrives instead of being short-circuited.
            displayArrived = TakeDisplayData() || displayArrived;
            // GetPosition is a lit count; each new count is recorded, and at least three distinct
            // counts show that the meter moves rather than sticking.
            const int lit = panel->GetChannel(0)->GetMeter()->GetPosition();
            if (std::find(seen.begin(), seen.end(), lit) == seen.end())
                seen.push_back(lit);
            // The input meter must also light at least one LED before the wait ends.
            return displayArrived && seen.size() >= 3 && panel->GetInputMeter(0)->GetPosition() > 0;
        },
        SimUnitTest::kSimWaitMs);
    // On timeout, the message tells which condition was still unmet.
    EXPECT_TRUE(moved) << "lit counts seen: " << seen.size() << ", display: " << displayArrived;
    EXPECT_TRUE(panel->GetUsbIndicator()->isVisible());

    // The mirror shows what the unit drew: lit pixels, and only the display's two colours.
    const juce::Image mirror = WidgetTest::Render(*panel->GetDisplayPicture());
    int lit = 0;
    for (int y = 0; y < mirror.getHeight(); ++y)
        for (int x = 0; x < mirror.getWidth(); ++x)
            lit += WidgetTest::Pixel(mirror, x, y) == kDisplayLit ? 1 : 0;
    // The unit has to have lit at least one pixel of the mirror.
    EXPECT_GT(lit, 0);

    // Wait for a moment with "Lim" lit on a strip, so the picture shows it.
    ViewTest::PumpUntil(
        [&]
        {
            // Display data keeps being drawn while waiting, so the screenshot shows the current
            // picture.
            TakeDisplayData();
            for (int output = 0; output < QM7Panel::kChannelCount; ++output)
                if (panel->GetChannel(output)->GetMeter()->GetLowIndicator().lit)
                    return true;
            return false;
        },
        SimUnitTest::kSimWaitMs);
    // The wait above may time out without any "Lim" lit; the screenshot is taken either way.
    GuiTestSupport::RunLoopFor(100);
    EXPECT_TRUE(GuiTestSupport::TakeScreenshot(window, "FrontPanel").isValid());
}

} // namespace QM7PanelTests
