#pragma once

#include "SimBootloader.h"
#include "SimFrameCodec.h"
#include "SimFrameLog.h"
#include "SimResponder.h"
#include "platform/UsbUnitIds.h"
#include "support/FrameBytes.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;
typedef struct _UMockdevIoctlData UMockdevIoctlData;

/** A KRX-640 on an emulated USB bus, for tests without hardware: umockdev's test bed shows the
    device to libusb in this process, and every transfer the editor makes is answered here by the
    simulated unit's own responder and bootloader (tools/krx640-sim).

    The process must run under umockdev's preload library (LD_PRELOAD=libumockdev-preload.so.0);
    the unit must be made before libusb starts (before the link first scans) and outlive every
    link that used it. Each frame the unit answers goes out in packets of one IN transfer each, as
    a device sends it. Command 11 restarts the unit into its bootloader, which leaving restarts it
    as the application: the unit leaves the bus and, kRestartMs of the clock later, comes back with
    the other ids, at the same port. The bus's events (those restarts, an unplug a fault asked for)
    happen on the test's thread in ServeEvents; transfers are answered on umockdev's own thread.

    A second unit joins the bus of the first one at a port of its own (the constructor with a unit
    and a port); it must go before the first one. Thread-safe. */
class EmulatedUsbUnit final
{
public:
    static constexpr int kPacketSize = 64;
    static constexpr uint32_t kRestartMs = 3000;
    /** See Faults::leaveWithAnswerTo. */
    static constexpr uint32_t kLeaveReapDelayMs = 200;
    /** The frame log's note of each time the editor claims the unit's interface (an opening). */
    static constexpr const char* kClaimedNote = "interface claimed";

    /** The descriptors the device shows. */
    enum class Kind
    {
        unit,              ///< the unit's application
        bootloader,        ///< the unit's bootloader, whose endpoints have other addresses
        interruptEndpoints ///< the unit's ids, but interrupt endpoints where the unit has bulk ones
    };

    /** One of the editor's frames that the unit takes late. */
    struct HeldFrame
    {
        long frame;  ///< numbered as unplugInEditorFrame
        uint32_t ms; ///< real time from the frame's first coming to its taking
    };

    /** Faults to play; set before Plug. */
    struct Faults
    {
        bool denyAccess = false;   ///< the device node may not be opened (see NoFileAccessOverride)
        bool claimBusy = false;    ///< another program holds the interface
        bool kernelDriver = false; ///< a kernel driver holds the interface
        /** Unplug once this many bytes of the answer to "all values" went out; -1: never. */
        long unplugAfterAnswerBytes = -1;
        /** Unplug while this many frames of the editor's (counted from Plug, from 1) is on its way
            in: the device takes half of it and goes; -1: never. */
        long unplugInEditorFrame = -1;
        /** Frames the unit takes only a while after they first came, as a unit busy elsewhere,
            which refuses its OUT endpoint's packets meanwhile: a write the editor gives up and makes
            again meets the same refusal until the time has come. */
        std::vector<HeldFrame> heldFrames;
        /** An unplug ends the waiting IN transfers with bus errors, as a device dropping off the
            bus may, rather than as transfers of a device that has gone. */
        bool busErrorsOnUnplug = false;
        /** An unplug leaves the waiting IN transfers with the host, never handed back. */
        bool inTransfersLostOnUnplug = false;
        /** The device leaves the bus at the first request of the editor's open: every later
            request fails as a gone device's, and it is taken off the bus at ServeEvents. */
        bool leaveDuringOpen = false;
        /** The IN endpoint is halted when the unit is plugged, as a program that stopped in the
            middle of a transfer may leave it: every IN transfer ends stalled until the halt is
            cleared. */
        bool inHalted = false;
        /** The OUT endpoint halts when this frame of the editor's (numbered as unplugInEditorFrame)
            comes, and halts each write of it again, outHalts times in all: each halt fails the
            write (EPIPE) and every later one until it is cleared; -1: never. */
        long haltOutInEditorFrame = -1;
        int outHalts = 1;
        /** As haltOutInEditorFrame, for this frame of each opening (counted from the claim, from 1):
            the unit answers what came before it at every opening, and is lost after; -1: never. */
        long haltOutInOpeningFrame = -1;
        /** The unit answers the editor's frame of this command and leaves the bus at once: the IN
            transfers that carry the answer are handed back only kLeaveReapDelayMs of real time
            after the bus told of the leave, as a busy host may see them; 0: never. */
        int leaveWithAnswerTo = 0;
        /** How long (of the clock) the application takes to come back after the bootloader was
            left; kRestartMs when 0. */
        uint32_t applicationStartMs = 0;
        /** How long (of the clock) the bootloader takes to come after command 11; kRestartMs when 0. */
        uint32_t bootloaderStartMs = 0;
    };

    /** Whether this process runs under umockdev's preload library, which the unit needs. */
    static bool RunsUnderTestBed();
    /** Starts this program again under the preload library unless it runs under it; returns only
        when it does (or cannot start again). */
    static void RestartUnderTestBed(char** argv);

    /** A unit at port 1 of a bus of its own. */
    EmulatedUsbUnit();
    /** A unit at port of the bus of first (a port no other unit has). */
    EmulatedUsbUnit(EmulatedUsbUnit& first, int port);
    ~EmulatedUsbUnit();
    EmulatedUsbUnit(const EmulatedUsbUnit&) = delete;
    EmulatedUsbUnit& operator=(const EmulatedUsbUnit&) = delete;

    void Plug(Kind kind = Kind::unit);
    /** Plugs the unit in again at the address it had last, as a bus may give a device an address it
        gave before. */
    void PlugAtItsLastAddress();
    /** Takes the device off the bus: its transfers fail as an unplugged device's do. */
    void Unplug();
    bool IsPlugged() const;
    /** Plays the bus's events that are due: an unplug a fault asked for, the restarts. Call it from
        the test's thread while waiting. */
    void ServeEvents();

    /** The faults in play: set before Plug, or through SetFaults while transfers are answered. */
    Faults faults;
    /** Sets the faults under the unit's lock, which its answers to transfers hold. */
    void SetFaults(const Faults& changed);

    /** Writes every frame the application receives and sends to the file, as the simulated unit's
        log does, and a note of each read of the bootloader ("bootloader received N bytes: ...");
        false with a reason when the file cannot be opened. */
    bool LogFramesTo(const std::string& path, std::string& error);
    /** Times the editor cleared a halt of the OUT endpoint. */
    long OutHaltsCleared() const;
    /** Every frame the application received, in order. */
    std::vector<FrameBytes::Sent> Received() const;
    /** Every byte the bootloader received, in all its sessions, in order. */
    std::vector<uint8_t> BootloaderReceived() const;
    /** Times a program claimed the unit's interface (as its application or its bootloader). */
    long Claims() const;
    /** The bus's device node of the device plugged now (in the test bed). */
    std::string NodePath() const;
    /** Bytes of frames sent to the editor so far. */
    long SentBytes() const;
    /** Bytes the unit took of the editor's (as its application or its bootloader) so far. */
    long TakenBytes() const;
    /** OUT transfers of the editor to the application that did not carry exactly one whole frame. */
    long WritesNotOneWholeFrame() const;
    /** IN transfers the editor has submitted and not had back. */
    size_t WaitingInTransfers() const;
    /** Whether the editor holds the interface of the device plugged now. */
    bool IsClaimed() const;
    /** The firmware version the application reports until a controller image is flashed. */
    void SetFirmwareVersion(uint32_t version);
    /** The value the unit holds for a wire id (a float value's bits read as a float). */
    float UnitValue(int wireId) const;

private:
    /** Plug, with the device at address (its number) on the bus. */
    void PlugAt(Kind kind, int address);
    /** The test bed and what its units share (one per process: the preload library follows one). */
    struct Bus;

    struct Urb
    {
        UMockdevIoctlData* data = nullptr; // one reference held
        bool in = false;
        bool late = false; // carries the answer of leaveWithAnswerTo
    };

    static int OnIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* self);
    void HandleIoctl(UMockdevIoctlClient* client);
    void Submit(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    void Reap(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    void Discard(UMockdevIoctlClient* client, UMockdevIoctlData* argument);
    void FromEditor(const uint8_t* bytes, size_t count);
    /** Fills waiting IN transfers with what the unit has to send. Caller holds lock. */
    void Feed();
    /** Ends every waiting IN transfer (unless inTransfersLostOnUnplug), and a held OUT transfer, as an
        unplugged device's (see busErrorsOnUnplug). Caller holds lock. */
    void FailPendingIn();
    /** Takes the held frame once its time has come. Caller holds lock. */
    void TakeHeldFrameWhenDue();
    /** Whether the editor's frame of this number must wait, starting its wait when it first comes.
        Caller holds lock. */
    bool MustWait(long frame);
    static void Finish(UMockdevIoctlData* urb, int status, int length);

    std::shared_ptr<Bus> bus; // reset first when the unit goes
    const int port;
    UMockdevIoctlBase* handler = nullptr;
    SimResponder responder;
    SimBootloader bootloader;

    mutable std::mutex lock; // guards everything below
    SimFrameCodec codec;
    SimFrameLog log;
    Kind kind = Kind::unit;
    bool plugged = false;
    bool gone = true;     // the current node's device has left (or none was plugged)
    int deviceNumber = 0; // of the device plugged now, numbered on the bus
    std::string node;
    std::string sysPath;
    std::deque<Urb> pendingIn;
    std::deque<Urb> completed;
    Urb heldOut; // the OUT transfer of a frame held back (heldFrames), while data is set
    std::vector<uint8_t> heldFrame;
    long heldNumber = 0; // the frame whose wait has begun, until it is taken; 0: none
    std::chrono::steady_clock::time_point heldUntil;
    std::deque<std::vector<uint8_t>> outgoing; // frames (or bootloader answers) not yet sent
    size_t outgoingOffset = 0;                 // bytes of the front one already sent
    long sentBytes = 0;
    long takenBytes = 0;
    long answerBytes = -1; // bytes sent since "all values" was asked for; -1: not asked
    long editorFrames = 0; // frames of the editor taken (whole or in part) since Plug
    long writesNotOneWholeFrame = 0;
    std::vector<uint8_t> bootloaderReceived;
    long claims = 0;
    /** editorFrames at the last claim. */
    long framesAtClaim = 0;
    long outHaltsCleared = 0;
    bool claimed = false;
    bool inHalted = false;
    bool outHalted = false;
    int outHaltsPlayed = 0;
    bool unplugDue = false;
    /** The answer of leaveWithAnswerTo is fed, and the unit leaves once it has gone out whole. */
    bool leaveOnceAnswered = false;
    /** The answer's transfers (late) are reaped only from reapsHeldUntil (counted from the leave). */
    bool reapsHeld = false;
    std::chrono::steady_clock::time_point reapsHeldUntil;
    bool restartDue = false;
    uint32_t restartTick = 0;
    Kind restartInto = Kind::unit;
    std::vector<FrameBytes::Sent> received;
};

/** Takes a unit off the bus when it goes: a case (or a row of one) that stops early leaves no device
    behind, which the next one's plug at the same place would find there already. */
class UnplugAtExit final
{
public:
    explicit UnplugAtExit(EmulatedUsbUnit& pluggedUnit) : unit(pluggedUnit) {}
    ~UnplugAtExit() { unit.Unplug(); }
    UnplugAtExit(const UnplugAtExit&) = delete;
    UnplugAtExit& operator=(const UnplugAtExit&) = delete;

private:
    EmulatedUsbUnit& unit;
};

/** Takes from the calling thread, and the threads it starts, the privilege to open files whatever
    their mode (root's CAP_DAC_OVERRIDE), so that a device node without permission is refused as it
    is to a user; gives it back when destroyed. Does nothing for a process without the privilege. */
class NoFileAccessOverride final
{
public:
    NoFileAccessOverride();
    ~NoFileAccessOverride();
    NoFileAccessOverride(const NoFileAccessOverride&) = delete;
    NoFileAccessOverride& operator=(const NoFileAccessOverride&) = delete;

private:
    bool dropped = false;
};
