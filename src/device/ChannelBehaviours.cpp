#include "device/ChannelBehaviours.h"

#include "core/ModifierKeyState.h"
#include "core/ParamRegistry.h"
#include "core/UserEdit.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "device/AmplifierTables.h"
#include "device/ChannelInput.h"
#include "device/ChannelLinking.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamCallbacks.h"
#include "device/ChannelParamTables.h"
#include "device/DelayUnits.h"
#include "device/ParamCallbackCodes.h"
#include "device/ParamListText.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"

#include <algorithm>
#include <cmath>

using ParamListText::Formatted;

namespace
{
/** Crossover modes (chFilterMode): below kFirstCoupledMode nothing is coupled; up to
    kLastHighPassCoupledMode a high-pass follows the previous output's low-pass; from
    kFirstLowPassCoupledMode a low-pass follows the next output's high-pass. */
constexpr int kFirstCoupledMode = 3;
constexpr int kLastHighPassCoupledMode = 5;
constexpr int kFirstLowPassCoupledMode = 5;

/** Amplifier threshold offsets are in hundredths of a dB. */
constexpr float kOffsetUnitsPerDb = 100.0f;
/** ThresholdUnits of volts. */
constexpr int kThresholdInVolts = 1;
constexpr const char* kVoltsFormat = "%.3f V";
/** dB per decade of a voltage ratio. */
constexpr double kDbPerVoltDecade = 20.0;
/** Highest index for which AmplifierText names an entry. */
constexpr double kLastAmplifierIndex = AmplifierTables::kAmplifierCount - 1;

bool IsChange(const XParam* param, const double* value, int32_t phase)
{
    return phase == ParamCallbackCodes::kChange && param != nullptr && value != nullptr;
}

/** Whether a rule acts on the change: every rule here derives values from a user's edit of one value
    alone (UserEdit::IsSingleChange). A value from the unit or a sync, and each value of a whole set
    the user's command writes (the A/B switch, a paste, the standard edit's copy), is taken as it
    comes. */
bool IsUsersChange(const XParam* param, const double* value, int32_t phase)
{
    return IsChange(param, value, phase) && UserEdit::IsSingleChange(*param);
}

/** A value derived from the user's edit, as part of it: stored without running the target's
    callbacks (so a copy never cascades further) and told as the user's edit, so that the document,
    the unit and the rules that watch the target (a delay group's follow) take it as they take the
    edit. */
void CopyValue(XParam* target, double value)
{
    if (target != nullptr && target->SetValue(value, false))
        target->Notify(ParamCode::kChangedByUser);
}

/** The other input's parameter of the same id: the other of B (path exactly "InputB...") and A
    (any other path). */
XParam* OtherInputParam(const XParam* param)
{
    const bool isInputB = param->GetFullPath().StartsWith(ParamPaths::kInputGroupNames[1]);
    ChannelInput* other = GetInputChannel(isInputB ? 0 : 1);
    XParam* partner = other != nullptr ? other->GetParam(param->GetId()) : nullptr;
    return partner != param ? partner : nullptr;
}

/** A value from the unit or a sync (change tracking off) is set as it is, with no effect on other
    parameters. */
void TakeUntrackedValue(XParam* param, const double* value, int32_t phase)
{
    if (IsChange(param, value, phase) && !param->IsChangeTracking())
        param->SetValue(*value, true);
}

/** Whether thresholds show in volts (global\ThresholdUnits 1) rather than dBu. */
bool ThresholdsInVolts()
{
    const XParam* units = ParamRegistry::Find(ParamPaths::kThresholdUnits);
    return units != nullptr && TruncatedValue(units->GetValue()) == kThresholdInVolts;
}

/** The text of a threshold level in dBu shown in volts. */
XString ThresholdVoltsText(double dbu)
{
    return Formatted(kVoltsFormat,
                     AmplifierTables::kDbuReferenceVolts * std::pow(10.0, dbu / kDbPerVoltDecade));
}

/** value within [low, high]; high wins when the range is empty. */
double Clamped(double value, double low, double high)
{
    return std::min(std::max(value, low), high);
}
} // namespace

ChannelBehaviours::ChannelBehaviours()
{
    SetChannelBehaviours(this);
}

ChannelBehaviours::~ChannelBehaviours()
{
    if (&GetChannelBehaviours() == this)
        SetChannelBehaviours(nullptr);
}

// Change callbacks -------------------------------------------------------------------------------------

bool ChannelBehaviours::CopyToOtherInput(XParam* param, double* value, int32_t, int32_t phase)
{
    if (!IsUsersChange(param, value, phase))
        return true;
    const bool alwaysLinked = (param->GetFlags() & XParamDesc::kFlagCopiedToOtherInput) != 0;
    if ((AreChannelPairsLinked() || alwaysLinked) && (IsChannelLinkingEnabled() || alwaysLinked) &&
        !IsShiftKeyDown())
        CopyValue(OtherInputParam(param), *value);
    return true;
}

bool ChannelBehaviours::GeqBandBypassChanged(XParam* param, double* value, int32_t user, int32_t phase)
{
    if (param == nullptr)
        return true;
    const int input = InputIndexOfGeqParam(param);
    if (phase == ParamCallbackCodes::kEndEdit)
    {
        const bool alwaysLinked = (param->GetFlags() & XParamDesc::kFlagCopiedToOtherInput) != 0;
        ChannelInput* other = GetInputChannel(1 - input);
        XParam* partner = other != nullptr ? other->GetParam(param->GetId()) : nullptr;
        // A user change of the partner, so that its own callback sets the bit in its mask.
        if ((AreChannelPairsLinked() || alwaysLinked) && partner != nullptr && partner != param &&
            UserEdit::IsSingleChange(*param))
            partner->ChangeValue(param->GetValue(), true);
        return true;
    }
    if (!IsChange(param, value, phase))
        return true;
    return SetGeqBandBypassed(input, user, *value == 1.0);
}

bool ChannelBehaviours::CopyToLinkedOutput(XParam* param, double* value, int32_t, int32_t phase)
{
    if (IsUsersChange(param, value, phase) && IsChannelLinkingEnabled() && !IsShiftKeyDown())
        CopyValue(LinkedOutputParam(param), *value);
    return true;
}

bool ChannelBehaviours::CopyMuteToLinkedOutput(XParam* param, double* value, int32_t, int32_t phase)
{
    if (IsUsersChange(param, value, phase) && IsShiftKeyDown() && IsChannelLinkingEnabled())
        CopyValue(LinkedOutputParam(param), *value);
    return true;
}

bool ChannelBehaviours::CoupleCrossoverNeighbour(XParam* param, double* value, int32_t, int32_t phase)
{
    // A value from the unit or a sync, and a whole set the user's command writes, is the whole
    // picture already: the neighbour's own value comes with it and must not be rewritten.
    if (!IsUsersChange(param, value, phase) || !IsChannelLinkingEnabled())
        return true;
    const int output = OutputNumberOfParam(param);
    if (output == 0)
        return true;
    const int32_t id = param->GetId();
    const bool isHighPass =
        id == ChannelParamTables::kHipassTypeId || id == ChannelParamTables::kHipassFreqId;
    const bool isType = id == ChannelParamTables::kHipassTypeId || id == ChannelParamTables::kLopassTypeId;
    const int mode = GetChannelFilterMode(output);
    if (mode < kFirstCoupledMode)
        return true;

    int partnerOutput = 0;
    int32_t partnerId = 0;
    if (isHighPass && mode <= kLastHighPassCoupledMode)
    {
        partnerOutput = output - 1;
        partnerId = isType ? ChannelParamTables::kLopassTypeId : ChannelParamTables::kLopassFreqId;
    }
    else if (!isHighPass && mode >= kFirstLowPassCoupledMode)
    {
        partnerOutput = output + 1;
        partnerId = isType ? ChannelParamTables::kHipassTypeId : ChannelParamTables::kHipassFreqId;
    }
    else
    {
        return true;
    }
    XParam* partner = OutputParam(partnerOutput - 1, partnerId);
    if (partner == nullptr)
        return false;

    const double high = std::min(param->GetMax(), partner->GetMax());
    const double low = std::max(param->GetMin(), partner->GetMin());
    *value = Clamped(*value, low, high);
    CopyValue(partner, *value);
    return true;
}

bool ChannelBehaviours::AmplifierChanged(XParam* param, double* value, int32_t user, int32_t phase)
{
    if (!IsUsersChange(param, value, phase))
    {
        TakeUntrackedValue(param, value, phase);
        return true;
    }
    const int output = OutputNumberOfParam(param);
    XParam* threshold =
        output != 0 ? OutputParam(output - 1, ChannelParamTables::kLimitThresholdId) : nullptr;
    if (threshold == nullptr)
        return false;

    *value = Clamped(*value, param->GetMin(), param->GetMax());
    const int32_t offsetChange =
        AmplifierThresholdOffset(TruncatedValue(*value)) - CurrentAmplifierOffset(threshold);
    const float moved =
        static_cast<float>(threshold->GetValue()) + static_cast<float>(offsetChange) / kOffsetUnitsPerDb;
    const double newThreshold = Clamped(moved, threshold->GetMin(), threshold->GetMax());
    CopyValue(threshold, newThreshold);
    CopyValue(LinkedOutputParam(threshold), newThreshold);
    return CopyToLinkedOutput(param, value, user, phase);
}

bool ChannelBehaviours::LimitThresholdChanged(XParam* param, double* value, int32_t user, int32_t phase)
{
    if (!IsUsersChange(param, value, phase))
    {
        TakeUntrackedValue(param, value, phase);
        return true;
    }
    const int output = OutputNumberOfParam(param);
    if (output == 0)
        return false;
    XParam* amplifier = OutputParam(output - 1, ChannelParamTables::kAmplifierIndexId);
    CopyValue(amplifier, AmplifierTables::kNoAmplifier);
    CopyValue(LinkedOutputParam(amplifier), AmplifierTables::kNoAmplifier);
    return CopyToLinkedOutput(param, value, user, phase);
}

// Texts ----------------------------------------------------------------------------------------------------

XString ChannelBehaviours::LimitThresholdText(XParam* param, double value, int32_t)
{
    if (param == nullptr || !ThresholdsInVolts())
        return Formatted("%.2f dBu", value);
    return ThresholdVoltsText(value);
}

bool ChannelBehaviours::LimitThresholdEntry(XParam* param, double typed, int32_t, double* value)
{
    if (param == nullptr || !ThresholdsInVolts())
    {
        *value = typed;
        return true;
    }
    if (!(typed > 0.0))
        return false;
    // The text the field shows typed back is the value held, which that text rounds: typing it
    // changes nothing. The voltage a step shows is that step's level; any other voltage is its level
    // in dBu.
    const XString typedText = Formatted(kVoltsFormat, typed);
    if (ThresholdVoltsText(param->GetValue()) == typedText)
    {
        *value = param->GetValue();
        return true;
    }
    for (int step = 0; step < AmplifierTables::kThresholdStepCount; ++step)
    {
        if (ThresholdVoltsText(param->IndexToValue(step)) == typedText)
        {
            *value = param->IndexToValue(step);
            return true;
        }
    }
    *value = kDbPerVoltDecade * std::log10(typed / AmplifierTables::kDbuReferenceVolts);
    return true;
}

XString ChannelBehaviours::AmplifierText(XParam*, double value, int32_t)
{
    if (!(value >= 0.0 && value <= kLastAmplifierIndex))
        return "---";
    return AmplifierName(TruncatedValue(value));
}

XString ChannelBehaviours::DelayTimeText(XParam* param, double value, int32_t)
{
    // By DelayUnits::Unit.
    static constexpr const char* kFormats[DelayUnits::kUnitCount] = {"%.2f ms",   "%.0f us", "%.0f feet",
                                                                     "%.0f inch", "%.1f m",  "%.0f cm"};
    const int unit = DelayUnitsFor(param);
    if (unit < 0 || unit >= DelayUnits::kUnitCount)
        return Formatted(kFormats[DelayUnits::kMilliseconds], value);
    return Formatted(kFormats[unit], DelayMsToUnit(unit, value));
}

bool ChannelBehaviours::DelayTimeEntry(XParam* param, double typed, int32_t, double* value)
{
    *value = DelayUnitToMs(DelayUnitsFor(param), typed);
    return true;
}
