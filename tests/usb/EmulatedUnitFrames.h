#pragma once

// What the emulated unit on USB took, as the USB suites read it.

#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "support/FrameBytes.h"
#include "support/SendAllValueCount.h"
#include "support/usb/EmulatedUsbUnit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace EmulatedUnitFrames
{
using FrameBytes::Sent;

inline std::vector<int> Commands(const std::vector<Sent>& frames)
{
    std::vector<int> commands;
    for (const Sent& frame : frames)
        commands.push_back(frame.command);
    return commands;
}

/** The frames of one command the unit took, in order. */
inline std::vector<Sent> ReceivedOf(const EmulatedUsbUnit& unit, int command)
{
    std::vector<Sent> frames = unit.Received();
    frames.erase(std::remove_if(frames.begin(), frames.end(),
                                [command](const Sent& frame) { return frame.command != command; }),
                 frames.end());
    return frames;
}

/** The send-all of the watcher's values as the unit took it, after the frames before it: each frame
    whole, every value once and in wire-id order, then the closing bracket and the current preset. */
inline void ExpectTheWholeSendAll(const EmulatedUsbUnit& unit, const DeviceCommWatcher& watcher)
{
    const size_t sentValueCount = SendAllValueCount(watcher);
    std::vector<Sent> frames = unit.Received();
    EXPECT_EQ(unit.WritesNotOneWholeFrame(), 0);
    const auto begin = std::find(frames.begin(), frames.end(), Sent{kCmdBulkBracket, {1}});
    ASSERT_NE(begin, frames.end());
    frames.erase(frames.begin(), begin + 1);
    ASSERT_EQ(frames.size(), sentValueCount + 2);
    std::vector<int> wireIds;
    for (size_t i = 0; i < sentValueCount; ++i)
    {
        ASSERT_EQ(frames[i].command, kCmdSetParamValue) << i;
        wireIds.push_back(FrameBytes::U16At(frames[i].payload, 0));
    }
    EXPECT_TRUE(std::is_sorted(wireIds.begin(), wireIds.end()));
    EXPECT_EQ(std::adjacent_find(wireIds.begin(), wireIds.end()), wireIds.end()) << "nothing sent twice";
    EXPECT_EQ(frames[sentValueCount], (Sent{kCmdBulkBracket, {0}}));
    EXPECT_EQ(frames[sentValueCount + 1].command, kCmdParamId);
}
} // namespace EmulatedUnitFrames
