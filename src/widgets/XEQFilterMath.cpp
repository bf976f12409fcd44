#include "widgets/XEQFilterMath.h"

#include "core/XMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

// The coefficient formulas below are written in the exact order of operations of the unit's display, in
// single precision (float functions from <math.h>), so that the curve matches the reference to the pixel.
// Do not regroup the arithmetic.

namespace
{
constexpr float kPi = XMath::kPiFloat;
constexpr float kTwoPi = XMath::kTwoPiFloat;
constexpr double kTwoPiDouble = XMath::kTwoPi;
/** The second-order shelves apply sqrt(2) as a division by this value. */
constexpr float kShelfSqrtHalf = 0.7071067812f;

enum FilterType
{
    kLowShelf = 0,
    kHighShelf = 1,
    kPeaking = 2,
    kLowPass = 3,
    kHighPass = 4,
    kBandPass = 5,
    kBandStop = 6,
    kFirstOrderLowPass = 7,
    kFirstOrderHighPass = 8,
    kFirstOrderLowShelf = 9,
    kFirstOrderHighShelf = 10,
    kButterworthLowShelf = 11,
    kButterworthHighShelf = 12,
    kButterworthLowPass12 = 13,
    kButterworthHighPass12 = 14,
    kBesselLowPass12 = 15,
    kBesselHighPass12 = 16,
    kLinkwitzRileyLowPass12 = 17,
    kLinkwitzRileyHighPass12 = 18,
    kBesselLowPass18 = 19,
    kBesselHighPass18 = 20,
    kButterworthLowPass18 = 21,
    kButterworthHighPass18 = 22,
    kBesselLowPass24 = 23,
    kBesselHighPass24 = 24,
    kButterworthLowPass24 = 25,
    kButterworthHighPass24 = 26,
    kLinkwitzRileyLowPass24 = 27,
    kLinkwitzRileyHighPass24 = 28,
    kAllPass = 29,
    kAllPassAlias = 30,
};

// Normalised analog poles (cut-off 1 rad/s), scaled by the prewarped frequency t.
constexpr float kButterworth2Re = -0.7071067811865475f;
constexpr float kBessel2LowPassRe = -1.10160133059216f;
constexpr float kBessel2LowPassIm = 0.63600982475703f;
constexpr float kBessel2HighPassRe = -0.68082706435806f;
constexpr float kBessel2HighPassIm = 0.39307568887871f;

/** A pole of a cascade section: first order when im is 0 and the section is marked so. */
struct CascadePole
{
    bool firstOrder;
    float re;
    float im;
};

struct CascadeDesign
{
    bool highPass;
    CascadePole sections[2];
};

/** Sections of the cascade types 19..28, indexed by type - 19. */
constexpr CascadeDesign kCascadeDesigns[] = {
    {false, {{true, -1.32267579991045f, 0.0f}, {false, -1.04740916100893f, 0.99926443628064f}}},
    {true, {{true, -0.75604316648699f, 0.0f}, {false, -0.49981460109711f, 0.47684035446953f}}},
    {false, {{true, -1.0f, 0.0f}, {false, -0.5f, 0.86602540378444f}}},
    {true, {{true, -1.0f, 0.0f}, {false, -0.5f, 0.86602540378444f}}},
    {false, {{false, -0.99520876435027f, 1.25710573945467f}, {false, -1.37006783055144f, 0.41024971749375f}}},
    {true, {{false, -0.38712698744445f, 0.48900248394811f}, {false, -0.66983185000766f, 0.20067278997884f}}},
    {false, {{false, -0.92387953251129f, 0.38268343236509f}, {false, -0.38268343236509f, 0.92387953251129f}}},
    {true, {{false, -0.92387953251129f, 0.38268343236509f}, {false, -0.38268343236509f, 0.92387953251129f}}},
    {false,
     {{false, -0.7071067811865475f, 0.7071067811865475f},
      {false, -0.7071067811865475f, 0.7071067811865475f}}},
    {true,
     {{false, -0.7071067811865475f, 0.7071067811865475f},
      {false, -0.7071067811865475f, 0.7071067811865475f}}},
};

/** Prewarped analog frequency tan(pi f / fs). */
float Prewarp(float frequency, float sampleRate)
{
    return tanf(kPi * frequency / sampleRate);
}

/** The real z-plane pole of the first-order analog pole s = re. */
float FirstOrderPole(float re)
{
    float radius = 0.0f;
    float angle = 0.0f;
    XEQFilterMath::BilinearPoleToZ(re, 0.0f, radius, angle);
    return radius * cosf(angle);
}

/** First-order section with a0 = 1 and a2 = b2 = 0, from its real z-plane pole k. */
void FirstOrderSection(float k, bool highPass, float& a1, float& b0, float& b1)
{
    a1 = -k;
    if (highPass)
    {
        b0 = (1 + k) * 0.5f;
        b1 = -b0;
    }
    else
    {
        b0 = (1 - k) * 0.5f;
        b1 = b0;
    }
}

/** Second-order section with a0 = 1 from the analog pole re + j im; unity gain at 0 Hz (low pass) or at half
    the sample rate (high pass). */
void PolePlacedSection(float re, float im, bool highPass, float& a1, float& a2, float& b0, float& b1,
                       float& b2)
{
    float radius = 0.0f;
    float angle = 0.0f;
    XEQFilterMath::BilinearPoleToZ(re, im, radius, angle);
    a1 = -2 * radius * cosf(angle);
    a2 = radius * radius;
    if (highPass)
    {
        b0 = (a2 + (1 - a1)) * 0.25f;
        b1 = -2 * b0;
    }
    else
    {
        b0 = (a1 + 1 + a2) * 0.25f;
        b1 = 2 * b0;
    }
    b2 = b0;
}

/** The rounding of a column level: it adds 0.0005 dB, which can move a truncated pixel. Intended. */
float RoundColumnLevel(float level)
{
    return (level * 1000 + 0.5f) / 1000;
}

/** The sections a band is evaluated with: one for a biquad, two for a cascade. */
struct BandSections
{
    int count = 0;
    double a[2][3] = {};
    double b[2][3] = {};
};

BandSections ComputeBandSections(const XEQBandSettings& settings, float sampleRate)
{
    XEQBiquad biquad;
    XEQCascade cascade;
    XEQFilterMath::ComputeBandCoefficients(settings, sampleRate, biquad, cascade);
    BandSections sections;
    if (XEQFilterMath::IsCascadeFilterType(settings.type))
    {
        sections.count = 2;
        std::copy(&cascade.a[0][0], &cascade.a[0][0] + 6, &sections.a[0][0]);
        std::copy(&cascade.b[0][0], &cascade.b[0][0] + 6, &sections.b[0][0]);
    }
    else
    {
        sections.count = 1;
        sections.a[0][0] = biquad.a0;
        sections.a[0][1] = biquad.a1;
        sections.a[0][2] = biquad.a2;
        sections.b[0][0] = biquad.b0;
        sections.b[0][1] = biquad.b1;
        sections.b[0][2] = biquad.b2;
    }
    return sections;
}
} // namespace

void XEQFilterMath::BilinearPoleToZ(float re, float im, float& radius, float& angle)
{
    radius = sqrtf(((1 + re) * (1 + re) + im * im) / ((1 - re) * (1 - re) + im * im));
    angle = atan2f(im, 1 + re) - atan2f(-im, 1 - re);
}

// The sections of ComputeBiquad, one function per kind of filter; each writes the record's six values
// (the record is zero before).

namespace
{
/** Types 0 and 1: the second-order shelves of the Q form. */
void QShelfSection(XEQBiquad& record, bool highShelf, float gain, float frequency, float q, float sampleRate)
{
    const float A = powf(10.0f, gain / 40.0f);
    const float w0 = kTwoPi * frequency / sampleRate;
    const float c = cosf(w0);
    const float s = sinf(w0);
    const float beta = sqrtf(A) * s / q;
    if (!highShelf)
    {
        record.a0 = (A + 1) + (A - 1) * c + beta;
        record.a1 = -2 * ((A - 1) + (A + 1) * c);
        record.a2 = (A + 1) + (A - 1) * c - beta;
        record.b0 = A * ((A + 1) - (A - 1) * c + beta);
        record.b1 = 2 * A * ((A - 1) - (A + 1) * c);
        record.b2 = A * ((A + 1) - (A - 1) * c - beta);
    }
    else
    {
        record.a0 = (A + 1) - (A - 1) * c + beta;
        record.a1 = 2 * ((A - 1) - (A + 1) * c);
        record.a2 = (A + 1) - (A - 1) * c - beta;
        record.b0 = A * ((A + 1) + (A - 1) * c + beta);
        record.b1 = -2 * A * ((A - 1) + (A + 1) * c);
        record.b2 = A * ((A + 1) + (A - 1) * c - beta);
    }
}

/** Type 2 and every unlisted type. The bandwidth term is x = w0 / Q (through q' = Q sin(w0) / w0), not
    sin(w0) / (2Q): intended, it is the unit's own bell shape. */
void PeakingSection(XEQBiquad& record, float gain, float frequency, float q, float sampleRate)
{
    const float A = powf(10.0f, gain / 40.0f);
    const float w0 = kTwoPi * frequency / sampleRate;
    const float c = cosf(w0);
    const float s = sinf(w0);
    const float qPrime = q * s / w0;
    const float x = s / qPrime;
    record.a0 = 1 + x / A;
    record.a1 = -2 * c;
    record.a2 = 1 - x / A;
    record.b0 = 1 + x * A;
    record.b1 = -2 * c;
    record.b2 = 1 - x * A;
}

/** Types 3..6, 29 and 30: the sections of one denominator 1 + alpha, -2 cos w0, 1 - alpha. */
void QSection(XEQBiquad& record, int type, float frequency, float q, float sampleRate)
{
    const float w0 = kTwoPi * frequency / sampleRate;
    const float c = cosf(w0);
    const float alpha = sinf(w0) / (2 * q);
    record.a0 = 1 + alpha;
    record.a1 = -2 * c;
    record.a2 = 1 - alpha;
    switch (type)
    {
    case kLowPass:
        record.b0 = (1 - c) * 0.5f;
        record.b1 = 1 - c;
        record.b2 = record.b0;
        break;
    case kHighPass:
        record.b0 = (c + 1) * 0.5f;
        record.b1 = -(c + 1);
        record.b2 = record.b0;
        break;
    case kBandPass:
        record.b0 = alpha;
        record.b1 = 0;
        record.b2 = -alpha;
        break;
    case kBandStop:
        record.b0 = 1;
        record.b1 = -2 * c;
        record.b2 = 1;
        break;
    default: // the all-passes
        record.b0 = 1 - alpha;
        record.b1 = -2 * c;
        record.b2 = 1 + alpha;
        break;
    }
}

/** Types 7 and 8. */
void FirstOrderFilter(XEQBiquad& record, bool highPass, float frequency, float sampleRate)
{
    const float k = FirstOrderPole(-Prewarp(frequency, sampleRate));
    record.a0 = 1;
    FirstOrderSection(k, highPass, record.a1, record.b0, record.b1);
}

/** Types 9 and 10: gain g at 0 Hz and 1 at half the sample rate (low), or the other way round (high). */
void FirstOrderShelf(XEQBiquad& record, bool highShelf, float gain, float frequency, float sampleRate)
{
    const float g = powf(10.0f, gain / 20.0f);
    const float t = Prewarp(frequency, sampleRate);
    float p = t;
    float z = t;
    if (!highShelf)
    {
        if (g >= 1)
            p = t / g;
        else
            z = t * g;
        record.a0 = p + 1;
        record.a1 = p - 1;
        record.b0 = z + 1;
        record.b1 = z - 1;
    }
    else
    {
        if (g >= 1)
            p = t * g;
        else
            z = t / g;
        record.a0 = p + 1;
        record.a1 = p - 1;
        record.b0 = g * (z + 1);
        record.b1 = g * (z - 1);
    }
}

/** Types 11 and 12: the second-order shelves of the Butterworth form. */
void ButterworthShelf(XEQBiquad& record, bool highShelf, float gain, float frequency, float sampleRate)
{
    const double w = kTwoPiDouble * frequency / sampleRate;
    const float c = static_cast<float>(std::cos(w));
    const float s = static_cast<float>(std::sin(w));
    const float g = powf(10.0f, -fabsf(gain) / 20.0f);
    const float D = gain > 0 ? 1.0f : g;
    const float E = gain > 0 ? 1.0f : sqrtf(g);
    const float F = gain < 0 ? 1.0f : g;
    const float H = gain < 0 ? 1.0f : sqrtf(g);
    if (!highShelf)
    {
        record.a0 = (F + 1) + (1 - F) * c + (H / kShelfSqrtHalf) * s;
        record.a1 = -2 * (1 - F) - 2 * (F + 1) * c;
        record.a2 = (F + 1) + (1 - F) * c - (H / kShelfSqrtHalf) * s;
        record.b0 = (D + 1) + (1 - D) * c + (E / kShelfSqrtHalf) * s;
        record.b1 = -2 * (1 - D) - 2 * (D + 1) * c;
        record.b2 = (D + 1) + (1 - D) * c - (E / kShelfSqrtHalf) * s;
    }
    else
    {
        record.a0 = (F + 1) + (F - 1) * c + (H / kShelfSqrtHalf) * s;
        record.a1 = -2 * (F - 1) - 2 * (F + 1) * c;
        record.a2 = (F + 1) + (F - 1) * c - (H / kShelfSqrtHalf) * s;
        record.b0 = (D + 1) + (D - 1) * c + (E / kShelfSqrtHalf) * s;
        record.b1 = -2 * (D - 1) - 2 * (D + 1) * c;
        record.b2 = (D + 1) + (D - 1) * c - (E / kShelfSqrtHalf) * s;
    }
}

/** Types 13..16: Butterworth and Bessel 12 dB/oct from their analog poles. */
void PolePlacedFilter(XEQBiquad& record, int type, float frequency, float sampleRate)
{
    const float t = Prewarp(frequency, sampleRate);
    float re = 0.0f;
    float im = 0.0f;
    if (type == kBesselLowPass12)
    {
        re = t * kBessel2LowPassRe;
        im = t * kBessel2LowPassIm;
    }
    else if (type == kBesselHighPass12)
    {
        re = t * kBessel2HighPassRe;
        im = t * kBessel2HighPassIm;
    }
    else
    {
        re = t * kButterworth2Re;
        im = -re;
    }
    record.a0 = 1;
    PolePlacedSection(re, im, type == kButterworthHighPass12 || type == kBesselHighPass12, record.a1,
                      record.a2, record.b0, record.b1, record.b2);
}

/** Types 17 and 18: the square of the first-order section. */
void LinkwitzRiley12(XEQBiquad& record, bool highPass, float frequency, float sampleRate)
{
    const float k = FirstOrderPole(-Prewarp(frequency, sampleRate));
    record.a0 = 1;
    record.a1 = -2 * k;
    record.a2 = k * k;
    if (!highPass)
    {
        const float m = (1 - k) * 0.5f;
        record.b0 = m * m;
        record.b1 = 2 * m * m;
        record.b2 = m * m;
    }
    else
    {
        const float n = (1 + k) * 0.5f;
        record.b0 = n * n;
        record.b1 = -2 * n * n;
        record.b2 = n * n;
    }
}
} // namespace

void XEQFilterMath::ComputeBiquad(XEQBiquad& record, int type, float gain, float frequency, float q,
                                  float sampleRate)
{
    record = XEQBiquad();
    switch (type)
    {
    case kLowShelf:
    case kHighShelf:
        QShelfSection(record, type == kHighShelf, gain, frequency, q, sampleRate);
        break;
    case kLowPass:
    case kHighPass:
    case kBandPass:
    case kBandStop:
    case kAllPass:
    case kAllPassAlias:
        QSection(record, type, frequency, q, sampleRate);
        break;
    case kFirstOrderLowPass:
    case kFirstOrderHighPass:
        FirstOrderFilter(record, type == kFirstOrderHighPass, frequency, sampleRate);
        break;
    case kFirstOrderLowShelf:
    case kFirstOrderHighShelf:
        FirstOrderShelf(record, type == kFirstOrderHighShelf, gain, frequency, sampleRate);
        break;
    case kButterworthLowShelf:
    case kButterworthHighShelf:
        ButterworthShelf(record, type == kButterworthHighShelf, gain, frequency, sampleRate);
        break;
    case kButterworthLowPass12:
    case kButterworthHighPass12:
    case kBesselLowPass12:
    case kBesselHighPass12:
        PolePlacedFilter(record, type, frequency, sampleRate);
        break;
    case kLinkwitzRileyLowPass12:
    case kLinkwitzRileyHighPass12:
        LinkwitzRiley12(record, type == kLinkwitzRileyHighPass12, frequency, sampleRate);
        break;
    default:
        PeakingSection(record, gain, frequency, q, sampleRate);
        break;
    }
}

void XEQFilterMath::ComputeCascadeBiquads(XEQCascade& record, int type, float gain, float frequency, float q,
                                          float sampleRate)
{
    if (!IsCascadeFilterType(type))
        return;
    const CascadeDesign& design = kCascadeDesigns[type - kFirstCascadeType];
    const float t = Prewarp(frequency, sampleRate);
    for (int section = 0; section < 2; ++section)
    {
        const CascadePole& pole = design.sections[section];
        float a1 = 0.0f;
        float a2 = 0.0f;
        float b0 = 0.0f;
        float b1 = 0.0f;
        float b2 = 0.0f;
        if (pole.firstOrder)
            FirstOrderSection(FirstOrderPole(t * pole.re), design.highPass, a1, b0, b1);
        else
            PolePlacedSection(t * pole.re, t * pole.im, design.highPass, a1, a2, b0, b1, b2);
        record.a[section][0] = 1.0;
        record.a[section][1] = a1;
        record.a[section][2] = a2;
        record.b[section][0] = b0;
        record.b[section][1] = b1;
        record.b[section][2] = b2;
    }
}

int XEQFilterMath::FilterTypeFromValue(double value)
{
    if (!(value > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
          value < static_cast<double>(std::numeric_limits<int>::max()) + 1.0))
        return kUnlistedType;
    return static_cast<int>(value);
}

void XEQFilterMath::NormaliseBiquad(XEQBiquad& record)
{
    // A zero b0 cannot be made 1 without changing the response; the record is then kept as it is.
    if (record.b0 == 0.0f)
        return;
    const float divisor = record.b0;
    record.a0 /= divisor;
    record.a1 /= divisor;
    record.a2 /= divisor;
    record.b1 /= divisor;
    record.b2 /= divisor;
    record.b0 = 1.0f;
}

void XEQFilterMath::ComputeBandCoefficients(const XEQBandSettings& settings, float sampleRate,
                                            XEQBiquad& biquad, XEQCascade& cascade)
{
    biquad = XEQBiquad();
    if (IsCascadeFilterType(settings.type))
    {
        ComputeCascadeBiquads(cascade, settings.type, settings.gain, settings.frequency, settings.q,
                              sampleRate);
        return;
    }
    ComputeBiquad(biquad, settings.type, settings.gain, settings.frequency, settings.q, sampleRate);
    NormaliseBiquad(biquad);
}

namespace
{
/** cos w, sin w, cos 2w and sin 2w: the terms a section's response at angle w is evaluated from. */
struct AngleTerms
{
    double cos1;
    double sin1;
    double cos2;
    double sin2;
};

AngleTerms TermsAt(double w)
{
    return {std::cos(w), std::sin(w), std::cos(2 * w), std::sin(2 * w)};
}

// A section's levels are taken over many columns at once, in plain loops without conditions whose columns
// do not depend on each other, which the compiler evaluates several at a time (this file is built with loop
// vectorisation, without errno from the maths functions and without floating-point traps, see
// CMakeLists.txt). The level is 10 log10(|A|^2 / |B|^2) with the natural logarithm of LogOfQuotient, which
// unlike the library's log runs on many values at a time; it lies within a few units in the last place of
// the library's, far below what a row shows.
//
// The loops run four columns at a time where the processor has 256-bit vectors, two elsewhere: the
// compiler makes a version of each for both and the loader picks one. Both give the same values (neither
// fuses a multiply into an add). Not under the thread sanitizer: the loader runs the picker while it
// relocates the program, before the sanitizer's runtime is set up, and the picker's instrumented entry
// ends the program there.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
#define KRX_EQ_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KRX_EQ_VECTOR_CLONES
#endif

/** dB of a power ratio per unit of its natural logarithm: 10 / ln 10. */
constexpr double kDecibelsPerLogOfPower = 4.342944819032518;

/** A double split into its binary exponent and its mantissa: x = 2^exponent * mantissa, mantissa in
    [1, 2), for x a normal positive number. The exponent is held biased, as 2^52 plus the biased exponent
    (exactly representable), so that two of them subtract to the exact difference of the exponents. */
struct SplitDouble
{
    double mantissa;
    double biasedExponent;
};

inline SplitDouble Split(double x)
{
    constexpr uint64_t kMantissaBits = 0x000FFFFFFFFFFFFFull;
    constexpr uint64_t kBitsOfOne = 0x3FF0000000000000ull;
    constexpr int kMantissaWidth = 52;
    // An integer n below 2^52 put into the mantissa of 2^52 reads as 2^52 + n.
    constexpr uint64_t kBitsOfTwoTo52 = 0x4330000000000000ull;
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const uint64_t mantissaBits = (bits & kMantissaBits) | kBitsOfOne;
    const uint64_t exponentBits = (bits >> kMantissaWidth) | kBitsOfTwoTo52;
    SplitDouble split{};
    std::memcpy(&split.mantissa, &mantissaBits, sizeof split.mantissa);
    std::memcpy(&split.biasedExponent, &exponentBits, sizeof split.biasedExponent);
    return split;
}

/** ln(x / y) for x and y normal positive doubles (DBL_MIN .. DBL_MAX), within a few units in the last
    place of the result, with one division: x / y = 2^e * (mx / my) with mx / my brought into
    [sqrt(1/2), sqrt(2)], and ln(mx / my) = 2 atanh(f) with f = (mx - my) / (mx + my), |f| < 0.172, by
    the series of atanh to f^13. Without branches or calls, so that loops over it are vectorised. */
inline double LogOfQuotient(double x, double y)
{
    constexpr double kSqrt2 = 1.4142135623730951;
    // ln 2 in two parts, the first short enough that its product with any exponent is exact.
    constexpr double kLn2High = 6.93147180369123816490e-01;
    constexpr double kLn2Low = 1.90821492927058770002e-10;

    const SplitDouble top = Split(x);
    const SplitDouble bottom = Split(y);
    double e = top.biasedExponent - bottom.biasedExponent;
    // The mantissas' quotient lies in (1/2, 2); a factor 2 on one side brings it into [sqrt(1/2), sqrt(2)].
    // Chosen as factors and addends, so that no arithmetic hangs on the conditions.
    const bool above = top.mantissa > kSqrt2 * bottom.mantissa;
    const bool below = top.mantissa * kSqrt2 < bottom.mantissa;
    const double mx = top.mantissa * (below ? 2.0 : 1.0);
    const double my = bottom.mantissa * (above ? 2.0 : 1.0);
    e += (above ? 1.0 : 0.0) - (below ? 1.0 : 0.0);

    const double f = (mx - my) / (mx + my);
    const double s = f * f;
    const double s2 = s * s;
    const double s4 = s2 * s2;
    // s (1/3 + s/5 + ... + s^5/13), in pairs of terms so that the chain of dependent steps is short.
    const double series =
        s * ((1.0 / 3 + s * (1.0 / 5)) + s2 * (1.0 / 7 + s * (1.0 / 9)) + s4 * (1.0 / 11 + s * (1.0 / 13)));
    const double twoF = f + f;
    return e * kLn2High + (twoF + (twoF * series + e * kLn2Low));
}

/** Whether a squared norm is a normal positive number (not 0, not infinite, not NaN). */
inline bool IsNormalPositive(double x)
{
    return (x >= std::numeric_limits<double>::min()) & (x <= std::numeric_limits<double>::max());
}

/** One section's levels in dB at count columns (at most kRowLength) from their angle terms; NaN where the
    level cannot be taken (|A| or |B| is 0, or not a finite number). Whether every column's was taken. */
KRX_EQ_VECTOR_CLONES bool SectionLevels(const double a[3], const double b[3], const double* cos1,
                                        const double* sin1, const double* cos2, const double* sin2, int count,
                                        float* levels)
{
    const double a0 = a[0];
    const double a1 = a[1];
    const double a2 = a[2];
    const double b0 = b[0];
    const double b1 = b[1];
    const double b2 = b[2];
    // |A|^2 and |B|^2, then the logarithms of their quotients, every column's whether it can be taken or
    // not (the logarithm of any bits is some finite number), so that these loops have no condition.
    std::array<double, XEQFilterMath::kRowLength> normsA;
    std::array<double, XEQFilterMath::kRowLength> normsB;
    for (int column = 0; column < count; ++column)
    {
        // A(e^jw) = a0 + a1 e^-jw + a2 e^-2jw; the sign of the imaginary parts does not change the norms.
        const double aRe = a0 + a1 * cos1[column] + a2 * cos2[column];
        const double aIm = a1 * sin1[column] + a2 * sin2[column];
        const double bRe = b0 + b1 * cos1[column] + b2 * cos2[column];
        const double bIm = b1 * sin1[column] + b2 * sin2[column];
        normsA[static_cast<size_t>(column)] = aRe * aRe + aIm * aIm;
        normsB[static_cast<size_t>(column)] = bRe * bRe + bIm * bIm;
    }
    std::array<double, XEQFilterMath::kRowLength> logarithms;
    for (int column = 0; column < count; ++column)
        logarithms[static_cast<size_t>(column)] =
            LogOfQuotient(normsA[static_cast<size_t>(column)], normsB[static_cast<size_t>(column)]);
    int missing = 0;
    for (int column = 0; column < count; ++column)
    {
        const bool taken = IsNormalPositive(normsA[static_cast<size_t>(column)]) &
                           IsNormalPositive(normsB[static_cast<size_t>(column)]);
        // NaN where not taken, added rather than chosen, so that nothing hangs on the condition.
        const float notTaken = taken ? 0.0f : std::numeric_limits<float>::quiet_NaN();
        levels[column] =
            static_cast<float>(logarithms[static_cast<size_t>(column)] * kDecibelsPerLogOfPower) + notTaken;
        missing += taken ? 0 : 1;
    }
    return missing == 0;
}
} // namespace

bool XEQFilterMath::BandLevelAt(const XEQBandSettings& settings, float sampleRate, double frequency,
                                float& level)
{
    const BandSections sections = ComputeBandSections(settings, sampleRate);
    const AngleTerms terms = TermsAt(kTwoPiDouble * frequency / sampleRate);
    float total = 0.0f;
    for (int section = 0; section < sections.count; ++section)
    {
        float sectionLevel = 0.0f;
        if (!SectionLevels(sections.a[section], sections.b[section], &terms.cos1, &terms.sin1, &terms.cos2,
                           &terms.sin2, 1, &sectionLevel))
            return false;
        total += sectionLevel;
    }
    level = total;
    return true;
}

float XEQFilterMath::PixelsPerDb(int height, double displayRange)
{
    const float rangeFactor = static_cast<float>(20.0 / displayRange);
    const float heightFactor = static_cast<float>(height) / 40.0f;
    return rangeFactor * heightFactor;
}

float XEQFilterMath::UpperFrequency(bool bandZeroHasFrequency, float sampleRate)
{
    return bandZeroHasFrequency ? kHighestFrequency : sampleRate * 0.5f;
}

float XEQFilterMath::ColumnRatio(float upperFrequency, int width)
{
    if (width <= 0)
        return 1.0f;
    return expf(logf(upperFrequency / kLowestFrequency) / static_cast<float>(width));
}

int XEQFilterMath::ClampedWidth(int width)
{
    return std::clamp(width, 0, kRowLength);
}

int XEQFilterMath::ComputeColumnFrequencies(float* frequencies, int width, float upperFrequency,
                                            float sampleRate)
{
    const int columns = ClampedWidth(width);
    // The ratio follows the requested width, so that a clamped row still covers its columns' true
    // frequencies.
    const float ratio = ColumnRatio(upperFrequency, width);
    const float nyquist = sampleRate * 0.5f;
    float frequency = kLowestFrequency;
    for (int column = 0; column < columns; ++column)
    {
        if (frequency < nyquist)
        {
            frequencies[column] = frequency;
            frequency = frequency * ratio;
        }
        else
        {
            frequencies[column] = 0.0f;
        }
    }
    return columns;
}

void XEQFilterMath::ComputeColumnTerms(XEQColumnTerms& columns, const XEQRowGeometry& geometry)
{
    columns.width = geometry.width;
    columns.upperFrequency = geometry.upperFrequency;
    columns.sampleRate = geometry.sampleRate;
    const auto count = static_cast<size_t>(ClampedWidth(geometry.width));
    columns.frequencies.resize(count);
    ComputeColumnFrequencies(columns.frequencies.data(), geometry.width, geometry.upperFrequency,
                             geometry.sampleRate);
    const auto active =
        static_cast<size_t>(std::find(columns.frequencies.begin(), columns.frequencies.end(), 0.0f) -
                            columns.frequencies.begin());
    columns.activeColumns = static_cast<int>(active);
    columns.cos1.resize(active);
    columns.sin1.resize(active);
    columns.cos2.resize(active);
    columns.sin2.resize(active);
    for (size_t column = 0; column < active; ++column)
    {
        const AngleTerms terms = TermsAt(kTwoPiDouble * columns.frequencies[column] / geometry.sampleRate);
        columns.cos1[column] = terms.cos1;
        columns.sin1[column] = terms.sin1;
        columns.cos2[column] = terms.cos2;
        columns.sin2[column] = terms.sin2;
    }
}

int XEQFilterMath::ComputeColumnLevels(float* levels, const XEQBandSettings& settings,
                                       const XEQRowGeometry& geometry)
{
    XEQColumnTerms columns;
    ComputeColumnTerms(columns, geometry);
    return ComputeColumnLevels(levels, settings, columns);
}

namespace
{
/** Whether a section's numerator and denominator are the same (a bell or a shelf at 0 dB): its level is
    exactly 0 at every column, as SectionLevels would find it. */
bool IsFlatSection(const double a[3], const double b[3])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
}

/** A column whose level is NaN repeats the level before it (0 before the first). */
void CarryOverMissingLevels(float* levels, int count)
{
    float carried = 0.0f;
    for (int column = 0; column < count; ++column)
    {
        const float level = levels[column];
        carried = std::isnan(level) ? carried : level;
        levels[column] = carried;
    }
}

/** levels = the section's levels rounded as a column level is. */
KRX_EQ_VECTOR_CLONES void StoreRoundedLevels(float* levels, const float* sectionLevels, int count)
{
    for (int column = 0; column < count; ++column)
        levels[column] = RoundColumnLevel(sectionLevels[column]);
}

/** levels += the section's levels rounded as a column level is. */
KRX_EQ_VECTOR_CLONES void AddRoundedLevels(float* levels, const float* sectionLevels, int count)
{
    for (int column = 0; column < count; ++column)
        levels[column] = levels[column] + RoundColumnLevel(sectionLevels[column]);
}

/** row = the levels in pixels, each as ToPixelOffset gives it. */
KRX_EQ_VECTOR_CLONES void LevelsToPixelOffsets(int16_t* row, const float* levels, int count,
                                               float pixelsPerDb)
{
    for (int column = 0; column < count; ++column)
        row[column] = XEQFilterMath::ToPixelOffset(levels[column] * pixelsPerDb);
}
} // namespace

int XEQFilterMath::ComputeColumnLevels(float* levels, const XEQBandSettings& settings,
                                       const XEQColumnTerms& columns)
{
    const int count = static_cast<int>(columns.frequencies.size());
    const int active = columns.activeColumns;
    const BandSections sections = ComputeBandSections(settings, columns.sampleRate);
    std::array<float, kRowLength> sectionLevels;
    for (int section = 0; section < sections.count; ++section)
    {
        if (IsFlatSection(sections.a[section], sections.b[section]))
            std::fill(sectionLevels.begin(), sectionLevels.begin() + active, 0.0f);
        else if (!SectionLevels(sections.a[section], sections.b[section], columns.cos1.data(),
                                columns.sin1.data(), columns.cos2.data(), columns.sin2.data(), active,
                                sectionLevels.data()))
            CarryOverMissingLevels(sectionLevels.data(), active);
        if (section == 0)
            StoreRoundedLevels(levels, sectionLevels.data(), active);
        else
            AddRoundedLevels(levels, sectionLevels.data(), active);
    }
    std::fill(levels + active, levels + count, 0.0f);
    return count;
}

int XEQFilterMath::ComputeResponseRow(int16_t* row, const XEQBandSettings& settings,
                                      const XEQRowGeometry& geometry)
{
    XEQColumnTerms columns;
    ComputeColumnTerms(columns, geometry);
    return ComputeResponseRow(row, settings, geometry, columns);
}

int XEQFilterMath::ComputeResponseRow(int16_t* row, const XEQBandSettings& settings,
                                      const XEQRowGeometry& geometry, const XEQColumnTerms& columnTerms)
{
    std::array<float, kRowLength> levels;
    const int columns = ComputeColumnLevels(levels.data(), settings, columnTerms);
    LevelsToPixelOffsets(row, levels.data(), columns, PixelsPerDb(geometry.height, geometry.displayRange));
    return columns;
}

int16_t XEQFilterMath::ToPixelOffset(float pixels)
{
    // Without branches, so that a row's loop over it is vectorised.
    const float limited = std::min(std::max(pixels, static_cast<float>(std::numeric_limits<int16_t>::min())),
                                   static_cast<float>(std::numeric_limits<int16_t>::max()));
    return static_cast<int16_t>(static_cast<int32_t>(std::isnan(pixels) ? 0.0f : limited));
}
