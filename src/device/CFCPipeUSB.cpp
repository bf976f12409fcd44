/*
 * Opens a device path as a USB unit through PlatformUsbHost or as a pipe folder through
 * PlatformPipeChannel, and keeps the result as the one PlatformDeviceChannel that every read,
 * write, wait and poll goes through. Close records its tick, and the next Open sleeps out what
 * remains of kCloseSettleMs before opening, then runs opened and sleeps kOpenSettleMs. Channel
 * outcomes are mapped onto the link's pipe codes. Device listing fills at most kMaxDevicePaths
 * entries, pipe-folder units first and USB units in the room left.
 */
#include "device/CFCPipeUSB.h"

#include "device/UnitAnswerWait.h"
#include "platform/PipeUnitFolder.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformDeviceChannel.h"
#include "platform/PlatformPipeChannel.h"
#include "platform/PlatformUsbHost.h"

#include <cmath>

namespace
{
/** How long each read of ReadOverlapped waits before it looks again. */
constexpr int kExactReadWaitMs = 10;
// Keeps the low 16 bits of an error; a missing code becomes kSystemFailure, and -32752 & 0xFFFF
// gives 32784.
constexpr int kSystemErrorMask = 0xFFFF;
constexpr const char* kUsbPlacePrefix = "USB port ";
constexpr const char* kFolderPlacePrefix = "pipe folder ";

/** A wait of scaled milliseconds as the real milliseconds a pipe's poll takes (at least 1). */
int RealWaitMs(int scaledMs)
{
    // With a time scale of 4, 10 scaled ms becomes ceil(2.5) = 3 real ms; the floor of 1 stops a
    // read with a wait from turning into a non-waiting 0 ms read.
    const double real = std::ceil(scaledMs / PlatformClock::GetTimeScale());
    return real < 1.0 ? 1 : static_cast<int>(real);
}
} // namespace

CFCPipeUSB::CFCPipeUSB() : usbHost(std::make_unique<PlatformUsbHost>()) {}

CFCPipeUSB::~CFCPipeUSB()
{
    // Cleared before the channel goes, so IsOpen on another thread no longer reports open while it
    // is destroyed.
    bothOpen.store(false);
    channel.reset();
}

int CFCPipeUSB::Open(const char* devicePath, const std::function<void()>& opened)
{
    status = 0;
    const std::string path = devicePath != nullptr ? devicePath : "";
    readsCancelled.store(false);
    openFailureText = XString();
    // Runs before any channel is opened, so a reopen within kCloseSettleMs of a Close still gives
    // the unit its settle.
    WaitCloseSettle();

    int error = 0;
    std::string reason;
    channel.reset();
    DeviceKind kind = DeviceKind::unknown;
    if (PlatformUsbHost::IsUsbPath(path))
    {
        channel = usbHost->Open(path, error, reason);
        kind = PlatformUsbHost::IsBootloaderPath(path) ? DeviceKind::bootloader : DeviceKind::unit;
    }
    else
    {
        channel = PlatformPipeChannel::Open(path, error);
    }
    if (channel == nullptr)
    {
        openFailureText = reason.c_str();
        // Also stamps closedAtTick, so the next Open waits its settle after this failure too.
        Close();
        return (error != 0 ? error : kSystemFailure) & kSystemErrorMask;
    }
    openKind.store(kind);
    bothOpen.store(true);
    if (opened)
        opened();
    PlatformClock::Sleep(kOpenSettleMs);
    return 0;
}

int CFCPipeUSB::Close()
{
    status = 0;
    bothOpen.store(false);
    openKind.store(DeviceKind::unknown);
    channel.reset();
    closedAtTick = PlatformClock::GetTickCount();
    return 0;
}

void CFCPipeUSB::WaitCloseSettle()
{
    // The exchange makes each Close's settle be waited once; unsigned subtraction keeps the
    // elapsed time right across a tick wrap.
    const uint32_t closedAt = closedAtTick.exchange(0);
    if (closedAt == 0)
        return;
    const uint32_t since = PlatformClock::GetTickCount() - closedAt;
    // Closed 30 ms ago: sleeps 100 - 30 = 70 ms.
    if (since < kCloseSettleMs)
        PlatformClock::Sleep(kCloseSettleMs - since);
}

int CFCPipeUSB::ReadOverlapped(void* buffer, int n)
{
    if (channel == nullptr)
        return kPipeNotOpen;
    if (buffer == nullptr || n <= 0)
        return kBadArguments;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int received = 0;
    // Restarted on each byte, so the timeout measures silence rather than the whole read.
    UnitAnswerWait silence(kExactReadTimeoutMs);
    while (received < n)
    {
        if (readsCancelled.load())
            return kSystemFailure;
        const int count =
            channel->Read(bytes + received, static_cast<size_t>(n - received), RealWaitMs(kExactReadWaitMs));
        if (count < 0)
            return kSystemFailure;
        if (count > 0)
            silence.Restart();
        else if (silence.HasPassed())
            return kSystemFailure;
        // A count of 0 adds nothing, and the loop waits up to another poll before looking again.
        received += count;
    }
    status = 0;
    return 0;
}

int CFCPipeUSB::Read(void* buffer, unsigned n)
{
    if (channel == nullptr || buffer == nullptr || n == 0)
        return 0;
    return channel->Read(buffer, n, 0);
}

int CFCPipeUSB::DropReceived()
{
    constexpr unsigned kDropChunkBytes = 256;
    uint8_t scratch[kDropChunkBytes];
    int dropped = 0;
    for (;;)
    {
        // Stops at the first empty read, so bytes arriving meanwhile are dropped too, until one
        // read finds none.
        const int count = Read(scratch, kDropChunkBytes);
        if (count < 0)
            return -1;
        if (count == 0)
            return dropped;
        dropped += count;
    }
}

bool CFCPipeUSB::WaitForInput(uint32_t microseconds)
{
    return channel != nullptr && channel->WaitReadable(microseconds);
}

int CFCPipeUSB::Write(const void* buffer, int n, unsigned* written)
{
    if (written != nullptr)
        *written = 0;
    if (channel == nullptr)
        return kPipeNotOpen;
    if (buffer == nullptr || n < 0)
        return kBadArguments;
    size_t taken = 0;
    const PlatformDeviceChannel::WriteOutcome outcome = channel->Write(buffer, static_cast<size_t>(n), taken);
    // Reported for every outcome, so a caller can resume after a timeout or halt from the bytes
    // taken.
    if (written != nullptr)
        *written = static_cast<unsigned>(taken);
    switch (outcome)
    {
    case PlatformDeviceChannel::WriteOutcome::taken:
        return 0;
    case PlatformDeviceChannel::WriteOutcome::timedOut:
        return kWriteTimedOut;
    case PlatformDeviceChannel::WriteOutcome::halted:
        return kWriteHalted;
    default:
        return kSystemFailure;
    }
}

uint16_t CFCPipeUSB::Status()
{
    return status;
}

void CFCPipeUSB::PollByte()
{
    if (channel == nullptr)
    {
        status = 0;
        return;
    }
    uint8_t byte = 0;
    // Looks without waiting: the poll behind a 0 ms read returns at once.
    if (channel->Read(&byte, 1, 0) == 1)
        status = byte;
}

bool CFCPipeUSB::IsPeerGone()
{
    if (!IsOpen())
        return false;
    return channel->PeerGone();
}

std::vector<CFCPipeUSB::DeviceEntry> CFCPipeUSB::ListDevices()
{
    std::vector<DeviceEntry> devices;
    for (const auto& path : PipeUnitFolder::EnumerateUnitPaths(kMaxDevicePaths))
        devices.push_back({path.c_str(), (kFolderPlacePrefix + path).c_str(), DeviceKind::unknown});
    // Never negative, because the folder enumeration was capped at kMaxDevicePaths.
    const size_t room = kMaxDevicePaths - devices.size();
    for (const auto& unit : usbHost->ListUnits(room))
        devices.push_back({unit.path.c_str(), unit.port.empty() ? "" : (kUsbPlacePrefix + unit.port).c_str(),
                           unit.bootloader ? DeviceKind::bootloader : DeviceKind::unit});
    return devices;
}

std::vector<XString> CFCPipeUSB::EnumerateDevices()
{
    std::vector<XString> paths;
    for (const DeviceEntry& device : ListDevices())
        paths.push_back(device.path);
    return paths;
}

uint32_t CFCPipeUSB::GetArrivalCount() const
{
    return usbHost->GetArrivalCount();
}
