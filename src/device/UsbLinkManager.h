#pragma once

#include "core/IThreadCallback.h"
#include "core/XMemory.h"
#include "core/XMutex.h"
#include "core/XResult.h"
#include "core/XString.h"
#include "device/CFCPipeUSB.h"
#include "device/LinkFrameCounts.h"
#include "device/UnitLossBook.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FrameSplitter;
class IFlashEngine;
class IPlayedUnit;
class XThread;

/** The USB link: finds the units, serves one of them with a pump thread that moves bytes between
    its pipes and two message ports ("USB_XMT_Port" out, "USB_RCV_Port" in, each received chunk one
    whole frame), and counts the frames still waiting to be written (the senders' back-pressure).

    The program uses the one instance of Instance(), which is never destroyed; a separately made
    instance stops and joins its pump when destroyed. Every operation may be called from any thread.
    One unit is served at a time: a scan starts no pump while one runs. A turn of the pump lasts
    kPumpTurnMs, its read wait included: it reads what has arrived, writes at most one queued frame
    and spends the rest of the turn waiting on the read pipe, taking bytes as they come. A frame the
    unit has not taken when the write's time runs out (a busy unit) is held and written again, the
    frames behind it waiting in order, until the unit takes it or the link counts the unit as lost;
    only a write that fails after part of a frame loses that frame, and the log says so with its
    byte count. A write that the unit's OUT endpoint halts is written again once the halt was
    cleared; a second halt in a row counts the unit as lost (a reopen clears its halts). Close asks
    the pump to end and joins it, waiting at most kCloseWaitMs of real time; outside flash mode the
    pump first writes the frames still queued for as long as the unit takes them: until it has taken
    none for kCloseDrainMs, and for kCloseDrainMostMs at most (frames left are logged, and lost as a
    lost unit's are). A unit served and a unit lost each get one line in the log. Failures
    to open a device leave their text in GetMessageText(). While flash mode is on, the pump runs the
    registered flash engine instead of its frame reads and writes; each unit the pump opens starts
    outside flash mode (a unit that comes back after a failed update speaks frames again).

    A unit whose side of the pipes has gone (CFCPipeUSB::IsPeerGone: every byte it sent has been
    read and delivered) without a failed read (no end of file, only a pipe nobody reads any more) is
    closed at once and is no longer alive, also when it never wrote.

    A unit's bootloader (told by its USB ids) speaks no frames: one that is served starts in flash
    mode, and the link takes no frame for it (QueueFrame refuses them, and a frame that reached its
    port all the same is settled as lost, never written), so that no byte of a frame ever reaches it
    as a bootloader command. Scans serve units that run their application before bootloaders, and
    may be restricted to one place and kind (RestrictScans): a firmware update finds the unit it
    restarted, and no other. */
class UsbLinkManager final : private IThreadCallback
{
public:
    static constexpr int32_t kPortCapacity = 32;
    /** The names of the ports the link queues frames on (out) and delivers frames to (in). */
    static constexpr const char* kTransmitPortName = "USB_XMT_Port";
    static constexpr const char* kReceivePortName = "USB_RCV_Port";
    /** Bytes one pump read takes at most. */
    static constexpr int kReadChunkBytes = 1024;
    static constexpr uint32_t kPumpTurnMs = 5;
    /** A closing pump goes on writing the frames still queued while the unit takes one at least
        every kCloseDrainMs, for kCloseDrainMostMs at most: within the close's own wait. */
    static constexpr uint32_t kCloseDrainMs = 500;
    static constexpr uint32_t kCloseDrainMostMs = 1500;
    static constexpr uint32_t kStartPumpWaitMs = 10;
    /** Wait at the end of a scan that found a unit, for it to come up. */
    static constexpr uint32_t kScanSettleMs = 2000;
    static constexpr uint32_t kCloseWaitMs = 2000;
    /** How often AwaitDevice looks for an arrival between its scans. */
    static constexpr uint32_t kAwaitPollMs = 100;
    /** How long a scan waits for a started pump to open its unit or give up. */
    static constexpr uint32_t kOpenOutcomeWaitMs = 1000;
    /** Consecutive failed reads (with auto-reconnect on) beyond which the pipes are closed. */
    static constexpr uint32_t kMaxFailedReads = 100;
    static constexpr int32_t kMaxTurnCount = 500;
    /** Writes in a row that the unit's OUT endpoint halts (each halt cleared) that count it as lost. */
    static constexpr uint32_t kMaxHaltsInRow = 2;

    /** States of a device node. */
    static constexpr char kServed = 'Y';
    static constexpr char kNotServed = 'N';

    using DeviceKind = CFCPipeUSB::DeviceKind;

    UsbLinkManager();
    ~UsbLinkManager();
    UsbLinkManager(const UsbLinkManager&) = delete;
    UsbLinkManager& operator=(const UsbLinkManager&) = delete;

    /** The program's link, made on first use. */
    static UsbLinkManager& Instance();

    /** The first call scans for units (ScanDevices); later calls do nothing. */
    void Open();
    /** Finds the units and serves the first one that opens (of those the restriction lets it serve),
        unless one is served already: each path's pump is given kOpenOutcomeWaitMs of real time to
        open its unit or end before the next path is tried. Waits kScanSettleMs when any unit it may
        serve was found; then clears the turn counter and the queued total. Pending frames are
        those on the transmit port, so frames queued meanwhile stay counted. */
    void ScanDevices();
    /** Waits for a device the scans may serve (see RestrictScans): scans whenever hot-plug tells of
        a unit's arrival, firstScanMs after the call at the latest and every rescanMs after that,
        until one is served, its open failed or waitMs passed (of the clock). Whether one is served. */
    bool AwaitDevice(uint32_t firstScanMs, uint32_t rescanMs, uint32_t waitMs);
    /** Asks the pump to close the pipes and end; returns once it ended or after kCloseWaitMs of real
        time (a faster test clock does not hurry the pump's thread). */
    void Close();
    /** From now on scans serve only a device at place (at any place when it is empty) running kind
        (a pipe folder's unit, whose kind is unknown, passes), until LiftScanRestriction. */
    void RestrictScans(const XString& place, DeviceKind kind);
    void LiftScanRestriction();
    /** The book of units lost at every exchange (see UnitLossBook), which no scan opens while they
        are held back. The link begins each opening in it, ends it, and counts each loss of a unit
        where it sees it, on the pump's thread, before the pipes close, so that no reconnect opens the
        unit again in between, however late the exchange's side hears of the loss; the exchange's
        side tells it when an exchange is whole. */
    UnitLossBook& GetLossBook() { return lossBook; }
    const UnitLossBook& GetLossBook() const { return lossBook; }
    /** Lets go of each device held back that is no longer attached, as a scan does: it has left the
        bus. For a caller that must know while another unit is served (and no scan runs); any
        thread. */
    void LetGoOfHeldBackGone();
    /** The units and bootloaders attached now (whatever the restriction); any thread. */
    std::vector<CFCPipeUSB::DeviceEntry> ListAttached() { return pipe.ListDevices(); }
    /** Both pipes open (or a played unit served), and their opening counted (GetOpenCount) with the
        ports it takes frames on. */
    bool IsConnected() const
    {
        return openingCounted.load() && (pipe.IsOpen() || playedUnit.load() != nullptr);
    }
    /** The pump serves an open unit: its open has settled, so a frame queued now leaves at once. */
    bool IsServing() const { return serving.load() && IsConnected(); }
    /** A scan runs (it waits for a unit found to settle). */
    bool IsScanning() const { return scanning.load(); }
    /** The device open now is a unit's bootloader. */
    bool IsBootloaderServed() const { return bootloaderServed.load() && IsConnected(); }
    /** The device served (while IsConnected) takes frames: it is no unit's bootloader, neither one
        found by its ids nor a unit in flash mode (one a failed update left in its bootloader). */
    bool TakesFrames() const { return !bootloaderServed.load() && !flashMode.load(); }
    /** The place of the device open now, or of the last one opened; empty when it cannot be told. */
    XString GetServedPlace() const;
    /** The device open now, or the last one opened, with the opening that served it (GetOpenCount
        counts it in the same step, with the ports it takes frames on: a frame queued before that
        step is lost with the ports of the opening before). */
    using ServedDevice = UnitLossBook::ServedDevice;
    ServedDevice GetServedDevice() const;

    /** Puts one frame on the transmit port (never waits): the port's result, 0 or -1 (no port yet,
        or a bootloader is served). Each frame queued is numbered as GetFrameCounts counts it: the
        n-th frame queued is the one whose queuing made queued n. */
    int32_t QueueFrame(const void* data, int n);
    /** As QueueFrame, for the unit of the link's opening number opening (GetOpenCount): refused (-1),
        nothing queued, once another opening is counted. The check and the port's replacement at an
        opening are one step under the queue lock, so a frame a sender meant for one unit never
        reaches the next, however late the sender comes. */
    int32_t QueueFrameFor(uint32_t opening, const void* data, int n);
    /** Takes the frames numbered firstFrame..lastFrame that the pump has not begun to write off the
        transmit port: settled as lost, never written; the frames before and after them keep their
        order. How many were taken off. */
    uint32_t DropUnwrittenFrames(uint32_t firstFrame, uint32_t lastFrame);
    /** Called by QueueFrame before it takes its lock and looks for a bootloader, so that a test can
        hold a sender there (null: none). It may be set or cleared at any time: a sender calls the seam
        it found when it came. */
    void SetQueueSeam(std::function<void()> seam);
    /** Called by the pump as soon as a unit's pipes are open, before their opening is counted, so that
        a test can hold the pump there (null: none). Set and cleared as SetQueueSeam's. */
    void SetOpenSeam(std::function<void()> seam);
    /** Serves a unit played by a test (see IPlayedUnit) as a device of kind, in place of the pipes
        and the pump: the unit served before it, if any, is lost first, and its opening is counted
        with new ports as the pump counts a device it opened. Refused (0) while a pump runs. The
        opening's number. */
    uint32_t ServePlayedUnit(IPlayedUnit& unit, DeviceKind kind);
    /** Writes every frame queued for the played unit to it, in order, as turns of the pump would (a
        bootloader's are settled as lost, never written); how many it took. Nothing without one. */
    int32_t WriteToPlayedUnit();
    /** The played unit goes, as a unit the pump loses: the link is no longer connected, and the
        frames still queued for it are lost. Nothing without one. */
    void LosePlayedUnit();
    /** Takes one received frame into out, waiting at most 1 ms: 0, or 0x80000001 when none came. */
    int32_t PopReceived(XMemory& out);

    /** The frames queued, settled and lost so far (see LinkFrameCounts), settled read before queued.
        The pending ones are those on the transmit port and one the pump holds because the unit has not
        taken it yet; the frames still queued when a unit's pipes close (it was lost, or the link
        closed) are lost at once, and so are those queued after that, when the next opening replaces
        the port: none is pending any more. */
    LinkFrameCounts GetFrameCounts() const;
    int32_t GetQueuedTotal() const { return queuedTotal.load(); }
    /** Pump turns since the last scan, up to kMaxTurnCount. */
    int32_t GetTurnCounter() const { return turnCounter.load(); }
    /** Read health of the pump: false once too many reads failed in a row. */
    bool IsAlive() const { return alive.load(); }
    /** Scans run so far. */
    int32_t GetScanCount() const { return scanCount.load(); }
    /** Times a unit's pipes were opened: a frame exchange begun under an earlier count was cut off
        by the link's loss. */
    uint32_t GetOpenCount() const { return openCount.load(); }

    /** Whether USB hot-plug reported a unit arriving since the last scan began (never without
        hot-plug): a scan now would find it. */
    bool HasUnitArrived() const { return pipe.GetArrivalCount() != arrivalsAtScan.load(); }

    bool IsAutoReconnect() const { return autoReconnect.load(); }
    void SetAutoReconnect(bool on) { autoReconnect.store(on); }

    /** The engine that runs in flash mode (null: none; flash mode then exchanges nothing). Waits
        for a job the pump is running on the engine replaced, so that an engine may be destroyed as
        soon as it has unregistered. */
    void SetFlashEngine(IFlashEngine* engine);
    bool IsFlashMode() const { return flashMode.load(); }
    void SetFlashMode(bool on) { flashMode.store(on); }
    /** The bootloader acknowledged the flash engine's leave: flash mode ends. */
    void OnBootloaderLeft();
    /** Leaves acknowledged so far. */
    uint32_t GetBootloaderLeaveCount() const { return bootloaderLeaves.load(); }
    /** True when no flash job is posted (also without an engine). */
    bool IsFlashJobIdle() const;

    /** The last failure text of a device open or of the flash engine. */
    XString GetMessageText() const;
    void SetMessageText(const XString& text);
    /** The failure text of the last device open, as the message text had it; empty once a device
        opened. */
    XString GetOpenFailureText() const;
    /** Why a unit found on the last open could not be opened, and what the user can do about it
        (no permission, held by another program or a kernel driver), without the device's name and
        path: empty when the open failed without telling why, and once a device opened. */
    XString GetOpenFailureReason() const;
    /** Guards node states, port setup and message text; the flash engine guards its job with it. */
    XMutex& GetMutex() { return mutex; }

    /** Units seen so far. */
    int GetDeviceCount() const;
    /** kServed or kNotServed for a path seen so far, 0 for an unknown path. */
    char GetDeviceState(const char* path) const;

private:
    /** One unit path ever seen; lives as long as the manager. */
    struct DeviceNode
    {
        XString path;
        XString place;
        DeviceKind kind = DeviceKind::unknown;
        int32_t index = 0;
        char state = kNotServed; // guarded by mutex
    };
    /** The devices at paths held back before the bus was listed as attached: those not among it
        have left the bus, and scans may open them (as new devices) again. */
    void LetGoOfHeldBackNotAttached(const std::vector<XString>& paths, const std::vector<XString>& attached);
    /** The pump lost the unit of node: counted in the loss book, which holds it back when that makes
        its count. Before the pipes close, so that no scan may open the unit in between. */
    void CountLostOpening(DeviceNode* node);
    /** Whether a scan may serve the device under the restriction. Caller holds mutex. */
    bool MayServe(const CFCPipeUSB::DeviceEntry& device) const;

    void Run(XThread* thread, void* argument) override;
    /** One flash-engine step (flash mode). */
    void RunFlashTurn(DeviceNode* node);
    /** The reads and the write of a turn outside flash mode. */
    void RunFrameTurn(DeviceNode* node);
    /** Waits until the real time turnEnd, taking the bytes that arrive meanwhile. */
    void WaitOutTurn(uint64_t turnEnd);
    int32_t OpenDevice(DeviceNode* node);
    /** New transmit and receive ports for the unit of node, the frames left on the old ones lost;
        when countsOpening, the opening is counted in the same step under the queue lock (see
        QueueFrameFor). The link's opening count then. Caller holds mutex. */
    uint32_t ReplacePorts(const DeviceNode* node, bool countsOpening);
    /** QueueFrame, and QueueFrameFor with the opening. */
    int32_t QueueOnPort(const void* data, int n, std::optional<uint32_t> opening);
    /** Closes the unit's pipes; the frames still queued for it are lost. */
    int32_t CloseDevice(DeviceNode* node);
    /** Takes every frame off the transmit port as lost; how many. Caller holds queueLock. */
    int32_t LoseQueuedFrames();
    /** One read of what has arrived, delivered as frames. */
    int32_t ReadPipe();
    /** Cuts received bytes into frames and puts each on the receive port. */
    void DeliverReceived(const uint8_t* bytes, int count);
    /** Writes the next frame (or the rest of the one held): at most one frame a call; for a
        bootloader, settles every frame on the port as lost instead. Counts the turn. */
    void WritePending(DeviceNode* node);
    /** Settles the frames that reached a bootloader's port as lost, without writing them. */
    void RefuseFramesForBootloader();
    void WriteNextFrame(DeviceNode* node);
    /** The queue lock, taken by QueueFrame once the seam (SetQueueSeam) let the sender go. */
    XMutex& QueueLockPastSeam();
    /** The pump is done with the frame it holds: taken whole, or lost. */
    void SettleHeldFrame(bool lost);
    /** Logs the unit's loss with the frames it leaves unwritten, once, and closes its pipes. */
    void CloseLostUnit(DeviceNode* node);
    /** Writes the frames still on the transmit port when the pump is asked to end, one a turn, while
        the unit takes them (kCloseDrainMs, kCloseDrainMostMs), so that a frame queued just before
        Close (the bootloader restart's command 11, the goodbye) is not lost to the pump's timing
        nor to a unit slow to take frames; logs the frames it had to leave. */
    void WriteQueuedBeforeClose(DeviceNode* node);
    void CountFailedRead();
    void CountGoodRead();

    /** Starts a pump for the node unless one runs; marks the node served. */
    bool StartPump(DeviceNode* node);
    bool IsPumpRunning();
    /** Releases a pump thread that has ended. */
    void ReapPump();

    CFCPipeUSB pipe; // used by the pump thread only, apart from IsOpen, CancelReads, GetOpenKind,
                     // ListDevices and GetArrivalCount
    std::vector<std::unique_ptr<DeviceNode>> nodes; // guarded by mutex
    mutable XMutex mutex;
    XMutex scanLock;   // held through a scan, so that scans never interleave
    XMutex pumpLock;   // guards pumpThread; never held by the pump thread itself
    XMutex engineLock; // held by the pump while it runs the engine's job, and by SetFlashEngine
    XMutex queueLock;  // guards the transmit port's replacement and the count of frames put on it
    std::shared_ptr<XThread> pumpThread; // shared with a Close that waits for its end without pumpLock

    std::atomic<bool> opened{false};
    std::atomic<bool> stopRequested{false};
    std::atomic<int32_t> turnCounter{0};
    std::atomic<int32_t> queuedTotal{0};
    std::atomic<uint32_t> framesQueued{0};  // written under queueLock
    std::atomic<uint32_t> framesSettled{0}; // by the pump, or under queueLock when a port is replaced
    std::atomic<uint32_t> framesLost{0};
    std::atomic<uint32_t> lastTakenFrame{0}; // by the pump
    std::atomic<int32_t> scanCount{0};
    std::atomic<uint32_t> arrivalsAtScan{0};
    std::atomic<uint32_t> openCount{0};
    std::atomic<bool> openingCounted{false}; // the pipes open now were counted; set by the pump
    std::atomic<bool> autoReconnect{true};
    std::atomic<bool> alive{false};
    std::atomic<bool> serving{false};
    std::atomic<bool> scanning{false};
    std::atomic<bool> flashMode{false};
    std::atomic<bool> bootloaderServed{false};
    std::atomic<uint32_t> bootloaderLeaves{0};
    std::atomic<IFlashEngine*> flashEngine{nullptr};
    /** The unit a test plays in place of the pipes (null: none); set and cleared by the thread that
        serves it, which alone writes to it. */
    std::atomic<IPlayedUnit*> playedUnit{nullptr};
    std::unique_ptr<DeviceNode> playedNode; // the played unit's, while it is served
    std::atomic<int32_t> transmitPort{-1};
    std::atomic<int32_t> receivePort{-1};
    mutable XMutex seamLock;         // guards queueSeam and openSeam
    std::function<void()> queueSeam; // a test's; see SetQueueSeam
    std::function<void()> openSeam;  // a test's; see SetOpenSeam
    XString messageText;             // guarded by mutex
    XString openFailureText;         // guarded by mutex
    XString openFailureReason;       // guarded by mutex
    UnitLossBook lossBook;           // with its own lock, taken after mutex where both are held
    bool scansRestricted = false;    // guarded by mutex, as the two below
    XString restrictedPlace;
    DeviceKind restrictedKind = DeviceKind::unknown;

    // Used by the pump thread only.
    uint32_t failedReads = 0;
    uint32_t goodReads = 0;
    XMemory receiveScratch;
    XMemory writeScratch; // the frame being written, while holdingFrame
    bool holdingFrame = false;
    uint32_t heldFrameNumber = 0; // as queued (GetFrameCounts)
    uint32_t heldBytesTaken = 0;  // bytes of the held frame the unit took so far
    bool heldFrameLogged = false;
    uint32_t haltsInRow = 0; // writes in a row that the unit's endpoint halted
    XMemory frameScratch;
    std::unique_ptr<FrameSplitter> splitter;
};
