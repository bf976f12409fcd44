// The channel tables' own callbacks: texts, the logarithmic frequency steps and the meter clamp,
// and the defaults of the behaviours that reach other channels.

#include "device/ChannelParamCallbacks.h"

#include "core/FloatParam.h"
#include "device/ChannelParamTables.h"
#include "device/IChannelBehaviours.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace ChannelParamCallbacksTests
{
// Walks the table up to the row whose name is empty and returns the row with the given name. If no
// row matches, it records a failure and returns the first row, so the test goes on and reports
// instead of reading past the table.
const XParamDesc& Row(const XParamDesc* table, const char* name)
{
    for (const XParamDesc* row = table; row->name[0] != 0; ++row)
        if (std::strcmp(row->name, name) == 0)
            return *row;
    ADD_FAILURE() << "no row " << name;
    return table[0];
}

// Calls the text callback with no parameter and zero as the last argument, so only the value
// decides the text. The result becomes a std::string so that EXPECT_EQ compares contents, not
// pointers.
std::string Text(ParamTextCallback callback, double value)
{
    return callback(nullptr, value, 0).CStr();
}

TEST(ChannelParamCallbacksTest, ListAndNumberTexts)
{
    struct Case
    {
        ParamTextCallback callback;
        double value;
        const char* text;
    };
    // Covers the edges of each list. 4.9 reads as HIPASS, so a fraction falls to the index below,
    // while 5 and -1 lie outside the list and give "N/A". For OutputGainText, -95.5 already reads
    // OFF and -95 does not, so the OFF cut lies between the two.
    const Case cases[] = {
        {InputFilterTypeText, 0, "LOSLV"},
        {InputFilterTypeText, 4, "HIPASS"},
        {InputFilterTypeText, 4.9, "HIPASS"},
        {InputFilterTypeText, 5, "N/A"},
        {InputFilterTypeText, -1, "N/A"},
        {OutputFilterTypeText, 5, "ALLPASS 1"},
        {OutputFilterTypeText, 6, "ALLPASS 2"},
        {OutputFilterTypeText, 7, "N/A"},
        {CrossoverTypeText, 0, "THRU"},
        {CrossoverTypeText, 5, "12 dB Q=0.8"},
        {CrossoverTypeText, 12, "Linkw 12 dB"},
        {CrossoverTypeText, 17, "Linkw 24 dB"},
        {CrossoverTypeText, 18, "N/A"},
        {SlopeText, 1, "12 dB/oct"},
        {SlopeText, 2, "N/A"},
        {PolarityText, 1, "INVERTED"},
        {PolarityText, 2, "----"},
        {SourceText, 2, "Input A+B"},
        {SourceText, 3, "N/A"},
        {FrequencyText, 1000.4, "1000 Hz"},
        {QText, 0.7, "0.70"},
        {OutputGainText, -100, "OFF"},
        {OutputGainText, -95.5, "OFF"},
        {OutputGainText, -95, "-95.0"},
        {OutputGainText, 6, "6.0"},
    };
    // The value is streamed into the failure message so that a failing row can be told apart from
    // the others.
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.callback, c.value), c.text) << c.value;
}

// Relies on no behaviours being registered. The next test removes its own registration before it
// ends, so this holds even when this test runs after it.
TEST(ChannelParamCallbacksTest, WithoutChannelBehavioursEveryChannelKeepsToItself)
{
    double value = 3.0;
    // Each cross-channel callback, in each of phases 0 to 2, accepts the change and leaves the
    // value as it was.
    for (ParamVetoCallback change : {CopyToOtherInput, CopyToLinkedOutput, CopyMuteToLinkedOutput,
                                     CoupleCrossoverNeighbour, AmplifierChanged, LimitThresholdChanged})
    {
        for (int32_t phase = 0; phase <= 2; ++phase)
            EXPECT_TRUE(change(nullptr, &value, 0, phase));
        // Checked after all three phases, so a callback that changed the value in any phase would
        // show here.
        EXPECT_EQ(value, 3.0);
    }
    EXPECT_EQ(Text(LimitThresholdText, 21), "21.00 dBu");
    // Both -1 and 33 are outside the amplifier range and read "---", while 10 reads as the bare
    // number.
    EXPECT_EQ(Text(AmplifierText, -1), "---");
    EXPECT_EQ(Text(AmplifierText, 33), "---");
    EXPECT_EQ(Text(AmplifierText, 10), "10");
    EXPECT_EQ(Text(DelayTimeText, 1.5), "1.50 ms");
}

TEST(ChannelParamCallbacksTest, RegisteredChannelBehavioursReceiveTheCallbacks)
{
    // Overrides every hook with a result the defaults never give. CopyToOtherInput refuses values
    // of 10 or more, and DelayTimeEntry adds one, so the test can see that the tables' callbacks
    // reach this object.
    struct Recording final : IChannelBehaviours
    {
        bool CopyToOtherInput(XParam*, double* value, int32_t, int32_t) override { return *value < 10; }
        bool GeqBandBypassChanged(XParam*, double*, int32_t, int32_t) override { return false; }
        bool CopyToLinkedOutput(XParam*, double*, int32_t, int32_t) override { return false; }
        bool CopyMuteToLinkedOutput(XParam*, double*, int32_t, int32_t) override { return false; }
        bool CoupleCrossoverNeighbour(XParam*, double*, int32_t, int32_t) override { return false; }
        bool AmplifierChanged(XParam*, double*, int32_t, int32_t) override { return false; }
        bool LimitThresholdChanged(XParam*, double*, int32_t, int32_t) override { return false; }
        XString LimitThresholdText(XParam*, double, int32_t) override { return "threshold"; }
        XString AmplifierText(XParam*, double, int32_t) override { return "amplifier"; }
        XString DelayTimeText(XParam*, double, int32_t) override { return "delay"; }
        bool LimitThresholdEntry(XParam*, double, int32_t, double*) override { return false; }
        bool DelayTimeEntry(XParam*, double typed, int32_t, double* value) override
        {
            *value = typed + 1;
            return true;
        }
    } behaviours;
    // The registration is global and must be undone before `behaviours` goes out of scope, which
    // happens further down.
    SetChannelBehaviours(&behaviours);
    // Band3Gain's change callback reaches CopyToOtherInput: 5 is accepted and 12 refused.
    FloatParam gain(Row(InputChannelParamTable, "Band3Gain"));
    EXPECT_TRUE(gain.ChangeValue(5, true));
    EXPECT_FALSE(gain.ChangeValue(12, true));
    // delayTime's change callback lands on one of the overrides that always refuse, and its text
    // comes from DelayTimeText.
    FloatParam delay(Row(OutputChannelParamTable, "delayTime"));
    EXPECT_FALSE(delay.ChangeValue(5, true));
    EXPECT_STREQ(delay.GetText().CStr(), "delay");
    double typed = 0;
    // "3" is read as 3 and then raised to 4 by DelayTimeEntry.
    EXPECT_TRUE(delay.ReadEntry("3", typed));
    EXPECT_EQ(typed, 4.0);
    FloatParam threshold(Row(OutputChannelParamTable, "limitThreshold"));
    // LimitThresholdEntry returns false, so the entry is refused.
    EXPECT_FALSE(threshold.ReadEntry("3", typed));
    // Without behaviours, the defaults come back: the entry keeps the typed 3, the delay change is
    // accepted, and the text shows two decimals and the unit.
    SetChannelBehaviours(nullptr);
    EXPECT_TRUE(threshold.ReadEntry("3", typed));
    EXPECT_EQ(typed, 3.0);
    EXPECT_TRUE(delay.ChangeValue(5, true));
    EXPECT_STREQ(delay.GetText().CStr(), "5.00 ms");
}

TEST(ChannelParamCallbacksTest, MetersAreClampedToTheirRange)
{
    // SetValue(-30) first gives both changes a known starting point. ChangeValue still returns
    // true: out-of-range readings are clamped, not refused, with -80 becoming the low end -69 and
    // 3 becoming 0.
    FloatParam meter(Row(InputChannelParamTable, "inputMeter"));
    meter.SetValue(-30, false);
    EXPECT_TRUE(meter.ChangeValue(-80, true));
    EXPECT_EQ(meter.GetValue(), -69.0);
    EXPECT_TRUE(meter.ChangeValue(3, true));
    EXPECT_EQ(meter.GetValue(), 0.0);
}

TEST(ChannelParamCallbacksTest, FrequenciesStepLogarithmically)
{
    // band2Freq spans 20 to 20000 Hz over indices 0 to 512. An index past either end maps to the
    // top, 20000, and a frequency outside the range maps to the nearest end index.
    FloatParam eq(Row(OutputChannelParamTable, "band2Freq"));
    EXPECT_EQ(eq.IndexToValue(0), 20.0);
    EXPECT_DOUBLE_EQ(eq.IndexToValue(512), 20000.0);
    EXPECT_DOUBLE_EQ(eq.IndexToValue(513), 20000.0);
    EXPECT_DOUBLE_EQ(eq.IndexToValue(-1), 20000.0);
    EXPECT_EQ(eq.ValueToIndex(25000), 512);
    EXPECT_EQ(eq.ValueToIndex(10), 0);
    // 512 steps over log2(1000) octaves: about 51 per octave, everywhere on the scale.
    for (double low : {20.0, 100.0, 1000.0, 5000.0})
    {
        // Index distance between low and 2·low. 512 / log2(1000) ≈ 512 / 9.97 ≈ 51.4, so rounding
        // leaves 51 or 52 wherever the octave starts.
        const int perOctave = eq.ValueToIndex(low * 2) - eq.ValueToIndex(low);
        EXPECT_GE(perOctave, 51) << low;
        EXPECT_LE(perOctave, 52) << low;
    }
    // The round trip from index to value and back returns the same index at both ends and in
    // between.
    for (int index : {0, 1, 100, 257, 511})
        EXPECT_EQ(eq.ValueToIndex(eq.IndexToValue(index)), index);
    // The stored frequency reads as whole hertz.
    eq.SetValue(eq.IndexToValue(100), false);
    // SetValue rounds to whole hertz, so the stored value equals the rounded scale value and not
    // the exact one.
    EXPECT_EQ(eq.GetValue(), std::round(eq.IndexToValue(100)));

    FloatParam highPass(Row(InputChannelParamTable, "HPFFreq"));
    // HPFFreq spans 20 to 200 Hz. Its middle index 256 gives the geometric mean 20·√10 ≈ 63.2 Hz,
    // which is what a logarithmic scale yields.
    EXPECT_DOUBLE_EQ(highPass.IndexToValue(512), 200.0);
    EXPECT_DOUBLE_EQ(highPass.IndexToValue(256), 20.0 * std::sqrt(10.0));

    FloatParam crossover(Row(OutputChannelParamTable, "hipassFreq"));
    // hipassFreq reaches 20000 at index 255, so its scale has 256 steps.
    EXPECT_DOUBLE_EQ(crossover.IndexToValue(255), 20000.0);
    EXPECT_EQ(crossover.ValueToIndex(crossover.IndexToValue(128)), 128);
    // Stepping walks the scale.
    crossover.SetValue(crossover.IndexToValue(10), false);
    // StepBy(1) from index 10 lands exactly on the value of index 11, not on a fixed number of
    // hertz.
    EXPECT_TRUE(crossover.StepBy(1, true));
    EXPECT_DOUBLE_EQ(crossover.GetValue(), crossover.IndexToValue(11));
}

} // namespace ChannelParamCallbacksTests
