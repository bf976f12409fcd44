#pragma once

#include "platform/PlatformDeviceChannel.h"
#include "platform/PlatformPipe.h"

#include <memory>
#include <string>

/** The simulated unit's channel: the FIFO pair under one device folder, "PIPE00" written to the unit
    and "PIPE01" read from it (see PipeUnitFolder). Open opens PIPE00 first, so that an absent or
    silent unit (no reader of PIPE00) fails before PIPE01 is touched. */
class PlatformPipeChannel final : public PlatformDeviceChannel
{
public:
    /** Opens both pipes under devicePath; null with error set to the system's error number when
        either fails (both are then closed). */
    static std::unique_ptr<PlatformPipeChannel> Open(const std::string& devicePath, int& error);

    int Read(void* buffer, size_t n, int waitMs) override;
    bool WaitReadable(int64_t microseconds) override;
    WriteOutcome Write(const void* buffer, size_t n, size_t& taken) override;
    bool PeerGone() override;

private:
    PlatformPipeChannel() = default;

    PlatformPipe readPipe;  // PIPE01
    PlatformPipe writePipe; // PIPE00
};
