// The limiters and levels window: each strip's bindings and the compare covers that leave the mutes
// free, the threshold unit that rewrites all six threshold texts, the two meters, the amplifier
// chosen from its drop-down moving the threshold once, and in the real window against the simulated
// unit with its meters running: the meters move, the gain fader and entry reach the unit, and "V"
// chosen from the unit drop-down.

#include "windows/OutputLevelsWindow.h"

#include "WindowTestSupport.h"
#include "device/AmplifierTables.h"
#include "device/ChannelBehaviours.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommand.h"
#include "device/UnitShape.h"
#include "gui/MenuTestSupport.h"
#include "gui/XButton.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "widgets/XComboBox.h"
#include "widgets/XLEDMeter.h"
#include "widgets/XQM7FrontPanelLEDMeter.h"
#include "widgets/XSlider.h"
#include "widgets/XTextEditView.h"
#include "windows/OutputPanel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace OutputLevelsWindowTests
{
using WindowTest::Click;
using WindowTest::Out;
using WindowTest::Param;
using WindowTest::SetCompareMode;

// Gives the threshold box's text as a std::string, or "(no field)" when the box's text field is
// not an XTextEditView, so a mismatch shows up as a readable failed comparison instead of a null
// dereference.
std::string ThresholdText(const OutputLevelsWindow& window, int32_t output)
{
    auto* field = dynamic_cast<XTextEditView*>(window.GetPanel(output)->GetThresholdBox()->GetTextField());
    return field != nullptr ? std::string(field->GetText().CStr()) : std::string("(no field)");
}

/** The centre of a view in the window's content view. */
juce::Point<int> CentreInContent(OutputLevelsWindow& window, const juce::Component& view)
{
    // Maps the view's own centre into content-view coordinates. Covered compares this point with
    // each cover's bounds in its parent, so the check is only meaningful when the covers are
    // direct children of the content view.
    return window.GetContentView()->getLocalPoint(&view, view.getLocalBounds().getCentre());
}

/** Whether a visible compare cover lies over a point of the content view. */
bool Covered(OutputLevelsWindow& window, juce::Point<int> point)
{
    // A point counts as covered if any cover that exists and is visible contains it; null or
    // hidden covers are skipped.
    for (int32_t c = 0; c < OutputLevelsWindow::kCoverCount; ++c)
    {
        const XText* cover = window.GetCompareCover(c);
        if (cover != nullptr && cover->isVisible() && cover->getBoundsInParent().contains(point))
            return true;
    }
    return false;
}

/** Chooses the entry at position (0-based) of a drop-down by a click and the keys. */
void Choose(GuiTestSupport::PeerMouse& mouse, XPopupMenu& menu, int position)
{
    // The driver is armed before the click so it is already waiting when the drop-down's modal
    // menu opens. It then picks the entry by keys at the 0-based position.
    MenuTest::ModalMenuDriver choose([position](juce::Component& shown)
                                     { MenuTest::ChooseByKeys(shown, position); });
    Click(mouse, menu);
    // An ASSERT inside a void helper only leaves Choose, not the calling test, so the caller goes
    // on with whatever state the failed choice left.
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return choose.HasActed(); }, WindowTest::kWaitMs));
    // One more pump after the menu has acted lets the chosen value's updates reach the window
    // before the caller checks it.
    ViewTest::Pump();
}

class OutputLevelsWindowTest : public WindowTest::WindowTestBase
{
protected:
    // When the base fixture skips, no window is built. The threshold unit is reset to 0 before the
    // window exists so every test starts with dBu texts.
    void SetUp() override
    {
        WindowTest::WindowTestBase::SetUp();
        if (IsSkipped())
            return;
        Param("global\\ThresholdUnits")->SetValue(0, true);
        window = std::make_unique<OutputLevelsWindow>();
        ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
    }
    void TearDown() override
    {
        // The window is destroyed before the base teardown runs, so its controls let go while
        // their params still exist.
        window.reset();
        WindowTest::WindowTestBase::TearDown();
    }

    ChannelBehaviours
        behaviours; // the threshold's texts and the amplifier's coupling, as the application has them
    std::unique_ptr<OutputLevelsWindow> window;
};

TEST_F(OutputLevelsWindowTest, EachStripBindsItsOutputAndTheCoversLeaveOnlyTheMutesFree)
{
    // Showing the window sets this param to 1. Hiding it at the end of this test must set it back
    // to 0.
    EXPECT_EQ(Param("QM7\\WndOutputLevels")->GetValue(), 1);
    // Each strip shows the colour block of its output's colour index.
    const int colours[] = {3, 0, 5, 1, 4, 2};
    // The six colour indices are all different, so each strip has to show its own block. With a
    // shared index, a strip bound to the wrong output could still pass.
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
        Param(XString().Format("preset\\ColorChan%d", o + 1).CStr())->SetValue(colours[o], true);
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
    {
        SCOPED_TRACE(o);
        const OutputPanel& strip = *window->GetPanel(o);
        for (int32_t k = 0; k < OutputPanel::kColourCount; ++k)
            EXPECT_EQ(strip.GetColourBlock(k)->isVisible(), k == colours[o]) << "colour " << k;
        // The widest gain text fits its entry (one pixel of inset and one of margin on each side);
        // gains below -95 dB read "OFF".
        const XTextEditView& field = *strip.GetGainField();
        EXPECT_LE(field.GetFont()->GetStringWidth(XString("-94.5")), field.getWidth() - 4);
        // Strips start every 130 px and are 127 px wide, which leaves 3 px between them. For
        // example, strip 5 sits at x = 11 + 650 = 661 and ends at 788.
        EXPECT_EQ(strip.getBounds(), juce::Rectangle<int>(11 + 130 * o, 11, 127, 430));
        EXPECT_EQ(strip.GetOutputLabel()->GetPot(), Out(o, ChannelParamTables::kOutputLabelId));
        EXPECT_EQ(strip.GetGainFader()->GetPot(), Out(o, ChannelParamTables::kOutputGainId));
        EXPECT_EQ(strip.GetGainField()->GetPot(), Out(o, ChannelParamTables::kOutputGainId));
        EXPECT_EQ(strip.GetLevelMeter()->GetPot(), Out(o, ChannelParamTables::kGuiMeterId));
        // The meter's pot is the GUI meter param, while its overload indicator follows a different
        // param, the output meter.
        EXPECT_EQ(strip.GetLevelMeter()->GetHighIndicator().param,
                  Out(o, ChannelParamTables::kOutputMeterId));
        EXPECT_EQ(strip.GetReductionMeter()->GetPot(), Out(o, ChannelParamTables::kGainReductionId));
        EXPECT_EQ(strip.GetMuteButton()->GetPot(), Out(o, ChannelParamTables::kOutputMuteId));
        EXPECT_EQ(strip.GetThresholdBox()->GetParam(), Out(o, ChannelParamTables::kLimitThresholdId));
        EXPECT_EQ(strip.GetAmplifierMenu()->GetPot(), Out(o, ChannelParamTables::kAmplifierIndexId));
        EXPECT_EQ(strip.GetReleaseBox()->GetParam(), Out(o, ChannelParamTables::kLimitReleaseId));
        EXPECT_EQ(strip.GetLimiterBypassButton()->GetPot(), Out(o, ChannelParamTables::kLimitBypassId));
    }

    // Compare mode: every control of every strip lies under a cover but the mute.
    SetCompareMode(true);
    ViewTest::Pump();
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
    {
        SCOPED_TRACE(o);
        const OutputPanel& strip = *window->GetPanel(o);
        // The six controls that compare mode must block. The mute is checked apart from them
        // because it is the one control that stays reachable.
        const juce::Component* covered[] = {strip.GetGainFader(),    strip.GetGainField(),
                                            strip.GetThresholdBox(), strip.GetAmplifierMenu(),
                                            strip.GetReleaseBox(),   strip.GetLimiterBypassButton()};
        for (const juce::Component* control : covered)
            EXPECT_TRUE(Covered(*window, CentreInContent(*window, *control))) << control->getName();
        EXPECT_FALSE(Covered(*window, CentreInContent(*window, *strip.GetMuteButton())));
    }
    // The shared threshold-unit drop-down is also covered in compare mode, because changing it
    // would rewrite every strip's threshold text.
    EXPECT_TRUE(Covered(*window, CentreInContent(*window, *window->GetThresholdUnitsMenu())));

    SetCompareMode(false);
    ViewTest::Pump();
    // Leaving compare mode has to hide every cover, not just the ones over controls.
    for (int32_t c = 0; c < OutputLevelsWindow::kCoverCount; ++c)
        EXPECT_FALSE(window->GetCompareCover(c)->isVisible()) << c;
    EXPECT_EQ(WindowTest::ImageMisses(), "");
    window->Hide();
    EXPECT_EQ(Param("QM7\\WndOutputLevels")->GetValue(), 0);
}

TEST_F(OutputLevelsWindowTest, TheThresholdUnitRewritesAllSixTextsAndNoValue)
{
    // All six values are multiples of 0.5 between -9 and 21, so each one lands exactly on a step
    // of the volts table. For example, 4.5 reads "4.50 dBu" with %.2f.
    const double thresholds[] = {21, 10, 0, -9, 4.5, 15};
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
        Out(o, ChannelParamTables::kLimitThresholdId)->SetValue(thresholds[o], true);
    ViewTest::Pump();
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
        EXPECT_EQ(ThresholdText(*window, o), XString().Format("%.2f dBu", thresholds[o]).CStr()) << o;

    Param("global\\ThresholdUnits")->SetValue(1, true);
    ViewTest::Pump();
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
    {
        SCOPED_TRACE(o);
        // Steps of 0.5 dB from -9 dBu.
        const auto step = static_cast<size_t>((thresholds[o] + 9) * 2);
        EXPECT_EQ(ThresholdText(*window, o),
                  XString().Format("%.3f V", ThresholdVoltsTable[step] / 1000.0).CStr());
        // Switching the unit changes only the texts; each threshold value must stay exactly as it
        // was set.
        EXPECT_EQ(Out(o, ChannelParamTables::kLimitThresholdId)->GetValue(), thresholds[o]);
    }
    // Output 0 holds 21, which is step 60, the highest value in the array.
    EXPECT_EQ(ThresholdText(*window, 0), "8.691 V") << "the top step's voltage";

    Param("global\\ThresholdUnits")->SetValue(0, true);
    ViewTest::Pump();
    // Switching back to 0 gives dBu again; output 3 holds the lowest value, -9.
    EXPECT_EQ(ThresholdText(*window, 3), "-9.00 dBu");
}

TEST_F(OutputLevelsWindowTest, TheReductionGrowsDownFromZeroAndTheOwnMeterLightsOverload)
{
    // Lit segments are dim: the unlit ones are the yellow reduction.
    const struct
    {
        double reduction;
        // The expected count of unlit (yellow) segments. Pairs such as -10 and -12, or -29 and
        // -30, give the same count, so values in between must not change it.
        int32_t yellow;
    } reductions[] = {{0, 0}, {-0.5, 0}, {-1.5, 1}, {-10, 4}, {-12, 4}, {-29, 7}, {-30, 7}};
    XLEDMeter& reduction = *window->GetPanel(2)->GetReductionMeter();
    Out(2, ChannelParamTables::kLimitBypassId)->SetValue(0, true); // a bypassed limiter reduces nothing
    for (const auto& c : reductions)
    {
        Out(2, ChannelParamTables::kGainReductionId)->SetValue(c.reduction, true);
        ViewTest::Pump();
        // The yellow count is the number of segments above the meter's position. For example, -1.5
        // must leave exactly one segment unlit.
        EXPECT_EQ(reduction.GetSegmentCount() - reduction.GetPosition(), c.yellow) << c.reduction;
    }

    const struct
    {
        double level;
        bool overload;
    } levels[] = {{-20, false}, {-0.1, false}, {0, true}};
    const XQM7FrontPanelLEDMeter& meter = *window->GetPanel(4)->GetLevelMeter();
    for (const auto& c : levels)
    {
        Out(4, ChannelParamTables::kOutputMeterId)->SetValue(c.level, true);
        ViewTest::Pump();
        EXPECT_EQ(meter.GetHighIndicator().lit, c.overload) << c.level;
    }
    // Label 7 of the level meter is the overload mark.
    EXPECT_EQ(meter.GetLabel(7)->GetDisplayText(), "OL");
}

TEST_F(OutputLevelsWindowTest, AnAmplifierChosenFromItsDropDownMovesTheThresholdOnce)
{
    // Compare mode is switched off so no cover sits over the amplifier drop-down that the mouse
    // has to reach.
    SetCompareMode(false);
    XParam* threshold = Out(1, ChannelParamTables::kLimitThresholdId);
    XParam* amplifier = Out(1, ChannelParamTables::kAmplifierIndexId);
    threshold->SetValue(10, true);
    // -1 is the "---" entry, so the choice below is a real change of amplifier.
    amplifier->SetValue(-1, true);
    constexpr int32_t kChosen = 2;
    // The offset is in hundredths of a dB, as the expectation below shows. An offset of 150 would
    // move 10 to 11.5.
    const int32_t offset = AmplifierThresholdOffset(kChosen);
    ASSERT_NE(offset, 0);
    // An offset under 1000 keeps the move below 10 dB, so 10 plus the move is not clamped and the
    // exact sum can be checked.
    ASSERT_LT(std::abs(offset), 1000) << "the move stays inside the threshold's range";

    GuiTestSupport::PeerMouse mouse(*window);
    // Entry 0 is "---" (index -1).
    Choose(mouse, *window->GetPanel(1)->GetAmplifierMenu(), kChosen + 1);
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return amplifier->GetValue() == kChosen; }, WindowTest::kWaitMs));
    // The threshold must move by the offset exactly once. A second application would land at 10 +
    // 2 * offset / 100.
    EXPECT_NEAR(threshold->GetValue(), 10 + offset / 100.0, 1e-4);
    EXPECT_EQ(window->GetPanel(1)->GetAmplifierMenu()->GetPot()->GetText(), amplifier->GetText());
    // Output 0 was not set in this test and still holds its starting 21.
    EXPECT_EQ(Out(0, ChannelParamTables::kLimitThresholdId)->GetValue(), 21) << "no other output moved";
}

class OutputLevelsWindowSimTest : public WindowTest::WindowSimTestBase
{
protected:
    ChannelBehaviours behaviours;

    /** The values of param the unit has received, in order. */
    std::vector<float> UnitValues(XParam* param) const
    {
        // The live wire id links the param to its frames in the unit's received traffic.
        const int32_t wireId = editor->watcher.FindLiveWireId(param);
        std::vector<float> values;
        for (const FrameBytes::Sent& frame : UnitReceived(kCmdSetParamValue))
        {
            // A frame counts only if it has at least seven bytes and its first two bytes give this
            // param's wire id. Byte 2 is not read.
            if (frame.payload.size() < 7 || FrameBytes::U16At(frame.payload, 0) != wireId)
                continue;
            // Bytes 3 to 6 are put together little-endian into 32 bits, and memcpy reads those
            // bits as a float without breaking aliasing rules.
            const uint32_t bits = frame.payload[3] | (frame.payload[4] << 8) | (frame.payload[5] << 16) |
                                  (static_cast<uint32_t>(frame.payload[6]) << 24);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            values.push_back(value);
        }
        return values;
    }
};

TEST_F(OutputLevelsWindowSimTest, MetersMoveAndTheFaderTheEntryAndTheUnitDropDownWork)
{
    // The "--meters" argument makes the simulated unit send readings; the meter wait below depends
    // on them.
    ASSERT_TRUE(ConnectEditor({"--meters"}));
    SetCompareMode(false);
    Param("global\\ThresholdUnits")->SetValue(0, true);
    // Labels as a configuration gives them.
    const char* labels[] = {"Sub Mono", "Lo-Mid L", "Mid-Hi L", "FR", "Lo-Mid R", "Mid-Hi R"};
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
    {
        Out(o, ChannelParamTables::kOutputLabelId)->SetText(labels[o], true);
        Out(o, ChannelParamTables::kLimitBypassId)->SetValue(0, true);
        // -20 is the starting point that the drag must rise above.
        Out(o, ChannelParamTables::kOutputGainId)->SetValue(-20, true);
    }
    OutputLevelsWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    GuiTestSupport::PeerMouse mouse(window);
    OutputPanel& strip = *window.GetPanel(0);

    // The unit's readings move both meters of output 1.
    std::vector<int32_t> levels;
    std::vector<int32_t> reductions;
    // Collects the distinct positions each meter of output 1 shows. The wait ends once the level
    // meter has shown three and the reduction meter two, or when kSimWaitMs runs out.
    const bool moved = ViewTest::PumpUntil(
        [&]
        {
            // The cast gives both pairs the same type; without it the braced list could not deduce
            // a single pair type.
            for (auto [seen, meter] : {std::pair{&levels, static_cast<XLEDMeter*>(strip.GetLevelMeter())},
                                       std::pair{&reductions, strip.GetReductionMeter()}})
                if (std::find(seen->begin(), seen->end(), meter->GetPosition()) == seen->end())
                    seen->push_back(meter->GetPosition());
            return levels.size() >= 3 && reductions.size() >= 2;
        },
        kSimWaitMs);
    EXPECT_TRUE(moved) << "level counts " << levels.size() << ", reduction counts " << reductions.size();

    // Output 1's fader dragged up.
    XSlider& fader = *strip.GetGainFader();
    XParam* gain = Out(0, ChannelParamTables::kOutputGainId);
    // The drag starts at the knob's centre at its current position, so the press lands on the knob
    // itself.
    const XRect knob = fader.GetKnobRect(fader.GetPosition());
    const juce::Point<int> from((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // A move with no button held, then five steps of 4 px upward with the left button down, and a
    // release 20 px above the start.
    mouse.Send(fader, from, {});
    for (int step = 1; step <= 5; ++step)
        mouse.Send(fader, from - juce::Point<int>(0, 4 * step), left);
    mouse.Send(fader, from - juce::Point<int>(0, 20), {});
    EXPECT_GT(gain->GetValue(), -20.0);
    // The value is kept as a float because the unit receives floats. The wait passes only when the
    // last value sent matches the drag's result.
    const float dragged = static_cast<float>(gain->GetValue());
    EXPECT_TRUE(ViewTest::PumpUntil(
        [&]
        {
            const std::vector<float> sent = UnitValues(gain);
            return !sent.empty() && sent.back() == dragged;
        },
        kSimWaitMs));

    // A gain typed in output 1's entry.
    XTextEditView& field = *strip.GetGainField();
    // The click gives the entry keyboard focus, so the key presses below go into it.
    Click(mouse, field);
    juce::ComponentPeer& keys = *window.getPeer();
    // The old text cleared with End and Backspace, then the new one typed and entered.
    keys.handleKeyPress(juce::KeyPress(juce::KeyPress::endKey));
    for (int i = 0; i < 8; ++i)
        keys.handleKeyPress(juce::KeyPress(juce::KeyPress::backspaceKey));
    for (char c : std::string("-7.5"))
        keys.handleKeyPress(juce::KeyPress(c, {}, static_cast<juce::juce_wchar>(c)));
    keys.handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
    ViewTest::Pump();
    EXPECT_EQ(gain->GetValue(), -7.5);
    EXPECT_TRUE(ViewTest::PumpUntil(
        [&]
        {
            const std::vector<float> sent = UnitValues(gain);
            // -7.5 is exact as a float, so the exact comparison with the sent value is reliable.
            return !sent.empty() && sent.back() == -7.5f;
        },
        kSimWaitMs));

    // "V" from the threshold-unit drop-down: every threshold text in volts.
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
        ASSERT_EQ(ThresholdText(window, o), "21.00 dBu") << o;
    // Position 1 of the threshold-unit drop-down is "V".
    Choose(mouse, *window.GetThresholdUnitsMenu(), 1);
    ASSERT_TRUE(ViewTest::PumpUntil([] { return Param("global\\ThresholdUnits")->GetValue() == 1; },
                                    WindowTest::kWaitMs));
    ViewTest::Pump();
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
        EXPECT_EQ(ThresholdText(window, o), "8.691 V") << o;

    GuiTestSupport::TakeScreenshot(window, "LimitersAndLevelsWindow");
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

} // namespace OutputLevelsWindowTests
