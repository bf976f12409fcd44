/*
 * Holds GUI state shared across windows in one instance created on first use. That state is the
 * active output channel, an EQ focus band per output and per input, a per-band "Q shown" switch,
 * and groups of draw-type parameters built from descriptor tables. Each accessor range-checks its
 * indexes and returns null outside them instead of touching the arrays. Reset returns every one of
 * these values to its descriptor default without notifying watchers, then resets the block
 * clipboard.
 */
#include "windows/SharedWindowState.h"

#include "core/XParamDesc.h"
#include "core/XString.h"
#include "device/UnitShape.h"
#include "widgets/BlockClipboard.h"
#include "windows/LocalParamDesc.h"

namespace
{
constexpr int32_t kInteger = XParamDesc::kTypeInteger;
constexpr int32_t kTransient = XParamDesc::kFlagTransient;
constexpr int32_t kDrawTypeMax = 30;
constexpr uint32_t kDrawTypeSteps = 25;

// One descriptor per output EQ band, with ids 6 through 11, each an integer from 0 to kDrawTypeMax
// flagged transient.
const XParamDesc kDrawTypeTable[] = {
    {6, "DrawTypeBand1", kInteger, 0, kDrawTypeMax, 0, kDrawTypeSteps, kTransient, nullptr},
    {7, "DrawTypeBand2", kInteger, 0, kDrawTypeMax, 0, kDrawTypeSteps, kTransient, nullptr},
    {8, "DrawTypeBand3", kInteger, 0, kDrawTypeMax, 0, kDrawTypeSteps, kTransient, nullptr},
    {9, "DrawTypeBand4", kInteger, 0, kDrawTypeMax, 0, kDrawTypeSteps, kTransient, nullptr},
    {10, "DrawTypeBand5", kInteger, 0, kDrawTypeMax, 0, kDrawTypeSteps, kTransient, nullptr},
    {11, "DrawTypeBand6", kInteger, 0, kDrawTypeMax, 0, kDrawTypeSteps, kTransient, nullptr},
    {0, "", 0, 0, 0, 0, 0u, 0, nullptr},
};

// The input bands only take the types 0..4, whose draw types stay below 25.
const XParamDesc kInputDrawTypeTable[] = {
    {8, "DrawTypeBand[10]", kInteger, 0, 24, 0, 25u, kTransient, nullptr},
    {0, "", 0, 0, 0, 0, 0u, 0, nullptr},
};

// Half-open range: with count 6, indexes 0 through 5 pass, while -1 and 6 fail.
bool InRange(int32_t index, int32_t count)
{
    return index >= 0 && index < count;
}

/** Back to the descriptor's default without telling anyone. */
void ResetQuietly(XParam& param)
{
    param.SetValue(param.GetDefault(), false);
}
} // namespace

SharedWindowState& SharedWindowState::Instance()
{
    // A function-local static is built on the first call, with initialisation guarded by the
    // language, and destroyed at program exit.
    static SharedWindowState state;
    return state;
}

SharedWindowState::SharedWindowState()
{
    // The active channel spans 0 to kOutputCount - 1 in kOutputCount steps, starting at 0.
    const XParamDesc channel = LocalParamDesc("CurActiveChannel", kInteger, 0, UnitShape::kOutputCount - 1, 0,
                                              UnitShape::kOutputCount);
    curActiveChannel.SetDesc(&channel);
    // One unnamed focus descriptor serves every output. The "shown" descriptor is a 0/1 switch in
    // two steps shared by all bands.
    const XParamDesc focus = LocalParamDesc(nullptr, kInteger, 0, UnitShape::kOutputEqBandCount - 1, 0,
                                            UnitShape::kOutputEqBandCount);
    const XParamDesc shown = LocalParamDesc(nullptr, kInteger, 0, 1, 0, 2);
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        focusBands[output].SetDesc(&focus);
        for (FloatParam& band : qShown[output])
            band.SetDesc(&shown);
        XString prefix;
        // Output groups are named with one-based numbers, so output 0 formats 1.
        prefix.Format(kDrawTypeGroupFormat, output + 1);
        drawTypeGroups[output] = std::make_unique<XParamGroup>();
        drawTypeGroups[output]->AddParams(kDrawTypeTable, prefix.CStr());
    }
    // Input focus bands default to 1, where output focus bands default to 0.
    const XParamDesc inputFocus[UnitShape::kInputCount] = {
        LocalParamDesc("CurFilterFocusA", kInteger, 0, UnitShape::kInputEqBandCount - 1, 1,
                       UnitShape::kInputEqBandCount),
        LocalParamDesc("CurFilterFocusB", kInteger, 0, UnitShape::kInputEqBandCount - 1, 1,
                       UnitShape::kInputEqBandCount)};
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        inputFocusBands[input].SetDesc(&inputFocus[input]);
        for (FloatParam& band : inputQShown[input])
            band.SetDesc(&shown);
        XString prefix;
        // Inputs are named by letter: input 0 formats 'A' and input 1 formats 'B'.
        prefix.Format(kInputDrawTypeGroupFormat, 'A' + input);
        inputDrawTypeGroups[input] = std::make_unique<XParamGroup>();
        inputDrawTypeGroups[input]->AddParams(kInputDrawTypeTable, prefix.CStr());
    }
}

SharedWindowState::~SharedWindowState() = default;

FloatParam* SharedWindowState::ChannelEqFocusBand(int32_t output)
{
    return InRange(output, UnitShape::kOutputCount) ? &focusBands[output] : nullptr;
}

FloatParam* SharedWindowState::ChannelEqQShown(int32_t output, int32_t band)
{
    return InRange(output, UnitShape::kOutputCount) && InRange(band, UnitShape::kOutputEqBandCount)
               ? &qShown[output][band]
               : nullptr;
}

XParamGroup* SharedWindowState::DrawTypeGroup(int32_t output)
{
    return InRange(output, UnitShape::kOutputCount) ? drawTypeGroups[output].get() : nullptr;
}

XParam* SharedWindowState::DrawType(int32_t output, int32_t band)
{
    if (!InRange(output, UnitShape::kOutputCount) || !InRange(band, UnitShape::kOutputEqBandCount))
        return nullptr;
    // The band index is turned into a parameter id by offsetting from kDrawTypeFirstId.
    return drawTypeGroups[output]->GetParam(kDrawTypeFirstId + band);
}

FloatParam* SharedWindowState::InputPeqFocusBand(int32_t input)
{
    return InRange(input, UnitShape::kInputCount) ? &inputFocusBands[input] : nullptr;
}

FloatParam* SharedWindowState::InputPeqQShown(int32_t input, int32_t band)
{
    return InRange(input, UnitShape::kInputCount) && InRange(band, UnitShape::kInputEqBandCount)
               ? &inputQShown[input][band]
               : nullptr;
}

XParamGroup* SharedWindowState::InputDrawTypeGroup(int32_t input)
{
    return InRange(input, UnitShape::kInputCount) ? inputDrawTypeGroups[input].get() : nullptr;
}

XParam* SharedWindowState::InputDrawType(int32_t input, int32_t band)
{
    if (!InRange(input, UnitShape::kInputCount) || !InRange(band, UnitShape::kInputEqBandCount))
        return nullptr;
    // Input bands use the same offset scheme, starting from kInputDrawTypeFirstId.
    return inputDrawTypeGroups[input]->GetParam(kInputDrawTypeFirstId + band);
}

void SharedWindowState::Reset()
{
    ResetQuietly(curActiveChannel);
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        ResetQuietly(focusBands[output]);
        for (FloatParam& band : qShown[output])
            ResetQuietly(band);
        // Group members are reset in order up to the first null index.
        for (int32_t index = 0; XParam* drawType = drawTypeGroups[output]->GetParamAt(index); ++index)
            ResetQuietly(*drawType);
    }
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        ResetQuietly(inputFocusBands[input]);
        for (FloatParam& band : inputQShown[input])
            ResetQuietly(band);
    }
    // Input draw-type groups are reset in their own loop, after the focus bands and Q switches.
    for (const auto& group : inputDrawTypeGroups)
        for (int32_t index = 0; XParam* drawType = group->GetParamAt(index); ++index)
            ResetQuietly(*drawType);
    // Resetting the shared state also empties the block clipboard.
    BlockClipboard::Reset();
}
