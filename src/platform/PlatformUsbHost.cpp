#include "platform/PlatformUsbHost.h"

#include "platform/PlatformUsbChannel.h"
#include "platform/UsbUnitIds.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <libusb-1.0/libusb.h>
#include <tuple>

namespace
{
/** How long one turn of the event thread waits for events before it looks at its stop flag. */
constexpr long kEventTurnMicroseconds = 100000;
constexpr int kFirstInterfaceSetting = 0;
/** Hubs a USB device may sit behind, at most (USB allows seven tiers). */
constexpr int kMaxPortDepth = 7;
constexpr const char* kGoneReason = "The unit is no longer attached.";

bool IsUnitId(uint16_t vendorId, uint16_t productId)
{
    for (const UsbUnitId& id : UsbUnitIds::kAll)
        if (id.vendorId == vendorId && id.productId == productId)
            return true;
    return false;
}

bool IsBootloaderId(uint16_t vendorId, uint16_t productId)
{
    return vendorId == UsbUnitIds::kBootloader.vendorId && productId == UsbUnitIds::kBootloader.productId;
}

std::string IdText(uint16_t vendorId, uint16_t productId)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04x:%04x", vendorId, productId);
    return text;
}

std::string PathOf(libusb_device* device, const libusb_device_descriptor& descriptor)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s%03u:%03u:%04x:%04x", PlatformUsbHost::kPathPrefix,
                  libusb_get_bus_number(device), libusb_get_device_address(device), descriptor.idVendor,
                  descriptor.idProduct);
    return text;
}

/** The port chain the device hangs on, as Linux names it: "1-2", "1-1.3"; empty when unknown. */
std::string PortOf(libusb_device* device)
{
    uint8_t ports[kMaxPortDepth] = {};
    const int depth = libusb_get_port_numbers(device, ports, kMaxPortDepth);
    if (depth <= 0)
        return {};
    std::string text = std::to_string(libusb_get_bus_number(device));
    for (int level = 0; level < depth; ++level)
        text += (level == 0 ? "-" : ".") + std::to_string(ports[level]);
    return text;
}

/** The bulk endpoints of one interface; found when it has both directions. */
struct BulkInterface
{
    int number = -1;
    uint8_t outEndpoint = 0;
    uint8_t inEndpoint = 0;
    int packetSize = 0;
    bool Found() const { return number >= 0; }
};

/** The first interface whose first setting has a bulk OUT and a bulk IN endpoint. */
BulkInterface FindBulkInterface(const libusb_config_descriptor& config)
{
    for (uint8_t index = 0; index < config.bNumInterfaces; ++index)
    {
        const libusb_interface& candidate = config.interface[index];
        if (candidate.num_altsetting <= kFirstInterfaceSetting)
            continue;
        const libusb_interface_descriptor& setting = candidate.altsetting[kFirstInterfaceSetting];
        BulkInterface found;
        for (uint8_t e = 0; e < setting.bNumEndpoints; ++e)
        {
            const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
            if ((endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK)
                continue;
            if ((endpoint.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN)
            {
                if (found.inEndpoint == 0)
                {
                    found.inEndpoint = endpoint.bEndpointAddress;
                    found.packetSize = endpoint.wMaxPacketSize & 0x7FF;
                }
            }
            else if (found.outEndpoint == 0)
            {
                found.outEndpoint = endpoint.bEndpointAddress;
            }
        }
        if (found.inEndpoint != 0 && found.outEndpoint != 0 && found.packetSize > 0)
        {
            found.number = setting.bInterfaceNumber;
            return found;
        }
    }
    return {};
}

int SystemError(int libusbError)
{
    switch (libusbError)
    {
    case LIBUSB_ERROR_ACCESS:
        return EACCES;
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
        return ENODEV;
    case LIBUSB_ERROR_BUSY:
        return EBUSY;
    case LIBUSB_ERROR_NO_MEM:
        return ENOMEM;
    default:
        return EIO;
    }
}

/** A device of the bus found by its path, referenced (the finder unreferences it), and its ids. */
struct FoundDevice
{
    libusb_device* device = nullptr;
    libusb_device_descriptor descriptor = {};
    std::string ids; // "7b3d:a701"
};

/** Step 1 of an open: the attached device whose path is path; none when it is not attached. */
FoundDevice FindDevice(libusb_context* usb, const std::string& path)
{
    FoundDevice found;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(usb, &list);
    for (ssize_t index = 0; index < count && found.device == nullptr; ++index)
        if (libusb_get_device_descriptor(list[index], &found.descriptor) == 0 &&
            PathOf(list[index], found.descriptor) == path)
            found.device = libusb_ref_device(list[index]);
    if (list != nullptr)
        libusb_free_device_list(list, 1);
    if (found.device != nullptr)
        found.ids = IdText(found.descriptor.idVendor, found.descriptor.idProduct);
    return found;
}

/** Step 2: opens the found device; null with error and reason set when it cannot be opened. */
libusb_device_handle* OpenDevice(const FoundDevice& found, int& error, std::string& reason)
{
    libusb_device_handle* handle = nullptr;
    const int opened = libusb_open(found.device, &handle);
    if (opened == 0)
        return handle;
    error = SystemError(opened);
    if (error == EACCES)
        reason = "No permission to use the USB device " + found.ids + ". Install the udev rule " +
                 UsbUnitIds::kSystemUdevRulesFolder + "/" +
                 UsbUnitIds::UdevRuleFileName({found.descriptor.idVendor, found.descriptor.idProduct}) +
                 ", which gives the person at this computer (and the group plugdev) access to it: run "
                 "KRX640DriverInstaller as root (sudo) with the folder of its driver package, then plug the "
                 "unit in again.";
    else
        reason = std::string("The USB device ") + found.ids +
                 " cannot be opened: " + libusb_strerror(opened) + ".";
    return nullptr;
}

/** Step 3: the device's interface with a bulk OUT and a bulk IN endpoint; not found, with error and
    reason set, when the device offers none. */
BulkInterface FindInterface(const FoundDevice& found, int& error, std::string& reason)
{
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_active_config_descriptor(found.device, &config) != 0)
        libusb_get_config_descriptor(found.device, 0, &config);
    const BulkInterface bulk = config != nullptr ? FindBulkInterface(*config) : BulkInterface();
    if (config != nullptr)
        libusb_free_config_descriptor(config);
    if (!bulk.Found())
    {
        error = EPROTO;
        reason = "The USB device " + found.ids +
                 " does not offer the unit's interface (a bulk OUT and a bulk IN endpoint); it is not a unit "
                 "this program can drive.";
    }
    return bulk;
}

/** Whether the opened device has left the bus: the system answers its requests as a gone device's.
    A device that leaves while it is opened may fail a step in other ways (descriptors cut short, a
    claim refused) before its leaving shows. */
bool HasLeft(libusb_device_handle* handle)
{
    int configuration = 0;
    return libusb_get_configuration(handle, &configuration) == LIBUSB_ERROR_NO_DEVICE ||
           libusb_kernel_driver_active(handle, 0) == LIBUSB_ERROR_NO_DEVICE;
}

/** Step 4: claims the interface for this program, and clears a halt its endpoints may have been left
    in; false, with error and reason set, when a kernel driver or another program holds it. */
bool ClaimInterface(libusb_device_handle* handle, const BulkInterface& bulk, const std::string& ids,
                    int& error, std::string& reason)
{
    if (libusb_kernel_driver_active(handle, bulk.number) == 1)
    {
        error = EBUSY;
        reason = "The USB device " + ids +
                 " is held by a kernel driver; unbind that driver from the device's "
                 "interface " +
                 std::to_string(bulk.number) + ", then plug the unit in again.";
        return false;
    }
    const int claimed = libusb_claim_interface(handle, bulk.number);
    if (claimed != 0)
    {
        error = SystemError(claimed);
        reason = error == EBUSY
                     ? "The USB device " + ids + " is in use by another program; close it and try again."
                     : "The USB device " + ids + " cannot be claimed: " + libusb_strerror(claimed) + ".";
        return false;
    }
    // A program that stopped in the middle of a transfer may have left an endpoint halted, and every
    // transfer on it would then fail until the unit is plugged in again. Clearing a halt that is not
    // set only resets the endpoint's data toggle, on both sides.
    for (const uint8_t endpoint : {bulk.outEndpoint, bulk.inEndpoint})
        libusb_clear_halt(handle, endpoint);
    return true;
}
} // namespace

/** libusb's callbacks into the host, on the event thread. */
struct PlatformUsbHostEvents
{
    static int LIBUSB_CALL Plugged(libusb_context*, libusb_device* device, libusb_hotplug_event event,
                                   void* context)
    {
        auto* host = static_cast<PlatformUsbHost*>(context);
        libusb_device_descriptor descriptor = {};
        if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT)
            host->DeviceLeft(device);
        else if (libusb_get_device_descriptor(device, &descriptor) == 0 &&
                 IsUnitId(descriptor.idVendor, descriptor.idProduct))
            host->CountArrival();
        return 0; // stay registered
    }
};

PlatformUsbHost::PlatformUsbHost() = default;

PlatformUsbHost::~PlatformUsbHost()
{
    std::lock_guard<std::mutex> hold(startLock);
    if (context == nullptr)
        return;
    stopping.store(true);
    if (hotplugRegistered)
        libusb_hotplug_deregister_callback(context, hotplugHandle);
    libusb_interrupt_event_handler(context);
    if (eventThread.joinable())
        eventThread.join();
    libusb_exit(context);
}

bool PlatformUsbHost::IsUsbPath(const std::string& path)
{
    return path.rfind(kPathPrefix, 0) == 0;
}

bool PlatformUsbHost::IsBootloaderPath(const std::string& path)
{
    unsigned bus = 0, address = 0, vendorId = 0, productId = 0;
    const std::string format = std::string(kPathPrefix) + "%u:%u:%x:%x";
    return std::sscanf(path.c_str(), format.c_str(), &bus, &address, &vendorId, &productId) == 4 &&
           IsBootloaderId(static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId));
}

libusb_context* PlatformUsbHost::Context()
{
    std::lock_guard<std::mutex> hold(startLock);
    if (context != nullptr || startFailed)
        return context;
    if (libusb_init(&context) != 0)
    {
        context = nullptr;
        startFailed = true;
        return nullptr;
    }
    if (libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0)
    {
        libusb_hotplug_callback_handle handle = 0;
        const int events = LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT;
        hotplugRegistered = libusb_hotplug_register_callback(
                                context, static_cast<libusb_hotplug_event>(events), LIBUSB_HOTPLUG_NO_FLAGS,
                                LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                                PlatformUsbHostEvents::Plugged, this, &handle) == LIBUSB_SUCCESS;
        hotplugHandle = handle;
    }
    eventThread = std::thread([this] { HandleEvents(); });
    return context;
}

void PlatformUsbHost::HandleEvents()
{
    while (!stopping.load())
    {
        timeval turn = {0, kEventTurnMicroseconds};
        libusb_handle_events_timeout_completed(context, &turn, nullptr);
    }
}

void PlatformUsbHost::DeviceLeft(libusb_device* device)
{
    std::lock_guard<std::mutex> hold(channelsLock);
    for (PlatformUsbChannel* channel : openChannels)
        if (channel->GetDevice() == device)
            channel->DeviceLeft();
}

void PlatformUsbHost::Remember(PlatformUsbChannel* channel)
{
    std::lock_guard<std::mutex> hold(channelsLock);
    openChannels.push_back(channel);
}

void PlatformUsbHost::Forget(PlatformUsbChannel* channel)
{
    std::lock_guard<std::mutex> hold(channelsLock);
    openChannels.erase(std::remove(openChannels.begin(), openChannels.end(), channel), openChannels.end());
}

std::vector<PlatformUsbHost::AttachedUnit> PlatformUsbHost::ListUnits(size_t maxUnits)
{
    std::vector<AttachedUnit> units;
    libusb_context* usb = Context();
    if (usb == nullptr)
        return units;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(usb, &list);
    // Units that speak frames before bootloaders: a unit left in its bootloader is no unit to greet
    // while another one is there. Then bus and address order.
    std::vector<std::pair<std::tuple<bool, int, int>, AttachedUnit>> found;
    for (ssize_t index = 0; index < count; ++index)
    {
        libusb_device_descriptor descriptor = {};
        if (libusb_get_device_descriptor(list[index], &descriptor) != 0 ||
            !IsUnitId(descriptor.idVendor, descriptor.idProduct))
            continue;
        AttachedUnit unit;
        unit.path = PathOf(list[index], descriptor);
        unit.port = PortOf(list[index]);
        unit.bootloader = IsBootloaderId(descriptor.idVendor, descriptor.idProduct);
        found.push_back(
            {{unit.bootloader, libusb_get_bus_number(list[index]), libusb_get_device_address(list[index])},
             unit});
    }
    if (list != nullptr)
        libusb_free_device_list(list, 1);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& unit : found)
        if (units.size() < maxUnits)
            units.push_back(unit.second);
    return units;
}

std::unique_ptr<PlatformDeviceChannel> PlatformUsbHost::Open(const std::string& path, int& error,
                                                             std::string& reason)
{
    libusb_context* usb = Context();
    if (usb == nullptr)
    {
        error = ENODEV;
        reason = "USB devices cannot be used on this system (libusb could not start).";
        return nullptr;
    }
    const FoundDevice found = FindDevice(usb, path);
    if (found.device == nullptr)
    {
        error = ENODEV;
        reason = kGoneReason;
        return nullptr;
    }
    libusb_device_handle* handle = OpenDevice(found, error, reason);
    const BulkInterface bulk = handle != nullptr ? FindInterface(found, error, reason) : BulkInterface();
    libusb_unref_device(found.device);
    const bool claimed = bulk.Found() && ClaimInterface(handle, bulk, found.ids, error, reason);
    // A unit that left in the middle of the open is gone, whatever the step it failed said.
    if (!claimed && handle != nullptr && error != ENODEV && HasLeft(handle))
        error = ENODEV;
    if (!claimed)
    {
        if (handle != nullptr)
            libusb_close(handle);
        if (error == ENODEV)
            reason = kGoneReason;
        return nullptr;
    }

    auto channel = std::make_unique<PlatformUsbChannel>(*this, handle, bulk.number, bulk.outEndpoint,
                                                        bulk.inEndpoint, bulk.packetSize);
    error = channel->Start();
    if (error != 0)
    {
        reason = error == ENODEV ? kGoneReason
                                 : "The USB device " + found.ids + " stopped answering while it was opened.";
        return nullptr;
    }
    reason.clear();
    return channel;
}
