#pragma once

// The values the session walk's parts name alike: the unit's configuration and edit mode, their wire
// ids, and how two values compare as the wire carries them.

#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/WireId.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

namespace WalkValues
{
constexpr double kThreeWayStereo = 1.0;
constexpr double kStandardEdit = 0.0;
constexpr double kFullEdit = 1.0;

inline int MainWireId(int32_t id)
{
    return EncodeWireId(WireIdSpace::kMain, 0, id);
}

inline int ConfigWireId()
{
    return EncodeWireId(WireIdSpace::kPreset, 0, GlobalParamTables::kCurrentConfigId);
}

inline XParam* ConfigParam()
{
    return GetAppParamGroups().GetPresetParam(GlobalParamTables::kCurrentConfigId);
}

inline XParam* EditModeParam()
{
    return GetAppParamGroups().GetParam(GlobalParamTables::kGlobalEditModeId);
}

inline XParam* LinkParam(int32_t output)
{
    return GetOutputChannel(output)->GetParam(ChannelParamTables::kLinkedChannelId);
}

/** Whether two values are the same as the wire carries them. */
inline bool SameOnWire(const XParam* param, double a, double b)
{
    if (IsFloatParam(param))
        return static_cast<float>(a) == static_cast<float>(b);
    return static_cast<int32_t>(a) == static_cast<int32_t>(b);
}

/** A value of the parameter's steps other than now (now when it has one step): one draw. */
inline double OtherValue(std::mt19937& random, const XParam* param, double now)
{
    const uint32_t count = param->GetCount();
    if (count < 2)
        return now;
    const double value = param->IndexToValue(static_cast<int32_t>(random() % count));
    return SameOnWire(param, value, now) ? param->IndexToValue(0) : value;
}

/** A number as the walk's trace and breaks tell it. */
inline std::string Text(const char* format, double value)
{
    char text[96];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
} // namespace WalkValues
