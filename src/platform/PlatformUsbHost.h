#pragma once

#include "platform/PlatformDeviceChannel.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct libusb_context;
struct libusb_device;
class PlatformUsbChannel;

/** The units attached by USB, reached from user space through libusb: finds them by their vendor
    and product ids (UsbUnitIds), opens one as a channel, and follows libusb's hot-plug where it has
    it: it counts the units arriving, and a unit leaving ends its open channel as gone, whatever its
    transfers met on the way out.

    A unit's device path is "usb:BUS:ADDRESS:VENDOR:PRODUCT" (decimal bus and address, hexadecimal
    ids), so that a unit that left and came back (as its bootloader, say) has a new path. libusb is
    started on first use: a program that finds no unit on USB never depends on it. One thread,
    started with libusb, handles libusb's events (transfers completing, hot-plug) for every channel
    of the host; channels must be destroyed before their host. Thread-safe. Its paths are tested on
    their own (PlatformUsbHostTest), its libusb side over an emulated unit (tests/usb). */
class PlatformUsbHost final
{
public:
    static constexpr const char* kPathPrefix = "usb:";

    PlatformUsbHost();
    ~PlatformUsbHost();
    PlatformUsbHost(const PlatformUsbHost&) = delete;
    PlatformUsbHost& operator=(const PlatformUsbHost&) = delete;

    /** A unit, or a unit's bootloader, attached now. */
    struct AttachedUnit
    {
        std::string path;
        /** Where it is plugged in, as Linux names it ("1-2": bus 1, port 2; "1-1.3": port 3 of the
            hub on port 1); a unit that restarts comes back at its port under another path. Empty
            when libusb cannot tell. */
        std::string port;
        bool bootloader = false;
    };

    static bool IsUsbPath(const std::string& path);
    /** Whether the path is that of a unit's bootloader (UsbUnitIds::kBootloader). */
    static bool IsBootloaderPath(const std::string& path);

    /** The units and bootloaders attached now, at most maxUnits: units running their application
        first, then bootloaders, each in bus and address order; none when libusb cannot be
        started. */
    std::vector<AttachedUnit> ListUnits(size_t maxUnits);

    /** Opens the unit at path: its interface that has a bulk OUT and a bulk IN endpoint, claimed.
        Null on failure, with error set to a system error number (ENODEV: not attached, EACCES: no
        permission, EBUSY: held by a kernel driver or another program, EPROTO: no such interface)
        and reason to a sentence a user can act on. */
    std::unique_ptr<PlatformDeviceChannel> Open(const std::string& path, int& error, std::string& reason);

    /** Units (or bootloaders) that hot-plug reported arriving so far; stays 0 without hot-plug. */
    uint32_t GetArrivalCount() const { return arrivals.load(); }

private:
    friend struct PlatformUsbHostEvents;
    friend class PlatformUsbChannel;

    /** Starts libusb and the event thread once; false when libusb cannot be used. */
    libusb_context* Context();
    void HandleEvents();
    void CountArrival() { arrivals.fetch_add(1); }
    /** A device left the bus (event thread): its open channels learn that it has gone. */
    void DeviceLeft(libusb_device* device);
    /** Open channels, told of their device's leaving; a channel forgets itself before it closes. */
    void Remember(PlatformUsbChannel* channel);
    void Forget(PlatformUsbChannel* channel);

    std::mutex channelsLock; // guards openChannels
    std::vector<PlatformUsbChannel*> openChannels;
    std::mutex startLock; // guards the start of libusb
    libusb_context* context = nullptr;
    bool startFailed = false;
    int hotplugHandle = 0;
    bool hotplugRegistered = false;
    std::atomic<bool> stopping{false};
    std::atomic<uint32_t> arrivals{0};
    std::thread eventThread;
};
