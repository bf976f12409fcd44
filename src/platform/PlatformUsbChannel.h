#pragma once

#include "platform/PlatformDeviceChannel.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class PlatformUsbHost;
struct libusb_device;
struct libusb_device_handle;
struct libusb_transfer;

/** One unit opened over USB: the claimed interface's bulk OUT endpoint takes each frame as one
    transfer (no zero-length packet after it, as the unit's firmware counts on), and kInTransfers
    bulk IN transfers of one packet each stay submitted, so that what the unit sends is collected as
    it comes, by the host's event thread, into a buffer that Read takes from.

    A transfer that fails (the unit unplugged, an endpoint halted, a device error) ends the reading,
    as does hot-plug's word that the device left (its transfers tell it too). Transfers out by then
    may still carry the unit's last bytes (a bootloader's answer to the command that restarts it):
    Read gives what was collected, also what those bring, and -1 only once every IN transfer is back
    and nothing is left, and PeerGone is true only then; a transfer that never comes back holds the
    end no longer than kCancelWaitMs. A write waits
    at most kWriteTimeoutMs for the unit to take the frame; what the unit did not take by then is
    the caller's to write again. A write that the unit's OUT endpoint halted clears the halt and
    says so: the caller may write again.
    Read, WaitReadable, Write and PeerGone belong to one thread; the event thread only fills the
    buffer and marks the device gone. The host knows the channel from construction to destruction,
    which cancels the IN transfers, waits for them (at most kCancelWaitMs), releases the interface and
    closes the device. Tested over an emulated unit (tests/usb/UsbEmulatedLinkTest). */
class PlatformUsbChannel final : public PlatformDeviceChannel
{
public:
    static constexpr int kInTransfers = 8;
    static constexpr unsigned kWriteTimeoutMs = 1000;
    static constexpr int kCancelWaitMs = 1000;

    /** Takes over an opened handle whose interface is claimed; Start submits the IN transfers. The
        host must outlive the channel. */
    PlatformUsbChannel(PlatformUsbHost& host, libusb_device_handle* handle, int interfaceNumber,
                       uint8_t outEndpoint, uint8_t inEndpoint, int packetSize);
    ~PlatformUsbChannel() override;
    PlatformUsbChannel(const PlatformUsbChannel&) = delete;
    PlatformUsbChannel& operator=(const PlatformUsbChannel&) = delete;

    /** Submits the IN transfers; 0, or a system error number. */
    int Start();

    int Read(void* buffer, size_t n, int waitMs) override;
    bool WaitReadable(int64_t microseconds) override;
    WriteOutcome Write(const void* buffer, size_t n, size_t& taken) override;
    bool PeerGone() override;

    /** An IN transfer ended (event thread). */
    void InTransferDone(libusb_transfer* transfer);
    /** The device has left the bus (event thread). */
    void DeviceLeft();
    libusb_device* GetDevice() const { return device; }

private:
    /** Marks the reading ended; gone when the device has left. Caller holds lock. */
    void Fail(bool deviceGone);
    /** The device has left. Caller holds lock. */
    void MarkGone();
    /** Notes when the reading ended (the first failure or leave). Caller holds lock. */
    void MarkEnded();
    /** Every IN transfer is back, or kCancelWaitMs passed since the reading ended. Caller holds lock. */
    bool AreTransfersBack() const;
    /** The reading ended and nothing is left to read, nor on its way. Caller holds lock. */
    bool IsReadingOver() const;
    /** Waits on hold (of lock) until bytes are there or the reading is over, also when it is over by
        time alone, or until deadline; whether one of the first two holds. */
    bool WaitUntilReadable(std::unique_lock<std::mutex>& hold,
                           std::chrono::steady_clock::time_point deadline);

    PlatformUsbHost& host;
    libusb_device_handle* const handle;
    libusb_device* const device; // the handle's, referenced by it
    const int interfaceNumber;
    const uint8_t outEndpoint;
    const uint8_t inEndpoint;
    const int packetSize;

    std::mutex lock;                 // guards the fields below
    std::condition_variable changed; // signalled when bytes came, reading failed or a transfer ended
    std::deque<uint8_t> received;
    std::vector<libusb_transfer*> transfers;
    std::vector<std::vector<uint8_t>> buffers;
    int inFlight = 0;
    bool failed = false;
    bool gone = false;
    std::chrono::steady_clock::time_point endedAt; // when failed or gone was first set
    bool closing = false;
};
