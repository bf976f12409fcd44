#pragma once

#include "core/XString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class PlatformDeviceChannel;
class PlatformUsbHost;

/** One pair of the unit's pipes: PIPE00 written to the unit and PIPE01 read from it, opened under
    one device path. A unit is the simulated unit's pipe folder or a unit attached by USB (a device
    path of PlatformUsbHost); both look the same from here. Operations return the link's pipe codes:
    0, kPipeNotOpen, kBadArguments, kSystemFailure or (a write the unit did not take in time)
    kWriteTimedOut, or (a write its endpoint halted) kWriteHalted.

    Reads, writes, Open and Close belong to one thread (the link's pump thread); IsOpen and
    CancelReads may be called from any thread. Read takes what has arrived without waiting and
    reports "nothing came" as 0 bytes; the pump waits for input with WaitForInput, inside its turn.
    ReadOverlapped waits for its exact count until the bytes came, a read fails, CancelReads is
    called or no byte came for kExactReadTimeoutMs (and at least UnitAnswerWait::kRealFloorMs of real
    time). */
class CFCPipeUSB
{
public:
    /** What runs on a device, as far as its ids tell. A pipe folder's unit says nothing of it: it
        keeps its folder whether it runs its application or its bootloader. */
    enum class DeviceKind
    {
        unknown,
        unit,
        bootloader,
    };

    /** A unit (or bootloader) present. Its place is where it is attached ("USB port 1-2", or the
        pipe folder's "pipe folder <path>"): a unit that restarts comes back at its place under
        another path. Empty when the place cannot be told. */
    struct DeviceEntry
    {
        XString path;
        XString place;
        DeviceKind kind = DeviceKind::unknown;
    };

    static constexpr int kPipeNotOpen = -32768;
    static constexpr int kBadArguments = -32640;
    static constexpr int kSystemFailure = -32752;
    static constexpr int kWriteTimedOut = -32736;
    static constexpr int kWriteHalted = -32735;
    /** Device paths the enumeration holds at most. */
    static constexpr int kMaxDevicePaths = 128;
    /** Wait after both pipes opened, for the unit to settle. */
    static constexpr uint32_t kOpenSettleMs = 1000;
    /** Least time between closing the pipes and opening them again, for the unit to settle. */
    static constexpr uint32_t kCloseSettleMs = 100;
    /** How long ReadOverlapped waits without any byte coming before it fails, so that a silent
        unit cannot hold the pump thread (a UnitAnswerWait: also its least real time). */
    static constexpr uint32_t kExactReadTimeoutMs = 30000;

    CFCPipeUSB();
    /** Closes. */
    virtual ~CFCPipeUSB();
    CFCPipeUSB(const CFCPipeUSB&) = delete;
    CFCPipeUSB& operator=(const CFCPipeUSB&) = delete;

    /** Opens the unit at devicePath (its folder's "PIPE00" for writing and "PIPE01" for reading, or
        its USB device) once kCloseSettleMs have passed since the last Close, runs opened (when given)
        as soon as both pipes are open, then waits kOpenSettleMs. 0, or the system's error code (low
        16 bits) with both pipes closed and GetOpenFailureText saying why where it can. */
    int Open(const char* devicePath, const std::function<void()>& opened = {});
    /** What the last failed Open met, as a sentence a user can act on; empty when it has no more to
        say than its code. */
    const XString& GetOpenFailureText() const { return openFailureText; }
    /** Closes both pipes at once; 0. The unit's settle after a close is waited by the next Open, so
        that a caller that only closes (the editor quitting) is not held. */
    int Close();
    /** Both pipes open. */
    bool IsOpen() const { return bothOpen.load(); }

    /** Reads exactly n bytes: 0 once they all came, kSystemFailure as soon as a read fails (or
        CancelReads was called, or kExactReadTimeoutMs and UnitAnswerWait::kRealFloorMs passed without a
        byte), kPipeNotOpen,
        kBadArguments for a null buffer or n <= 0. */
    virtual int ReadOverlapped(void* buffer, int n);
    /** Up to n bytes of those that have arrived, without waiting: the count (0 when none are
        there, the pipe is closed or the arguments are null/0), -1 when the read fails. */
    virtual int Read(void* buffer, unsigned n);
    /** Waits at most microseconds of real time until PIPE01 has bytes or the unit's side has gone;
        whether either happened. False at once while closed. */
    bool WaitForInput(uint32_t microseconds);
    /** Writes the n bytes with one write; written (may be null) gets the count the unit took. 0 when
        it took them all, kWriteTimedOut when it took fewer (or none) in the write's time (it is
        busy: write the rest again), kWriteHalted when the unit's endpoint halted it (the halt was
        cleared: write the rest again), kSystemFailure when the write failed (after written bytes),
        kPipeNotOpen, kBadArguments for a null buffer. */
    virtual int Write(const void* buffer, int n, unsigned* written);
    /** The last byte PollByte took; 0 after Open and Close. */
    virtual uint16_t Status();
    /** Takes one byte into the status when one is there, without waiting. */
    virtual void PollByte();

    /** Makes a ReadOverlapped that waits (now or later, until the next Open) fail; any thread. */
    void CancelReads() { readsCancelled.store(true); }
    /** Undoes CancelReads (Open does so too); any thread. */
    void ResumeReads() { readsCancelled.store(false); }
    /** True once the unit's side has gone (end of file on PIPE01, a broken PIPE00, the device off
        the bus) and everything it sent has been read. Consumes no bytes; false while closed. */
    virtual bool IsPeerGone();
    /** Reads what has arrived, without waiting, and drops it: the count dropped, or -1 once a read
        failed (the reading has ended; what came before it is dropped too). */
    int DropReceived();

    /** The units present, at most kMaxDevicePaths: those of the pipe folder, then those attached by
        USB (units running their application before bootloaders). Any thread. */
    std::vector<DeviceEntry> ListDevices();
    /** The paths of ListDevices. */
    std::vector<XString> EnumerateDevices();
    /** What runs on the device open now, as its path tells (unknown while closed). */
    DeviceKind GetOpenKind() const { return openKind.load(); }
    /** Units that USB hot-plug reported arriving so far (0 without hot-plug). */
    uint32_t GetArrivalCount() const;

private:
    /** Sleeps what is left of kCloseSettleMs since the last Close. */
    void WaitCloseSettle();

    const std::unique_ptr<PlatformUsbHost> usbHost; // outlives the channel, which may be its
    std::unique_ptr<PlatformDeviceChannel> channel; // null while closed
    XString openFailureText;
    std::atomic<bool> bothOpen{false};
    std::atomic<DeviceKind> openKind{DeviceKind::unknown};
    std::atomic<bool> readsCancelled{false};
    uint16_t status = 0;
    std::atomic<uint32_t> closedAtTick{0}; // 0: never closed
};
