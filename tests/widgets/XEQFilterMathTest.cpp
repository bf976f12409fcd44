/*
 * Tests XEQFilterMath, the functions that turn a band's type, gain, frequency and Q into biquad or
 * two-section cascade coefficients. The same functions evaluate levels at given frequencies, lay
 * out logarithmic column frequencies and write rows of pixel offsets. Rows and levels are checked
 * against an independent reference table, textbook corner, shelf and bell levels, and stop-band
 * slopes. Further tests cover axis layout, bounds on wide and empty views, pixel scale, unlisted
 * types, record rules and degenerate or random input. Reused column terms are compared with a
 * column-by-column reference, and every type's coefficients are checked bit for bit against
 * recorded digests.
 */
#include "widgets/XEQFilterMath.h"

#include "FilterResponseReference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace XEQFilterMathTests
{
namespace Ref = FilterResponseReference;

constexpr float kSampleRate = 48000.0f;
// The allowed distance in dB from reference and textbook levels.
constexpr float kLevelTolerance = 0.01f;
/** How far a row's levels may lie from the reference evaluation's: far below a pixel. */
constexpr float kSameCurveTolerance = 0.001f;

// All geometries here use the 48 kHz sample rate.
XEQRowGeometry Geometry(int width, int height, double range, float upperFrequency)
{
    return XEQRowGeometry{width, height, range, kSampleRate, upperFrequency};
}

XEQBandSettings Band(int type, float gain, float frequency, float q)
{
    return XEQBandSettings{type, gain, frequency, q};
}

float LevelAt(const XEQBandSettings& settings, double frequency)
{
    // NaN start, so a failed BandLevelAt also fails any EXPECT_NEAR on the returned level.
    float level = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(XEQFilterMath::BandLevelAt(settings, kSampleRate, frequency, level))
        << "type " << settings.type << " at " << frequency << " Hz";
    return level;
}

// Both the level and the row functions must fill exactly geometry.width entries. At each reference
// column the level must lie within 0.01 dB of the reference and the row within one pixel of it.
template <size_t N, size_t M>
void ExpectMatchesReference(const Ref::ReferenceCase (&cases)[N], const int (&columns)[M],
                            const XEQRowGeometry& geometry)
{
    std::vector<float> levels(XEQFilterMath::kRowLength);
    std::vector<int16_t> row(XEQFilterMath::kRowLength);
    for (const Ref::ReferenceCase& c : cases)
    {
        const XEQBandSettings settings = Band(c.type, c.gain, c.frequency, c.q);
        ASSERT_EQ(XEQFilterMath::ComputeColumnLevels(levels.data(), settings, geometry), geometry.width);
        ASSERT_EQ(XEQFilterMath::ComputeResponseRow(row.data(), settings, geometry), geometry.width);
        for (size_t k = 0; k < M; ++k)
        {
            const int column = columns[k];
            SCOPED_TRACE(testing::Message() << "type " << c.type << " gain " << c.gain << " f " << c.frequency
                                            << " q " << c.q << " column " << column);
            EXPECT_NEAR(levels[static_cast<size_t>(column)], c.levels[k], kLevelTolerance);
            EXPECT_LE(std::abs(row[static_cast<size_t>(column)] - c.rows[k]), 1);
        }
    }
}

TEST(XEQFilterMath, ColumnLevelsAndRowsMatchTheIndependentReferenceForEveryType)
{
    // Both a standard geometry and a wide one are checked, each with its own cases and columns.
    ExpectMatchesReference(Ref::kCases, Ref::kColumns,
                           Geometry(Ref::kWidth, Ref::kHeight, Ref::kRange, Ref::kUpperFrequency));
    ExpectMatchesReference(
        Ref::kWideCases, Ref::kWideColumns,
        Geometry(Ref::kWideWidth, Ref::kWideHeight, Ref::kWideRange, Ref::kWideUpperFrequency));

    // The table covers types 0..30 and an unlisted type.
    std::array<bool, 31> covered = {};
    // Set by any case whose type lies outside 0..30.
    bool unlisted = false;
    for (const Ref::ReferenceCase& c : Ref::kCases)
    {
        if (c.type >= 0 && c.type <= 30)
            covered[static_cast<size_t>(c.type)] = true;
        else
            unlisted = true;
    }
    for (size_t type = 0; type < covered.size(); ++type)
        EXPECT_TRUE(covered[type]) << "type " << type;
    EXPECT_TRUE(unlisted);
}

TEST(XEQFilterMath, LevelsAtSingleFrequenciesMatchTheIndependentReference)
{
    for (const Ref::ReferencePoint& p : Ref::kPoints)
    {
        SCOPED_TRACE(testing::Message()
                     << "type " << p.type << " gain " << p.gain << " at " << p.at << " Hz");
        EXPECT_NEAR(LevelAt(Band(p.type, p.gain, p.frequency, p.q), p.at), p.level, kLevelTolerance);
    }
}

TEST(XEQFilterMath, CornersShelvesAndBellsHaveTheirTextbookLevels)
{
    // Levels are minus the gain: a -3.01 dB corner is a level of +3.01.
    constexpr float kHalfPower = 3.0103f;
    constexpr float kHalfAmplitude = 6.0206f;
    struct Case
    {
        int type;
        float gain;
        float q;
        float expectedLevel;
    };
    // Each band is evaluated at its own frequency. Corners sit at the half-power or half-amplitude
    // point. Bells of gain g give -g, and the Q-form shelves of types 0 and 1 give half of -g
    // there.
    const Case corners[] = {
        {13, 0, 1, kHalfPower},
        {14, 0, 1, kHalfPower},
        {15, 0, 1, kHalfPower},
        {16, 0, 1, kHalfPower},
        {19, 0, 1, kHalfPower},
        {20, 0, 1, kHalfPower},
        {21, 0, 1, kHalfPower},
        {22, 0, 1, kHalfPower},
        {23, 0, 1, kHalfPower},
        {24, 0, 1, kHalfPower},
        {25, 0, 1, kHalfPower},
        {26, 0, 1, kHalfPower},
        {17, 0, 1, kHalfAmplitude},
        {18, 0, 1, kHalfAmplitude},
        {27, 0, 1, kHalfAmplitude},
        {28, 0, 1, kHalfAmplitude},
        {7, 0, 1, kHalfPower},
        {8, 0, 1, kHalfPower},
        {2, 12, 2, -12},
        {2, -7.5f, 0.4f, 7.5f},
        {0, 10, 0.7071f, -5},
        {0, -8, 3, 4},
        {1, 9, 0.5f, -4.5f},
        {1, -15, 1.2f, 7.5f},
        {6, 0, 4, 1000},
    };
    // The checks are repeated at three centre frequencies, so none of these levels depends on the
    // frequency.
    for (const float frequency : {250.0f, 1000.0f, 10000.0f})
    {
        for (const Case& c : corners)
        {
            SCOPED_TRACE(testing::Message()
                         << "type " << c.type << " gain " << c.gain << " at " << frequency);
            const float level = LevelAt(Band(c.type, c.gain, frequency, c.q), frequency);
            if (c.type == 6)
                EXPECT_GT(level, 60.0f); // the notch is deep at its centre
            else
                EXPECT_NEAR(level, c.expectedLevel, kLevelTolerance);
        }
    }

    // Types 9..12: the full gain at one end of the band, 0 dB at the other.
    struct ShelfCase
    {
        int type;
        float gain;
        float levelAtZero;
        float levelAtHalfRate;
    };
    // Each entry is type, gain, level at 0 Hz and level at half the sample rate. Types 9 and 11
    // give minus the gain at 0 Hz; types 10 and 12 give it at the half rate. A gain of 0 is flat
    // at both ends.
    const ShelfCase shelves[] = {
        {9, 6, -6, 0},  {9, -6, 6, 0},    {10, 6, 0, -6}, {10, -9, 0, 9}, {11, 6, -6, 0},
        {11, -9, 9, 0}, {12, 12, 0, -12}, {12, -9, 0, 9}, {11, 0, 0, 0},  {12, 0, 0, 0},
    };
    for (const ShelfCase& c : shelves)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " gain " << c.gain);
        const XEQBandSettings settings = Band(c.type, c.gain, 1000.0f, 1.0f);
        EXPECT_NEAR(LevelAt(settings, 0.0), c.levelAtZero, kLevelTolerance);
        EXPECT_NEAR(LevelAt(settings, kSampleRate * 0.5), c.levelAtHalfRate, kLevelTolerance);
    }
}

TEST(XEQFilterMath, StopBandsFallAtTheSlopeOfTheirOrder)
{
    struct Case
    {
        int type;
        float decibelsPerOctave;
    };
    // High passes far below a 2 kHz corner, low passes far above a 25 Hz corner, where the bilinear transform
    // barely warps the axis.
    const Case highPasses[] = {{8, 6},   {4, 12},  {14, 12}, {16, 12}, {18, 12},
                               {20, 18}, {22, 18}, {24, 24}, {26, 24}, {28, 24}};
    for (const Case& c : highPasses)
    {
        const XEQBandSettings settings = Band(c.type, 0, 2000.0f, 0.7071f);
        EXPECT_NEAR(LevelAt(settings, 31.25) - LevelAt(settings, 62.5), c.decibelsPerOctave, 0.15f)
            << "type " << c.type;
    }
    const Case lowPasses[] = {{7, 6},   {3, 12},  {13, 12}, {15, 12}, {17, 12},
                              {19, 18}, {21, 18}, {23, 24}, {25, 24}, {27, 24}};
    for (const Case& c : lowPasses)
    {
        const XEQBandSettings settings = Band(c.type, 0, 25.0f, 0.7071f);
        // For low passes the higher octave lies deeper, so 800 Hz comes first.
        EXPECT_NEAR(LevelAt(settings, 800.0) - LevelAt(settings, 400.0), c.decibelsPerOctave, 0.15f)
            << "type " << c.type;
    }
}

TEST(XEQFilterMath, ColumnsRunLogarithmicallyFrom20HzToJustUnderTheTopOfTheAxis)
{
    std::vector<float> frequencies(XEQFilterMath::kRowLength);
    struct Case
    {
        bool bandZeroHasFrequency;
        int width;
        double top;
    };
    const Case cases[] = {
        {true, 600, 20000.0}, {false, 600, 24000.0}, {true, 1024, 20000.0}, {true, 37, 20000.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " top " << c.top);
        // true gives a 20 kHz top and false gives half the 48 kHz rate.
        const float upper = XEQFilterMath::UpperFrequency(c.bandZeroHasFrequency, kSampleRate);
        EXPECT_EQ(upper, static_cast<float>(c.top));
        ASSERT_EQ(XEQFilterMath::ComputeColumnFrequencies(frequencies.data(), c.width, upper, kSampleRate),
                  c.width);
        EXPECT_EQ(frequencies[0], 20.0f);
        for (int column = 0; column < c.width; column += 7)
        {
            // Column c lies at 20·(top/20)^(c/width). With width 600 and top 20000 the last column
            // is 20·1000^(599/600), about 19771 Hz, just under the top.
            const double expected = 20.0 * std::pow(c.top / 20.0, static_cast<double>(column) / c.width);
            EXPECT_NEAR(frequencies[static_cast<size_t>(column)], expected, expected * 1e-4) << column;
        }
        const float last = frequencies[static_cast<size_t>(c.width - 1)];
        EXPECT_LT(last, c.top);
        EXPECT_NEAR(last, 20.0 * std::pow(c.top / 20.0, (c.width - 1.0) / c.width), c.top * 1e-4);
    }
}

TEST(XEQFilterMath, AWideViewFillsOnlyTheRowAndKeepsTheTrueColumnFrequencies)
{
    constexpr int kGuard = 8;
    // Marker for the entries past kRowLength. Any write beyond the row would change them.
    constexpr int16_t kUntouched = 12345;
    std::vector<int16_t> row(XEQFilterMath::kRowLength + kGuard, kUntouched);
    const XEQRowGeometry geometry = Geometry(1500, 300, 20.0, 20000.0f);
    // Width 1500 is wider than the row, so only kRowLength columns are written and that count is
    // returned.
    EXPECT_EQ(XEQFilterMath::ComputeResponseRow(row.data(), Band(27, 0, 1000.0f, 1), geometry),
              XEQFilterMath::kRowLength);
    for (int guard = 0; guard < kGuard; ++guard)
        EXPECT_EQ(row[static_cast<size_t>(XEQFilterMath::kRowLength + guard)], kUntouched);

    std::vector<float> frequencies(XEQFilterMath::kRowLength);
    XEQFilterMath::ComputeColumnFrequencies(frequencies.data(), 1500, 20000.0f, kSampleRate);
    // The spacing is still that of 1500 columns. The last stored column follows that formula
    // rather than reaching 20 kHz.
    const double lastExpected = 20.0 * std::pow(1000.0, (XEQFilterMath::kRowLength - 1) / 1500.0);
    EXPECT_NEAR(frequencies.back(), lastExpected, lastExpected * 1e-4);

    // Zero and negative widths compute no columns and return 0.
    for (const int width : {0, -3})
        EXPECT_EQ(XEQFilterMath::ComputeResponseRow(row.data(), Band(2, 6, 1000, 1),
                                                    Geometry(width, 100, 20, 2e4f)),
                  0);
}

TEST(XEQFilterMath, PixelsPerDbFollowTheHeightAndTheDisplayRange)
{
    // Pixels per dB is the height over twice the range: 200/40 = 5, 200/20 = 10, 63/48.
    EXPECT_FLOAT_EQ(XEQFilterMath::PixelsPerDb(200, 20.0), 5.0f);
    EXPECT_FLOAT_EQ(XEQFilterMath::PixelsPerDb(200, 10.0), 10.0f);
    EXPECT_FLOAT_EQ(XEQFilterMath::PixelsPerDb(63, 24.0), 63.0f / 48.0f);

    // Range 10 doubles every response compared with range 20.
    std::vector<int16_t> range20(600);
    std::vector<int16_t> range10(600);
    const XEQBandSettings bell = Band(2, 9.0f, 700.0f, 1.5f);
    XEQFilterMath::ComputeResponseRow(range20.data(), bell, Geometry(600, 180, 20.0, 20000.0f));
    XEQFilterMath::ComputeResponseRow(range10.data(), bell, Geometry(600, 180, 10.0, 20000.0f));
    for (size_t column = 0; column < range20.size(); ++column)
        EXPECT_LE(std::abs(range10[column] - 2 * range20[column]), 1) << column;
    // At 180/20 = 9 px/dB a 9 dB boost is about -81 pixels, since levels are minus the gain.
    EXPECT_LT(*std::min_element(range10.begin(), range10.end()), -75); // 9 dB boost at 9 px/dB
}

TEST(XEQFilterMath, FlatAndUnlistedTypes)
{
    std::vector<int16_t> row(600);
    const XEQRowGeometry geometry = Geometry(600, 200, 20.0, 20000.0f);

    // A bell or a Q-form shelf at 0 dB, and the all-passes, draw a flat line.
    for (const XEQBandSettings& flat : {Band(2, 0, 1000, 1), Band(0, 0, 200, 0.7f), Band(1, 0, 5000, 2),
                                        Band(29, 0, 1000, 1), Band(30, 0, 300, 3)})
    {
        XEQFilterMath::ComputeResponseRow(row.data(), flat, geometry);
        for (size_t column = 0; column < row.size(); ++column)
            ASSERT_EQ(row[column], 0) << "type " << flat.type << " column " << column;
    }

    // Types outside the list are drawn as a bell.
    std::vector<int16_t> bell(600);
    XEQFilterMath::ComputeResponseRow(bell.data(), Band(2, 6, 1000, 1), geometry);
    // NaN converts to a type outside the list, so it too must draw the bell.
    for (const int type : {31, -1, 1000, XEQFilterMath::FilterTypeFromValue(std::nan(""))})
    {
        XEQFilterMath::ComputeResponseRow(row.data(), Band(type, 6, 1000, 1), geometry);
        EXPECT_EQ(row, bell) << "type " << type;
    }

    struct TypeCase
    {
        double value;
        int type;
    };
    // Values truncate toward zero: 2.9 gives 2, and -0.5 gives 0. Values that are too large or
    // infinite give -1.
    const TypeCase types[] = {{2.9, 2},
                              {28.999, 28},
                              {-0.5, 0},
                              {-1.5, -1},
                              {1e12, -1},
                              {-1e12, -1},
                              {std::numeric_limits<double>::infinity(), -1}};
    for (const TypeCase& c : types)
        EXPECT_EQ(XEQFilterMath::FilterTypeFromValue(c.value), c.type) << c.value;
}

TEST(XEQFilterMath, RecordsFollowTheirRules)
{
    // Normalising divides by b0; a zero b0 would change the response, so the record stays as it is.
    XEQBiquad record{2.0f, 1.0f, 0.5f, 4.0f, 2.0f, 1.0f};
    XEQFilterMath::NormaliseBiquad(record);
    EXPECT_FLOAT_EQ(record.a0, 0.5f);
    EXPECT_FLOAT_EQ(record.a2, 0.125f);
    EXPECT_EQ(record.b0, 1.0f);
    EXPECT_FLOAT_EQ(record.b2, 0.25f);
    XEQBiquad zeroLead{1.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f};
    XEQFilterMath::NormaliseBiquad(zeroLead);
    EXPECT_EQ(zeroLead.b0, 0.0f);
    EXPECT_EQ(zeroLead.b1, 1.0f);
    EXPECT_EQ(zeroLead.a1, 0.5f);

    // The cascade record is only written for types 19..28, with a0 = 1 in both sections.
    XEQCascade cascade;
    // 7 is a marker: type 18 is no cascade type and must leave it in place.
    cascade.a[0][0] = 7.0;
    XEQFilterMath::ComputeCascadeBiquads(cascade, 18, 0, 1000, 1, kSampleRate);
    EXPECT_EQ(cascade.a[0][0], 7.0);
    XEQFilterMath::ComputeCascadeBiquads(cascade, 21, 0, 1000, 1, kSampleRate);
    EXPECT_EQ(cascade.a[0][0], 1.0);
    EXPECT_EQ(cascade.a[1][0], 1.0);
    EXPECT_EQ(cascade.a[0][2], 0.0); // first-order section
    EXPECT_EQ(cascade.b[0][2], 0.0);

    // A cascade band leaves the biquad zero.
    XEQBiquad biquad{1, 1, 1, 1, 1, 1};
    // Type 25 is a cascade type, so its coefficients go to the cascade record and the biquad is
    // zeroed.
    XEQFilterMath::ComputeBandCoefficients(Band(25, 0, 1000, 1), kSampleRate, biquad, cascade);
    EXPECT_EQ(biquad.b0, 0.0f);
    EXPECT_EQ(biquad.a0, 0.0f);

    // Pixel offsets truncate toward zero and saturate.
    struct PixelCase
    {
        float pixels;
        int16_t offset;
    };
    // 1.9 and -1.9 truncate to ±1, and -0.9 to 0. Values beyond the int16 range clamp to its ends;
    // NaN gives 0 and infinity gives 32767.
    const PixelCase pixels[] = {{1.9f, 1},        {-1.9f, -1},       {-0.9f, 0},         {40000.0f, 32767},
                                {-1e30f, -32768}, {32767.5f, 32767}, {std::nanf(""), 0}, {INFINITY, 32767}};
    for (const PixelCase& c : pixels)
        EXPECT_EQ(XEQFilterMath::ToPixelOffset(c.pixels), c.offset) << c.pixels;
}

TEST(XEQFilterMath, DegenerateAndRandomSettingsGiveRowsWithoutFault)
{
    // Settings no parameter should hold: no fault.
    std::vector<int16_t> row(600);
    const XEQRowGeometry geometry = Geometry(600, 200, 20.0, 20000.0f);
    const XEQBandSettings degenerate[] = {
        Band(2, 6, 1000, 0),      Band(0, 6, 1000, 0),      Band(3, 0, 0, 1),       Band(7, 0, 0, 1),
        Band(4, 0, 24000, 1),     Band(25, 0, 30000, 1),    Band(11, 1e6f, 100, 1), Band(2, -1e6f, 100, 1),
        Band(6, 0, 20.0f, 1e-6f), Band(5, 0, 1000, -1),     Band(9, NAN, 1000, 1),  Band(2, 6, NAN, 1),
        Band(12, 6, 1000, NAN),   Band(27, 0, INFINITY, 1),
    };
    // These inputs are checked only for returning the full width of 600.
    for (const XEQBandSettings& settings : degenerate)
        EXPECT_EQ(XEQFilterMath::ComputeResponseRow(row.data(), settings, geometry), 600) << settings.type;

    // A low pass at 0 Hz has no numerator: no column can be taken, each repeats the level before it, 0.
    XEQFilterMath::ComputeResponseRow(row.data(), Band(3, 0, 0, 1), geometry);
    EXPECT_EQ(row, std::vector<int16_t>(600, 0));

    // Random settings and views; rows sized exactly to the clamped width so that the sanitizer build sees any
    // write past the end.
    std::mt19937 random(640);
    std::uniform_int_distribution<int> type(-3, 33);
    std::uniform_real_distribution<float> gain(-60.0f, 60.0f);
    std::uniform_real_distribution<float> frequency(-100.0f, 30000.0f);
    std::uniform_real_distribution<float> q(-0.5f, 40.0f);
    std::uniform_int_distribution<int> width(-10, 1400);
    std::uniform_int_distribution<int> height(-10, 3000);
    std::uniform_real_distribution<double> range(0.01, 100.0);
    std::uniform_int_distribution<int> topOfAxis(0, 1);
    for (int trial = 0; trial < 400; ++trial)
    {
        const XEQBandSettings settings = Band(type(random), gain(random), frequency(random), q(random));
        const XEQRowGeometry view =
            Geometry(width(random), height(random), range(random), topOfAxis(random) ? 20000.0f : 24000.0f);
        std::vector<int16_t> exact(static_cast<size_t>(XEQFilterMath::ClampedWidth(view.width)));
        ASSERT_EQ(XEQFilterMath::ComputeResponseRow(exact.data(), settings, view),
                  static_cast<int>(exact.size()));
        float level = 0.0f;
        // The result is ignored; the call only must not fault on a random frequency, which may be
        // negative.
        XEQFilterMath::BandLevelAt(settings, kSampleRate, frequency(random), level);
    }
}

/** One section's level at angle w as the rows were first drawn: |A| / |B| taken as |conj(B) * A| / |B|^2 in
    double precision, 20 ln / ln 10, held in single precision; false where it cannot be taken. The rows may
    be evaluated in any other way, within kSameCurveTolerance of this. */
bool ReferenceSectionLevel(const double a[3], const double b[3], double w, float& level)
{
    // a and b are both evaluated at e^-jw. level is left untouched on false, so a caller keeps the
    // level it held.
    const double cos1 = std::cos(w);
    const double sin1 = std::sin(w);
    const double cos2 = std::cos(2 * w);
    const double sin2 = std::sin(2 * w);
    const double aRe = a[0] + a[1] * cos1 + a[2] * cos2;
    const double aIm = -(a[1] * sin1 + a[2] * sin2);
    const double bRe = b[0] + b[1] * cos1 + b[2] * cos2;
    const double bIm = -(b[1] * sin1 + b[2] * sin2);
    const double productRe = bRe * aRe + bIm * aIm;
    const double productIm = bRe * aIm - bIm * aRe;
    const double bNormSquared = bRe * bRe + bIm * bIm;
    if (!(bNormSquared != 0.0))
        return false;
    const double ratio = std::sqrt(productRe * productRe + productIm * productIm) / bNormSquared;
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return false;
    level = static_cast<float>(20.0 * std::log(ratio) / std::log(10.0));
    return true;
}

/** A row's levels by the reference, one column at a time: per section the level of the column, or the
    section's level before it where it cannot be taken, rounded; the sections added. */
std::vector<float> ColumnByColumnLevels(const XEQBandSettings& settings, const XEQRowGeometry& geometry)
{
    XEQBiquad biquad;
    XEQCascade cascade;
    XEQFilterMath::ComputeBandCoefficients(settings, geometry.sampleRate, biquad, cascade);
    // The second sections start as zeros and are used only when the type is a cascade.
    double a[2][3] = {{biquad.a0, biquad.a1, biquad.a2}};
    double b[2][3] = {{biquad.b0, biquad.b1, biquad.b2}};
    int sections = 1;
    if (XEQFilterMath::IsCascadeFilterType(settings.type))
    {
        // Six doubles cover both sections' three coefficients.
        std::copy(&cascade.a[0][0], &cascade.a[0][0] + 6, &a[0][0]);
        std::copy(&cascade.b[0][0], &cascade.b[0][0] + 6, &b[0][0]);
        sections = 2;
    }
    // Sized to the clamped width, so a view wider than the row gets only kRowLength columns.
    std::vector<float> frequencies(static_cast<size_t>(XEQFilterMath::ClampedWidth(geometry.width)));
    XEQFilterMath::ComputeColumnFrequencies(frequencies.data(), geometry.width, geometry.upperFrequency,
                                            geometry.sampleRate);
    std::vector<float> levels(frequencies.size(), 0.0f);
    float carried[2] = {0.0f, 0.0f};
    // Stops at the first column whose frequency is 0; the later levels stay 0.
    for (size_t column = 0; column < frequencies.size() && frequencies[column] != 0.0f; ++column)
    {
        const double w = 2.0 * M_PI * frequencies[column] / geometry.sampleRate;
        for (int section = 0; section < sections; ++section)
        {
            // The result is ignored, so where a level cannot be taken the section keeps the level
            // of the column before.
            ReferenceSectionLevel(a[section], b[section], w, carried[section]);
            const float rounded = (carried[section] * 1000 + 0.5f) / 1000;
            levels[column] = section == 0 ? rounded : levels[column] + rounded;
        }
    }
    return levels;
}

TEST(XEQFilterMath, RowsFollowTheReferenceEvaluationWithinAThousandthOfADecibel)
{
    // A fixed seed makes failures reproduce. Frequencies are drawn log-uniformly from 10 Hz to 30
    // kHz.
    std::mt19937 random(1026);
    std::uniform_int_distribution<int> type(-1, 31);
    std::uniform_real_distribution<float> gain(-20.0f, 20.0f);
    std::uniform_real_distribution<float> logFrequency(std::log(10.0f), std::log(30000.0f));
    std::uniform_real_distribution<float> q(0.1f, 25.0f);
    const float degenerate[] = {0.0f, -1.0f, NAN, INFINITY, 1e30f, 1e-30f, 24000.0f};
    // The views vary the top of the axis and the range, and include widths past the row and a
    // 5-column view.
    const XEQRowGeometry views[] = {Geometry(1024, 300, 24.0, 20000.0f), Geometry(598, 63, 24.0, 20000.0f),
                                    Geometry(1026, 500, 6.0, 24000.0f), Geometry(1300, 300, 20.0, 20000.0f),
                                    Geometry(5, 5, 20.0, 20000.0f)};
    std::vector<float> levels(XEQFilterMath::kRowLength);
    std::vector<int16_t> row(XEQFilterMath::kRowLength);
    float largestDifference = 0.0f;
    for (const XEQRowGeometry& view : views)
    {
        XEQColumnTerms columns;
        // The column terms are computed once per view and reused for every trial on that view.
        XEQFilterMath::ComputeColumnTerms(columns, view);
        const float pixelsPerDb = XEQFilterMath::PixelsPerDb(view.height, view.displayRange);
        for (int trial = 0; trial < 3000; ++trial)
        {
            // Every fifth trial has a gain of 0.
            XEQBandSettings settings = Band(type(random), trial % 5 == 0 ? 0.0f : gain(random),
                                            std::exp(logFrequency(random)), q(random));
            // Trials 7, 47, 87 and so on replace one setting with the next degenerate value. Trial
            // 7 sets the frequency to 0 (7 % 3 = 1, entry 0), and trial 47 sets the gain to -1 (47
            // % 3 = 2, entry 1).
            if (trial % 40 == 7)
            {
                const float value = degenerate[static_cast<size_t>(trial / 40) % std::size(degenerate)];
                (trial % 3 == 0 ? settings.q : trial % 3 == 1 ? settings.frequency : settings.gain) = value;
            }
            const std::vector<float> expected = ColumnByColumnLevels(settings, view);
            const int count = XEQFilterMath::ComputeColumnLevels(levels.data(), settings, columns);
            XEQFilterMath::ComputeResponseRow(row.data(), settings, view, columns);
            ASSERT_EQ(count, static_cast<int>(expected.size()));
            for (int column = 0; column < count; ++column)
            {
                const float level = levels[static_cast<size_t>(column)];
                const float want = expected[static_cast<size_t>(column)];
                const float difference = std::abs(level - want);
                // An infinite reference level must be matched exactly rather than within the
                // tolerance.
                ASSERT_TRUE(difference <= kSameCurveTolerance || (std::isinf(want) && level == want))
                    << "level " << level << " reference " << want << ", type " << settings.type << " gain "
                    << settings.gain << " f " << settings.frequency << " q " << settings.q << " width "
                    << view.width << " column " << column;
                // Only finite references count toward the reported largest difference.
                if (std::isfinite(want))
                    largestDifference = std::max(largestDifference, difference);
                // The row is the level in pixels, truncated; a level within the tolerance moves a pixel
                // only where the reference lies that close to a pixel's edge.
                ASSERT_EQ(row[static_cast<size_t>(column)],
                          XEQFilterMath::ToPixelOffset(level * pixelsPerDb));
                // The row must also lie within one pixel of the reference level's pixel offset.
                ASSERT_LE(std::abs(row[static_cast<size_t>(column)] -
                                   XEQFilterMath::ToPixelOffset(want * pixelsPerDb)),
                          1);
            }
        }
    }
    // Reported for inspection only; nothing is asserted on it.
    std::printf("largest difference from the reference: %g dB\n", static_cast<double>(largestDifference));
}

TEST(XEQFilterMath, CoefficientsOfEveryTypeAreTheRecordedOnesBitForBit)
{
    // A digest of every coefficient over a grid of settings, per type, recorded from the implementation;
    // any change of a formula or of its order of operations changes it.
    constexpr float kGains[] = {-24.0f, -15.0f, -6.0f, -0.5f, 0.0f, 0.25f, 3.0f, 12.0f, 24.0f};
    // The grid is 9 gains by 9 frequencies by 7 Qs, 567 settings per type. The order of the loops
    // is part of each digest.
    constexpr float kFrequencies[] = {20.0f,   31.5f,   100.0f,   440.0f,  1000.0f,
                                      2500.0f, 8000.0f, 16000.0f, 20000.0f};
    constexpr float kQs[] = {0.1f, 0.5f, 0.707f, 1.0f, 2.5f, 10.0f, 40.0f};
    struct Digest
    {
        uint64_t value = 1469598103934665603ull; // 64-bit FNV-1a over the bytes of each value's bits
        void Add(float coefficient)
        {
            // memcpy reads the float's bits without aliasing its storage; bytes are hashed low
            // byte first.
            uint32_t bits = 0;
            std::memcpy(&bits, &coefficient, sizeof bits);
            for (int byte = 0; byte < 4; ++byte)
            {
                value ^= (bits >> (8 * byte)) & 0xffu;
                value *= 1099511628211ull;
            }
        }
    };
    struct Recorded
    {
        int type;
        bool cascade; // ComputeCascadeBiquads, where gain and q are not used; else ComputeBiquad
        uint64_t digest;
    };
    // ComputeBiquad gives types 19..28 and every unlisted type the peaking section.
    const Recorded recorded[] = {
        {-1, false, 0x73d25e2d32ef9e30ull}, {0, false, 0x75d3fcfa641df33bull},
        {1, false, 0x890837a9e4b5680eull},  {2, false, 0x73d25e2d32ef9e30ull},
        {3, false, 0xdbbbd2260dd823c2ull},  {4, false, 0xb92f8b6c82250d86ull},
        {5, false, 0xc5aa566e29ada877ull},  {6, false, 0x01e931fdf439528full},
        {7, false, 0x2d6b046ae96fcf7cull},  {8, false, 0x1f751172fe975410ull},
        {9, false, 0xe6de0bde1a665b48ull},  {10, false, 0x1b1f8c08b5e89ec0ull},
        {11, false, 0xefe724f91a7d40aeull}, {12, false, 0x2f16ebadf893c0e5ull},
        {13, false, 0xa4109c102dd0f72full}, {14, false, 0xa3e8769a16c3e553ull},
        {15, false, 0xd4b84c483a4318abull}, {16, false, 0x9dc6fe5aaa89547bull},
        {17, false, 0xfd1c6f6f0ee62311ull}, {18, false, 0x35b2cd53e9522e03ull},
        {19, false, 0x73d25e2d32ef9e30ull}, {28, false, 0x73d25e2d32ef9e30ull},
        {29, false, 0xa031dec37f8844e3ull}, {30, false, 0xa031dec37f8844e3ull},
        {31, false, 0x73d25e2d32ef9e30ull}, {19, true, 0xff7a09053afd3af2ull},
        {20, true, 0x1eecfddc530656afull},  {21, true, 0xe0ec8d2875d448bcull},
        {22, true, 0x2f357739d2f4da60ull},  {23, true, 0x0dd674f15f692a9cull},
        {24, true, 0xc4d7672ca906c1b4ull},  {25, true, 0x722196fca4fcdee8ull},
        {26, true, 0x7498c9b6611f57efull},  {27, true, 0x8676d814954a4993ull},
        {28, true, 0x90b5a1eb94ae0c7full},
    };
    for (const Recorded& expected : recorded)
    {
        Digest digest;
        for (const float gain : kGains)
            for (const float frequency : kFrequencies)
                for (const float q : kQs)
                {
                    // The cascade branch hashes both sections' a and b, twelve values narrowed to
                    // float. The biquad branch hashes its six coefficients.
                    if (expected.cascade)
                    {
                        XEQCascade record;
                        XEQFilterMath::ComputeCascadeBiquads(record, expected.type, gain, frequency, q,
                                                             kSampleRate);
                        for (int section = 0; section < 2; ++section)
                            for (const double* values : {record.a[section], record.b[section]})
                                for (int k = 0; k < 3; ++k)
                                    digest.Add(static_cast<float>(values[k]));
                        continue;
                    }
                    XEQBiquad record;
                    XEQFilterMath::ComputeBiquad(record, expected.type, gain, frequency, q, kSampleRate);
                    for (const float coefficient :
                         {record.a0, record.a1, record.a2, record.b0, record.b1, record.b2})
                        digest.Add(coefficient);
                }
        EXPECT_EQ(digest.value, expected.digest)
            << "type " << expected.type << (expected.cascade ? " cascade" : "") << std::hex << ": 0x"
            << digest.value;
    }
}

} // namespace XEQFilterMathTests
