#include "platform/PlatformUsbChannel.h"

#include "platform/PlatformUsbHost.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <libusb-1.0/libusb.h>

namespace
{
void LIBUSB_CALL OnInTransferDone(libusb_transfer* transfer)
{
    static_cast<PlatformUsbChannel*>(transfer->user_data)->InTransferDone(transfer);
}
} // namespace

PlatformUsbChannel::PlatformUsbChannel(PlatformUsbHost& usbHost, libusb_device_handle* opened,
                                       int claimedInterface, uint8_t out, uint8_t in, int packet)
    : host(usbHost), handle(opened), device(libusb_get_device(opened)), interfaceNumber(claimedInterface),
      outEndpoint(out), inEndpoint(in), packetSize(packet)
{
    host.Remember(this);
}

PlatformUsbChannel::~PlatformUsbChannel()
{
    host.Forget(this); // before anything goes: the host's event thread may be telling this channel
    std::unique_lock<std::mutex> hold(lock);
    closing = true;
    for (libusb_transfer* transfer : transfers)
        libusb_cancel_transfer(transfer); // fails harmlessly for a transfer that has ended
    const bool ended =
        changed.wait_for(hold, std::chrono::milliseconds(kCancelWaitMs), [this] { return inFlight == 0; });
    hold.unlock();
    // A transfer that never came back stays allocated: freeing it under libusb would be worse.
    if (ended)
        for (libusb_transfer* transfer : transfers)
            libusb_free_transfer(transfer);
    libusb_release_interface(handle, interfaceNumber);
    libusb_close(handle);
}

int PlatformUsbChannel::Start()
{
    std::lock_guard<std::mutex> hold(lock);
    buffers.reserve(kInTransfers);
    for (int index = 0; index < kInTransfers; ++index)
    {
        libusb_transfer* transfer = libusb_alloc_transfer(0);
        if (transfer == nullptr)
            return ENOMEM;
        buffers.emplace_back(static_cast<size_t>(packetSize));
        transfers.push_back(transfer);
        libusb_fill_bulk_transfer(transfer, handle, inEndpoint, buffers.back().data(), packetSize,
                                  OnInTransferDone, this, 0);
        const int result = libusb_submit_transfer(transfer);
        if (result != 0)
        {
            Fail(result == LIBUSB_ERROR_NO_DEVICE);
            return result == LIBUSB_ERROR_NO_DEVICE ? ENODEV : EIO;
        }
        ++inFlight;
    }
    return 0;
}

void PlatformUsbChannel::InTransferDone(libusb_transfer* transfer)
{
    std::lock_guard<std::mutex> hold(lock);
    if (transfer->actual_length > 0 && !closing)
        received.insert(received.end(), transfer->buffer, transfer->buffer + transfer->actual_length);
    bool again = false;
    switch (transfer->status)
    {
    case LIBUSB_TRANSFER_COMPLETED:
    case LIBUSB_TRANSFER_TIMED_OUT:
        again = !closing && !failed;
        break;
    case LIBUSB_TRANSFER_CANCELLED:
        break;
    case LIBUSB_TRANSFER_NO_DEVICE:
        Fail(true);
        break;
    default: // an error, a halted endpoint, more bytes than a packet
        Fail(false);
        break;
    }
    if (again)
    {
        const int result = libusb_submit_transfer(transfer);
        if (result != 0)
        {
            Fail(result == LIBUSB_ERROR_NO_DEVICE);
            again = false;
        }
    }
    if (!again && --inFlight == 0 && gone)
        Fail(true);
    changed.notify_all();
}

void PlatformUsbChannel::DeviceLeft()
{
    std::lock_guard<std::mutex> hold(lock);
    // Hot-plug may tell of the leave before the transfers the device filled just before it left (a
    // bootloader's answer to the command that restarts it) are reaped: the reading ends once every
    // IN transfer is back, each ending as a gone device's, so that those last bytes are read first.
    MarkGone();
    if (inFlight == 0)
        Fail(true);
    changed.notify_all();
}

void PlatformUsbChannel::Fail(bool deviceGone)
{
    MarkEnded();
    failed = true;
    gone = gone || deviceGone;
    changed.notify_all();
}

void PlatformUsbChannel::MarkGone()
{
    MarkEnded();
    gone = true;
}

void PlatformUsbChannel::MarkEnded()
{
    if (!failed && !gone)
        endedAt = std::chrono::steady_clock::now();
}

bool PlatformUsbChannel::AreTransfersBack() const
{
    return inFlight == 0 || ((failed || gone) && std::chrono::steady_clock::now() - endedAt >=
                                                     std::chrono::milliseconds(kCancelWaitMs));
}

bool PlatformUsbChannel::IsReadingOver() const
{
    return received.empty() && (failed || gone) && AreTransfersBack();
}

bool PlatformUsbChannel::WaitUntilReadable(std::unique_lock<std::mutex>& hold,
                                           std::chrono::steady_clock::time_point deadline)
{
    for (;;)
    {
        if (!received.empty() || IsReadingOver())
            return true;
        auto wakeAt = deadline;
        // The reading is over by time alone once the transfers out had their time to come back: no
        // thread tells of that moment, so the wait ends there by itself.
        if ((failed || gone) && inFlight > 0)
            wakeAt = std::min(wakeAt, endedAt + std::chrono::milliseconds(kCancelWaitMs));
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        changed.wait_until(hold, wakeAt);
    }
}

int PlatformUsbChannel::Read(void* buffer, size_t n, int waitMs)
{
    std::unique_lock<std::mutex> hold(lock);
    if (waitMs > 0)
        WaitUntilReadable(hold, std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs));
    if (received.empty())
        return IsReadingOver() ? -1 : 0;
    const size_t count = std::min(n, received.size());
    std::copy_n(received.begin(), count, static_cast<uint8_t*>(buffer));
    received.erase(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(count));
    return static_cast<int>(count);
}

bool PlatformUsbChannel::WaitReadable(int64_t microseconds)
{
    std::unique_lock<std::mutex> hold(lock);
    return WaitUntilReadable(hold, std::chrono::steady_clock::now() +
                                       std::chrono::microseconds(std::max<int64_t>(microseconds, 0)));
}

PlatformDeviceChannel::WriteOutcome PlatformUsbChannel::Write(const void* buffer, size_t n, size_t& taken)
{
    taken = 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (gone)
            return WriteOutcome::failed;
    }
    // libusb takes the bytes through a non-const pointer; the copy keeps the caller's untouched.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + n);
    int written = 0;
    const int result = libusb_bulk_transfer(handle, outEndpoint, bytes.data(), static_cast<int>(n), &written,
                                            kWriteTimeoutMs);
    taken = written > 0 ? static_cast<size_t>(written) : 0;
    if (result == 0 && taken == n)
        return WriteOutcome::taken;
    if (result == 0 || result == LIBUSB_ERROR_TIMEOUT)
        return WriteOutcome::timedOut; // the unit refused the packets meanwhile: it is busy
    if (result == LIBUSB_ERROR_PIPE)
    {
        // A halt that cannot be cleared halts the next write too, which its caller counts.
        libusb_clear_halt(handle, outEndpoint);
        return WriteOutcome::halted;
    }
    if (result == LIBUSB_ERROR_NO_DEVICE)
    {
        std::lock_guard<std::mutex> hold(lock);
        Fail(true);
    }
    return WriteOutcome::failed;
}

bool PlatformUsbChannel::PeerGone()
{
    std::lock_guard<std::mutex> hold(lock);
    return gone && IsReadingOver();
}
