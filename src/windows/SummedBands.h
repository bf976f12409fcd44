#pragma once

#include "device/UnitShape.h"

#include <cstdint>

/** The band slots of a view that draws one output's whole response, as the frequency response
    window and the system overview's output blocks draw it: each input's parametric bands, each
    input's graphic bands, the output's crossover high pass and low pass, and the output's
    parametric bands. */
namespace SummedBands
{
constexpr int32_t kFirstGraphicBand = UnitShape::kInputCount * UnitShape::kInputEqBandCount;
constexpr int32_t kHighPassBand = kFirstGraphicBand + UnitShape::kInputCount * UnitShape::kGraphicBandCount;
constexpr int32_t kLowPassBand = kHighPassBand + 1;
constexpr int32_t kFirstOutputBand = kLowPassBand + 1;
constexpr int32_t kCount = kFirstOutputBand + UnitShape::kOutputEqBandCount;
} // namespace SummedBands
