/*
 * Tests FloatParam, a numeric parameter built from a descriptor. As the cases read it back through
 * GetValue, Desc fills that descriptor with a type, minimum, maximum, default and step count. The
 * tests cover how each type code turns a value into text and back, and how step indices map to
 * values under the linear, cubic and fader laws. They also cover how writes are bounded, refused
 * or reported to watchers. Edit callbacks are plain function pointers with no context, so they log
 * into the global activeLog, which the fixture points at its own CallbackLog before each test and
 * clears after it.
 */
#include "core/FloatParam.h"

#include "core/GainLaws.h"
#include "core/XMessageCodes.h"
#include "support/ParamTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace FloatParamTests
{
using ParamTest::Desc;
using ParamTest::FakeHost;
using ParamTest::Recorder;

// Names the three steps of a 0..2 row. The value is truncated to an index, so 1.7 reads "Mid", and
// an index outside 0..2 reads "?".
XString LevelNames(XParam*, double value, int32_t)
{
    static const char* const names[] = {"Low", "Mid", "High"};
    const int index = static_cast<int>(value);
    return XString(index >= 0 && index < 3 ? names[index] : "?");
}

// Fixed text with a label before the colon and a bar between two choices. It shows that GetText
// returns the text whole while the display text keeps only the part after the colon.
XString ModeText(XParam*, double, int32_t)
{
    return XString("Mode:Cut|Boost");
}

// Fixed format text, which the display test expects to be shown as "3:1".
XString RatioFormat(XParam*, double, int32_t, int32_t)
{
    return XString("Gain:3|1");
}

/** What the edit callbacks saw. */
struct CallbackLog
{
    // One entry per event the event callback received, in order; eventValues holds each event's
    // value at the same position.
    std::vector<int32_t> eventTypes;
    std::vector<float> eventValues;
    std::vector<int32_t> vetoPhases;
    // What LogEvent returns; false makes the parameter refuse the edit.
    bool eventAnswer = true;
    // What LogVeto returns; false refuses the change.
    bool vetoAnswer = true;
    // A value LogVeto writes over the proposed one in phase 1; NaN means leave the proposal alone.
    double vetoRewrite = std::numeric_limits<double>::quiet_NaN();
};
// The callbacks have no context argument, so they reach the fixture's log through this global,
// which SetUp sets and TearDown clears.
CallbackLog* activeLog = nullptr;

bool LogEvent(XParam*, XParamEvent* event, int32_t)
{
    activeLog->eventTypes.push_back(event->type);
    activeLog->eventValues.push_back(event->value);
    // Every event must carry a nonzero tick, so each logged call asserts it.
    EXPECT_NE(0u, event->tick);
    return activeLog->eventAnswer;
}

bool LogVeto(XParam*, double* value, int32_t, int32_t phase)
{
    activeLog->vetoPhases.push_back(phase);
    // Only phase 1 may rewrite the value. Phases 0 and 2, which BeginEdit and EndEdit send, leave
    // it as proposed.
    if (phase == 1 && !std::isnan(activeLog->vetoRewrite))
        *value = activeLog->vetoRewrite;
    return activeLog->vetoAnswer;
}

/** Callbacks that log into activeLog: the event callback, and the veto callback when asked. */
XParamDescExt LoggingExt(bool withVeto)
{
    XParamDescExt ext;
    ext.eventCallback = LogEvent;
    ext.vetoCallback = withVeto ? LogVeto : nullptr;
    return ext;
}

/** A 0..10 row of 11 steps with the callbacks of ext. */
XParamDesc DescWithExt(const XParamDescExt& ext)
{
    XParamDesc desc = Desc(0, 0, 10, 0, 11);
    // The returned descriptor holds only the address of ext, so callers keep their ext alive for
    // as long as the descriptor is used.
    desc.ext = &ext;
    return desc;
}

class FloatParamTest : public ::testing::Test
{
protected:
    void SetUp() override { activeLog = &log; }
    void TearDown() override { activeLog = nullptr; }

    FakeHost host;
    CallbackLog log;
};

TEST_F(FloatParamTest, ValueTextsFollowTheUnitCode)
{
    struct Case
    {
        int32_t type;
        double min, max;
        uint32_t count;
        double value;
        const char* text;
    };
    // Each row only runs ValueToText. Type 9 switches from Hz to kHz above 1000, and types 14 and
    // 18 show "-oo dB" at or below their -96 floor. Type 19 shows the distance from the middle of
    // 0..100 (30 reads "L 20", 75 reads "R 25"). Type 1 truncates toward zero (-2.5 reads "-2").
    // The float row holds 0.29 rounded to float, just below 0.29, and must still read "29%", not
    // 28.
    const Case cases[] = {
        {9, 20, 20000, 1001, 999.5, "999.50 Hz"},
        {9, 20, 20000, 1001, 1000, "1000.00 Hz"},
        {9, 20, 20000, 1001, 1500, "1.50 kHz"},
        {14, -96, 0, 101, -96, "-oo dB"},
        {14, -96, 0, 101, -120, "-oo dB"},
        {14, -96, 0, 101, -95.99, "-95.99 dB"},
        {18, -96, 10, 101, 10, "10.00 dB"},
        {18, -96, 10, 101, -96, "-oo dB"},
        {19, 0, 100, 101, 50, "C"},
        {19, 0, 100, 101, 30, "L 20"},
        {19, 0, 100, 101, 75, "R 25"},
        {2, 0, 1, 2, 0, "Off"},
        {2, 0, 1, 2, 0.5, "On"},
        {3, 0, 1, 101, 0.255, "25%"},
        {3, 0, 1, 101, 0.29, "29%"},
        {3, 0, 1, 101, static_cast<float>(0.29), "29%"},
        {3, 0, 1, 101, 0.57, "57%"},
        {3, 0, 1, 101, 1.0, "100%"},
        {3, -1, 1, 201, -0.29, "-29%"},
        {1, 0, 10, 11, 3.9, "3"},
        {1, -10, 10, 21, -2.5, "-2"},
        {4, 0, 10, 101, 1.5, "1.50 s"},
        {5, 0, 10, 101, 2.5, "2.5 ms"},
        {0, 0, 10, 101, 1.234, "1.23"},
    };
    for (const Case& c : cases)
    {
        // Each row builds a fresh parameter with its default at the minimum. Only ValueToText sees
        // the tested value, so it may lie outside the range, as -120 does.
        FloatParam param(Desc(c.type, c.min, c.max, c.min, c.count));
        EXPECT_STREQ(c.text, param.ValueToText(c.value).CStr()) << "type " << c.type << " value " << c.value;
    }
}

TEST_F(FloatParamTest, PercentStepsShowTheirOwnNumber)
{
    // Each of the 101 indices of a 0..1 percent row must read back as its own number, so no step
    // is shown one off because of floating-point error in IndexToValue.
    FloatParam percent(Desc(3, 0, 1, 0, 101));
    for (int32_t index = 0; index <= 100; ++index)
        EXPECT_EQ(std::to_string(index) + "%", percent.ValueToText(percent.IndexToValue(index)).CStr());
}

TEST_F(FloatParamTest, DisplayTextKeepsWhatFollowsTheLastColon)
{
    FloatParam format(Desc(0, 0, 10, 0, 11));
    format.SetFormatCallback(RatioFormat, 0, 0);
    // Everything up to the last colon is dropped and the bar reads as a colon, giving "3:1".
    EXPECT_STREQ("3:1", format.GetDisplayText().CStr());

    FloatParam text(Desc(0, 0, 10, 0, 11));
    text.SetTextCallback(ModeText, 0);
    EXPECT_STREQ("Cut:Boost", text.GetDisplayText().CStr());
    // GetText returns the callback's text unchanged; only the display text is cut down.
    EXPECT_STREQ("Mode:Cut|Boost", text.GetText().CStr());

    // Without a callback, the display text is the value text, here the default 1500 on a type 9
    // row.
    FloatParam plain(Desc(9, 20, 20000, 1500, 1001));
    EXPECT_STREQ("1.50 kHz", plain.GetDisplayText().CStr());
}

TEST_F(FloatParamTest, FaderLawMatchesItsMarks)
{
    FloatParam fader(Desc(18, -96, 10, 0, 101));
    struct Case
    {
        int32_t index;
        double db;
    };
    // Each pair is checked both ways: the index must give the exact dB mark, and the mark must map
    // back to that index. For example, index 76 is 0 dB and index 52 is -10 dB.
    const Case cases[] = {{100, 10}, {52, -10}, {16, -40}, {4, -60}, {0, -96}, {76, 0}};
    for (const Case& c : cases)
    {
        EXPECT_DOUBLE_EQ(c.db, fader.IndexToValue(c.index)) << c.index;
        EXPECT_EQ(c.index, fader.ValueToIndex(c.db)) << c.db;
    }
    EXPECT_EQ(52, fader.ValueToIndex(-10));
    // The fader law round-trips positions 0..100 in half steps to within 0.001, so positions
    // between the marks survive the conversion.
    for (float pos = 0; pos <= 100; pos += 0.5f)
        EXPECT_NEAR(pos, GainLaws::DbToFaderPos(GainLaws::FaderPosToDb(pos)), 1e-3) << pos;
}

TEST_F(FloatParamTest, CubicGainLawRunsFromFloorToZero)
{
    FloatParam gain(Desc(14, -96, 0, 0, 101));
    EXPECT_DOUBLE_EQ(-96.0, gain.IndexToValue(0));
    EXPECT_DOUBLE_EQ(0.0, gain.IndexToValue(100));
    // An index past the last step is capped and gives the top value 0.
    EXPECT_DOUBLE_EQ(0.0, gain.IndexToValue(101));
    // Index 50 is half way, and the law cubes that fraction: 0.5 cubed is 0.125, which is
    // 20*log10(0.125), about -18.06 dB.
    EXPECT_NEAR(20 * std::log10(0.125), gain.IndexToValue(50), 1e-4);
    EXPECT_EQ(0, gain.ValueToIndex(-96));
    EXPECT_EQ(100, gain.ValueToIndex(0));
}

TEST_F(FloatParamTest, LinearStepsRoundToTheNearestIndexAndCapAtMax)
{
    FloatParam param(Desc(0, 0, 1, 0, 101));
    // On 0..1 with 101 steps, step n is n/100. So 0.294 is 29.4 steps and rounds to 29, while
    // 0.296 rounds to 30.
    EXPECT_NEAR(0.29, param.IndexToValue(29), 1e-6);
    EXPECT_EQ(29, param.ValueToIndex(0.29));
    EXPECT_EQ(29, param.ValueToIndex(0.294));
    EXPECT_EQ(30, param.ValueToIndex(0.296));
    // An index far past the end is capped at the maximum.
    EXPECT_DOUBLE_EQ(1.0, param.IndexToValue(1000));

    // A single step with equal ends has no span to divide. Every index gives 5, and 5 gives index
    // 0.
    FloatParam flat(Desc(0, 5, 5, 5, 1));
    EXPECT_EQ(0, flat.ValueToIndex(5));
    EXPECT_DOUBLE_EQ(5.0, flat.IndexToValue(3));
}

TEST_F(FloatParamTest, SetValueReportsOnlyRealWritesAndClampsAfterComparing)
{
    Recorder watcher;
    // Type 1 over 0..10 with default 10, so the first write of 10 matches the stored value.
    FloatParam param(Desc(1, 0, 10, 10, 11));
    param.AddWatcher(&watcher, 7, false);

    // Writing the value already held is no write: the call returns false and no note is sent.
    EXPECT_FALSE(param.SetValue(10, true));
    EXPECT_TRUE(watcher.Notes().empty());

    // 11 differs from the stored 10, so the comparison counts a change before clamping brings it
    // back to 10. The call returns true and notifies once, although the value ends where it was.
    EXPECT_TRUE(param.SetValue(11, true));
    EXPECT_DOUBLE_EQ(10.0, param.GetValue());
    EXPECT_EQ((std::vector<int32_t>{ParamCode::kValueSet}), watcher.Codes());
    EXPECT_EQ(&param, watcher.Notes()[0].param);
    EXPECT_EQ(7, watcher.Notes()[0].key);

    // With false as the second argument the write still happens and returns true, but the watcher
    // gets no new note.
    EXPECT_TRUE(param.SetValue(-3, false));
    EXPECT_DOUBLE_EQ(0.0, param.GetValue());
    EXPECT_EQ(1u, watcher.Notes().size());
}

TEST_F(FloatParamTest, AValueFromOutsideIsBoundedByTheOuterRangeNotANarrowedOne)
{
    // A -15..15 gain narrowed to 0..0 for the user's controls, and a 0..0 parameter widened to
    // 0..100 after it was set up: the program's and the user's writes keep to the current range;
    // a write with change tracking off (the unit's value, a sync) keeps to the widest of the
    // descriptor's and the current one.
    struct Case
    {
        const char* name;
        double descMin, descMax, min, max;
        bool tracking;
        double written, expected;
    };
    const Case cases[] = {
        {"NarrowedTracked", -15, 15, 0, 0, true, 6, 0},
        {"NarrowedFromOutside", -15, 15, 0, 0, false, 6, 6},
        {"NarrowedFromOutsideBeyondTheDescriptor", -15, 15, 0, 0, false, 40, 15},
        {"NarrowedFromOutsideBelowTheDescriptor", -15, 15, 0, 0, false, -40, -15},
        {"WidenedTracked", 0, 0, 0, 100, true, 60, 60},
        {"WidenedFromOutside", 0, 0, 0, 100, false, 60, 60},
        {"WidenedFromOutsideBeyondIt", 0, 0, 0, 100, false, 160, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FloatParam param(Desc(0, c.descMin, c.descMax, 0, 31));
        param.SetMin(c.min);
        param.SetMax(c.max);
        param.SetChangeTracking(c.tracking);
        param.SetValue(c.written, false);
        EXPECT_DOUBLE_EQ(c.expected, param.GetValue());
        // SetValueNow first moves one above, so that writing the tested value is a real change and
        // not a skipped duplicate. It must then land on the same bound as SetValue.
        param.SetValueNow(c.written + 1, false);
        param.SetValueNow(c.written, false);
        EXPECT_DOUBLE_EQ(c.expected, param.GetValue());
    }
}

TEST_F(FloatParamTest, NonFiniteValuesAreRefused)
{
    Recorder watcher;
    FloatParam param(Desc(0, 0, 10, 4, 11));
    param.AddWatcher(&watcher, 0, false);
    // NaN and both infinities go through every entry point. Each setter must return false, and
    // SetMin and SetMax must leave their bounds as they were.
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity()};
    for (double v : bad)
    {
        EXPECT_FALSE(param.SetValue(v, true));
        EXPECT_FALSE(param.SetValueNow(v, true));
        EXPECT_FALSE(param.ChangeValue(v, true));
        EXPECT_FALSE(param.SetNormalised(v, true));
        param.SetMin(v);
        param.SetMax(v);
    }
    // Typing "nan" as text is refused the same way.
    EXPECT_FALSE(param.ChangeText("nan", true));
    // Value, bounds and watcher are untouched, so each refusal came before any write or note.
    EXPECT_DOUBLE_EQ(4.0, param.GetValue());
    EXPECT_DOUBLE_EQ(0.0, param.GetMin());
    EXPECT_DOUBLE_EQ(10.0, param.GetMax());
    EXPECT_TRUE(watcher.Notes().empty());
}

TEST_F(FloatParamTest, ChangeValueAsksTheEventCallbackElseTheVeto)
{
    // Both callbacks are set, but while an event callback exists only it is asked; the veto log
    // stays empty.
    XParamDescExt ext = LoggingExt(true);
    const XParamDesc desc = DescWithExt(ext);
    FloatParam withEvent(desc);
    Recorder watcher;
    withEvent.AddWatcher(&watcher, 0, false);

    log.eventAnswer = false;
    // The event callback says no, so the value stays 0. Both calls still log an event of type 1
    // with the proposed value.
    EXPECT_FALSE(withEvent.ChangeValue(3, true));
    EXPECT_DOUBLE_EQ(0.0, withEvent.GetValue());
    log.eventAnswer = true;
    EXPECT_TRUE(withEvent.ChangeValue(3, true));
    EXPECT_DOUBLE_EQ(3.0, withEvent.GetValue());
    EXPECT_EQ((std::vector<int32_t>{1, 1}), log.eventTypes);
    EXPECT_FLOAT_EQ(3.0f, log.eventValues.back());
    EXPECT_TRUE(log.vetoPhases.empty());
    // Only the accepted change reaches the watcher, and it comes as kChangedByUser.
    EXPECT_EQ((std::vector<int32_t>{ParamCode::kChangedByUser}), watcher.Codes());

    // With the event callback cleared, a parameter built from the descriptor asks the veto
    // callback in phase 1 for each change.
    ext.eventCallback = nullptr;
    FloatParam withVeto(desc);
    log.vetoRewrite = 6;
    // The veto accepts but rewrites 2 to 6, and the rewritten value is the one stored.
    EXPECT_TRUE(withVeto.ChangeValue(2, true));
    EXPECT_DOUBLE_EQ(6.0, withVeto.GetValue());
    log.vetoAnswer = false;
    // A veto refusal returns false and leaves 6 in place.
    EXPECT_FALSE(withVeto.ChangeValue(9, true));
    EXPECT_DOUBLE_EQ(6.0, withVeto.GetValue());
    EXPECT_EQ((std::vector<int32_t>{1, 1}), log.vetoPhases);
}

TEST_F(FloatParamTest, ChangeTickStampsWhileTrackingAndAlwaysForSetValueNow)
{
    FloatParam param(Desc(0, 0, 10, 0, 11));
    // A new parameter has tick 0 until something stamps it.
    EXPECT_EQ(0u, param.GetLastChangeTick());
    param.SetChangeTracking(false);
    // With change tracking off, SetValue still writes and returns true but leaves the tick at 0.
    // SetValueNow stamps it regardless.
    EXPECT_TRUE(param.SetValue(1, false));
    EXPECT_EQ(0u, param.GetLastChangeTick());
    EXPECT_TRUE(param.SetValueNow(2, false));
    EXPECT_NE(0u, param.GetLastChangeTick());

    FloatParam tracked(Desc(0, 0, 10, 0, 11));
    // Tracking is on unless turned off, so a plain SetValue stamps the tick.
    EXPECT_TRUE(tracked.SetValue(1, false));
    EXPECT_NE(0u, tracked.GetLastChangeTick());
}

TEST_F(FloatParamTest, SteppingWrapsSwitchesAndStopsAtTheEndsOtherwise)
{
    struct Case
    {
        XParamDesc desc;
        double start;
        int32_t steps;
        double expected;
    };
    // Type 2 rows wrap in both directions. Type 1 rows stop at 0 and 10 and otherwise move by
    // whole steps (2 + 3 is 5, 9 - 4 is 5). The type 0 row of two steps over 0..2 wraps from 2 to
    // 0 and from 0 to 2.
    const Case cases[] = {
        {Desc(2, 0, 1, 0, 2), 1, +1, 0},     {Desc(2, 0, 1, 0, 2), 0, +1, 1},
        {Desc(2, 0, 1, 0, 2), 0, -1, 1},     {Desc(2, 0, 1, 0, 2), 1, -1, 0},
        {Desc(1, 0, 10, 0, 11), 10, +1, 10}, {Desc(1, 0, 10, 0, 11), 0, -1, 0},
        {Desc(1, 0, 10, 0, 11), 2, +3, 5},   {Desc(1, 0, 10, 0, 11), 9, -4, 5},
        {Desc(0, 0, 2, 0, 2), 2, +1, 0},     {Desc(0, 0, 2, 0, 2), 0, -1, 2},
    };
    for (const Case& c : cases)
    {
        FloatParam param(c.desc);
        // false sets the start without notifying; StepBy then moves from there.
        param.SetValue(c.start, false);
        param.StepBy(c.steps, true);
        EXPECT_DOUBLE_EQ(c.expected, param.GetValue())
            << "type " << c.desc.type << " from " << c.start << " by " << c.steps;
    }
    FloatParam top(Desc(1, 0, 10, 10, 11));
    // At the top of a non-wrapping row a step changes nothing and returns false.
    EXPECT_FALSE(top.StepBy(1, true));
    // WrapsOnStep is true for the type 2 row. It is false for the type 1 row and for a type 0 row
    // of two steps from 1 to 2.
    EXPECT_TRUE(FloatParam(Desc(2, 0, 1, 0, 2)).WrapsOnStep());
    EXPECT_FALSE(FloatParam(Desc(1, 0, 10, 0, 11)).WrapsOnStep());
    EXPECT_FALSE(FloatParam(Desc(0, 1, 2, 1, 2)).WrapsOnStep());
}

TEST_F(FloatParamTest, TextEntryReadsNumbersAndPositionTexts)
{
    struct Case
    {
        XParamDesc desc;
        const char* text;
        bool accepted;
        double expected;
    };
    // SetText on a type 1 row clamps negatives to 0 and cuts fractions ("2.9" gives 2). Words,
    // empty text and exponent form are refused, and the default 50 stays. Type 2 rows take "On"
    // and "Off" only with that exact case.
    const Case cases[] = {
        {Desc(1, 0, 100, 50, 101), "12", true, 12},   {Desc(1, 0, 100, 50, 101), "-5", true, 0},
        {Desc(1, 0, 100, 50, 101), "2.9", true, 2},   {Desc(1, 0, 100, 50, 101), "-2.9", true, 0},
        {Desc(1, 0, 100, 50, 101), "abc", false, 50}, {Desc(1, 0, 100, 50, 101), "", false, 50},
        {Desc(1, 0, 100, 50, 101), "1e2", false, 50}, {Desc(2, 0, 1, 0, 2), "On", true, 1},
        {Desc(2, 0, 1, 1, 2), "Off", true, 0},        {Desc(2, 0, 1, 0, 2), "on", false, 0},
    };
    for (const Case& c : cases)
    {
        FloatParam param(c.desc);
        EXPECT_EQ(c.accepted, param.SetText(c.text, true)) << c.text;
        EXPECT_DOUBLE_EQ(c.expected, param.GetValue()) << c.text;
    }

    FloatParam named(Desc(1, 0, 2, 0, 3));
    // With a text callback, SetText matches the callback's names exactly: "Mid" is step 1 and
    // "mid" is refused.
    named.SetTextCallback(LevelNames, 0);
    EXPECT_TRUE(named.SetText("Mid", true));
    EXPECT_DOUBLE_EQ(1.0, named.GetValue());
    EXPECT_FALSE(named.SetText("mid", true));
}

TEST_F(FloatParamTest, UserTextEntryOfPercentDividesByAHundred)
{
    struct Case
    {
        const char* text;
        bool accepted;
        double expected;
    };
    // ChangeText on a type 3 row reads the number as a percent, so "12.5" gives 0.125, and a space
    // and percent sign may follow it. Refused texts, "inf" among them, keep the default 0.2.
    const Case cases[] = {{"50", true, 0.5},   {"12.5", true, 0.125}, {"75 %", true, 0.75},
                          {"abc", false, 0.2}, {"", false, 0.2},      {"inf", false, 0.2}};
    for (const Case& c : cases)
    {
        FloatParam percent(Desc(3, 0, 1, 0.2, 101));
        EXPECT_EQ(c.accepted, percent.ChangeText(c.text, true)) << c.text;
        EXPECT_DOUBLE_EQ(c.expected, percent.GetValue()) << c.text;
    }
    // A type 0 row takes the typed number as it is, with no division.
    FloatParam gain(Desc(0, -20, 20, 0, 401));
    EXPECT_TRUE(gain.ChangeText("-2.5", true));
    EXPECT_DOUBLE_EQ(-2.5, gain.GetValue());
    EXPECT_FALSE(gain.ChangeText("loud", true));
}

TEST_F(FloatParamTest, UserTextEntryMayKeepTheUnitTheFieldShows)
{
    // A field that reads "0.00 dB" or "200.00 Hz" is edited in place: the number may keep its unit,
    // but only the unit that number's own text shows.
    struct Case
    {
        int32_t type;
        const char* text;
        bool accepted;
        double expected;
    };
    constexpr int32_t kGain = XParamDesc::kTypeGain;
    constexpr int32_t kFrequency = XParamDesc::kTypeFrequency;
    // The unit may be omitted, may touch the number, may differ in case and may have spaces around
    // it. It must be the one the number's own text shows, given once, after a decimal number. 2
    // shows in Hz, so "2 kHz" is refused; 2000 shows in kHz, so "2000 Hz" is refused.
    const Case cases[] = {{kGain, "3.00 dB", true, 3.0},     {kGain, " -4.5dB ", true, -4.5},
                          {kGain, "3 db", true, 3.0},        {kGain, "3 Hz", false, 1.0},
                          {kGain, "dB", false, 1.0},         {kGain, "0x10 dB", false, 1.0},
                          {kGain, "3 dB dB", false, 1.0},    {kFrequency, "250 Hz", true, 250.0},
                          {kFrequency, "2 kHz", false, 1.0}, {kFrequency, "2000 Hz", false, 1.0}};
    for (const Case& c : cases)
    {
        // Count 0 and a range of -20..20000 let every accepted case land unclamped; a refused text
        // leaves the default 1.
        FloatParam param(Desc(c.type, -20, 20000, 1, 0));
        EXPECT_EQ(c.accepted, param.ChangeText(c.text, true)) << c.text;
        EXPECT_DOUBLE_EQ(c.expected, param.GetValue()) << c.text;
    }
}

/** Volts shown in kilovolts, as a field whose unit differs from its value's; the text's user word is
    the factor. */
XString KilovoltsText(XParam*, double volts, int32_t voltsPerKilovolt)
{
    XString text;
    // One decimal: 2500 volts with a factor of 1000 reads "2.5 kV".
    text.Format("%.1f kV", volts / voltsPerKilovolt);
    return text;
}

/** KilovoltsText's inverse; no negative voltage. */
bool KilovoltsEntry(XParam*, double kilovolts, int32_t voltsPerKilovolt, double* volts)
{
    // Returning false refuses the text, so "-1" and "-1 kV" keep the value that was there.
    if (kilovolts < 0)
        return false;
    *volts = kilovolts * voltsPerKilovolt;
    return true;
}

TEST_F(FloatParamTest, AUserTextIsReadInTheUnitTheTextCallbackShows)
{
    struct Case
    {
        const char* text;
        bool accepted;
        double volts;
    };
    // Texts are read in the unit KilovoltsText shows, with "kV" optional and matched without
    // regard to case. KilovoltsEntry then turns the number into volts, so "2.5 kV" becomes 2500.
    // "2 V" is refused because V is not the shown unit, and any refusal keeps the default 1.
    const Case cases[] = {{"2", true, 2000}, {"2.5 kV", true, 2500}, {" 3 kv", true, 3000}, {"2 V", false, 1},
                          {"-1", false, 1},  {"-1 kV", false, 1},    {"kV", false, 1},      {"", false, 1}};
    XParamDescExt ext;
    ext.textCallback = KilovoltsText;
    // The factor reaches both callbacks as their int32_t argument, which is why "2" is stored as
    // 2000 volts.
    ext.textUser = 1000;
    ext.entryCallback = KilovoltsEntry;
    XParamDesc desc = Desc(0, 0, 10000, 1, 0);
    desc.ext = &ext;
    for (const Case& c : cases)
    {
        FloatParam param(desc);
        EXPECT_EQ(c.accepted, param.ChangeText(c.text, true)) << c.text;
        EXPECT_DOUBLE_EQ(c.volts, param.GetValue()) << c.text;
    }
}

TEST_F(FloatParamTest, EditEventsDriveTheValue)
{
    FloatParam param(Desc(0, 0, 10, 0, 11));
    // kSetPosition takes a 0..1 position, so 0.5 on 0..10 gives 5.
    XParamEvent position{XParamEvent::kSetPosition, 0.5f, 1, 0};
    EXPECT_TRUE(param.ApplyEvent(&position));
    EXPECT_DOUBLE_EQ(5.0, param.GetValue());

    XParamEvent delta{XParamEvent::kAddDelta, 7.0f, 1, 0};
    // 5 plus 7 is 12, which is clamped to 10. The call returns false even though the value moved
    // to 10.
    EXPECT_FALSE(param.ApplyEvent(&delta));
    EXPECT_DOUBLE_EQ(10.0, param.GetValue());

    XParamEvent step{XParamEvent::kSetStepIndex, 4.0f, 1, 0};
    // kSetStepIndex picks step 4 of 11 over 0..10, which is 4.
    EXPECT_TRUE(param.ApplyEvent(&step));
    EXPECT_DOUBLE_EQ(4.0, param.GetValue());

    XParamEvent begin{XParamEvent::kBeginEdit, 0, 1, 0};
    XParamEvent end{XParamEvent::kEndEdit, 0, 1, 0};
    param.ApplyEvent(&begin);
    EXPECT_TRUE(param.IsEditing());
    param.ApplyEvent(&end);
    EXPECT_FALSE(param.IsEditing());

    XParamDescExt ext = LoggingExt(false);
    const XParamDesc desc = DescWithExt(ext);
    FloatParam refusing(desc);
    // The event callback sees the event first; its refusal keeps the value at 0 and makes
    // ApplyEvent return false.
    log.eventAnswer = false;
    EXPECT_FALSE(refusing.ApplyEvent(&position));
    EXPECT_DOUBLE_EQ(0.0, refusing.GetValue());
}

TEST_F(FloatParamTest, BeginAndEndEditTellBothCallbacks)
{
    XParamDescExt ext = LoggingExt(true);
    const XParamDesc desc = DescWithExt(ext);
    FloatParam param(desc);
    EXPECT_TRUE(param.BeginEdit());
    EXPECT_TRUE(param.IsEditing());
    EXPECT_TRUE(param.EndEdit());
    EXPECT_FALSE(param.IsEditing());
    // Unlike a value change, beginning and ending an edit tell both callbacks. The veto gets
    // phases 0 then 2, and the event callback gets types 0 then 6.
    EXPECT_EQ((std::vector<int32_t>{0, 2}), log.vetoPhases);
    EXPECT_EQ((std::vector<int32_t>{0, 6}), log.eventTypes);
}

TEST_F(FloatParamTest, FlagChangesNotifyOnce)
{
    Recorder watcher;
    FloatParam param(Desc(0, 0, 1, 0, 2));
    param.AddWatcher(&watcher, 0, false);
    param.SetFlags(XParamDesc::kFlagDevice8);
    // The repeat sets flags already held, so the watcher hears kFlagsChanged once; the real change
    // also stamps the tick.
    param.SetFlags(XParamDesc::kFlagDevice8);
    EXPECT_EQ(XParamDesc::kFlagDevice8, param.GetFlags());
    EXPECT_EQ((std::vector<int32_t>{ParamCode::kFlagsChanged}), watcher.Codes());
    EXPECT_NE(0u, param.GetLastChangeTick());
}

TEST_F(FloatParamTest, ValueMapAndResetToDefault)
{
    FloatParam param(Desc(0, 0, 10, 3, 11));
    // The map is applied on reading: stored 3 times the user word 2 gives 6. A lambda without
    // captures converts to the function pointer the setter takes.
    param.SetValueMapCallback([](XParam*, double stored, int32_t user) { return stored * user; }, 2);
    EXPECT_DOUBLE_EQ(6.0, param.GetValue());
    // With the map cleared, GetValue returns the stored value again, so after ResetToDefault it
    // reads the default 3.
    param.SetValueMapCallback(nullptr, 0);
    EXPECT_TRUE(param.SetValue(8, false));
    EXPECT_TRUE(param.ResetToDefault());
    EXPECT_DOUBLE_EQ(3.0, param.GetValue());
}

} // namespace FloatParamTests
