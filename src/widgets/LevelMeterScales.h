#pragma once

#include <cstdint>

/** The scales of the eight-segment level meters that the front panel, the system overview and the
    output windows draw alike: the dB at which each segment lights, bottom first, and the segments
    drawn in yellow and red. */
namespace LevelMeterScales
{
constexpr int32_t kSegments = 8;
/** An input's meter. */
constexpr float kInputLevels[kSegments] = {-52, -42, -34, -28, -22, -19, -16, -1};
/** An output's level meter: green up to -1 dB, yellow at 0 dB; the red top segment is the overload
    light, lit by the output's own meter. */
constexpr float kOutputLevels[kSegments] = {-15, -12, -9, -6, -3, -1, 0, 0};
constexpr int32_t kYellowSegment = 6;
constexpr int32_t kRedSegment = 7;
/** The grey of the output windows' meter labels. */
constexpr uint8_t kLabelGrey = 200;
} // namespace LevelMeterScales
