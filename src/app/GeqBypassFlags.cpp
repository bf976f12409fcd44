/*
 * Keeps each input's graphic-equaliser band mask and whole-input bypass flag in step with the
 * bypass flag bits of the band parameters. Find resolves the two per-input parameters by path on
 * first use and keeps them. BandChanged folds one band's flag into the mask, then sets or clears
 * the input's bypass flag. SyncFromBypassParams works the other way, after all the unit's values
 * arrive: it spreads the bypass parameter's device flags to every band.
 */
#include "app/GeqBypassFlags.h"

#include "core/ParamEdits.h"
#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"

bool GeqBypassFlags::Find(int32_t input, InputParams& params)
{
    if (input < 0 || input >= UnitShape::kInputCount)
        return false;
    // The lookup runs once even when it finds nothing: a missing parameter stays null, and that
    // input keeps answering false.
    if (!looked)
    {
        looked = true;
        for (int32_t index = 0; index < UnitShape::kInputCount; ++index)
        {
            // The path formats take the input's letter: 'A' for input 0, 'B' for input 1.
            inputs[index].mask = FindParam(ParamPaths::kGeqBandBypassFlagFormat, 'A' + index);
            inputs[index].bypass = FindParam(ParamPaths::kGeqBandBypassFormat, 'A' + index);
        }
    }
    params = inputs[input];
    return params.mask != nullptr && params.bypass != nullptr;
}

void GeqBypassFlags::BandChanged(int32_t input, int32_t band, XParam* bandParam)
{
    InputParams params;
    if (bandParam == nullptr || band < 0 || band >= UnitShape::kGraphicBandCount || !Find(input, params))
        return;
    // Band 0 is bit 1 and band 30 is bit 0x40000000, so all 31 bands set give exactly
    // kAllBandsMask.
    const uint32_t bit = 1u << band;
    // The mask's range is 0..2147483647, so its value is never negative.
    uint32_t mask = static_cast<uint32_t>(ParamEdits::TruncToInt(params.mask->GetValue()));
    if ((bandParam->GetFlags() & kBypassedFlag) != 0)
        mask |= bit;
    else
        mask &= ~bit;
    params.mask->SetValue(static_cast<double>(mask), true);
    const int32_t flags = params.bypass->GetFlags();
    // Example: all 31 bands bypassed gives mask 0x7FFFFFFF and sets 0x80 on the bypass parameter.
    // Releasing any one band clears it, and the other flag bits are kept.
    params.bypass->SetFlags(mask == kAllBandsMask ? flags | kBypassedFlag : flags & ~kBypassedFlag);
}

void GeqBypassFlags::SyncFromBypassParams()
{
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        InputParams params;
        ChannelInput* group = GetInputChannel(input);
        // A missing group or parameter ends the whole sync here, so any later input keeps its
        // flags and mask as they were.
        if (group == nullptr || !Find(input, params))
            return;
        // Only the unit's bits travel; a band's other bits (its region, the input link's always-linked
        // bit) are its own.
        const int32_t deviceFlags = params.bypass->GetFlags() & XParamDesc::kDeviceFlags;
        for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
            if (XParam* bandParam = group->GetParam(ChannelParamTables::kGeqBypassFirstId + band))
                bandParam->SetFlags((bandParam->GetFlags() & ~XParamDesc::kDeviceFlags) | deviceFlags);
        params.mask->SetValue((deviceFlags & kBypassedFlag) != 0 ? static_cast<double>(kAllBandsMask) : 0.0,
                              false);
    }
}
