// What the output and the input delay windows do alike: their sliders' steps with and without Alt,
// each knob over the scale's mark of its delay, one unit field shown at a time with room for its
// widest text, and the compare cover over their controls.

#include "DelayWindowTestSupport.h"
#include "WindowTestSupport.h"
#include "gui/XControl.h"
#include "gui/XPict.h"
#include "gui/XText.h"
#include "widgets/XComboBox.h"
#include "widgets/XComboBtn.h"

#include <gtest/gtest.h>
#include <memory>

namespace DelayWindowsTests
{
using namespace DelayWindowTest;

// Typed fixture that builds one side's delay window for each test. Side supplies the window type
// and the parameter setup that must already be in place when that window is built.
template <typename Side> class DelayWindowsTest : public WindowTest::WindowTestBase
{
protected:
    void SetUp() override
    {
        WindowTest::WindowTestBase::SetUp();
        // A skipped base setup leaves the side's parameters untouched and window empty.
        if (IsSkipped())
            return;
        // Prepare runs before the window is made, so construction sees the prepared values. For
        // the input side these are 20 degrees and the delay link off.
        Side::Prepare();
        window = std::make_unique<typename Side::Window>();
    }
    void TearDown() override
    {
        // The window is destroyed before the base teardown, so it goes while everything the base
        // set up still exists.
        window.reset();
        WindowTest::WindowTestBase::TearDown();
    }

    std::unique_ptr<typename Side::Window> window;
};

using Sides = ::testing::Types<OutputDelay, InputDelay>;
// SideNames gives each instantiation of the suite its name in the test output.
TYPED_TEST_SUITE(DelayWindowsTest, Sides, WindowTest::SideNames);

TYPED_TEST(DelayWindowsTest, TheDelaySlidersStepFinelyOnlyWhileAltIsHeld)
{
    using Side = TypeParam;
    auto& window = *this->window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    // On the output side this shows the link group's slider, which SteppedSliders includes.
    Side::FormLinkGroup(window);
    for (XSlider* slider : Side::SteppedSliders(window))
    {
        // One notch must move the delay by kWheelSteps steps of 0.02 ms without Alt and by
        // kFineWheelSteps steps with it. The tolerance of 1e-4 ms is far below one step.
        EXPECT_NEAR(DelayScaleTest::WheelStepMs(window, *slider, false), XControl::kWheelSteps * kStepMs,
                    1e-4);
        EXPECT_NEAR(DelayScaleTest::WheelStepMs(window, *slider, true), XControl::kFineWheelSteps * kStepMs,
                    1e-4);
        // A drag follows the pointer unless Alt is held; with Alt it moves the delay by steps.
        const double msPerPixel = Side::kScaleMs / Side::kTravelPixels;
        // A plain drag follows the pointer across the scale. On the output side that is 880/469 ≈
        // 1.876 ms per pixel, so 40 pixels is about 75.05 ms, allowed one pixel's worth for
        // rounding.
        const double coarse = DelayScaleTest::DragMs(window, *slider, 40, false);
        EXPECT_NEAR(coarse, 40 * msPerPixel, msPerPixel + 1e-6);
        // With Alt the same 40 pixels must still move the delay, but by less than a quarter of the
        // plain drag.
        const double fine = DelayScaleTest::DragMs(window, *slider, 40, true);
        EXPECT_GT(fine, 0.0);
        EXPECT_LT(fine, coarse / 4);
    }
}

TYPED_TEST(DelayWindowsTest, EachKnobsCentreSitsOnTheScalesMarkOfItsDelay)
{
    using Side = TypeParam;
    auto& window = *this->window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    Side::FormLinkGroup(window);
    const QM7DelayGraph& graph = *window.GetGraph();
    // The cases are -200 ms, 0 ms, 50 m and the side's kMaxMs. Each knob centre must land within
    // one pixel of the mark of the case's amount.
    for (const DelayScaleTest::Case& c : DelayScaleTest::Cases(Side::kMaxMs))
    {
        // The unit is set before the mark is computed, because MarkColumn converts the amount in
        // whatever unit the graph currently shows.
        FindParam("%s", Side::kUnitsPath)->SetValue(c.unit, true);
        Side::SetAllDelays(c.ms);
        const int32_t mark = DelayScaleTest::MarkColumn(graph, c.amount);
        // Taken after the unit and delays change, so the link group's slider is included on the
        // output side.
        const std::vector<XSlider*> sliders = Side::AllSliders(window);
        for (size_t index = 0; index < sliders.size(); ++index)
            EXPECT_NEAR(DelayScaleTest::KnobCentre(*sliders[index]), mark, 1)
                << c.amount << " in unit " << c.unit << ", slider " << index;
    }
}

TYPED_TEST(DelayWindowsTest, OneUnitFieldShowsAtATimeWithRoomForItsWidestTextAndCompareModeCoversTheControls)
{
    using Side = TypeParam;
    auto& window = *this->window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    XParam* units = FindParam("%s", Side::kUnitsPath);
    // Unit value i selects field i. In every channel, exactly the box of that field may be
    // visible.
    for (int32_t unit = 0; unit < DistanceMirrors::kFieldCount; ++unit)
    {
        units->SetValue(unit, true);
        for (int32_t channel = 0; channel < Side::kChannelCount; ++channel)
            for (int32_t other = 0; other < DistanceMirrors::kFieldCount; ++other)
                EXPECT_EQ(Side::DelayBox(window, channel, other)->IsVisible(), other == unit)
                    << "unit " << unit << " " << Side::kChannelName << " " << channel << " box " << other;
    }
    // The widest text of each unit fits its field, which reaches the spinner.
    for (double ms : {-200.0, Side::kMaxMs})
    {
        // The foot and the top of the range are the values whose texts this test treats as widest.
        // Each field's text must fit within the field width less 4 pixels.
        Side::Delay(1)->SetValue(ms, true);
        for (int32_t unit = 0; unit < DistanceMirrors::kFieldCount; ++unit)
        {
            const XComboBox& box = *Side::DelayBox(window, 1, unit);
            const XControl& field = *box.GetTextField();
            const XString text = field.GetPot()->GetText();
            EXPECT_LE(field.GetFont()->GetStringWidth(text), field.GetWidth() - 4) << text.CStr();
            // The text field's picture must end exactly at the spinner's left edge, with no gap
            // and no overlap.
            EXPECT_EQ(box.GetTextFieldPict()->GetFrame().right, box.GetSpinner()->GetFrame().left);
        }
    }
    // Field 0's box is bound to the channel's delay parameter itself.
    EXPECT_EQ(Side::DelayBox(window, 1, 0)->GetParam(), Side::Delay(1));

    // Compare mode covers the controls.
    for (bool compareMode : {true, false})
        for (const juce::Component* control : Side::CoveredControls(window))
            EXPECT_EQ(DelayScaleTest::CoverLiesOver(*window.GetCompareCover(), *control, compareMode),
                      compareMode);
}

} // namespace DelayWindowsTests
