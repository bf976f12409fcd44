#pragma once

// What the connection's tests of the application send and look for in the hand-shake with the unit,
// the goodbye and the quit: the commands by number, and a value the unit keeps.

#include "device/ChannelParamTables.h"

#include <cstdint>

/** The unit's commands the hand-shake and the quit send. */
constexpr int kDeviceInfoCommand = 1;
constexpr int kGreetingCommand = 3;
constexpr int kParamIdCommand = 6;
constexpr int kRecallForSavingCommand = 19;
constexpr int kRequestAllCommand = 7;
constexpr int kCommand12 = 12;
constexpr int kPresetInfoCommand = 13;
constexpr int kPresetFlagsCommand = 14;
constexpr int kBulkBracketCommand = 21;
constexpr int kSetValueCommand = 5;
/** Input A's first band gain: a value the unit keeps and the editor shows. */
constexpr int32_t kInputGainId = ChannelParamTables::kInputGainFirstId + 1;
constexpr double kEditorsGain = 7.5;
/** A few pulses' time, to see that something does not happen again. */
constexpr int kSettleMs = 300;
