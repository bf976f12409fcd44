/*
 * Supplies the per-row callbacks that the channel parameter tables name: list and number texts,
 * typed-value entries, change vetoes, a logarithmic step mapping and value maps. Texts, the range
 * clamp, the step mapping and most value maps are computed here, either from the parameter itself
 * or from sibling output parameters fetched by id through OutputParam. Every callback that touches
 * another channel forwards its arguments unchanged to the object returned by GetChannelBehaviours.
 * The GEQ helpers treat one GEQBandBypass parameter per input as a bit mask, which
 * GeqBandBypassBit reads and SetGeqBandBypassed rewrites as a whole through ChangeValue.
 */
#include "device/ChannelParamCallbacks.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/IChannelBehaviours.h"
#include "device/ParamCallbackCodes.h"
#include "device/ParamListText.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Fallback text for values outside a list; PolarityText uses "----" instead.
constexpr const char* kNotAvailable = "N/A";
/** Number of output channels; GuiMeterValue and GainReductionValue take an index below it. */
/** outputGain below this reads "OFF". */
constexpr double kGainOffBelow = -95.0;
/** The limiter threshold at which the GUI meter needs no offset. */
constexpr double kThresholdTopDbu = 21.0;

// The position of each entry is its value: the input band Type rows run 0..4, with one entry each.
constexpr const char* kInputFilterTypes[] = {"LOSLV", "HISLV", "PEQ", "LOPASS", "HIPASS"};
// Seven entries, matching the 0..6 range of the output band Type rows.
constexpr const char* kOutputFilterTypes[] = {"LOSLV",  "HISLV",     "PEQ",      "LOPASS",
                                              "HIPASS", "ALLPASS 1", "ALLPASS 2"};
// Eighteen entries for the 0..17 range of the crossover type rows; entry 5, their default, reads
// "12 dB Q=0.8".
constexpr const char* kCrossoverTypes[] = {
    "THRU",        "6 dB",         "12 dB Q=0.5",  "12 dB Q=0.6",  "12 dB Q=0.7",  "12 dB Q=0.8",
    "12 dB Q=1.0", "12 dB Q=1.2",  "12 dB Q=1.5",  "12 dB Q=2.0",  "Bessel 12 dB", "Butter 12 dB",
    "Linkw 12 dB", "Bessel 18 dB", "Butter 18 dB", "Bessel 24 dB", "Butter 24 dB", "Linkw 24 dB"};
constexpr const char* kSlopes[] = {"6 dB/oct", "12 dB/oct"};
constexpr const char* kPolarities[] = {"NORMAL", "INVERTED"};
// Matches the 0..2 range of the output source row.
constexpr const char* kSources[] = {"Input A", "Input B", "Input A+B"};

using ParamListText::Entry;
using ParamListText::Formatted;

/** The value of the parameter id of output index (0-based); false when it is missing. */
bool OutputValue(int32_t outputIndex, int32_t id, double* value)
{
    // OutputParam yields null when the output or the id is absent; the caller's value is then left
    // untouched.
    XParam* param = OutputParam(outputIndex, id);
    if (param == nullptr)
        return false;
    *value = param->GetValue();
    return true;
}

XParam* GeqMaskOf(int input)
{
    // 'A' + input fills the path format with the input letter; any input other than 0 or 1 yields
    // null, so callers need no separate range check.
    return input == 0 || input == 1 ? FindParam(ParamPaths::kGeqBandBypassFormat, 'A' + input) : nullptr;
}

bool IsGeqBand(int band)
{
    return band >= 0 && band < UnitShape::kGraphicBandCount;
}

/** The mask's bits: its value as a non-negative 32-bit pattern. */
uint32_t MaskBits(double maskValue)
{
    // The negated test also catches NaN, so negative, NaN and too-large values all read as an
    // empty mask before the cast; fractions truncate, so 5.9 gives 5.
    if (!(maskValue >= 0.0 && maskValue <= static_cast<double>(UINT32_MAX)))
        return 0;
    return static_cast<uint32_t>(maskValue);
}
} // namespace

// Texts ------------------------------------------------------------------------------------------------

XString InputFilterTypeText(XParam*, double value, int32_t)
{
    // All list texts share one lookup: Entry picks the entry for the value from the array, or else
    // the given fallback.
    return Entry(kInputFilterTypes, value, kNotAvailable);
}

XString OutputFilterTypeText(XParam*, double value, int32_t)
{
    return Entry(kOutputFilterTypes, value, kNotAvailable);
}

XString CrossoverTypeText(XParam*, double value, int32_t)
{
    return Entry(kCrossoverTypes, value, kNotAvailable);
}

XString SlopeText(XParam*, double value, int32_t)
{
    return Entry(kSlopes, value, kNotAvailable);
}

XString PolarityText(XParam*, double value, int32_t)
{
    return Entry(kPolarities, value, "----");
}

XString SourceText(XParam*, double value, int32_t)
{
    return Entry(kSources, value, kNotAvailable);
}

XString FrequencyText(XParam*, double value, int32_t)
{
    return Formatted("%.0f Hz", value);
}

XString QText(XParam*, double value, int32_t)
{
    return Formatted("%.2f", value);
}

XString OutputGainText(XParam*, double value, int32_t)
{
    // The test is strictly below, so -95.0 prints "-95.0" and -96 prints "OFF"; the table's
    // outputGain default of -100 reads "OFF".
    if (value < kGainOffBelow)
        return "OFF";
    return Formatted("%.1f", value);
}

XString LimitThresholdText(XParam* param, double value, int32_t user)
{
    // The limiter, amplifier and delay texts and entries depend on state held by the channel
    // behaviours, so these functions only forward.
    return GetChannelBehaviours().LimitThresholdText(param, value, user);
}

XString AmplifierText(XParam* param, double value, int32_t user)
{
    return GetChannelBehaviours().AmplifierText(param, value, user);
}

XString DelayTimeText(XParam* param, double value, int32_t user)
{
    return GetChannelBehaviours().DelayTimeText(param, value, user);
}

// Entries ---------------------------------------------------------------------------------------------------

bool LimitThresholdEntry(XParam* param, double typed, int32_t user, double* value)
{
    return GetChannelBehaviours().LimitThresholdEntry(param, typed, user, value);
}

bool DelayTimeEntry(XParam* param, double typed, int32_t user, double* value)
{
    return GetChannelBehaviours().DelayTimeEntry(param, typed, user, value);
}

// Change callbacks ---------------------------------------------------------------------------------------

bool ClampToRange(XParam* param, double* value, int32_t, int32_t phase)
{
    // Outside the change phase, or with null pointers, the value passes through untouched; every
    // path returns true, so this callback only adjusts and never refuses.
    if (phase != ParamCallbackCodes::kChange || param == nullptr || value == nullptr)
        return true;
    // A meter report of 3 against outputMeter's range of -96..0 is stored as 0.
    if (*value > param->GetMax())
        *value = param->GetMax();
    else if (*value < param->GetMin())
        *value = param->GetMin();
    return true;
}

bool CopyToOtherInput(XParam* param, double* value, int32_t user, int32_t phase)
{
    // Cross-channel copies and couplings all live in the behaviours; the phase is passed on for
    // them to check.
    return GetChannelBehaviours().CopyToOtherInput(param, value, user, phase);
}

bool GeqBandBypassChanged(XParam* param, double* value, int32_t user, int32_t phase)
{
    return GetChannelBehaviours().GeqBandBypassChanged(param, value, user, phase);
}

bool CopyToLinkedOutput(XParam* param, double* value, int32_t user, int32_t phase)
{
    return GetChannelBehaviours().CopyToLinkedOutput(param, value, user, phase);
}

bool CopyMuteToLinkedOutput(XParam* param, double* value, int32_t user, int32_t phase)
{
    return GetChannelBehaviours().CopyMuteToLinkedOutput(param, value, user, phase);
}

bool CoupleCrossoverNeighbour(XParam* param, double* value, int32_t user, int32_t phase)
{
    return GetChannelBehaviours().CoupleCrossoverNeighbour(param, value, user, phase);
}

bool AmplifierChanged(XParam* param, double* value, int32_t user, int32_t phase)
{
    return GetChannelBehaviours().AmplifierChanged(param, value, user, phase);
}

bool LimitThresholdChanged(XParam* param, double* value, int32_t user, int32_t phase)
{
    return GetChannelBehaviours().LimitThresholdChanged(param, value, user, phase);
}

// Step callback ------------------------------------------------------------------------------------------

void LogFrequencyStep(XParam* param, double* value, int32_t* index, int32_t direction)
{
    using ChannelParamCallbacks::kLogScaleBaseHz;
    if (param == nullptr || value == nullptr || index == nullptr)
        return;
    const uint32_t count = param->GetCount();
    const double max = param->GetMax();
    // A count of 0 or 1 gives lastIndex 0, which disables the scale below.
    const double lastIndex = count > 1 ? static_cast<double>(count - 1) : 0.0;
    // A scale needs two steps and a maximum above its base; without them everything is the start.
    const bool hasScale = lastIndex > 0.0 && max > kLogScaleBaseHz;
    if (direction == ParamCallbackCodes::kValueToIndex)
    {
        // Values at or below 20 Hz, and NaN, land on step 0.
        if (!hasScale || !(*value > kLogScaleBaseHz))
        {
            *index = 0;
            return;
        }
        // Example: with count 513, max 20000 and value 200, this gives 512 x log2(10) / log2(1000)
        // = 170.67, rounded to 171; fmin caps values above max at step 512.
        const double position =
            lastIndex * std::log2(*value / kLogScaleBaseHz) / std::log2(max / kLogScaleBaseHz);
        *index = static_cast<int32_t>(std::fmin(std::round(position), lastIndex));
        return;
    }
    // Without a scale, every index maps to the minimum.
    if (!hasScale)
    {
        *value = param->GetMin();
        return;
    }
    // The unsigned cast turns a negative index into a huge one, so it clamps to the top step, just
    // as an index past the end does.
    const double step = std::fmin(static_cast<double>(static_cast<uint32_t>(*index)), lastIndex);
    // Example: index 256 of 512 with max 20000 gives 20 x 1000^0.5 ≈ 632.5 Hz; the result is then
    // kept within [min, max].
    const double frequency = kLogScaleBaseHz * std::pow(max / kLogScaleBaseHz, step / lastIndex);
    *value = std::fmax(param->GetMin(), std::fmin(frequency, max));
}

// Value maps ---------------------------------------------------------------------------------------------

double RoundToInteger(XParam*, double stored, int32_t)
{
    // std::round sends halves away from zero, so 1000.5 reports 1001.
    return std::round(stored);
}

double IdentityValue(XParam*, double stored, int32_t)
{
    return stored;
}

double GeqBandBypassBit(XParam* param, double, int32_t user)
{
    // The stored value is ignored; the input comes from the parameter's path and the band from the
    // user word.
    return IsGeqBandBypassed(InputIndexOfGeqParam(param), user) ? 1.0 : 0.0;
}

double GuiMeterValue(XParam*, double stored, int32_t user)
{
    // Out-of-range indexes report the stored value unchanged.
    if (user < 0 || user >= UnitShape::kOutputCount)
        return stored;
    double bypass = 0.0;
    double threshold = 0.0;
    double meter = 0.0;
    // If any of the three sibling parameters is missing, the stored value is reported.
    if (!OutputValue(user, ChannelParamTables::kLimitBypassId, &bypass) ||
        !OutputValue(user, ChannelParamTables::kLimitThresholdId, &threshold) ||
        !OutputValue(user, ChannelParamTables::kOutputMeterId, &meter))
        return stored;
    // The offset applies only while limitBypass is exactly 0: meter -10 with threshold 11 reads
    // -10 + (21 - 11) = 0, and at threshold 21 there is no offset.
    return meter + (bypass == 0.0 ? kThresholdTopDbu - threshold : 0.0);
}

double GainReductionValue(XParam*, double stored, int32_t user)
{
    if (user < 0 || user >= UnitShape::kOutputCount)
        return stored;
    double mute = 0.0;
    // Without outputMute, the stored value stands.
    if (!OutputValue(user, ChannelParamTables::kOutputMuteId, &mute))
        return stored;
    double bypass = 0.0;
    // A missing limitBypass counts as the limiter being on, so in that case only mute can zero the
    // reading.
    const bool limiterOff = OutputValue(user, ChannelParamTables::kLimitBypassId, &bypass) && bypass > 0.0;
    return (mute > 0.0 || limiterOff) ? 0.0 : stored;
}

// Helpers ------------------------------------------------------------------------------------------------

int InputIndexOfGeqParam(const XParam* param)
{
    // A null parameter falls to input B (1).
    if (param == nullptr)
        return 1;
    const char* inputA = ParamPaths::kInputGroupNames[0];
    // Compares the path prefix, ignoring case, against the first input group name; any other path,
    // including input B's, yields 1.
    return param->GetFullPath().CompareNoCaseN(inputA, static_cast<int>(std::strlen(inputA))) == 0 ? 0 : 1;
}

bool IsGeqBandBypassed(int input, int band)
{
    XParam* mask = GeqMaskOf(input);
    if (mask == nullptr || !IsGeqBand(band))
        return false;
    // Example: mask 5 (bits 0 and 2) reports band 2 as bypassed and band 1 as not.
    return (MaskBits(mask->GetValue()) >> band & 1u) != 0;
}

bool SetGeqBandBypassed(int input, int band, bool on)
{
    XParam* mask = GeqMaskOf(input);
    if (mask == nullptr || !IsGeqBand(band))
        return false;
    // By this point band lies within the graphic band count.
    const uint32_t bit = 1u << band;
    const uint32_t bits = MaskBits(mask->GetValue());
    // Writes the whole mask back; when on is set and the bit is already present, the value does
    // not change.
    return mask->ChangeValue(static_cast<double>(on ? bits | bit : bits & ~bit), true);
}
