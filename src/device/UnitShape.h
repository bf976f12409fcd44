#pragma once

#include <cstdint>

/** The unit's shape, which everything in the editor counts by: its inputs (A, B), its outputs
    (1..6), the bands of each input's graphic equaliser and of each input's and output's parametric
    equaliser, the values its wire carries (one per wire id, WireId.h) and its preset bank. */
namespace UnitShape
{
constexpr int32_t kInputCount = 2;
constexpr int32_t kOutputCount = 6;
constexpr int32_t kGraphicBandCount = 31;
/** An input's parametric bands: its high-pass filter and bands 1..9. */
constexpr int32_t kInputEqBandCount = 10;
constexpr int32_t kOutputEqBandCount = 5;
constexpr int32_t kWireValueCount = 572;
/** The preset bank: presets 1..20 are user presets, 21..80 factory presets; 0 is the unit's edit
    buffer. */
constexpr int32_t kUserPresetCount = 20;
constexpr int32_t kFactoryPresetCount = 60;
constexpr int32_t kPresetCount = kUserPresetCount + kFactoryPresetCount;
constexpr int32_t kFirstFactoryPreset = kUserPresetCount + 1;
} // namespace UnitShape
