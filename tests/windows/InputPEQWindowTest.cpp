// The input equaliser window: what its rules do beyond the output window's (EqWindowsTest), the link
// state and its indicators, the graphs' look and order per selected input, the band panels' rows and
// focus, and real mouse use.

#include "windows/InputPEQWindow.h"

#include "EqWindowTestSupport.h"
#include "WindowTestSupport.h"
#include "core/XMessage.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "device/WireId.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "widgets/QM7EQView.h"
#include "widgets/XComboBox.h"
#include "widgets/XComboBtn.h"
#include "widgets/XTextEditView.h"
#include "windows/InputParameterLinkWindow.h"
#include "windows/PEQFilterPanel.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace InputPEQWindowTests
{
using WindowTest::Param;
using Rules = EqBandRules;

using Side = EqWindowTest::InputPeq;
constexpr auto In = &Side::Param;
constexpr auto Type = &EqWindowTest::Type<Side>;
constexpr auto Gain = &EqWindowTest::Gain<Side>;
constexpr auto Q = &EqWindowTest::Q<Side>;
constexpr auto Slope = &EqWindowTest::Slope<Side>;
constexpr auto EqBypass = &EqWindowTest::EqBypass<Side>;
constexpr auto DrawType = &EqWindowTest::DrawTypeValue<Side>;
constexpr auto QShown = &EqWindowTest::QShownValue<Side>;
using EqWindowTest::ShownCaptions;

/** Whether a lies over b among their parent's children. */
bool IsInFrontOf(const juce::Component& a, const juce::Component& b)
{
    const juce::Component* parent = a.getParentComponent();
    return parent != nullptr && parent == b.getParentComponent() &&
           parent->getIndexOfChildComponent(&a) > parent->getIndexOfChildComponent(&b);
}

class InputPEQWindowTest : public WindowTest::WindowTestBase
{
protected:
    void SetUp() override
    {
        WindowTest::WindowTestBase::SetUp();
        if (IsSkipped())
            return;
        Side::Prepare();
    }
};

TEST_F(InputPEQWindowTest, TheHighPassFiltersSlopeAloneSetsItsDrawingAndARuleLeavesTheOtherInputAlone)
{
    InputPEQWindow window;
    constexpr int32_t kBand = 3;
    // Input B's band 4 becomes a low pass; the same band of input A is untouched.
    Slope(1, kBand)->ChangeValue(0, true);
    Type(1, kBand)->ChangeValue(Rules::kLowPass, true);
    EXPECT_EQ(DrawType(1, kBand), 7.0);
    EXPECT_EQ(DrawType(0, kBand), Rules::DrawType(static_cast<int32_t>(Type(0, kBand)->GetValue()),
                                                  static_cast<int32_t>(Slope(0, kBand)->GetValue())));
    EXPECT_EQ(Q(0, kBand)->GetMax(), Type(0, kBand)->GetValue() >= Rules::kLowPass ? 2.0 : 20.0);

    // The high-pass filter: its slope alone changes its drawing and whether its Q shows.
    for (const int32_t slope : {1, 0, 1})
    {
        Slope(0, 0)->ChangeValue(slope, true);
        EXPECT_EQ(DrawType(0, 0), slope == 1 ? 4.0 : 8.0);
        EXPECT_EQ(QShown(0, 0), slope);
        EXPECT_EQ(Q(0, 0)->GetMax(), 2.0);
    }
}

TEST_F(InputPEQWindowTest, TheHighPassFiltersTakeTheirDrawingAtConstructionAndEachDrawTypeHasItsPath)
{
    // Before the window exists nothing applies the rules.
    Slope(0, 0)->SetValue(1, false);
    Slope(1, 0)->SetValue(0, false);
    InputPEQWindow window;
    EXPECT_EQ(DrawType(0, 0), 4.0) << "the high-pass filter at 12 dB/oct";
    EXPECT_EQ(QShown(0, 0), 1.0);
    EXPECT_EQ(DrawType(1, 0), 8.0) << "the high-pass filter at 6 dB/oct";
    for (int32_t input = 0; input < 2; ++input)
        for (int32_t band = 0; band < 10; ++band)
            EXPECT_EQ(WindowTest::Param((std::string("PEQDrawCh") + char('A' + input) + "\\DrawTypeBand" +
                                         std::to_string(band + 1))
                                            .c_str()),
                      SharedWindowState::Instance().InputDrawType(input, band))
                << "input " << input << " band " << band;
}

TEST_F(InputPEQWindowTest, TheLinkStateFollowsTheConfigurationFirstThenTheUsersLinkAndShowsOneIndicator)
{
    InputPEQWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    XParam* editMode = Param("QM7_KOVA\\globalEditMode");
    XParam* config = Param("preset\\CurrentConfig");
    struct Case
    {
        bool paired; // by the configuration and edit mode
        bool userLinked;
        int32_t state;
    };
    for (const Case& c :
         {Case{true, false, 2}, Case{true, true, 2}, Case{false, true, 1}, Case{false, false, 0}})
    {
        SCOPED_TRACE(testing::Message() << "paired " << c.paired << " user " << c.userLinked);
        editMode->SetValue(c.paired ? 0 : 1, true);
        config->SetValue(c.paired ? 0 : 2, true);
        window.GetUserLinked().ChangeValue(c.userLinked ? 1 : 0, true);
        EXPECT_EQ(Param(ParamPaths::kInputsLinked)->GetValue(), c.paired ? 1.0 : 0.0);
        EXPECT_EQ(window.GetLinkState().GetValue(), c.state);
        for (int32_t state = 0; state < 3; ++state)
            EXPECT_EQ(window.GetLinkIndicator(state)->isVisible(), state == c.state) << "indicator " << state;
    }
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

TEST_F(InputPEQWindowTest, TheSelectedInputsGraphLiesInFrontAndEachGraphShowsWhetherItsEqIsOn)
{
    InputPEQWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    QM7EQView* a = window.GetEqView(0);
    QM7EQView* b = window.GetEqView(1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const XRGB colourA = GetColorDictionary().GetColor("inputA");
    const XRGB colourB = GetColorDictionary().GetColor("inputB");
    EXPECT_TRUE(IsInFrontOf(*a, *b));
    EXPECT_EQ(a->GetBandParam(XEQView::kBandType, 0), SharedWindowState::Instance().InputDrawType(0, 0));
    EXPECT_EQ(b->GetBandParam(XEQView::kBandOn, 9), In(1, ChannelParamTables::kInputBypassFirstId + 9));
    EXPECT_EQ(b->GetEnableParam(), EqBypass(1));

    struct Look
    {
        XRGB curve;
        uint32_t width;
        uint32_t radius;
    };
    const auto expectLook = [](const QM7EQView& view, const Look& look)
    {
        EXPECT_EQ(view.GetCurveColor(), look.curve);
        EXPECT_EQ(view.GetLineWidth(), look.width);
        EXPECT_EQ(view.GetBallRadius(), look.radius);
    };
    window.SelectChannel(1);
    EXPECT_EQ(window.GetSelectedInput().GetValue(), 1.0);
    EXPECT_TRUE(IsInFrontOf(*b, *a));
    expectLook(*b, {colourB, 2, 4});
    expectLook(*a, {XRGB::Scaled(colourA, 80), 1, 0});
    EXPECT_EQ(window.GetTab(1)->GetLabelColor(true), (XRGB{42, 43, 45, 255}));
    EXPECT_EQ(window.GetTab(0)->GetLabelColor(true), (XRGB{227, 227, 228, 255}));

    window.SelectChannel(2); // ignored
    EXPECT_EQ(window.GetSelectedInput().GetValue(), 1.0);
    EXPECT_TRUE(IsInFrontOf(*b, *a));

    // Input A's EQ goes off and on while B is selected: A stays behind, thin and without balls, dimmed
    // further while off.
    EqBypass(0)->ChangeValue(1, true);
    expectLook(*a, {XRGB::Scaled(colourA, 20), 1, 0});
    EXPECT_FALSE(a->IsHilited());
    EqBypass(0)->ChangeValue(0, true);
    expectLook(*a, {XRGB::Scaled(colourA, 80), 1, 0});
    EXPECT_TRUE(a->IsHilited());
    expectLook(*b, {colourB, 2, 4});

    // B's EQ off, then B selected again: in front at half colour without balls; A behind at 80 %.
    EqBypass(1)->ChangeValue(1, true);
    window.SelectChannel(0);
    window.SelectChannel(1);
    expectLook(*b, {XRGB::Scaled(colourB, 50), 1, 0});
    expectLook(*a, {XRGB::Scaled(colourA, 80), 1, 0});
    EXPECT_TRUE(IsInFrontOf(*b, *a));

    window.GetRangeParam().ChangeValue(1, true);
    EXPECT_EQ(a->GetDisplayRange(), 12.75);
    EXPECT_EQ(b->GetDisplayRange(), 12.75);

    // While the current preset is locked neither graph takes the mouse; B's, whose EQ is off, never does.
    XParam* lockMode = Param(ParamPaths::kPresetLockMode);
    ASSERT_NE(lockMode, nullptr);
    Param("QM7_KOVA\\CurrentPreset")->SetValue(3, false);
    for (const bool locked : {true, false})
    {
        PresetsManager::Instance().SetEntryFlags(2, locked ? IPresetEntries::kFlagLocked : 0);
        lockMode->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
        EXPECT_EQ(a->IsHilited(), !locked);
        EXPECT_FALSE(b->IsHilited());
        // An EQ switched off and on again while locked does not make its graph draggable.
        EqBypass(0)->ChangeValue(1, true);
        EqBypass(0)->ChangeValue(0, true);
        EXPECT_EQ(a->IsHilited(), !locked);
    }
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

TEST_F(InputPEQWindowTest, BandPanelsShowTheRowsOfTheBandsTypeAndAnyControlFocusesItsBand)
{
    InputPEQWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    FloatParam* focus = SharedWindowState::Instance().InputPeqFocusBand(0);
    EXPECT_EQ(focus->GetValue(), 1.0) << "band 1 has the focus at first";
    struct Case
    {
        const char* what;
        int32_t band;
        int32_t type; // -1: the high-pass filter's own
        int32_t slope;
        const char* captions;
        bool secondQ;
    };
    const Case cases[] = {
        {"HPF 6 dB", 0, -1, 0, "TYPE;SLOPE;FREQ;", false},
        {"HPF 12 dB", 0, -1, 1, "TYPE;SLOPE;FREQ;RESP / Q;", true},
        {"LOSLV", 4, Rules::kLowShelf, 1, "TYPE;GAIN;FREQ;SLOPE;", false},
        {"PEQ", 4, Rules::kPeaking, 0, "TYPE;GAIN;FREQ;RESP / Q;", false},
        {"HIPASS 12 dB", 4, Rules::kHighPass, 1, "TYPE;SLOPE;FREQ;RESP / Q;", true},
        {"LOPASS 6 dB", 4, Rules::kLowPass, 0, "TYPE;SLOPE;FREQ;", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Slope(0, c.band)->ChangeValue(c.slope, true);
        if (c.type >= 0)
            Type(0, c.band)->ChangeValue(c.type, true);
        ViewTest::Pump();
        PEQFilterPanel* panel = window.GetPanel(0, c.band);
        EXPECT_EQ(ShownCaptions(*panel), c.captions);
        EXPECT_TRUE(panel->GetTypePopup()->isVisible());
        EXPECT_TRUE(panel->GetFrequencyBox()->isVisible());
        EXPECT_EQ(panel->GetSecondQBox()->isVisible(), c.secondQ);
        EXPECT_EQ(panel->GetShelfSlopePopup()->isVisible(), c.type == Rules::kLowShelf);
    }
    // Input B's panels are hidden while A is selected.
    EXPECT_FALSE(window.GetPanel(1, 4)->isVisible());
    EXPECT_TRUE(window.GetPanel(0, 4)->isVisible());
    // The value boxes' text reads clearly on their light face.
    EXPECT_GE(GuiTestSupport::TextContrast(*window.GetPanel(0, 4)->GetFrequencyBox()->GetTextField()), 7.0);

    // A value set elsewhere (the unit, "EQ Flat") leaves the focus where it is.
    QM7EQView* view = window.GetEqView(0);
    PEQFilterPanel* band4 = window.GetPanel(0, 4);
    focus->ChangeValue(0, true);
    In(0, ChannelParamTables::kInputFreqFirstId + 4)->ChangeValue(1000, true);
    Gain(0, 4)->SetValue(3, true);
    ViewTest::Pump();
    EXPECT_EQ(focus->GetValue(), 0.0);

    // A value box's spinner, the bypass button's press and the panel's background each focus the band.
    GuiTestSupport::PeerMouse mouse(window);
    XComboBtn* spinner = band4->GetFrequencyBox()->GetSpinner();
    ASSERT_NE(spinner, nullptr);
    const juce::Point<int> upper(spinner->getWidth() / 2, 2);
    mouse.Send(*spinner, upper, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    mouse.Send(*spinner, upper, juce::ModifierKeys());
    EXPECT_EQ(focus->GetValue(), 4.0);
    EXPECT_GT(In(0, ChannelParamTables::kInputFreqFirstId + 4)->GetValue(), 1000.0);

    focus->ChangeValue(0, true);
    const juce::Point<int> background(37, 132); // between the last row and the bypass button
    mouse.Wait(500);                            // no double click with the spinner's press
    mouse.Send(*band4, background, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    mouse.Send(*band4, background, juce::ModifierKeys());
    EXPECT_EQ(focus->GetValue(), 4.0);
    EXPECT_TRUE(band4->GetBandButton()->IsLit(band4->GetBandButton()->GetPosition()));
    EXPECT_FALSE(
        window.GetPanel(0, 0)->GetBandButton()->IsLit(window.GetPanel(0, 0)->GetBandButton()->GetPosition()));
    EXPECT_EQ(view->GetSelectedBand(), 4);

    focus->ChangeValue(0, true);
    XButton* bypass = band4->GetBypassButton();
    const juce::Point<int> centre = bypass->getLocalBounds().getCentre();
    mouse.Wait(500);
    mouse.Send(*bypass, centre, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    mouse.Send(*bypass, centre, juce::ModifierKeys());
    EXPECT_EQ(focus->GetValue(), 4.0);
    EXPECT_EQ(In(0, ChannelParamTables::kInputBypassFirstId + 4)->GetValue(), 1.0);
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

// The band panels' value boxes are narrow (74 pixels with their spinner): each shows its parameter's
// widest values whole, a gain of -15 dB among them, in the boxes' own font also once the program has
// read a description that names another (the connect question's button font).
TEST_F(InputPEQWindowTest, EveryBandValueBoxShowsItsWidestValuesWhole)
{
    XView::ResetAttributeDefaults();
    XView question;
    XMessage button;
    button.AddString("font", "dialogButton");
    question.ReadAttributes(button);
    InputPEQWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    int boxes = 0;
    for (int32_t band = 0; band < UnitShape::kInputEqBandCount; ++band)
    {
        std::vector<XComboBox*> found;
        std::function<void(juce::Component&)> collect = [&](juce::Component& component)
        {
            for (juce::Component* child : component.getChildren())
                if (auto* box = dynamic_cast<XComboBox*>(child))
                    found.push_back(box);
                else
                    collect(*child);
        };
        collect(*window.GetPanel(0, band));
        for (XComboBox* box : found)
        {
            auto* field = dynamic_cast<XTextEditView*>(box->GetTextField());
            ASSERT_NE(field, nullptr);
            XParam* param = box->GetParam();
            for (double value : {param->GetMin(), param->GetMax()})
            {
                param->SetValue(value, true);
                const XString text = field->GetText();
                SCOPED_TRACE(text.CStr());
                ++boxes;
                // One pixel of the field's inset and one of margin on each side; the toolkit drops
                // the letters that pass the width, to a fraction of a pixel.
                EXPECT_LE(field->GetEditor()->GetFont()->GetJuceFont().getStringWidthFloat(text.CStr()),
                          static_cast<float>(field->GetWidth() - 4))
                    << param->GetName().CStr() << " of band " << band;
            }
        }
    }
    EXPECT_GT(boxes, 40);
    XView::ResetAttributeDefaults();
}

TEST_F(InputPEQWindowTest, ATabClickBringsItsInputsGraphToTheFrontEqFlatFlattensAndTheLinkButtonOpensLinking)
{
    InputPEQWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    GuiTestSupport::PeerMouse mouse(window);
    const auto click = [&](juce::Component& view)
    {
        const juce::Point<int> centre = view.getLocalBounds().getCentre();
        mouse.Wait(500); // no double click with the last one
        mouse.Send(view, centre, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        mouse.Send(view, centre, juce::ModifierKeys());
    };
    Gain(1, 2)->ChangeValue(9, true);
    Gain(0, 5)->ChangeValue(-6, true);

    XButton* tabB = window.GetTab(1);
    EXPECT_EQ(tabB->GetLabel(), "INPUT B");
    click(*tabB);
    EXPECT_EQ(window.GetSelectedInput().GetValue(), 1.0);
    EXPECT_TRUE(IsInFrontOf(*window.GetEqView(1), *window.GetEqView(0)));
    EXPECT_TRUE(window.GetPanel(1, 2)->isVisible());
    EXPECT_FALSE(window.GetPanel(0, 2)->isVisible());
    for (QM7EQView* view : {window.GetEqView(0), window.GetEqView(1)})
        view->RefreshIfChanged();
    ViewTest::Pump();
    GuiTestSupport::TakeScreenshot(window, "inputpeq_b");

    // "EQ Flat", answered Yes, flattens input B and bypasses its high-pass filter; input A keeps its gains.
    In(1, ChannelParamTables::kInputBypassFirstId)->ChangeValue(0, true);
    rig->dialogs.answers.push_back(XDialog::kOK);
    click(*window.GetEqFlatButton());
    ASSERT_EQ(rig->dialogs.dialogs.size(), 1u);
    EXPECT_EQ(Gain(1, 2)->GetValue(), 0.0);
    EXPECT_EQ(In(1, ChannelParamTables::kInputBypassFirstId)->GetValue(), 1.0);
    EXPECT_EQ(Gain(0, 5)->GetValue(), -6.0);

    // Not paired by the configuration: the "unlink" indicator opens the linking window.
    ASSERT_EQ(window.GetLinkState().GetValue(), 0.0);
    XButton* unlinked = window.GetLinkIndicator(InputPEQWindow::kNotLinked);
    ASSERT_TRUE(unlinked->isVisible());
    click(*unlinked);
    EXPECT_EQ(GetAppParamGroups().GetParam(GlobalParamTables::kWndLinkInputPeqId)->GetValue(), 1.0);
    EXPECT_TRUE(ViewTest::PumpUntil([&] { return window.GetLinkWindow()->IsShown(); }, WindowTest::kWaitMs));
    GetAppParamGroups().GetParam(GlobalParamTables::kWndLinkInputPeqId)->ChangeValue(0, true);
    EXPECT_FALSE(window.GetLinkWindow()->IsShown());

    click(*window.GetTab(0));
    EXPECT_EQ(window.GetSelectedInput().GetValue(), 0.0);
    EXPECT_TRUE(IsInFrontOf(*window.GetEqView(0), *window.GetEqView(1)));

    // The linking window closes with the window that opened it.
    click(*unlinked);
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return window.GetLinkWindow()->IsShown(); }, WindowTest::kWaitMs));
    window.Close();
    EXPECT_FALSE(window.GetLinkWindow()->isVisible());
    EXPECT_EQ(GetAppParamGroups().GetParam(GlobalParamTables::kWndLinkInputPeqId)->GetValue(), 0.0);
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

TEST_F(InputPEQWindowTest, CompareModeCoversTheButtonsAndTheBandControlsButNotTheTabsOrGraphs)
{
    InputPEQWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    Gain(0, 3)->ChangeValue(6, true);
    PEQFilterPanel* panel = window.GetPanel(0, 3);
    struct Case
    {
        const char* what;
        juce::Component* control;
        bool covered;
    };
    const Case cases[] = {
        {"EQ Flat", window.GetEqFlatButton(), true}, {"EQ on", window.GetEqOnButton(0), true},
        {"type", panel->GetTypePopup(), true},       {"gain", panel->GetGainBox(), true},
        {"bypass", panel->GetBypassButton(), true},  {"tab B", window.GetTab(1), false},
        {"graph", window.GetEqView(0), false},
    };
    for (const bool compareMode : {true, false})
    {
        WindowTest::SetCompareMode(compareMode);
        for (const Case& c : cases)
            EXPECT_EQ(WindowTest::IsUnderCompareCover(window, *c.control), compareMode && c.covered)
                << c.what << (compareMode ? " in" : " out of") << " compare mode";
    }

    // A click on "EQ Flat" in compare mode reaches the cover, not the button.
    WindowTest::SetCompareMode(true);
    GuiTestSupport::PeerMouse mouse(window);
    XButton* eqFlat = window.GetEqFlatButton();
    const juce::Point<int> centre = eqFlat->getLocalBounds().getCentre();
    mouse.Send(*eqFlat, centre, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
    mouse.Send(*eqFlat, centre, juce::ModifierKeys());
    EXPECT_TRUE(rig->dialogs.dialogs.empty());
    EXPECT_EQ(Gain(0, 3)->GetValue(), 6.0);
}

} // namespace InputPEQWindowTests
