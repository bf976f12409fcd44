#pragma once

#include <cstdint>

class XParam;

/** A parameter as the change sender read it to send it: its change stamp, value and flags. Two
    readings are equal when all four agree. */
struct ParamReading
{
    const XParam* param = nullptr;
    uint32_t stamp = 0;
    double value = 0.0;
    int32_t flags = 0;

    bool operator==(const ParamReading& other) const
    {
        return param == other.param && stamp == other.stamp && value == other.value && flags == other.flags;
    }
    bool operator!=(const ParamReading& other) const { return !(*this == other); }
};
