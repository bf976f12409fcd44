/*
 * Emulates the test unit as a USB device in umockdev's test bed. Each unit adds a device record
 * with its descriptors under sysfs and a node under /dev/bus/usb, and answers the node's usbdevfs
 * ioctls on umockdev's thread. Units on the same bus share one test bed through Bus. Bulk OUT
 * writes become frames for the responder, or bytes for the bootloader model, whose replies queue
 * in outgoing. Feed copies the replies into waiting IN transfers, and finished transfers wait in
 * completed until a reap hands them back. One mutex guards this state between the test thread and
 * the ioctl thread, and Faults choose halts, delays, unplugs and refusals along the way.
 */
#include "support/usb/EmulatedUsbUnit.h"

#include "platform/PlatformClock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <linux/capability.h>
#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <umockdev.h>
#include <unistd.h>

namespace
{
// Bit 7 of a USB endpoint address marks the IN direction.
constexpr uint8_t kInDirection = 0x80;
constexpr const char* kPreloadLibrary = "libumockdev-preload.so.0";
constexpr const char* kKernelDriverName = "usbhid";

/** Whether this thread may use any file whatever its mode (root's file access). */
bool HasFileOverride();

std::string Hex16(uint16_t value)
{
    char text[8];
    // Low byte first, as USB descriptors store 16-bit fields: 0x1234 gives "3412".
    std::snprintf(text, sizeof text, "%02x%02x", value & 0xFF, value >> 8); // little-endian
    return text;
}

/** The endpoints a kind of device has: the bootloader's differ from the application's, so that
    only endpoints taken from the descriptors reach both. */
struct Endpoints
{
    uint8_t out;
    uint8_t in;
};

Endpoints EndpointsOf(EmulatedUsbUnit::Kind kind)
{
    return kind == EmulatedUsbUnit::Kind::bootloader ? Endpoints{0x02, 0x81} : Endpoints{0x01, 0x82};
}

std::string Hex8(uint8_t value)
{
    char text[4];
    std::snprintf(text, sizeof text, "%02x", value);
    return text;
}

/** The log's note of one read of the bootloader: its count and its first bytes. */
std::string BootloaderReadNote(const uint8_t* bytes, size_t count)
{
    // At most eight bytes are shown, however long the read: a 20-byte read gives the count 20 and
    // its first 8 bytes.
    constexpr size_t kShownBytes = 8;
    std::string note = "bootloader received " + std::to_string(count) + " bytes:";
    for (size_t i = 0; i < count && i < kShownBytes; ++i)
        note += " " + Hex8(bytes[i]);
    return note;
}

/** Device, configuration, interface and endpoint descriptors in a row, as sysfs shows them. */
std::string Descriptors(EmulatedUsbUnit::Kind kind)
{
    const UsbUnitId id =
        kind == EmulatedUsbUnit::Kind::bootloader ? UsbUnitIds::kBootloader : UsbUnitIds::kUnit;
    // Only the interruptEndpoints kind differs here, in transfer type and interval; it keeps the
    // application's endpoint numbers.
    const std::string transferType = kind == EmulatedUsbUnit::Kind::interruptEndpoints ? "03" : "02";
    const std::string interval = kind == EmulatedUsbUnit::Kind::interruptEndpoints ? "01" : "00";
    const std::string packet = Hex16(EmulatedUsbUnit::kPacketSize);
    const Endpoints endpoints = EndpointsOf(kind);
    // The endpoint addresses come from EndpointsOf, so a host reading the descriptors finds the
    // same numbers that Submit accepts.
    return "12010002ff000040" + Hex16(id.vendorId) + Hex16(id.productId) + "0001000000" + "01" + // device
           "09022000010100c032" +                                            // configuration
           "0904000002ff000000" +                                            // interface 0
           "0705" + Hex8(endpoints.out) + transferType + packet + interval + // OUT
           "0705" + Hex8(endpoints.in) + transferType + packet + interval;   // IN
}
} // namespace

struct EmulatedUsbUnit::Bus
{
    // One test bed per bus, made with the first unit and released when the last unit sharing it
    // lets go.
    Bus() : testbed(umockdev_testbed_new()) {}
    ~Bus() { g_object_unref(testbed); } // ends the handling thread
    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;

    UMockdevTestbed* const testbed;
    // Shared by every unit on the bus; each Plug takes the next number, the first being 1.
    std::atomic<int> lastDeviceNumber{0};
};

bool EmulatedUsbUnit::RunsUnderTestBed()
{
    const char* preload = std::getenv("LD_PRELOAD");
    // The test bed counts as active only when the preload library's name appears somewhere in
    // LD_PRELOAD.
    return preload != nullptr && std::strstr(preload, "umockdev-preload") != nullptr;
}

void EmulatedUsbUnit::RestartUnderTestBed(char** argv)
{
    if (RunsUnderTestBed())
        return;
    ::setenv("LD_PRELOAD", kPreloadLibrary, 1);
    ::execv("/proc/self/exe", argv);
}

// The first unit makes the bus and sits at port 1; its handler answers its node's ioctls once
// PlugAt attaches it.
EmulatedUsbUnit::EmulatedUsbUnit()
    : bus(std::make_shared<Bus>()), port(1), handler(umockdev_ioctl_base_new()),
      responder(SimUnitMode::normal, SimResponder::kDefaultFirmwareVersion)
{
    // The unit is passed as the signal's data, so OnIoctl can reach its HandleIoctl.
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(&EmulatedUsbUnit::OnIoctl), this);
}

// A further unit shares the first unit's test bed and device counter, at its own port, so its
// sysfs path differs.
EmulatedUsbUnit::EmulatedUsbUnit(EmulatedUsbUnit& first, int unitPort)
    : bus(first.bus), port(unitPort), handler(umockdev_ioctl_base_new()),
      responder(SimUnitMode::normal, SimResponder::kDefaultFirmwareVersion)
{
    g_signal_connect(handler, "handle-ioctl", G_CALLBACK(&EmulatedUsbUnit::OnIoctl), this);
}

EmulatedUsbUnit::~EmulatedUsbUnit()
{
    {
        // Transfers the unit still holds are released under the lock, before the handler is
        // disconnected.
        std::lock_guard<std::mutex> hold(lock);
        for (auto* queue : {&pendingIn, &completed})
            for (const Urb& urb : *queue)
                g_object_unref(urb.data);
        pendingIn.clear();
        completed.clear();
        if (heldOut.data != nullptr)
            g_object_unref(heldOut.data);
    }
    // The bus may outlive this unit (a second one goes first): its nodes' ioctls reach it no more.
    // The last unit ends the bus's handling thread before its handler goes.
    g_signal_handlers_disconnect_by_data(handler, this);
    bus.reset();
    g_object_unref(handler);
}

void EmulatedUsbUnit::Plug(Kind plugKind)
{
    // Each plug gets a new device number, also when the same unit plugs again.
    PlugAt(plugKind, ++bus->lastDeviceNumber);
}

void EmulatedUsbUnit::PlugAtItsLastAddress()
{
    int number = 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Read under the lock; NodePath takes the lock itself, so it is called only after the lock
        // is released.
        number = deviceNumber;
    }
    // The node's handler stays attached after an unplug; the plug attaches it again.
    umockdev_testbed_detach_ioctl(bus->testbed, NodePath().c_str(), nullptr);
    // Always as the application kind and at the old number, so the node path is the same as
    // before.
    PlugAt(Kind::unit, number);
}

void EmulatedUsbUnit::PlugAt(Kind plugKind, int address)
{
    std::string record;
    {
        std::lock_guard<std::mutex> hold(lock);
        kind = plugKind;
        deviceNumber = address;
        char number[16];
        // Three digits, as Linux names the nodes: device 5 gives /dev/bus/usb/001/005.
        std::snprintf(number, sizeof number, "%03d", deviceNumber);
        node = std::string("/dev/bus/usb/001/") + number;
        // Named as Linux names a device at a port of bus 1, from which libusb reads the port.
        sysPath = "/devices/usb1/1-" + std::to_string(port);
        // umockdev's record text: P is the sysfs path, N the node, E the properties, A the
        // attributes (each ending in an escaped newline, as sysfs files do), and H the descriptors
        // in hex.
        record =
            "P: " + sysPath + "\nN: bus/usb/001/" + number +
            "\nE: SUBSYSTEM=usb\nE: DRIVER=usb\nE: BUSNUM=001\nE: DEVNUM=" + number + "\nE: DEVNAME=" + node +
            "\nE: DEVTYPE=usb_device\nA: bConfigurationValue=1\\n\nA: busnum=1\\n\nA: devnum=" +
            std::to_string(deviceNumber) + "\\n\nA: speed=12\\n\nH: descriptors=" + Descriptors(kind) + "\n";
        // Every session's state is reset under the lock before the device appears, so the host
        // meets a fresh unit.
        codec.Reset();
        outgoing.clear();
        outgoingOffset = 0;
        answerBytes = -1;
        editorFrames = 0;
        framesAtClaim = 0;
        heldNumber = 0;
        claimed = false;
        // The IN halt is taken from the faults anew at each plug; the OUT halt always starts
        // cleared.
        inHalted = faults.inHalted;
        outHalted = false;
        outHaltsPlayed = 0;
        leaveOnceAnswered = false;
        reapsHeld = false;
        if (kind == Kind::bootloader)
            bootloader.BeginSession();
        gone = false;
        plugged = true;
    }
    // The handler is attached before the device is added, so the host's first ioctl on the new
    // node already reaches this unit.
    umockdev_testbed_attach_ioctl(bus->testbed, NodePath().c_str(), handler, nullptr);
    if (!faults.denyAccess)
    {
        umockdev_testbed_add_from_string(bus->testbed, record.c_str(), nullptr);
        return;
    }
    // The test bed makes the node with the device, open to its owner; a link that finds the device at
    // once would open it before a later chmod. Its folder is closed to a user until the node is, where
    // the test bed can still make the node in it (with root's file access).
    gchar* root = umockdev_testbed_get_root_dir(bus->testbed);
    const std::string nodeFile = std::string(root) + NodePath();
    g_free(root);
    const std::string nodeFolder = nodeFile.substr(0, nodeFile.rfind('/'));
    // The folder is closed only when this thread has root's file access, with which the test bed
    // can still make the node in it.
    const bool closeFolder = HasFileOverride();
    if (closeFolder)
    {
        g_mkdir_with_parents(nodeFolder.c_str(), 0755);
        ::chmod(nodeFolder.c_str(), 0);
    }
    umockdev_testbed_add_from_string(bus->testbed, record.c_str(), nullptr);
    ::chmod(nodeFile.c_str(), 0);
    if (closeFolder)
        ::chmod(nodeFolder.c_str(), 0755);
}

void EmulatedUsbUnit::Unplug()
{
    std::string path;
    {
        std::lock_guard<std::mutex> hold(lock);
        // A second unplug does nothing.
        if (!plugged)
            return;
        plugged = false;
        gone = true;
        unplugDue = false;
        // Waiting IN transfers end with an error now, so the host can reap them once the device
        // has gone.
        FailPendingIn();
        path = "/sys" + sysPath;
        // Counted from the leave's word to the host, which follows at once.
        reapsHeldUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLeaveReapDelayMs);
    }
    // Both calls run outside the lock: the host first hears the remove event, then the record
    // leaves the test bed.
    umockdev_testbed_uevent(bus->testbed, path.c_str(), "remove");
    umockdev_testbed_remove_device(bus->testbed, path.c_str());
}

bool EmulatedUsbUnit::IsPlugged() const
{
    std::lock_guard<std::mutex> hold(lock);
    return plugged;
}

void EmulatedUsbUnit::ServeEvents()
{
    // Decisions are made under the lock; Unplug and Plug take the lock themselves, so they run
    // after it is released.
    bool unplug = false;
    bool plug = false;
    Kind into = Kind::unit;
    {
        std::lock_guard<std::mutex> hold(lock);
        TakeHeldFrameWhenDue();
        unplug = unplugDue && plugged;
        // The flag is used up here; an unplug asked for while not plugged is dropped.
        unplugDue = false;
        // The bootloader leaves once its last answer went out; the application at once.
        if (restartDue && plugged && (outgoing.empty() || restartInto == Kind::bootloader))
            unplug = true;
        const uint32_t startMs =
            restartInto == Kind::unit ? faults.applicationStartMs : faults.bootloaderStartMs;
        // A start time of 0 in the faults means kRestartMs: with applicationStartMs at 0, a unit
        // leaving the bootloader comes back after kRestartMs.
        const uint32_t restartMs = startMs > 0 ? startMs : kRestartMs;
        // Counted from restartTick, set when the restart was asked for; the plug comes on the
        // first call at or after that time.
        if (restartDue && PlatformClock::TicksSince(restartTick, PlatformClock::GetTickCount()) >= restartMs)
        {
            restartDue = false;
            plug = true;
            into = restartInto;
        }
    }
    // When both fall in one call, the old device goes before the new one comes.
    if (unplug)
        Unplug();
    if (plug)
        Plug(into);
}

void EmulatedUsbUnit::SetFaults(const Faults& changed)
{
    std::lock_guard<std::mutex> hold(lock);
    faults = changed;
    outHaltsPlayed = 0; // the halts asked for now are played in full
}

bool EmulatedUsbUnit::LogFramesTo(const std::string& path, std::string& error)
{
    // Locked because the ioctl thread writes to the log.
    std::lock_guard<std::mutex> hold(lock);
    return log.Open(path, error);
}

std::vector<FrameBytes::Sent> EmulatedUsbUnit::Received() const
{
    std::lock_guard<std::mutex> hold(lock);
    // A copy, so the caller can read it outside the lock.
    return received;
}

std::vector<uint8_t> EmulatedUsbUnit::BootloaderReceived() const
{
    std::lock_guard<std::mutex> hold(lock);
    return bootloaderReceived;
}

long EmulatedUsbUnit::OutHaltsCleared() const
{
    std::lock_guard<std::mutex> hold(lock);
    return outHaltsCleared;
}

long EmulatedUsbUnit::Claims() const
{
    std::lock_guard<std::mutex> hold(lock);
    return claims;
}

std::string EmulatedUsbUnit::NodePath() const
{
    std::lock_guard<std::mutex> hold(lock);
    return node;
}

long EmulatedUsbUnit::SentBytes() const
{
    std::lock_guard<std::mutex> hold(lock);
    return sentBytes;
}

long EmulatedUsbUnit::TakenBytes() const
{
    std::lock_guard<std::mutex> hold(lock);
    return takenBytes;
}

long EmulatedUsbUnit::WritesNotOneWholeFrame() const
{
    std::lock_guard<std::mutex> hold(lock);
    return writesNotOneWholeFrame;
}

size_t EmulatedUsbUnit::WaitingInTransfers() const
{
    std::lock_guard<std::mutex> hold(lock);
    return pendingIn.size();
}

bool EmulatedUsbUnit::IsClaimed() const
{
    std::lock_guard<std::mutex> hold(lock);
    return claimed;
}

void EmulatedUsbUnit::SetFirmwareVersion(uint32_t version)
{
    std::lock_guard<std::mutex> hold(lock);
    responder.SetFirmwareVersion(version);
}

float EmulatedUsbUnit::UnitValue(int wireId) const
{
    std::lock_guard<std::mutex> hold(lock);
    return responder.EditBuffer().Float(wireId);
}

// ---------------------------------------------------------------------------------------------------------
// usbdevfs, answered on umockdev's thread.

int EmulatedUsbUnit::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<EmulatedUsbUnit*>(self)->HandleIoctl(client);
    // Always TRUE: every ioctl on an attached node is answered here, with an error where the unit
    // has nothing to give.
    return TRUE;
}

void EmulatedUsbUnit::HandleIoctl(UMockdevIoctlClient* client)
{
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* argument = umockdev_ioctl_client_get_arg(client);
    // The request and argument are fetched before the lock; everything after runs under it,
    // against the test thread's calls.
    std::lock_guard<std::mutex> hold(lock);
    // With leaveDuringOpen, the first capability query on a present device marks it gone and asks
    // ServeEvents for an unplug; the query itself is then refused as not current.
    if (request == USBDEVFS_GET_CAPABILITIES && faults.leaveDuringOpen && !gone)
    {
        gone = true; // what the open asks next meets a device that has gone
        unplugDue = true;
        FailPendingIn();
    }
    // The nodes of devices that left stay attached; whatever is asked of them meets a device that is gone.
    const bool current = !gone && node == umockdev_ioctl_client_get_devnode(client);
    // Reap, discard and release still work on a gone or stale node, so the host can collect its
    // transfers and let the interface go; anything else gets ENODEV.
    if (!current && request != USBDEVFS_REAPURB && request != USBDEVFS_REAPURBNDELAY &&
        request != USBDEVFS_DISCARDURB && request != USBDEVFS_RELEASEINTERFACE)
    {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return;
    }
    switch (request)
    {
    case USBDEVFS_GET_CAPABILITIES:
    {
        UMockdevIoctlData* capabilities = umockdev_ioctl_data_resolve(argument, 0, sizeof(uint32_t), nullptr);
        const uint32_t bits = USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                              USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
        // Written into the host's four-byte buffer; the resolved data is released once the ioctl
        // is completed.
        std::memcpy(capabilities->data, &bits, sizeof bits);
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(capabilities);
        return;
    }
    case USBDEVFS_GETDRIVER:
    {
        // Without the kernelDriver fault, ENODATA tells the host that no driver is bound.
        if (!faults.kernelDriver)
        {
            umockdev_ioctl_client_complete(client, -1, ENODATA);
            return;
        }
        UMockdevIoctlData* driver =
            umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_getdriver), nullptr);
        auto* name = reinterpret_cast<usbdevfs_getdriver*>(driver->data);
        // snprintf keeps the name within the struct's field and ends it.
        std::snprintf(name->driver, sizeof name->driver, "%s", kKernelDriverName);
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(driver);
        return;
    }
    case USBDEVFS_CLAIMINTERFACE:
        // A second claim on a claimed interface is refused as busy. framesAtClaim marks where this
        // claim's frames start counting.
        if (faults.claimBusy || faults.kernelDriver || claimed)
        {
            umockdev_ioctl_client_complete(client, -1, EBUSY);
            return;
        }
        claimed = true;
        ++claims;
        framesAtClaim = editorFrames;
        log.Mark(kClaimedNote);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    case USBDEVFS_RELEASEINTERFACE:
        // Only a release on the current node lets the claim go; a release on a node left behind
        // keeps it.
        claimed = claimed && !current;
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    case USBDEVFS_CLEAR_HALT:
    {
        UMockdevIoctlData* endpoint = umockdev_ioctl_data_resolve(argument, 0, sizeof(unsigned int), nullptr);
        const unsigned int cleared = *reinterpret_cast<const unsigned int*>(endpoint->data);
        // Clearing the IN endpoint lifts its halt, and clearing the OUT endpoint lifts and counts
        // an OUT halt; any other endpoint changes nothing.
        inHalted = inHalted && cleared != EndpointsOf(kind).in;
        if (outHalted && cleared == EndpointsOf(kind).out)
        {
            outHalted = false;
            ++outHaltsCleared;
        }
        umockdev_ioctl_client_complete(client, 0, 0);
        g_object_unref(endpoint);
        return;
    }
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_RESET:
    case USBDEVFS_RESETEP:
        // Accepted and otherwise ignored.
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    case USBDEVFS_SUBMITURB:
        Submit(client, argument);
        return;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        Reap(client, argument);
        return;
    case USBDEVFS_DISCARDURB:
        Discard(client, argument);
        return;
    default:
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return;
    }
}

void EmulatedUsbUnit::Submit(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    UMockdevIoctlData* data = umockdev_ioctl_data_resolve(argument, 0, sizeof(usbdevfs_urb), nullptr);
    auto* urb = reinterpret_cast<usbdevfs_urb*>(data->data);
    const Endpoints endpoints = EndpointsOf(kind);
    // Only bulk transfers on this kind's two endpoints are taken; a refused one is released at
    // once, since nothing keeps it.
    if (urb->type != USBDEVFS_URB_TYPE_BULK ||
        (urb->endpoint != endpoints.out && urb->endpoint != endpoints.in))
    {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        g_object_unref(data);
        return;
    }
    if ((urb->endpoint & kInDirection) != 0 && inHalted)
    {
        // A halted IN endpoint finishes the transfer at once with EPIPE, ready for the next reap.
        Finish(data, -EPIPE, 0);
        completed.push_back({data, true});
    }
    else if ((urb->endpoint & kInDirection) != 0)
    {
        // An IN transfer waits for outgoing bytes, which Feed puts into it.
        pendingIn.push_back({data, true});
    }
    else
    {
        UMockdevIoctlData* buffer =
            umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer), urb->buffer_length, nullptr);
        // The editor frame this write would be. With three frames taken and framesAtClaim 1,
        // number is 4, which is the third frame since the claim.
        const long number = editorFrames + 1;
        const bool haltHere =
            number == faults.haltOutInEditorFrame || number - framesAtClaim == faults.haltOutInOpeningFrame;
        // A halt fault plays at most outHalts times; after that the frame goes through.
        if (haltHere && !outHalted && outHaltsPlayed < faults.outHalts)
        {
            outHalted = true;
            ++outHaltsPlayed;
        }
        if (outHalted)
        {
            // While halted, every OUT write fails with EPIPE and nothing is taken until
            // CLEAR_HALT.
            Finish(data, -EPIPE, 0);
        }
        else if (MustWait(number))
        {
            // Taken later, by TakeHeldFrameWhenDue: until then the write waits, as on a busy unit.
            heldFrame.assign(buffer->data, buffer->data + urb->buffer_length);
            // The held transfer stays out of completed, so reaps cannot return it before it is
            // taken or discarded.
            heldOut = {data, false};
        }
        else if (number == faults.unplugInEditorFrame)
        {
            // The device goes while the frame is on its way: half of it arrived, the rest is lost.
            const int half = urb->buffer_length / 2;
            // A 64-byte write, for example, gives 32 bytes to the decoder and completes with
            // ENODEV and length 32.
            ++editorFrames;
            FromEditor(buffer->data, static_cast<size_t>(half));
            Finish(data, -ENODEV, half);
            gone = true;
            unplugDue = true;
            FailPendingIn();
        }
        else
        {
            ++editorFrames;
            FromEditor(buffer->data, static_cast<size_t>(urb->buffer_length));
            Finish(data, 0, urb->buffer_length);
        }
        g_object_unref(buffer);
        // Every OUT transfer is completed now, except a held one.
        if (heldOut.data != data)
            completed.push_back({data, false});
    }
    // Runs after every submit, so a reply made by this write, or an IN transfer that has just
    // come, is matched at once.
    Feed();
    // The submit itself succeeds; the transfer's outcome is in its status when it is reaped.
    umockdev_ioctl_client_complete(client, 0, 0);
}

void EmulatedUsbUnit::Reap(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    TakeHeldFrameWhenDue(); // libusb reaps all the while: the held frame is taken on time
    // The hold on reaps lasts while the unit is plugged, and after an unplug only until
    // reapsHeldUntil; then late transfers are reaped again.
    reapsHeld = reapsHeld && (plugged || std::chrono::steady_clock::now() < reapsHeldUntil);
    // While reaps are held, late transfers are skipped and the oldest other one is handed back;
    // otherwise the oldest of all.
    const auto next = std::find_if(completed.begin(), completed.end(),
                                   [this](const Urb& done) { return !reapsHeld || !done.late; });
    if (next == completed.end())
    {
        // ENODEV only when the device is gone and nothing at all is left, late transfers included;
        // otherwise EAGAIN for nothing ready yet.
        umockdev_ioctl_client_complete(client, -1, gone && completed.empty() ? ENODEV : EAGAIN);
        return;
    }
    const Urb urb = *next;
    completed.erase(next);
    UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(argument, 0, sizeof(void*), nullptr);
    // The host gets back the address of its own urb, as usbdevfs returns it; the unit's reference
    // goes, since the transfer is done.
    umockdev_ioctl_data_set_ptr(pointer, 0, urb.data);
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(pointer);
    g_object_unref(urb.data);
}

void EmulatedUsbUnit::Discard(UMockdevIoctlClient* client, UMockdevIoctlData* argument)
{
    // The argument holds the host's urb address, which is matched against each transfer's client
    // address.
    const auto address = reinterpret_cast<gulong>(*reinterpret_cast<void**>(argument->data));
    if (heldOut.data != nullptr && heldOut.data->client_addr == address)
    {
        // The editor gave the held frame up: the unit never got it, and refuses it again until its time.
        Finish(heldOut.data, -ENOENT, 0);
        completed.push_back(heldOut);
        heldOut = {};
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    for (auto waiting = pendingIn.begin(); waiting != pendingIn.end(); ++waiting)
    {
        if (waiting->data->client_addr != address)
            continue;
        // A discarded IN transfer completes with ENOENT and is reaped like any other.
        Finish(waiting->data, -ENOENT, 0);
        completed.push_back(*waiting);
        pendingIn.erase(waiting);
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    }
    // An address that is neither held nor waiting is refused with EINVAL.
    umockdev_ioctl_client_complete(client, -1, EINVAL);
}

void EmulatedUsbUnit::Finish(UMockdevIoctlData* data, int status, int length)
{
    // Fills in only the status and length in the host's urb; queuing the transfer is left to the
    // caller.
    auto* urb = reinterpret_cast<usbdevfs_urb*>(data->data);
    urb->status = status;
    urb->actual_length = length;
}

void EmulatedUsbUnit::FailPendingIn()
{
    // busErrorsOnUnplug chooses EPROTO over ENODEV for the waiting IN transfers.
    const int status = faults.busErrorsOnUnplug ? -EPROTO : -ENODEV;
    for (const Urb& urb : pendingIn)
    {
        // With inTransfersLostOnUnplug they stay waiting and are never completed; the held OUT
        // frame still fails.
        if (faults.inTransfersLostOnUnplug)
            break;
        Finish(urb.data, status, 0);
        completed.push_back(urb);
    }
    if (!faults.inTransfersLostOnUnplug)
        pendingIn.clear();
    if (heldOut.data != nullptr)
    {
        Finish(heldOut.data, -ENODEV, 0);
        completed.push_back(heldOut);
        heldOut = {};
    }
}

void EmulatedUsbUnit::TakeHeldFrameWhenDue()
{
    // Called on each reap, from ServeEvents and from Submit's path, so the frame is taken soon
    // after heldUntil.
    if (heldOut.data == nullptr || std::chrono::steady_clock::now() < heldUntil)
        return;
    ++editorFrames;
    // Back to 0, so that the next frame's hold is looked up afresh.
    heldNumber = 0;
    FromEditor(heldFrame.data(), heldFrame.size());
    Finish(heldOut.data, 0, static_cast<int>(heldFrame.size()));
    completed.push_back(heldOut);
    heldOut = {};
    Feed();
}

bool EmulatedUsbUnit::MustWait(long frame)
{
    const auto now = std::chrono::steady_clock::now();
    // The first write of a frame number looks up its hold and starts the clock; a second write of
    // the same number, after a discard, keeps the first deadline.
    if (frame != heldNumber)
    {
        const auto held =
            std::find_if(faults.heldFrames.begin(), faults.heldFrames.end(),
                         [frame](const HeldFrame& candidate) { return candidate.frame == frame; });
        if (held == faults.heldFrames.end())
            return false;
        heldNumber = frame;
        // A hold of 200 ms for frame 3, for example, makes writes of frame 3 wait until 200 ms
        // after the first one.
        heldUntil = now + std::chrono::milliseconds(held->ms);
    }
    if (now < heldUntil)
        return true;
    // Past the deadline the frame goes through, and the hold is used up.
    heldNumber = 0;
    return false;
}

void EmulatedUsbUnit::FromEditor(const uint8_t* bytes, size_t count)
{
    // Counts every byte given to either model.
    takenBytes += static_cast<long>(count);
    if (kind == Kind::bootloader)
    {
        bootloaderReceived.insert(bootloaderReceived.end(), bytes, bytes + count);
        log.Note(BootloaderReadNote(bytes, count));
        std::vector<uint8_t> answer;
        SimBootloader::Outcome outcome;
        bootloader.Receive(bytes, count, answer, outcome);
        for (const std::string& note : outcome.notes)
            log.Note(note);
        // The bootloader's outcome can erase the application's user presets, so they are gone when
        // the application comes back.
        if (outcome.userPresetsErased)
            responder.EraseUserPresets();
        if (!answer.empty())
            outgoing.push_back(std::move(answer));
        if (outcome.leave)
        {
            // A verified controller update gives the application the default firmware version
            // after the restart.
            if (bootloader.IsControllerUpdateVerified())
                responder.SetFirmwareVersion(SimResponder::kDefaultFirmwareVersion);
            restartDue = true;
            restartInto = Kind::unit;
            // ServeEvents unplugs the bootloader once its last answer is out and plugs the
            // application after its start time.
            restartTick = PlatformClock::GetTickCount();
        }
        return;
    }
    if (restartDue)
        return; // what follows command 11 reaches no application
    // Whether the decoder held no partial frame before this write; with the frame count and
    // leftovers afterwards, this tells whether the write was exactly one whole frame.
    const bool startsWhole = codec.BufferedBytes() == 0;
    const size_t framesBefore = received.size();
    codec.Push(bytes, count);
    for (auto decoded = codec.Next(); decoded.kind != SimFrameCodec::Decoded::Kind::none;
         decoded = codec.Next())
    {
        // Decoded items that are not frames are passed over.
        if (decoded.kind != SimFrameCodec::Decoded::Kind::frame)
            continue;
        received.push_back({decoded.frame.command, decoded.frame.payload});
        log.Received(decoded.bytes);
        std::vector<SimFrame> replies;
        std::string note;
        responder.Handle(decoded.frame, replies, note);
        for (const SimFrame& reply : replies)
        {
            outgoing.push_back(SimFrameCodec::Encode(reply));
            log.Sent(outgoing.back());
        }
        // Counting starts at the first all-values request and goes on; later requests do not reset
        // it.
        if (decoded.frame.command == SimCommand::kAllValuesRequest && answerBytes < 0)
            answerBytes = 0;
        if (faults.leaveWithAnswerTo != 0 && decoded.frame.command == faults.leaveWithAnswerTo)
            leaveOnceAnswered = true;
        if (decoded.frame.command == SimCommand::kEnterBootloader)
        {
            restartDue = true;
            restartInto = Kind::bootloader;
            restartTick = PlatformClock::GetTickCount();
            // Decoding stops after this command; bytes after it stay in the decoder until the next
            // plug resets it.
            break;
        }
    }
    // A write holding two frames, or half of one, counts here; exactly one frame with nothing left
    // over does not.
    if (!startsWhole || received.size() != framesBefore + 1 || codec.BufferedBytes() != 0)
        ++writesNotOneWholeFrame;
}

void EmulatedUsbUnit::Feed()
{
    while (!gone && !pendingIn.empty() && !outgoing.empty())
    {
        const std::vector<uint8_t>& front = outgoing.front();
        // Each IN transfer gets at most one packet, so a reply longer than kPacketSize goes out
        // over several transfers, the last one with the rest.
        size_t count = std::min(front.size() - outgoingOffset, static_cast<size_t>(kPacketSize));
        const bool counting = answerBytes >= 0 && faults.unplugAfterAnswerBytes >= 0;
        if (counting)
            count = std::min(count, static_cast<size_t>(faults.unplugAfterAnswerBytes - answerBytes));
        if (count == 0)
        {
            // The fault's byte count is reached: the device goes, in the middle of what it sends.
            gone = true;
            unplugDue = true;
            FailPendingIn();
            return;
        }
        const Urb urb = pendingIn.front();
        pendingIn.pop_front();
        auto* header = reinterpret_cast<usbdevfs_urb*>(urb.data->data);
        UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(urb.data, offsetof(usbdevfs_urb, buffer),
                                                                header->buffer_length, nullptr);
        // Also clipped to the host's buffer; whatever is left stays for the next IN transfer.
        count = std::min(count, static_cast<size_t>(header->buffer_length));
        std::memcpy(buffer->data, front.data() + outgoingOffset, count);
        g_object_unref(buffer);
        Finish(urb.data, 0, static_cast<int>(count));
        // Transfers filled while leaveOnceAnswered is set are marked late, so held reaps pass them
        // over.
        completed.push_back({urb.data, urb.in, leaveOnceAnswered});
        sentBytes += static_cast<long>(count);
        if (answerBytes >= 0)
            answerBytes += static_cast<long>(count);
        outgoingOffset += count;
        if (outgoingOffset == front.size())
        {
            outgoing.pop_front();
            outgoingOffset = 0;
        }
    }
    if (leaveOnceAnswered && outgoing.empty())
    {
        // The answer is in the IN transfers: the unit goes before the editor reaps them.
        leaveOnceAnswered = false;
        reapsHeld = true;
        unplugDue = true;
    }
}

// ---------------------------------------------------------------------------------------------------------

namespace
{
// The two capabilities that let a thread read, write and search files whatever their mode.
constexpr uint32_t kFileOverrideBits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool HasFileOverride()
{
    // Version 3 takes two data structs, the first for capabilities 0 to 31 where both bits lie;
    // pid 0 means this thread.
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    return ::syscall(SYS_capget, &header, data) == 0 &&
           (data[0].effective & kFileOverrideBits) == kFileOverrideBits;
}

bool SetFileOverride(bool on)
{
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    // Nothing changes when neither capability is permitted.
    if (::syscall(SYS_capget, &header, data) != 0 || (data[0].permitted & kFileOverrideBits) == 0)
        return false;
    // Only the effective set changes; the permitted set stays, so the bits can be turned on again.
    data[0].effective = on ? data[0].effective | kFileOverrideBits : data[0].effective & ~kFileOverrideBits;
    return ::syscall(SYS_capset, &header, data) == 0;
}
} // namespace

// Notes whether the drop worked, so the destructor gives the access back only then.
NoFileAccessOverride::NoFileAccessOverride() : dropped(SetFileOverride(false)) {}

NoFileAccessOverride::~NoFileAccessOverride()
{
    if (dropped)
        SetFileOverride(true);
}
