#pragma once

// The unit as the application's tests stand it in: the value of every wire id it holds, which it
// answers with to a request for every value and reports one by one, and which every value the editor
// sends it replaces. Its frames reach the editor's watcher on a thread of their own, as the link's
// reader hands them over.

#include "core/XParam.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/TWMsgBuf.h"
#include "device/WireId.h"
#include "support/FrameBytes.h"

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

class StandInUnit final
{
public:
    /** The unit holds the editor's values, flags included. */
    explicit StandInUnit(DeviceCommWatcher& watcher)
        : watcher(watcher), values(DeviceCommWatcher::kBulkValueCount, 0.0),
          flags(DeviceCommWatcher::kBulkValueCount, 0)
    {
        for (int wireId = 0; wireId < DeviceCommWatcher::kBulkValueCount; ++wireId)
            if (const XParam* param = watcher.GetLiveParam(wireId))
            {
                values[static_cast<size_t>(wireId)] = param->GetValue();
                flags[static_cast<size_t>(wireId)] = param->GetFlags();
            }
    }

    /** Whether the calling thread is one on which the unit's frames reach the watcher. */
    static bool IsReaderThread() { return onReader; }

    double& Value(int wireId) { return values.at(static_cast<size_t>(wireId)); }
    double Value(int wireId) const { return values.at(static_cast<size_t>(wireId)); }
    int32_t& Flags(int wireId) { return flags.at(static_cast<size_t>(wireId)); }

    /** The values of the frames the editor sent (command 5) replace the unit's. */
    void Take(const std::vector<FrameBytes::Sent>& frames)
    {
        for (const FrameBytes::Sent& frame : frames)
        {
            constexpr size_t kValueAt = 3;
            if (frame.command != kCmdSetParamValue || frame.payload.size() < kValueAt + 4)
                continue;
            const int wireId = FrameBytes::U16At(frame.payload, 0);
            if (wireId < 0 || wireId >= DeviceCommWatcher::kBulkValueCount)
                continue;
            int32_t bits = 0;
            std::memcpy(&bits, frame.payload.data() + kValueAt, sizeof bits);
            if (frame.payload[2] == 1)
            {
                float asFloat = 0.0F;
                std::memcpy(&asFloat, &bits, sizeof asFloat);
                values[static_cast<size_t>(wireId)] = asFloat;
            }
            else
            {
                values[static_cast<size_t>(wireId)] = bits;
            }
        }
    }

    /** The answer with every value (command 8, four records a frame). */
    void AnswerEveryValue() { AnswerEveryValue(0, DeviceCommWatcher::kBulkFrameCount); }
    /** Its frames first..end - 1 only, with the values held now. */
    void AnswerEveryValue(uint32_t first, uint32_t end)
    {
        std::vector<uint8_t> records;
        for (int wireId = 0; wireId < DeviceCommWatcher::kBulkValueCount; ++wireId)
        {
            PutInt32(records, WireBits(wireId));
            records.push_back(0);
            records.push_back(WireFlagsFromParamFlags(flags[static_cast<size_t>(wireId)]));
        }
        constexpr size_t kFrameBytes = DeviceCommWatcher::kBulkRecordsPerFrame * 6;
        OnReader(
            [&]
            {
                for (size_t at = first * kFrameBytes; at < records.size() && at < end * kFrameBytes;
                     at += kFrameBytes)
                {
                    TWMsgBuf payload;
                    payload.SetContents(records.data() + at, static_cast<int>(kFrameBytes));
                    watcher.HandleCommand(0, kCmdBulkParamData, &payload, nullptr);
                }
            });
    }

    /** The unit reports one of its values (command 5). */
    void Report(int wireId)
    {
        std::vector<uint8_t> bytes{static_cast<uint8_t>(wireId), static_cast<uint8_t>(wireId >> 8), 0};
        PutInt32(bytes, WireBits(wireId));
        bytes.push_back(WireFlagsFromParamFlags(flags[static_cast<size_t>(wireId)]));
        Command(kCmdSetParamValue, bytes);
    }

    /** Any frame of the unit's. */
    void Command(int command, const std::vector<uint8_t>& bytes)
    {
        OnReader(
            [&]
            {
                TWMsgBuf payload;
                payload.SetContents(bytes.data(), static_cast<int>(bytes.size()));
                watcher.HandleCommand(0, command, &payload, nullptr);
            });
    }

private:
    static void PutInt32(std::vector<uint8_t>& bytes, int32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    }

    /** The value as the wire carries it: a float32's bits, or an int32. */
    int32_t WireBits(int wireId) const
    {
        const double value = values[static_cast<size_t>(wireId)];
        const XParam* param = watcher.GetLiveParam(wireId);
        if (param == nullptr || !IsFloatParam(param))
            return static_cast<int32_t>(value);
        const float asFloat = static_cast<float>(value);
        int32_t bits = 0;
        std::memcpy(&bits, &asFloat, sizeof bits);
        return bits;
    }

    template <typename Work> static void OnReader(Work work)
    {
        std::thread reader(
            [&work]
            {
                onReader = true;
                work();
            });
        reader.join();
    }

    static inline thread_local bool onReader = false;
    DeviceCommWatcher& watcher;
    std::vector<double> values;
    std::vector<int32_t> flags;
};
