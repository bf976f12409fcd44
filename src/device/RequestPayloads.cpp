/*
 * Turns plain values into the payload bytes of requests, written into a TWMsgBuf. Each encoder
 * checks its argument first and returns XResult::kFailed without writing anything if the check
 * fails. Otherwise it appends fixed-width fields at the buffer's write position and returns 0. The
 * helpers hold the range checks and the float and integer conversions that SetParamValue picks
 * between.
 */
#include "device/RequestPayloads.h"

#include "core/XResult.h"
#include "device/TWMsgBuf.h"
#include "device/UnitShape.h"
#include "device/WireId.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int kKindInt32 = 0;
constexpr int kKindFloat32 = 1;

bool IsWireIdInRange(int wireId)
{
    return wireId >= 0 && wireId < WireIdSpace::kCount;
}

bool IsPresetNumber(int presetNumber)
{
    // The upper bound is inclusive, so kPresetCount itself passes, as does 0.
    return presetNumber >= 0 && presetNumber <= UnitShape::kPresetCount;
}

float ToWireFloat(double value)
{
    // Beyond float's range the conversion itself is undefined; the unit gets an infinity.
    if (value > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    // NaN fails both comparisons and goes on to the cast, which gives a float NaN.
    if (value < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}
} // namespace

int32_t RequestPayloads::ToWireInt(double value)
{
    if (std::isnan(value))
        return 0;
    // Limits are compared as doubles, so values beyond int32 never reach the cast. For example,
    // 3e9 gives INT32_MAX, while -2.7 truncates to -2.
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t RequestPayloads::SetParamValue(TWMsgBuf& out, int wireId, int32_t paramType, double value,
                                       int32_t paramFlags)
{
    if (!IsWireIdInRange(wireId))
        return XResult::kFailed;
    out.WriteInt16(wireId);
    // The kind byte tells the unit how to read the four value bytes that follow. The flags byte
    // always comes last.
    if (IsFloatParamType(paramType))
    {
        out.WriteInt8(kKindFloat32);
        out.WriteFloat(ToWireFloat(value));
    }
    else
    {
        out.WriteInt8(kKindInt32);
        out.WriteInt32(ToWireInt(value));
    }
    out.WriteInt8(WireFlagsFromParamFlags(paramFlags));
    return 0;
}

int32_t RequestPayloads::ParamId(TWMsgBuf& out, int wireId)
{
    if (!IsWireIdInRange(wireId))
        return XResult::kFailed;
    out.WriteInt16(wireId);
    return 0;
}

int32_t RequestPayloads::Int32Value(TWMsgBuf& out, int32_t value)
{
    out.WriteInt32(value);
    return 0;
}

int32_t RequestPayloads::Recall(TWMsgBuf& out, unsigned presetNumber)
{
    // The parameter is unsigned, so a negative number converts to a huge value and is refused
    // here.
    if (presetNumber > static_cast<unsigned>(UnitShape::kPresetCount))
        return XResult::kFailed;
    // User presets go as they are, with flag 1. Higher numbers are rebased by kFirstFactoryPreset
    // and sent with flag 0.
    const bool user = presetNumber <= static_cast<unsigned>(UnitShape::kUserPresetCount);
    out.WriteInt8(user ? static_cast<int>(presetNumber)
                       : static_cast<int>(presetNumber) - UnitShape::kFirstFactoryPreset);
    out.WriteInt8(user ? 1 : 0);
    return 0;
}

int32_t RequestPayloads::PresetNumber(TWMsgBuf& out, int presetNumber)
{
    if (!IsPresetNumber(presetNumber))
        return XResult::kFailed;
    out.WriteInt8(presetNumber);
    return 0;
}

int32_t RequestPayloads::PresetFlags(TWMsgBuf& out, int presetNumber, int32_t flags)
{
    if (!IsPresetNumber(presetNumber))
        return XResult::kFailed;
    out.WriteInt8(presetNumber);
    out.WriteInt32(flags);
    return 0;
}

int32_t RequestPayloads::ByteValue(TWMsgBuf& out, uint8_t value)
{
    out.WriteInt8(value);
    return 0;
}
