#pragma once

#include <cstddef>
#include <cstdint>

/** The byte channel to one unit, whatever carries it (the simulated unit's FIFO pair or a USB
    device): frames go out whole, one write each, and what the unit sends comes in as it arrives. A
    write waits a bounded time for the unit to take the bytes and says how far it got, so that the
    caller can write the rest again, as a blocking write would, without holding its thread for good.
    Reads report "nothing came" as 0 and a channel that failed (the unit went, an error) as -1.
    Used by one thread at a time (the link's pump); closed by destruction. */
class PlatformDeviceChannel
{
public:
    virtual ~PlatformDeviceChannel() = default;

    /** Up to n bytes, waiting at most waitMs (real time) for the first; 0 when nothing came, -1 once
        the channel failed and nothing is left to read. */
    virtual int Read(void* buffer, size_t n, int waitMs) = 0;
    /** Waits at most microseconds (real time) until bytes can be read or the channel failed,
        without taking any; whether either happened. */
    virtual bool WaitReadable(int64_t microseconds) = 0;
    /** How a write ended. */
    enum class WriteOutcome
    {
        taken,    ///< the unit took all the bytes
        timedOut, ///< the unit took fewer (or none) in the write's time: it is busy, write the rest again
        halted,   ///< the unit's endpoint halted the write; the halt was cleared: write the rest again
        failed    ///< the write failed
    };
    /** Writes the n bytes as one whole write; taken gets the bytes the unit took, also when the
        write timed out or failed after some of them. */
    virtual WriteOutcome Write(const void* buffer, size_t n, size_t& taken) = 0;
    /** True once the unit's side has gone (end of file, a broken pipe, the device off the bus) and
        every byte it sent before it went has been read: nothing more will come. Bytes still on their
        way (a USB transfer not yet back) keep it false. A channel whose reads fail while the unit
        stays (a halted endpoint) is not gone. Consumes no bytes. */
    virtual bool PeerGone() = 0;
};
