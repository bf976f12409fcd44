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

/** The value of an output's source that feeds it both inputs; 0 and 1 feed it input A or B alone. */
constexpr int32_t kBothInputsSource = 2;
/** Whether an output fed from source sums input's bands into its response. */
constexpr bool Feeds(int32_t source, int32_t input)
{
    return source == input || source == kBothInputsSource;
}
} // namespace SummedBands
