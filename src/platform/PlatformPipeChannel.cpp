/*
 * Adapts a pair of PlatformPipe objects to the PlatformDeviceChannel interface. Reads and
 * readiness waits go to the read pipe, writes go to the write pipe, and PeerGone looks at both.
 */
#include "platform/PlatformPipeChannel.h"

std::unique_ptr<PlatformPipeChannel> PlatformPipeChannel::Open(const std::string& devicePath, int& error)
{
    std::unique_ptr<PlatformPipeChannel> channel(new PlatformPipeChannel());
    error = channel->writePipe.Open(devicePath + "\\PIPE00", PlatformPipe::Direction::write);
    if (error == 0)
        error = channel->readPipe.Open(devicePath + "\\PIPE01", PlatformPipe::Direction::read);
    // If either open fails, the half-built channel is dropped here, so the caller gets null and
    // only the error number.
    if (error != 0)
        return nullptr;
    return channel;
}

int PlatformPipeChannel::Read(void* buffer, size_t n, int waitMs)
{
    return readPipe.Read(buffer, n, waitMs);
}

bool PlatformPipeChannel::WaitReadable(int64_t microseconds)
{
    return readPipe.WaitReadable(microseconds);
}

PlatformDeviceChannel::WriteOutcome PlatformPipeChannel::Write(const void* buffer, size_t n, size_t& taken)
{
    const int count = writePipe.Write(buffer, n);
    // A negative count is a failed write. A short count, such as 40 of 64 bytes, reports 40 taken
    // and timedOut, so the caller knows how much of the buffer remains.
    taken = count > 0 ? static_cast<size_t>(count) : 0;
    if (count < 0)
        return WriteOutcome::failed;
    return taken == n ? WriteOutcome::taken : WriteOutcome::timedOut;
}

bool PlatformPipeChannel::PeerGone()
{
    // A unit that stopped reading has gone, but what it wrote before is still to be read.
    return readPipe.PeerGone() || (writePipe.PeerGone() && !readPipe.WaitReadable(0));
}
