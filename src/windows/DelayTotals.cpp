/*
 * Reads each output's delay and crossover alignment from its live parameters, counting a bypassed
 * or missing one as 0. It then shifts every total by the most negative effective delay.
 */
#include "windows/DelayTotals.h"

#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/UnitShape.h"

namespace
{
/** The value of valueId while bypassId is missing or 0; 0 otherwise. */
double Effective(int32_t output, int32_t valueId, int32_t bypassId)
{
    XParam* value = OutputParam(output, valueId);
    XParam* bypass = OutputParam(output, bypassId);
    if (value == nullptr || (bypass != nullptr && bypass->GetValue() != 0.0))
        return 0.0;
    return value->GetValue();
}
} // namespace

XParam* GetOutputDelayParam(int32_t output)
{
    if (output < 0 || output >= UnitShape::kOutputCount)
        return nullptr;
    return OutputParam(output, ChannelParamTables::kOutputDelayId);
}

double GetEffectiveAlignment(int32_t output)
{
    return Effective(output, ChannelParamTables::kCrossoverDelayId,
                     ChannelParamTables::kCrossoverDelayBypassId);
}

double GetEffectiveOutputDelay(int32_t output)
{
    return Effective(output, ChannelParamTables::kOutputDelayId, ChannelParamTables::kOutputDelayBypassId);
}

double GetOutputDelayOffset()
{
    // Starting at 0 keeps the offset from ever being negative. With effective delays -2, 0 and -5
    // the offset is 5, and an output at -5 with alignment 1 totals 5 - 5 + 1 = 1.
    double lowest = 0.0;
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        const double delay = GetEffectiveOutputDelay(i);
        if (delay < 0.0 && delay < lowest)
            lowest = delay;
    }
    return -lowest;
}

double GetTotalOutputDelay(int32_t output)
{
    return GetOutputDelayOffset() + GetEffectiveOutputDelay(output) + GetEffectiveAlignment(output);
}
