#pragma once

#include <cstdint>

/** The unit's shape, which everything in the editor counts by: its inputs (A, B), its outputs
    (1..6), the bands of each input's graphic equaliser and of each input's and output's parametric
    equaliser, and the values its wire carries (one per wire id, WireId.h). */
namespace UnitShape
{
constexpr int32_t kInputCount = 2;
constexpr int32_t kOutputCount = 6;
constexpr int32_t kGraphicBandCount = 31;
/** An input's parametric bands: its high-pass filter and bands 1..9. */
constexpr int32_t kInputEqBandCount = 10;
constexpr int32_t kOutputEqBandCount = 5;
constexpr int32_t kWireValueCount = 572;
} // namespace UnitShape
