/*
 * Keeps the registered channel behaviours in an atomic pointer and otherwise serves a default set
 * that is never destroyed. The defaults accept every change without copying it, except a GEQ band
 * bypass, which they pass to SetGeqBandBypassed for the parameter's input. Their texts give
 * thresholds and delays two decimals and amplifiers an integer index, and typed entries are taken
 * unchanged.
 */
#include "device/IChannelBehaviours.h"

#include "device/ChannelParamCallbacks.h"
#include "device/ParamCallbackCodes.h"
#include "device/ParamListText.h"

#include <atomic>

namespace
{
/** Highest index of the amplifier table; the defaults show any index 0..kLastAmplifier. */
constexpr int kLastAmplifier = 32;

/** Every channel to itself: see the interface's comment. */
class DefaultChannelBehaviours final : public IChannelBehaviours
{
public:
    bool CopyToOtherInput(XParam*, double*, int32_t, int32_t) override { return true; }

    // Only the change phase with a value acts; other phases and a null value accept. Exactly 1.0
    // means bypassed, so 0.5 counts as not bypassed, and SetGeqBandBypassed's result decides
    // acceptance.
    bool GeqBandBypassChanged(XParam* param, double* value, int32_t user, int32_t phase) override
    {
        if (phase != ParamCallbackCodes::kChange || value == nullptr)
            return true;
        return SetGeqBandBypassed(InputIndexOfGeqParam(param), user, *value == 1.0);
    }

    bool CopyToLinkedOutput(XParam*, double*, int32_t, int32_t) override { return true; }
    bool CopyMuteToLinkedOutput(XParam*, double*, int32_t, int32_t) override { return true; }
    bool CoupleCrossoverNeighbour(XParam*, double*, int32_t, int32_t) override { return true; }
    bool AmplifierChanged(XParam*, double*, int32_t, int32_t) override { return true; }
    bool LimitThresholdChanged(XParam*, double*, int32_t, int32_t) override { return true; }

    XString LimitThresholdText(XParam*, double value, int32_t) override
    {
        return ParamListText::Formatted("%.2f dBu", value);
    }

    XString AmplifierText(XParam*, double value, int32_t) override
    {
        // Values outside 0..kLastAmplifier read "---"; inside, the value is truncated to int
        // first, so 3.7 becomes 3.
        if (value < 0.0 || value > kLastAmplifier)
            return "---";
        return XString(static_cast<int>(value));
    }

    XString DelayTimeText(XParam*, double value, int32_t) override
    {
        return ParamListText::Formatted("%.2f ms", value);
    }

    bool LimitThresholdEntry(XParam*, double typed, int32_t, double* value) override
    {
        *value = typed;
        return true;
    }

    bool DelayTimeEntry(XParam*, double typed, int32_t, double* value) override
    {
        *value = typed;
        return true;
    }
};

std::atomic<IChannelBehaviours*> registeredBehaviours{nullptr};
} // namespace

void SetChannelBehaviours(IChannelBehaviours* behaviours)
{
    // The release store pairs with the acquire load below, so a reader that sees the pointer also
    // sees the object it points to fully built.
    registeredBehaviours.store(behaviours, std::memory_order_release);
}

IChannelBehaviours& GetChannelBehaviours()
{
    IChannelBehaviours* behaviours = registeredBehaviours.load(std::memory_order_acquire);
    if (behaviours != nullptr)
        return *behaviours;
    // Never destroyed: parameters may be read during static destruction.
    static auto* defaults = new DefaultChannelBehaviours();
    return *defaults;
}
