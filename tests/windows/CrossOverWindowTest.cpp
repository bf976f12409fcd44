// The crossover window: the filter types its curves draw, the delay mirrors and their entries, the
// copies to a linked output, the lock that follows the connection, the strips' delay boxes and covers,
// and, in the real window, typing a distance, the dB toggle and a filter type chosen from a drop-down.

#include "windows/CrossOverWindow.h"

#include "../gui/MenuTestSupport.h"
#include "WindowTestSupport.h"
#include "core/XMessageCodes.h"
#include "core/XParamDesc.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DelayUnits.h"
#include "device/DeviceCommand.h"
#include "device/UnitShape.h"
#include "gui/XButton.h"
#include "gui/XImage.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "support/ParamTestSupport.h"
#include "widgets/XComboBox.h"
#include "widgets/XEQView.h"
#include "windows/XOverPanel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace CrossOverWindowTests
{
using WindowTest::Out;
using WindowTest::Param;

class CrossOverWindowTest : public WindowTest::WindowTestBase
{
protected:
    // SetUp fixes the temperature at 20 before building the window, so the distance mirrors
    // computed at construction use 20 degrees. If the base class skipped the test, no window is
    // made.
    void SetUp() override
    {
        WindowTest::WindowTestBase::SetUp();
        if (IsSkipped())
            return;
        Param("global\\temp")->SetValue(20, true);
        window = std::make_unique<CrossOverWindow>();
    }
    void TearDown() override
    {
        window.reset();
        WindowTest::WindowTestBase::TearDown();
    }

    // Looks up a per-output path, formatted with the one-based output number.
    XParam* Mirror(const char* format, int32_t outputNumber) { return FindParam(format, outputNumber); }

    std::unique_ptr<CrossOverWindow> window;
};

TEST(CrossOverCurveFilter, EveryUnitTypeMapsToTheViewTypeAndQOfEachSide)
{
    struct Case
    {
        int32_t code;
        int32_t highPass;
        int32_t lowPass;
        double q;
    };
    // Code 0 gives view types 0/0 and code 1 gives 8/7. Codes 2 to 9 share types 4/3 and differ
    // only in Q, from 0.5 to 2.0. Codes 10 to 17 give high-pass types 16 to 28, each with a
    // low-pass type one lower. The out-of-range codes 18 and -1 both give 4/3 with Q 1. Both sides
    // always share one Q.
    const Case cases[] = {{0, 0, 0, 1},    {1, 8, 7, 1},    {2, 4, 3, 0.5},  {3, 4, 3, 0.6},  {4, 4, 3, 0.7},
                          {5, 4, 3, 0.8},  {6, 4, 3, 1.0},  {7, 4, 3, 1.2},  {8, 4, 3, 1.5},  {9, 4, 3, 2.0},
                          {10, 16, 15, 1}, {11, 14, 13, 1}, {12, 18, 17, 1}, {13, 20, 19, 1}, {14, 22, 21, 1},
                          {15, 24, 23, 1}, {16, 26, 25, 1}, {17, 28, 27, 1}, {18, 4, 3, 1},   {-1, 4, 3, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        const CrossOverWindow::CurveFilter high = CrossOverWindow::CurveFilterFor(c.code, true);
        const CrossOverWindow::CurveFilter low = CrossOverWindow::CurveFilterFor(c.code, false);
        EXPECT_EQ(high.viewType, c.highPass);
        EXPECT_EQ(low.viewType, c.lowPass);
        EXPECT_DOUBLE_EQ(high.q, c.q);
        EXPECT_DOUBLE_EQ(low.q, c.q);
    }
}

TEST_F(CrossOverWindowTest, TheLocalTypesFollowTheOutputsAndLocalParametersAreNeverSent)
{
    // Applied at construction: the default 5 ("12 dB Q=0.8") of every output.
    for (int32_t n = 1; n <= 6; ++n)
    {
        EXPECT_EQ(FindParam("crossover\\HPFTypeCh%d", n)->GetValue(), 4);
        EXPECT_EQ(FindParam("crossover\\LPFQCh%d", n)->GetValue(), 0.8);
    }
    // Out is zero-based while the paths count from 1, so output 2 here is Ch3. By the table,
    // low-pass code 17 gives view type 27 with Q 1.
    Out(2, ChannelParamTables::kLopassTypeId)->ChangeValue(17, true);
    // Because SetValue is used, this shows that the local types also follow values reported by the
    // unit, not only the user's edits.
    Out(3, ChannelParamTables::kHipassTypeId)->SetValue(0, true); // as reported by the unit
    EXPECT_EQ(Param("crossover\\LPFTypeCh3")->GetValue(), 27);
    EXPECT_EQ(Param("crossover\\LPFQCh3")->GetValue(), 1);
    EXPECT_EQ(Param("crossover\\HPFTypeCh4")->GetValue(), 0);
    // The frames sent so far are flushed and dropped, so the final check covers only the local
    // edits.
    SendChanges();
    TakeFrames();

    // The other windows find the curves' types and Qs by path.
    const std::pair<const char*, int32_t> byPath[] = {
        {CrossOverWindow::kHpfTypePathFormat, CrossOverWindow::kHpfTypeId},
        {CrossOverWindow::kHpfQPathFormat, CrossOverWindow::kHpfQId},
        {CrossOverWindow::kLpfTypePathFormat, CrossOverWindow::kLpfTypeId},
        {CrossOverWindow::kLpfQPathFormat, CrossOverWindow::kLpfQId}};
    // The formats take one-based output numbers, while the ids are zero-based offsets from each
    // first id.
    for (const auto& [format, firstId] : byPath)
        for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
            EXPECT_EQ(FindParam(format, output + 1), window->GetLocalParam(firstId + output)) << format;

    // Every local parameter changed: nothing reaches the unit.
    for (int32_t id = CrossOverWindow::kHpfTypeId; id <= CrossOverWindow::kLastLocalId; ++id)
    {
        XParam* local = window->GetLocalParam(id);
        ASSERT_NE(local, nullptr) << id;
        // Adding 1 guarantees that every local parameter actually changes.
        local->SetValue(local->GetValue() + 1, true);
    }
    SendChanges();
    EXPECT_TRUE(TakeFrames(kCmdSetParamValue).empty());
}

TEST_F(CrossOverWindowTest, ADistanceEntrySetsTheDelayAndTheOtherMirrorsAndKeepsWhatWasTyped)
{
    // The centimetres per millisecond depend on the temperature, which SetUp fixes at 20.
    const double cmPerMs = DelayMsToMeters(1.0) * 100;
    struct Case
    {
        const char* path;
        double typed;
        double ms;
    };
    // Each typed distance is paired with its expected delay: 2 m is 200 cm, 12 inches is one foot,
    // and 1500 microseconds is 1.5 ms.
    const Case cases[] = {
        {"crossover\\delayCmCh%d", 100, 100 / cmPerMs},   {"crossover\\delayMtCh%d", 2, 200 / cmPerMs},
        {"crossover\\delayInCh%d", 12, FeetToDelayMs(1)}, {"crossover\\delayFtCh%d", 3, FeetToDelayMs(3)},
        {"crossover\\delayMicrosecCh%d", 1500, 1.5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        XParam* edited = Mirror(c.path, 1);
        // ChangeValue returns true when the entry is accepted.
        ASSERT_TRUE(edited->ChangeValue(c.typed, true));
        EXPECT_NEAR(Out(0, ChannelParamTables::kCrossoverDelayId)->GetValue(), c.ms, 1e-9);
        // The edited field keeps the exact number typed, while the other mirrors are recomputed
        // from the new delay.
        EXPECT_DOUBLE_EQ(edited->GetValue(), c.typed);
        EXPECT_NEAR(Param("crossover\\delayMicrosecCh1")->GetValue(), c.ms * 1000, 1e-6);
        EXPECT_NEAR(Param("crossover\\delayCmCh1")->GetValue(), c.ms * cmPerMs, 1e-6);
    }
    // 100 cm at 20 degrees: the time sound needs for a metre; the metre field shows 1.00.
    ASSERT_TRUE(Param("crossover\\delayCmCh1")->ChangeValue(100, true));
    // At 20 degrees the speed is 331 + 0.61 × 20 = 343.2 m/s, or 0.3432 m per ms, so one metre
    // takes 1 / 0.3432 ≈ 2.914 ms.
    EXPECT_NEAR(Out(0, ChannelParamTables::kCrossoverDelayId)->GetValue(), 2.914, 0.001);
    EXPECT_EQ(Param("crossover\\delayMtCh1")->GetText(), "1.00 meters");
    EXPECT_EQ(Param("crossover\\delayCmCh1")->GetText(), "100.0 cm");

    // An entry that converts to the current delay is refused and the field keeps its value; so is
    // one beyond the range while the delay is at its end.
    XParam* inches = Param("crossover\\delayInCh1");
    const double inchesBefore = inches->GetValue();
    EXPECT_FALSE(inches->ChangeValue(inchesBefore, true));
    // Both 100 cm and 1 m convert to the current 2.914 ms, so both entries are refused.
    EXPECT_FALSE(Param("crossover\\delayCmCh1")->ChangeValue(100, true));
    EXPECT_FALSE(Param("crossover\\delayMtCh1")->ChangeValue(1, true));
    EXPECT_EQ(inches->GetValue(), inchesBefore);
    EXPECT_EQ(Param("crossover\\delayCmCh1")->GetValue(), 100);

    // An entry beyond the delay's range shows the distance of the delay that was set.
    ASSERT_TRUE(Param("crossover\\delayCmCh2")->ChangeValue(1000, true));
    // 1000 cm is 10 m, about 29.1 ms, which is past the range, so the delay stops at 20 ms. The
    // centimetre field then shows 20 × 34.32 = 686.4 rather than 1000.
    EXPECT_EQ(Out(1, ChannelParamTables::kCrossoverDelayId)->GetValue(), 20);
    EXPECT_NEAR(Param("crossover\\delayCmCh2")->GetValue(), 20 * cmPerMs, 1e-6);
    // 1000 ft is also beyond the range; with the delay already at its 20 ms end, the entry changes
    // nothing and is refused.
    EXPECT_FALSE(Param("crossover\\delayFtCh2")->ChangeValue(1000, true));
    EXPECT_EQ(Out(1, ChannelParamTables::kCrossoverDelayId)->GetValue(), 20);

    // The mirrors take the delay's flags (so its lock) and stay transient, off the document.
    Out(1, ChannelParamTables::kCrossoverDelayId)->SetFlags(0x80);
    for (const Case& c : cases)
        EXPECT_EQ(Mirror(c.path, 2)->GetFlags(), 0x80 | XParamDesc::kFlagTransient) << c.path;
}

TEST_F(CrossOverWindowTest, ATemperatureChangeRecomputesEveryMirrorAndKeepsTheMilliseconds)
{
    // Outputs 0 to 5 get delays of 1 to 6 ms.
    for (int32_t o = 0; o < 6; ++o)
        Out(o, ChannelParamTables::kCrossoverDelayId)->SetValue(1 + o, true);
    Param("global\\temp")->SetValue(40, true);
    // At 40 degrees, 331 + 0.61 × 40 = 355.4 m/s, or 0.3554 m per ms; the metre, centimetre, foot
    // and inch mirrors all scale with this.
    const double metresPerMs = (331 + 0.61 * 40) / 1000;
    for (int32_t o = 0; o < 6; ++o)
    {
        SCOPED_TRACE(o);
        const double ms = 1 + o;
        EXPECT_EQ(Out(o, ChannelParamTables::kCrossoverDelayId)->GetValue(), ms);
        EXPECT_NEAR(Mirror("crossover\\delayMtCh%d", o + 1)->GetValue(), ms * metresPerMs, 1e-9);
        EXPECT_NEAR(Mirror("crossover\\delayCmCh%d", o + 1)->GetValue(), ms * metresPerMs * 100, 1e-9);
        // 3.2808 feet per metre, times 12 for inches. The microsecond mirror depends on the
        // milliseconds alone, not on the temperature.
        EXPECT_NEAR(Mirror("crossover\\delayFtCh%d", o + 1)->GetValue(), ms * metresPerMs * 3.2808, 1e-9);
        EXPECT_NEAR(Mirror("crossover\\delayInCh%d", o + 1)->GetValue(), ms * metresPerMs * 3.2808 * 12,
                    1e-9);
        EXPECT_NEAR(Mirror("crossover\\delayMicrosecCh%d", o + 1)->GetValue(), ms * 1000, 1e-9);
    }
}

TEST_F(CrossOverWindowTest, TheUsersFilterTypesAndFrequenciesReachTheLinkedOutputOnlyWhileLinkingIsOn)
{
    // The test expects Out(4), the fifth output, to be the linked partner of Out(1).
    Param("Output2\\linkedChannel")->SetValue(5, true);
    XParam* linking = Param("QM7\\enableChannelLinking");
    linking->SetValue(1, true);
    struct Case
    {
        int32_t id;
        double value;
        bool fromUnit;
    };
    // The user's edits reach the linked output; a value the unit reports stays on its own output.
    for (const Case& c : {Case{ChannelParamTables::kHipassFreqId, 250, false},
                          Case{ChannelParamTables::kLopassFreqId, 3000, true},
                          Case{ChannelParamTables::kHipassTypeId, 12, false},
                          Case{ChannelParamTables::kLopassTypeId, 16, false},
                          Case{ChannelParamTables::kLopassTypeId, 14, true}})
    {
        SCOPED_TRACE(c.id);
        const double partnerBefore = Out(4, c.id)->GetValue();
        if (c.fromUnit)
            Out(1, c.id)->SetValue(c.value, true);
        else
            Out(1, c.id)->ChangeValue(c.value, true);
        // A value reported by the unit leaves the partner as it was; a user's edit is copied
        // across.
        EXPECT_EQ(Out(4, c.id)->GetValue(), c.fromUnit ? partnerBefore : c.value);
    }
    // The high-pass code 12 copied to output 5 gives view type 18 by the curve table.
    EXPECT_EQ(Param("crossover\\HPFTypeCh5")->GetValue(), 18);

    linking->SetValue(0, true);
    Out(1, ChannelParamTables::kHipassFreqId)->ChangeValue(400, true);
    // With linking off, the 400 stays on output 2, and the partner keeps the 250 from the first
    // case.
    EXPECT_EQ(Out(4, ChannelParamTables::kHipassFreqId)->GetValue(), 250);
}

TEST_F(CrossOverWindowTest, TheLockReNotifiesItsWatchersWhenTheConnectionOrListenModeChanges)
{
    XParam* lock = Param("QM7\\lockUIForEditCompare");
    ParamTest::Recorder recorder;
    // The code 7 only labels this watcher.
    lock->AddWatcher(&recorder, 7, false);
    Param("QM7\\usbActive")->SetValue(1, true);
    // While the USB connection is active, the lock takes the listen mode's value.
    EXPECT_EQ(lock->GetValue(), Param("global\\ListenMode")->GetValue());
    Param("global\\ListenMode")->SetValue(0, true);
    EXPECT_EQ(lock->GetValue(), 0);
    // Exactly two notices arrive: one for the connection change and one for the listen-mode
    // change.
    EXPECT_EQ(recorder.Codes().size(), 2u);

    // A second window does not make the lock a watcher twice.
    CrossOverWindow second;
    recorder.Clear();
    // With two windows open, a single change must still give one notice; two would mean the lock
    // had been registered twice.
    Param("QM7\\usbActive")->SetValue(0, true);
    EXPECT_EQ(recorder.Codes().size(), 1u);
    // The recorder is removed before it goes out of scope, so no later change can reach it.
    lock->RemoveWatcher(&recorder);
}

TEST_F(CrossOverWindowTest, TheStripsShowOneDelayBoxPerUnitAndTheCurvesFollowMuteGainAndRange)
{
    ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
    XParam* units = Param("global\\XOverDelayUnits");
    // For each delay unit, only the box at that unit's index is visible, on all six strips.
    for (int32_t unit = 0; unit < XOverPanel::kDelayUnitCount; ++unit)
    {
        units->ChangeValue(unit, true);
        for (int32_t o = 0; o < 6; ++o)
            for (int32_t box = 0; box < XOverPanel::kDelayUnitCount; ++box)
                EXPECT_EQ(window->GetPanel(o)->GetDelayBox(box)->isVisible(), box == unit)
                    << "unit " << unit << " output " << o << " box " << box;
    }

    // Curve 2 takes its offset from the output gain, band 1's frequency from the low-pass
    // frequency, and band 0's type from the local high-pass type of Ch3.
    XEQView* curve = window->GetCurve(2);
    EXPECT_EQ(curve->GetOffsetParam(), Out(2, ChannelParamTables::kOutputGainId));
    EXPECT_EQ(curve->GetBandParam(XEQView::kBandFrequency, 1), Out(2, ChannelParamTables::kLopassFreqId));
    EXPECT_EQ(curve->GetBandParam(XEQView::kBandType, 0), Param("crossover\\HPFTypeCh3"));
    EXPECT_TRUE(curve->IsEQEnabled());
    Out(2, ChannelParamTables::kOutputMuteId)->SetValue(1, true);
    // Muting the output disables its curve.
    EXPECT_FALSE(curve->IsEQEnabled());

    // The covers show while the lock is 0.
    XParam* lock = Param("QM7\\lockUIForEditCompare");
    // With the connection on and the listen mode at 0, the lock is 0 and the covers show; setting
    // the listen mode to 1 raises the lock and hides them.
    Param("QM7\\usbActive")->SetValue(1, true);
    Param("global\\ListenMode")->SetValue(0, true);
    EXPECT_TRUE(window->GetCompareCover(0)->isVisible());
    EXPECT_TRUE(window->GetCompareCover(1)->isVisible());
    Param("global\\ListenMode")->SetValue(1, true);
    ASSERT_EQ(lock->GetValue(), 1);
    EXPECT_FALSE(window->GetCompareCover(0)->isVisible());

    // Output 1's polarity drop-down takes its inverted look and back; its text stays readable on
    // either face (a clear difference in brightness from the face's middle).
    XPopupMenu* polarity = window->GetPanel(0)->GetPolarityMenu();
    for (const double value : {1.0, 0.0})
    {
        Out(0, ChannelParamTables::kOutputPolarityId)->SetValue(value, true);
        ASSERT_NE(polarity->GetMainImage(), nullptr);
        const juce::Image* face = polarity->GetMainImage()->GetJuceImage();
        ASSERT_NE(face, nullptr);
        const juce::Colour middle = face->getPixelAt(face->getWidth() / 2, face->getHeight() / 2);
        const juce::Colour text = polarity->GetPopupTextColor().ToColour();
        // The text's perceived brightness must differ from the face's centre pixel by more than
        // 0.3 on both polarity faces.
        EXPECT_GT(std::abs(text.getPerceivedBrightness() - middle.getPerceivedBrightness()), 0.3f)
            << "polarity " << value << ": text " << text.toDisplayString(false) << " on "
            << middle.toDisplayString(false);
    }
    Out(0, ChannelParamTables::kOutputPolarityId)->SetValue(1, true);
    // The inverted face uses this fixed text colour.
    EXPECT_EQ(polarity->GetPopupTextColor(), XRGB(212, 210, 207, 255));
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

TEST_F(CrossOverWindowTest, EveryDropDownOfTheStripsReadsClearlyOnItsFace)
{
    ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
    XOverPanel* panel = window->GetPanel(0);
    struct Case
    {
        const char* what;
        XPopupMenu* menu;
        double polarity;
    };
    // The polarity menu appears twice so that both faces are checked; the type menus are checked
    // with polarity at 0.
    const Case cases[] = {
        {"high-pass type", panel->GetTypeMenu(true), 0},
        {"low-pass type", panel->GetTypeMenu(false), 0},
        {"polarity", panel->GetPolarityMenu(), 0},
        {"inverted polarity", panel->GetPolarityMenu(), 1},
    };
    for (const Case& c : cases)
    {
        Out(0, ChannelParamTables::kOutputPolarityId)->SetValue(c.polarity, true);
        ASSERT_NE(c.menu->GetMainImage(), nullptr) << c.what;
        const juce::Image* face = c.menu->GetMainImage()->GetJuceImage();
        ASSERT_NE(face, nullptr) << c.what;
        const juce::Colour middle = face->getPixelAt(face->getWidth() / 2, face->getHeight() / 2);
        const juce::Colour text = c.menu->GetPopupTextColor().ToColour();
        // A contrast ratio of at least 7 is required between the text colour and the face's centre
        // pixel.
        EXPECT_GE(GuiTestSupport::ContrastRatio(text, middle), 7.0)
            << c.what << ": text " << text.toDisplayString(false) << " on " << middle.toDisplayString(false);
    }
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

TEST_F(CrossOverWindowTest, InTheRealWindowTypingAClickingTheToggleAndChoosingATypeWork)
{
    // Only the box at index 5, the one matching the chosen unit, is visible, and the test uses it
    // below.
    Param("global\\XOverDelayUnits")->SetValue(5, true); // centimetres
    Param("QM7\\usbActive")->SetValue(1, true);
    Param("global\\ListenMode")->SetValue(1, true); // editing allowed: no covers
    for (int32_t o = 0; o < 6; ++o)                 // the curves lie on the graph, each output a little lower
    {
        Out(o, ChannelParamTables::kOutputGainId)->SetValue(-2 * o, true);
        Out(o, ChannelParamTables::kHipassFreqId)->SetValue(60 + 60 * o, true);
        Out(o, ChannelParamTables::kLopassFreqId)->SetValue(1000 + 2000 * o, true);
    }
    ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
    GuiTestSupport::PeerMouse mouse(*window);
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // The mouse first moves over the target with no button down, then presses and releases, then
    // waits up to 1000 ms for the events to be handled.
    auto click = [&](juce::Component& target)
    {
        const juce::Point<int> centre = target.getLocalBounds().getCentre();
        mouse.Send(target, centre, {});
        mouse.Send(target, centre, left);
        mouse.Send(target, centre, {});
        mouse.Wait(1000);
    };
    auto key = [&](const juce::KeyPress& press)
    {
        // Keys go to the window's peer, so the focused text field receives them.
        window->getPeer()->handleKeyPress(press);
        ViewTest::Pump();
    };

    // Output 1's centimetre field: clear it, type 100, Return.
    XComboBox* cm = window->GetPanel(0)->GetDelayBox(5);
    ASSERT_TRUE(cm->isVisible());
    click(*cm->GetTextField());
    // End followed by twelve backspaces clears the field's old text, as long as it is no longer
    // than twelve characters.
    key(juce::KeyPress(juce::KeyPress::endKey));
    for (int i = 0; i < 12; ++i)
        key(juce::KeyPress(juce::KeyPress::backspaceKey));
    for (char c : std::string("100"))
        key(juce::KeyPress(c, {}, static_cast<juce::juce_wchar>(c)));
    key(juce::KeyPress(juce::KeyPress::returnKey));
    // 100 cm at 20 degrees gives the same 2.914 ms as the direct entry in the earlier test.
    EXPECT_NEAR(Out(0, ChannelParamTables::kCrossoverDelayId)->GetValue(), 2.914, 0.001);
    EXPECT_EQ(Param("crossover\\delayCmCh1")->GetValue(), 100);
    EXPECT_EQ(Param("crossover\\delayMtCh1")->GetText(), "1.00 meters");

    // The dB toggle: 24, then 12.75, then 25.5.
    EXPECT_EQ(window->GetCurve(0)->GetDisplayRange(), 24);
    click(*window->GetRangeToggle());
    EXPECT_EQ(window->GetCurve(0)->GetDisplayRange(), 12.75);
    click(*window->GetRangeToggle());
    // Checking curve 5 after checking curve 0 shows that the toggle sets the range of every curve.
    EXPECT_EQ(window->GetCurve(5)->GetDisplayRange(), 25.5);

    // "Linkw 24 dB" (the 18th entry) from output 2's high-pass drop-down: its curve changes.
    XEQView* curve = window->GetCurve(1);
    curve->UpdateCurves();
    const int64_t rowsBefore = curve->GetComputedRowCount();
    // The index is zero-based, so 17 picks the 18th entry; the driver acts on the modal menu the
    // click opens.
    MenuTest::ModalMenuDriver choose([](juce::Component& menu) { MenuTest::ChooseByKeys(menu, 17); });
    click(*window->GetPanel(1)->GetTypeMenu(true));
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return choose.HasActed(); }, WindowTest::kWaitMs));
    ViewTest::PumpUntil([&] { return Out(1, ChannelParamTables::kHipassTypeId)->GetValue() == 17; },
                        WindowTest::kWaitMs);
    EXPECT_EQ(Out(1, ChannelParamTables::kHipassTypeId)->GetText(), "Linkw 24 dB");
    // By the curve table, high-pass code 17 gives view type 28.
    EXPECT_EQ(Param("crossover\\HPFTypeCh2")->GetValue(), 28);
    curve->UpdateCurves();
    // Both counts are read after UpdateCurves, so the comparison reflects the new filter type.
    EXPECT_GT(curve->GetComputedRowCount(), rowsBefore);

    GuiTestSupport::TakeScreenshot(*window, "CrossOverWindow");
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

} // namespace CrossOverWindowTests
