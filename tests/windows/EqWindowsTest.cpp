// What the output and the input parametric EQ windows do alike: the type and slope rules over a
// band, the rules over every band at construction and on the unit's reports, and "EQ Flat".

#include "EqWindowTestSupport.h"
#include "WindowTestSupport.h"
#include "core/XMessageCodes.h"
#include "device/DeviceCommand.h"
#include "support/ParamTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace EqWindowsTests
{
using namespace EqWindowTest;

// Typed fixture with no window member. Each test builds its own window, so a test can set
// parameters before any window exists.
template <typename Side> class EqWindowsTest : public WindowTest::WindowTestBase
{
protected:
    void SetUp() override
    {
        WindowTest::WindowTestBase::SetUp();
        // On the input side, Prepare sets the global edit mode to 1 before any window is built.
        if (!IsSkipped())
            Side::Prepare();
    }

    // Shorthands for the side's band parameters, so tests reach them through this.
    static XParam* TypeAt(int32_t channel, int32_t band) { return Type<Side>(channel, band); }
    static XParam* GainAt(int32_t channel, int32_t band) { return Gain<Side>(channel, band); }
    static XParam* QAt(int32_t channel, int32_t band) { return Q<Side>(channel, band); }
    static XParam* SlopeAt(int32_t channel, int32_t band) { return Slope<Side>(channel, band); }
    static double DrawTypeAt(int32_t channel, int32_t band) { return DrawTypeValue<Side>(channel, band); }
    static double QShownAt(int32_t channel, int32_t band) { return QShownValue<Side>(channel, band); }
};

using Sides = ::testing::Types<OutputEq, InputPeq>;
TYPED_TEST_SUITE(EqWindowsTest, Sides, WindowTest::SideNames);

// The window exists for the whole test, so each parameter change below runs the rules.
TYPED_TEST(EqWindowsTest, TheTypeAndSlopeRulesSetTheGainAndQRangesTheDrawTypeAndTheQFlag)
{
    using Side = TypeParam;
    typename Side::Window window;
    constexpr int32_t channel = Side::kRuleChannel;
    constexpr int32_t band = Side::kRuleBand;
    // The draw type is the windows' own state that the rules write: never told as the user's edit.
    ParamTest::Recorder drawTypeHeard;
    // Registered before the cases run so that every draw-type change is heard. The recorder is
    // removed at the end, before it goes out of scope.
    Side::DrawType(channel, band)->AddWatcher(&drawTypeHeard, 0, false);
    for (const RuleCase& c : Side::RuleCases())
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " slope " << c.slope);
        // From a peaking band with a gain and the given Q.
        this->TypeAt(channel, band)->ChangeValue(Rules::kPeaking, true);
        this->GainAt(channel, band)->ChangeValue(6, true);
        this->QAt(channel, band)->ChangeValue(c.q, true);
        this->SlopeAt(channel, band)->ChangeValue(c.slope, true);
        this->TypeAt(channel, band)->ChangeValue(c.type, true);

        XParam* gain = this->GainAt(channel, band);
        // Types that use gain keep 6 within -15..15. The 61 values are 0.5 dB steps, since (15 -
        // -15) / 0.5 + 1 = 61. Pass types pin the gain and its range to 0.
        EXPECT_EQ(gain->GetValue(), c.gainUsed ? 6.0 : 0.0);
        EXPECT_EQ(gain->GetMin(), c.gainUsed ? -15.0 : 0.0);
        EXPECT_EQ(gain->GetMax(), c.gainUsed ? 15.0 : 0.0);
        if (c.gainUsed)
        {
            EXPECT_EQ(gain->GetCount(), 61u);
        }
        XParam* q = this->QAt(channel, band);
        EXPECT_EQ(q->GetMin(), 0.4);
        // Both Q ranges use 0.1 steps: wide is 0.4..20 with 197 values, narrow is 0.4..2 with 17.
        // In the narrow cases, a Q of 5 ends at 0.7 while a Q of 1.5 is kept.
        EXPECT_EQ(q->GetMax(), c.wideQ ? 20.0 : 2.0);
        EXPECT_EQ(q->GetCount(), c.wideQ ? 197u : 17u);
        EXPECT_DOUBLE_EQ(q->GetValue(), c.qAfter);
        EXPECT_EQ(this->DrawTypeAt(channel, band), c.drawType);
        EXPECT_EQ(this->QShownAt(channel, band), c.qShown);
    }
    const std::vector<int32_t> codes = drawTypeHeard.Codes();
    EXPECT_FALSE(codes.empty());
    // Draw-type changes must have happened, but none may carry kChangedByUser.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ParamCode::kChangedByUser), 0);
    Side::DrawType(channel, band)->RemoveWatcher(&drawTypeHeard);
}

TYPED_TEST(EqWindowsTest, TheRulesRunForEveryBandAtConstructionAndOnTheUnitsReports)
{
    using Side = TypeParam;
    // Before the window exists nothing applies the rules: a low pass keeps its gain and wide Q. The
    // window's construction gives it the ranges and the draw type of its type, but its values stay:
    // they are the unit's.
    const auto [before, beforeBand] = Side::kBeforeWindow;
    // These are set with no window alive, so no rule reacts to them.
    this->TypeAt(before, beforeBand)->SetValue(Rules::kLowPass, false);
    this->SlopeAt(before, beforeBand)->SetValue(0, false);
    this->GainAt(before, beforeBand)->SetValue(5, false);
    this->QAt(before, beforeBand)->SetValue(9, false);
    typename Side::Window window;
    // Building the content is not needed for the rules to run. Construction alone sets the low
    // pass's gain range to 0..0 and its draw type to 7, while the stored gain 5 and Q 9 stay.
    EXPECT_FALSE(window.IsContentBuilt());
    EXPECT_EQ(this->GainAt(before, beforeBand)->GetValue(), 5.0);
    EXPECT_EQ(this->GainAt(before, beforeBand)->GetMax(), 0.0);
    EXPECT_DOUBLE_EQ(this->QAt(before, beforeBand)->GetValue(), 9.0);
    EXPECT_EQ(this->DrawTypeAt(before, beforeBand), 7.0);
    // Every band of every channel gets the draw type that Rules::DrawType gives for its type and
    // slope.
    for (int32_t channel = 0; channel < Side::kChannelCount; ++channel)
        for (int32_t band = 0; band < Side::kBandCount; ++band)
        {
            SCOPED_TRACE(testing::Message() << Side::kChannelName << " " << channel << " band " << band);
            const auto type = static_cast<int32_t>(this->TypeAt(channel, band)->GetValue());
            const auto slope = static_cast<int32_t>(this->SlopeAt(channel, band)->GetValue());
            EXPECT_EQ(this->DrawTypeAt(channel, band), Rules::DrawType(type, slope));
        }
    // Whatever construction queued is flushed here, so later frame checks see only what follows.
    this->SendChanges();
    this->TakeFrames();

    // The unit reports a pass type for a band with a gain: the gain stays the unit's, the Q's range
    // narrows; nothing goes back to the unit.
    const auto [reported, reportedBand] = Side::kReported;
    XParam* type = this->TypeAt(reported, reportedBand);
    XParam* gain = this->GainAt(reported, reportedBand);
    // Gain 3 is set and flushed first, so that only the report's effects are measured afterwards.
    gain->SetValue(3, false);
    this->SendChanges();
    this->TakeFrames();
    // The reported pass type pins the gain's range to 0 and narrows the Q to 2, yet the gain's
    // value stays 3.
    ReportFromUnit(*this->watcher, type, Side::kReportedType);
    EXPECT_EQ(gain->GetValue(), 3.0);
    EXPECT_EQ(gain->GetMax(), 0.0);
    EXPECT_EQ(this->QAt(reported, reportedBand)->GetMax(), 2.0);
    EXPECT_EQ(this->DrawTypeAt(reported, reportedBand),
              Rules::DrawType(Side::kReportedType,
                              static_cast<int32_t>(this->SlopeAt(reported, reportedBand)->GetValue())));
    // Neither the gain nor the type may be sent back to the unit after the report.
    this->SendChanges();
    const std::vector<FrameBytes::Sent> frames = this->TakeFrames(kCmdSetParamValue);
    EXPECT_FALSE(WireIdSent(frames, this->watcher->FindLiveWireId(gain)));
    EXPECT_FALSE(WireIdSent(frames, this->watcher->FindLiveWireId(type)));
}

TYPED_TEST(EqWindowsTest, EqFlatAsksFirstAndZeroesOnlyTheSelectedChannelsGains)
{
    using Side = TypeParam;
    typename Side::Window window;
    constexpr int32_t selected = Side::kFlatChannel;
    constexpr int32_t other = Side::kOtherChannel;
    const auto [band, secondBand] = Side::kFlatBands;
    Side::Select(window, selected);
    // The output side returns null, so the bypass checks below run only on the input side.
    XParam* alsoBypassed = Side::FlatAlsoBypasses(selected);
    XParam* otherAlsoBypassed = Side::FlatAlsoBypasses(other);

    // All gains 0: no question, nothing else touched.
    for (int32_t each = 0; each < Side::kBandCount; ++each)
        this->GainAt(selected, each)->SetValue(0, false);
    if (alsoBypassed != nullptr)
        alsoBypassed->SetValue(0, false);
    // With every gain already 0, "EQ Flat" shows no question and leaves the bypass at 0.
    window.OnEqFlat();
    EXPECT_TRUE(this->rig->dialogs.dialogs.empty());
    if (alsoBypassed != nullptr)
    {
        EXPECT_EQ(alsoBypassed->GetValue(), 0.0);
    }

    struct Case
    {
        XDialogResult answer;
        bool flattened;
    };
    // Cancel is tried before OK. Each pass first restores gains on two bands, a gain on the other
    // channel and a Q of 3.
    for (const Case& c : {Case{XDialog::kCancel, false}, Case{XDialog::kOK, true}})
    {
        SCOPED_TRACE(c.answer);
        this->rig->dialogs.dialogs.clear();
        this->GainAt(selected, band)->ChangeValue(4.5, true);
        this->GainAt(selected, secondBand)->ChangeValue(-6, true);
        this->GainAt(other, band)->ChangeValue(2, true);
        this->QAt(selected, band)->ChangeValue(3, true);
        const double typeBefore = this->TypeAt(selected, band)->GetValue();
        if (alsoBypassed != nullptr)
            alsoBypassed->ChangeValue(0, true);
        // The setup edits are flushed, so the frames taken afterwards come from "EQ Flat" alone.
        this->SendChanges();
        this->TakeFrames();
        // The answer is queued before OnEqFlat, so the dialog it shows takes that answer.
        this->rig->dialogs.answers.push_back(c.answer);
        window.OnEqFlat();
        // Exactly one dialog must be shown, with this title and text.
        ASSERT_EQ(this->rig->dialogs.dialogs.size(), 1u);
        EXPECT_EQ(this->rig->dialogs.dialogs[0].title, "EQ Flat");
        EXPECT_EQ(this->rig->dialogs.dialogs[0].text, "Are you sure? All EQ settings will be lost.");
        // OK zeroes both gains of the selected channel and Cancel keeps them. The other channel's
        // gain, the Q and the type are never touched.
        EXPECT_EQ(this->GainAt(selected, band)->GetValue(), c.flattened ? 0.0 : 4.5);
        EXPECT_EQ(this->GainAt(selected, secondBand)->GetValue(), c.flattened ? 0.0 : -6.0);
        EXPECT_EQ(this->GainAt(other, band)->GetValue(), 2.0);
        EXPECT_EQ(this->QAt(selected, band)->GetValue(), 3.0);
        EXPECT_EQ(this->TypeAt(selected, band)->GetValue(), typeBefore);
        if (alsoBypassed != nullptr)
        {
            // OK also bypasses the selected input's high-pass filter, while the other input keeps
            // its default.
            EXPECT_EQ(alsoBypassed->GetValue(), c.flattened ? 1.0 : 0.0);
            EXPECT_EQ(otherAlsoBypassed->GetValue(), otherAlsoBypassed->GetDefault())
                << "the other keeps its default";
        }
        this->SendChanges();
        const std::vector<FrameBytes::Sent> frames = this->TakeFrames(kCmdSetParamValue);
        // The zeroed gains, and the bypass on the input side, are sent to the unit exactly when
        // the answer flattened.
        EXPECT_EQ(WireIdSent(frames, this->watcher->FindLiveWireId(this->GainAt(selected, band))),
                  c.flattened);
        EXPECT_EQ(WireIdSent(frames, this->watcher->FindLiveWireId(this->GainAt(selected, secondBand))),
                  c.flattened);
        if (alsoBypassed != nullptr)
        {
            EXPECT_EQ(WireIdSent(frames, this->watcher->FindLiveWireId(alsoBypassed)), c.flattened);
        }
    }
}

} // namespace EqWindowsTests
