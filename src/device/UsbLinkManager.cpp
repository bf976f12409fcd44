#include "device/UsbLinkManager.h"

#include "core/Log.h"
#include "core/XMsgPort.h"
#include "core/XResult.h"
#include "core/XSmartLock.h"
#include "core/XThread.h"
#include "device/FrameSplitter.h"
#include "device/IFlashEngine.h"
#include "device/IPlayedUnit.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr uint64_t kMicrosecondsPerMs = 1000;
constexpr const char* kPumpThreadName = "USBPump";
constexpr int32_t kPumpThreadLevel = 3;
/** How long the reader's port read waits for a received frame. */
constexpr uint32_t kPortWaitMs = 1;
/** Step of the waits that poll a condition. */
constexpr uint32_t kPumpWaitStepMs = 5;
/** Waits in small steps until done() holds or ms of real time have passed since start (real
    microseconds); whether it held. What it waits for (a pump thread opening a unit or ending) takes
    real time, which a faster clock does not shorten: a scaled bound would pass on a busy machine
    before the thread had run. */
template <typename Condition> bool WaitFor(Condition done, uint64_t start, uint32_t ms)
{
    while (!done())
    {
        if (PlatformClock::GetRealMicroseconds() - start >= ms * kMicrosecondsPerMs)
            return false;
        PlatformClock::Sleep(kPumpWaitStepMs);
    }
    return true;
}

/** Real microseconds that ms of the clock's (scaled) milliseconds last. */
uint64_t RealMicroseconds(uint32_t ms)
{
    return static_cast<uint64_t>(ms * kMicrosecondsPerMs / PlatformClock::GetTimeScale());
}

/** The clock's milliseconds, rounded up, that real microseconds last. */
uint32_t ScaledMs(uint64_t microseconds)
{
    const double ms = static_cast<double>(microseconds) * PlatformClock::GetTimeScale() / kMicrosecondsPerMs;
    return static_cast<uint32_t>(ms) + 1;
}

/** The start of the turn after one that was to end at turnEnd: on the turns' grid, unless the turn
    overran by a whole turn or more (then the next one starts now, without making up for it). */
uint64_t NextTurnStart(uint64_t turnEnd, uint64_t turnLength)
{
    const uint64_t now = PlatformClock::GetRealMicroseconds();
    return now < turnEnd + turnLength ? turnEnd : now;
}
} // namespace

UsbLinkManager::UsbLinkManager() : splitter(std::make_unique<FrameSplitter>()) {}

UsbLinkManager::~UsbLinkManager()
{
    stopRequested.store(true);
    pipe.CancelReads();
    {
        XSmartLock hold(pumpLock);
        pumpThread.reset(); // asks the thread to stop and joins it
    }
    DeletePort(transmitPort.exchange(-1));
    DeletePort(receivePort.exchange(-1));
}

UsbLinkManager& UsbLinkManager::Instance()
{
    static auto* instance = new UsbLinkManager(); // never destroyed: pump threads may outlive exit
    return *instance;
}

void UsbLinkManager::Open()
{
    if (opened.exchange(true))
        return;
    ScanDevices();
}

void UsbLinkManager::ScanDevices()
{
    XSmartLock scanningLock(scanLock);
    scanning.store(true);
    scanCount.fetch_add(1);
    stopRequested.store(false);
    pipe.ResumeReads(); // a pump that outlived a Close serves on
    arrivalsAtScan.store(pipe.GetArrivalCount());
    bool anyServable = false;
    // The scan lets go only of the devices held back when it began, once it no longer finds them; one
    // held back meanwhile stays so.
    const std::vector<XString> heldAtStart = lossBook.GetHeldPaths();
    std::vector<XString> heldAttached;
    const std::vector<CFCPipeUSB::DeviceEntry> attached = pipe.ListDevices();
    {
        // A unit that has left the bus starts again from nothing.
        std::vector<XString> attachedPaths;
        for (const CFCPipeUSB::DeviceEntry& device : attached)
            attachedPaths.push_back(device.path);
        lossBook.ForgetDevicesNotAttached(attachedPaths);
    }
    for (const CFCPipeUSB::DeviceEntry& device : attached)
    {
        DeviceNode* node = nullptr;
        {
            XSmartLock hold(mutex);
            // Asked at the moment of the decision: a device held back while the scan runs is not opened.
            if (lossBook.IsHeld(device.path))
            {
                heldAttached.push_back(device.path);
                continue;
            }
            if (!MayServe(device))
                continue;
            anyServable = true;
            for (const auto& known : nodes)
                if (known->path.Compare(device.path.CStr()) == 0)
                    node = known.get();
            if (node == nullptr)
            {
                auto added = std::make_unique<DeviceNode>();
                added->path = device.path;
                added->place = device.place;
                added->kind = device.kind;
                added->index = static_cast<int32_t>(nodes.size());
                node = added.get();
                nodes.push_back(std::move(added));
            }
            if (node->state == kServed)
                continue;
        }
        // The pump of a path tried before may still be ending its failed open; it holds this one back.
        WaitFor([this] { return IsConnected() || !IsPumpRunning(); }, PlatformClock::GetRealMicroseconds(),
                kOpenOutcomeWaitMs);
        if (!StartPump(node))
            continue;
        PlatformClock::Sleep(kStartPumpWaitMs);
        // A unit that cannot be opened ends its pump at once; the next path may then be served.
        WaitFor([this] { return IsConnected() || !IsPumpRunning(); }, PlatformClock::GetRealMicroseconds(),
                kOpenOutcomeWaitMs);
    }
    if (anyServable)
        PlatformClock::Sleep(kScanSettleMs);
    LetGoOfHeldBackNotAttached(heldAtStart, heldAttached);

    // Pending frames are not cleared: they are the transmit port's, and a frame queued after the
    // pump opened the unit (the hand-shake's first command) is still to be written.
    XSmartLock hold(mutex);
    turnCounter.store(0);
    queuedTotal.store(0);
    scanning.store(false);
}

bool UsbLinkManager::AwaitDevice(uint32_t firstScanMs, uint32_t rescanMs, uint32_t waitMs)
{
    const uint32_t start = PlatformClock::GetTickCount();
    uint32_t scanAtMs = firstScanMs; // counted from start
    while (!IsConnected() && GetOpenFailureText().IsEmpty())
    {
        const uint32_t waited = PlatformClock::TicksSince(start, PlatformClock::GetTickCount());
        if (waited >= waitMs)
            return false;
        // Hot-plug tells of an arrival at once; without it (or for a pipe folder's unit) the scans
        // come at their pace.
        if (HasUnitArrived() || waited >= scanAtMs)
        {
            ScanDevices();
            scanAtMs = PlatformClock::TicksSince(start, PlatformClock::GetTickCount()) + rescanMs;
        }
        else
        {
            PlatformClock::Sleep(std::min(kAwaitPollMs, std::min(waitMs, scanAtMs) - waited));
        }
    }
    return IsConnected();
}

void UsbLinkManager::Close()
{
    stopRequested.store(true);
    pipe.CancelReads(); // a flash job waiting for an answer gives up
    std::shared_ptr<XThread> pump;
    {
        XSmartLock hold(pumpLock);
        pump = pumpThread;
    }
    // The pump closes the unit's pipes before it ends.
    if (pump != nullptr)
        pump->WaitUntilEnded(ScaledMs(static_cast<uint64_t>(kCloseWaitMs) * kMicrosecondsPerMs));
    ReapPump();
}

void UsbLinkManager::RestrictScans(const XString& place, DeviceKind kind)
{
    XSmartLock hold(mutex);
    scansRestricted = true;
    restrictedPlace = place;
    restrictedKind = kind;
}

void UsbLinkManager::LiftScanRestriction()
{
    XSmartLock hold(mutex);
    scansRestricted = false;
}

bool UsbLinkManager::MayServe(const CFCPipeUSB::DeviceEntry& device) const
{
    if (!scansRestricted)
        return true;
    if (!restrictedPlace.IsEmpty() && device.place.Compare(restrictedPlace.CStr()) != 0)
        return false;
    return device.kind == DeviceKind::unknown || device.kind == restrictedKind;
}

void UsbLinkManager::CountLostOpening(DeviceNode* node)
{
    // The bus is enumerated without a lock; the book counts and holds in one step under its own.
    const std::vector<CFCPipeUSB::DeviceEntry> attached = pipe.ListDevices();
    const bool stays = std::any_of(attached.begin(), attached.end(),
                                   [&](const CFCPipeUSB::DeviceEntry& entry)
                                   { return entry.path.Compare(node->path.CStr()) == 0; });
    // A pipe folder's unit is lost only by leaving, and a bootloader exchanges no frames.
    if (lossBook.CountLostOpening(stays, node->kind == DeviceKind::unit))
        LogFormatted(nullptr, "UsbLinkManager: the unit at %s is not opened again until it leaves the bus",
                     node->path.CStr());
}

void UsbLinkManager::LetGoOfHeldBackGone()
{
    const std::vector<XString> held = lossBook.GetHeldPaths();
    if (held.empty())
        return;
    std::vector<XString> attached;
    for (const CFCPipeUSB::DeviceEntry& device : pipe.ListDevices())
        attached.push_back(device.path);
    LetGoOfHeldBackNotAttached(held, attached);
}

void UsbLinkManager::LetGoOfHeldBackNotAttached(const std::vector<XString>& paths,
                                                const std::vector<XString>& attached)
{
    for (const XString& path : lossBook.LetGoOfLeft(paths, attached))
        LogFormatted(nullptr, "UsbLinkManager: the unit at %s held back has left the bus", path.CStr());
}

void UsbLinkManager::SetQueueSeam(std::function<void()> seam)
{
    XSmartLock hold(seamLock);
    queueSeam = std::move(seam);
}

void UsbLinkManager::SetOpenSeam(std::function<void()> seam)
{
    XSmartLock hold(seamLock);
    openSeam = std::move(seam);
}

XString UsbLinkManager::GetServedPlace() const
{
    return lossBook.GetServed().place;
}

UsbLinkManager::ServedDevice UsbLinkManager::GetServedDevice() const
{
    return lossBook.GetServed();
}

XMutex& UsbLinkManager::QueueLockPastSeam()
{
    std::function<void()> seam;
    {
        XSmartLock hold(seamLock);
        seam = queueSeam;
    }
    // Called without the seam's lock: a seam that holds its sender lets the test set another.
    if (seam)
        seam();
    return queueLock;
}

int32_t UsbLinkManager::QueueFrame(const void* data, int n)
{
    return QueueOnPort(data, n, std::nullopt);
}

int32_t UsbLinkManager::QueueFrameFor(uint32_t opening, const void* data, int n)
{
    return QueueOnPort(data, n, opening);
}

int32_t UsbLinkManager::QueueOnPort(const void* data, int n, std::optional<uint32_t> opening)
{
    // A bootloader would take each byte of a frame as a command (0x08 erases the flash). Its open sets
    // the flag and replaces the port under this lock: the frame goes to the port of the device the
    // check saw, and one queued for a unit that went is lost with its port.
    XSmartLock hold(QueueLockPastSeam());
    if (bootloaderServed.load())
        return -1;
    // The opening is counted with its ports under this lock: a frame meant for another goes nowhere.
    if (opening.has_value() && *opening != openCount.load())
        return -1;
    // Numbered on the port, so that DropUnwrittenFrames finds it.
    const int32_t result = WritePort(transmitPort.load(), framesQueued.load() + 1, data, n);
    if (result == 0)
    {
        queuedTotal.fetch_add(1);
        framesQueued.fetch_add(1);
    }
    return result;
}

uint32_t UsbLinkManager::ServePlayedUnit(IPlayedUnit& unit, DeviceKind kind)
{
    if (IsPumpRunning())
        return 0;
    LosePlayedUnit();
    XSmartLock hold(mutex);
    playedNode = std::make_unique<DeviceNode>();
    playedNode->path = "played unit";
    playedNode->kind = kind;
    // As the pump serves what it opened: a bootloader in flash mode, its frames refused.
    flashMode.store(kind == DeviceKind::bootloader);
    const uint32_t opening = ReplacePorts(playedNode.get(), true);
    lossBook.BeginOpening(opening, playedNode->path, playedNode->place);
    playedUnit.store(&unit);
    alive.store(true);
    serving.store(true);
    openingCounted.store(true);
    return opening;
}

int32_t UsbLinkManager::WriteToPlayedUnit()
{
    IPlayedUnit* unit = playedUnit.load();
    if (unit == nullptr)
        return 0;
    // No pump runs while a played unit is served: its scratch is this thread's.
    if (bootloaderServed.load())
    {
        RefuseFramesForBootloader();
        return 0;
    }
    int32_t written = 0;
    while (ReadPort(transmitPort.load(), nullptr, &writeScratch, 0) == 0)
    {
        unit->TakeFrame(writeScratch.GetData(), writeScratch.GetLength());
        SettleHeldFrame(false);
        ++written;
    }
    return written;
}

void UsbLinkManager::LosePlayedUnit()
{
    if (playedUnit.exchange(nullptr) == nullptr)
        return;
    serving.store(false);
    openingCounted.store(false);
    {
        // As a closed unit's: what is still queued was for it, and is lost now.
        XSmartLock queueing(queueLock);
        LoseQueuedFrames();
    }
    lossBook.EndOpening();
}

uint32_t UsbLinkManager::DropUnwrittenFrames(uint32_t firstFrame, uint32_t lastFrame)
{
    if (firstFrame > lastFrame)
        return 0;
    // Under the lock a replacement of the port counts its frames under: each frame is settled once.
    XSmartLock queueing(queueLock);
    const int32_t dropped = RemovePortBlocks(transmitPort.load(), firstFrame, lastFrame);
    if (dropped <= 0)
        return 0;
    framesLost.fetch_add(static_cast<uint32_t>(dropped));
    framesSettled.fetch_add(static_cast<uint32_t>(dropped));
    return static_cast<uint32_t>(dropped);
}

LinkFrameCounts UsbLinkManager::GetFrameCounts() const
{
    LinkFrameCounts counts;
    counts.lost = framesLost.load();
    counts.lastTaken = lastTakenFrame.load();
    counts.settled = framesSettled.load();
    counts.queued = framesQueued.load();
    return counts;
}

int32_t UsbLinkManager::PopReceived(XMemory& out)
{
    return ReadPort(receivePort.load(), nullptr, &out, kPortWaitMs) == 0 ? 0 : XResult::kFailed;
}

void UsbLinkManager::SetFlashEngine(IFlashEngine* engine)
{
    XSmartLock running(engineLock);
    flashEngine.store(engine);
}

bool UsbLinkManager::IsFlashJobIdle() const
{
    const IFlashEngine* engine = flashEngine.load();
    return engine == nullptr || engine->IsFlashJobIdle();
}

XString UsbLinkManager::GetMessageText() const
{
    XSmartLock hold(mutex);
    return messageText;
}

void UsbLinkManager::SetMessageText(const XString& text)
{
    XSmartLock hold(mutex);
    messageText = text;
}

XString UsbLinkManager::GetOpenFailureText() const
{
    XSmartLock hold(mutex);
    return openFailureText;
}

XString UsbLinkManager::GetOpenFailureReason() const
{
    XSmartLock hold(mutex);
    return openFailureReason;
}

void UsbLinkManager::OnBootloaderLeft()
{
    flashMode.store(false);
    bootloaderLeaves.fetch_add(1);
}

int UsbLinkManager::GetDeviceCount() const
{
    XSmartLock hold(mutex);
    return static_cast<int>(nodes.size());
}

char UsbLinkManager::GetDeviceState(const char* path) const
{
    XSmartLock hold(mutex);
    for (const auto& node : nodes)
        if (node->path.Compare(path) == 0)
            return node->state;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------
// The pump thread.

void UsbLinkManager::Run(XThread* thread, void* argument)
{
    auto* node = static_cast<DeviceNode*>(argument);
    failedReads = 0;
    goodReads = 0;
    haltsInRow = 0;
    // A job of a bootloader that went (a failed update) is no part of the unit opened now; a
    // bootloader opened now speaks its own bytes from the start.
    flashMode.store(node->kind == DeviceKind::bootloader);
    const bool openedDevice = OpenDevice(node) == 0;
    if (openedDevice)
    {
        LogFormatted(nullptr, "UsbLinkManager: the unit at %s is served", node->path.CStr());
    }
    serving.store(openedDevice);
    // A unit whose pipes did not open is not alive: the application goes on treating the link as lost.
    alive.store(openedDevice);
    splitter->Reset();
    bool lastTurnInFlashMode = false;
    uint64_t turnStart = PlatformClock::GetRealMicroseconds();
    while (openedDevice && IsConnected() && !stopRequested.load() && !thread->IsStopRequested())
    {
        if (flashMode.load())
        {
            lastTurnInFlashMode = true;
            RunFlashTurn(node);
            PlatformClock::Sleep(kPumpTurnMs);
            turnStart = PlatformClock::GetRealMicroseconds();
            continue;
        }
        if (lastTurnInFlashMode)
        {
            splitter->Reset(); // raw bootloader bytes are no part of any frame
            lastTurnInFlashMode = false;
        }
        const uint64_t turnLength = RealMicroseconds(kPumpTurnMs);
        const uint64_t turnEnd = turnStart + turnLength;
        RunFrameTurn(node);
        WaitOutTurn(turnEnd);
        turnStart = NextTurnStart(turnEnd, turnLength);
    }
    // After a loss the frames left were logged with it; a close that was asked for writes them first.
    if (openedDevice && !flashMode.load() && IsConnected())
        WriteQueuedBeforeClose(node);
    serving.store(false);
    CloseDevice(node);
    openingCounted.store(false);
    lossBook.EndOpening();
    XSmartLock hold(mutex);
    node->state = kNotServed; // also after a failed open, so that a later scan tries the path again
}

void UsbLinkManager::RunFlashTurn(DeviceNode* node)
{
    {
        XSmartLock running(engineLock);
        if (IFlashEngine* engine = flashEngine.load())
            engine->RunFlashJob(pipe);
    }
    // Between jobs a bootloader sends nothing: bytes that came all the same (an answer to a step
    // that failed) would pass for the next job's answers, and a bootloader that left is gone only
    // once what it sent was read. Nothing else would ever close the pipes of a unit that left while
    // in its bootloader.
    if (const int dropped = pipe.DropReceived(); dropped > 0)
        LogFormatted(nullptr, "UsbLinkManager: %d bytes the bootloader sent outside a flash job were dropped",
                     dropped);
    if (pipe.IsPeerGone())
        CloseLostUnit(node);
}

void UsbLinkManager::RunFrameTurn(DeviceNode* node)
{
    if (autoReconnect.load())
    {
        // Asked before the read: a unit that leaves after the read is counted by the next turn's
        // read (its end of file) under the read-health rule, not taken for one gone without a word.
        const bool goneBeforeRead = pipe.IsPeerGone();
        if (ReadPipe() != 0)
            CountFailedRead();
        else if (goneBeforeRead)
            alive.store(false); // gone without a failed read: nobody reads its pipe any more
        else
            CountGoodRead();
        if (!alive.load())
        {
            failedReads = 0;
            goodReads = 0;
            CloseLostUnit(node);
        }
    }
    else
    {
        ReadPipe();
        // Without auto-reconnect the read health never closes; a unit that left must still do so
        // (gone: what it sent before it went has been read).
        if (pipe.IsPeerGone())
            CloseLostUnit(node);
    }
    if (IsConnected())
        WritePending(node);
}

void UsbLinkManager::WaitOutTurn(uint64_t turnEnd)
{
    for (;;)
    {
        const uint64_t now = PlatformClock::GetRealMicroseconds();
        if (now >= turnEnd || !IsConnected())
            return;
        if (!pipe.WaitForInput(static_cast<uint32_t>(turnEnd - now)))
            return; // the turn's time is up
        if (ReadPipe() != 0)
        {
            // The unit's side has gone: the next turn's read counts it; until then nothing to wait for.
            const uint64_t after = PlatformClock::GetRealMicroseconds();
            if (after < turnEnd)
                PlatformClock::Sleep(ScaledMs(turnEnd - after));
            return;
        }
    }
}

void UsbLinkManager::WriteQueuedBeforeClose(DeviceNode* node)
{
    const uint32_t start = PlatformClock::GetTickCount();
    uint32_t lastProgress = start;
    uint32_t settled = framesSettled.load();
    uint64_t turnStart = PlatformClock::GetRealMicroseconds();
    while (IsConnected() && GetFrameCounts().Pending() > 0)
    {
        const uint32_t now = PlatformClock::GetTickCount();
        if (const uint32_t settledNow = framesSettled.load(); settledNow != settled)
        {
            settled = settledNow;
            lastProgress = now;
        }
        // A unit that took nothing for a while takes no more; one that goes on is given the longest.
        if (PlatformClock::TicksSince(lastProgress, now) >= kCloseDrainMs ||
            PlatformClock::TicksSince(start, now) >= kCloseDrainMostMs)
            break;
        const uint64_t turnLength = RealMicroseconds(kPumpTurnMs);
        const uint64_t turnEnd = turnStart + turnLength;
        WritePending(node);
        WaitOutTurn(turnEnd);
        turnStart = NextTurnStart(turnEnd, turnLength);
    }
    if (const int32_t left = GetFrameCounts().Pending(); left > 0)
        LogFormatted(nullptr, "UsbLinkManager::Close: %d queued frames were not written to the unit", left);
}

void UsbLinkManager::CountFailedRead()
{
    ++failedReads;
    goodReads = 0;
    if (failedReads > kMaxFailedReads)
        alive.store(false);
}

void UsbLinkManager::CountGoodRead()
{
    ++goodReads;
    failedReads = 0;
    alive.store(true);
}

int32_t UsbLinkManager::OpenDevice(DeviceNode* node)
{
    if (node == nullptr)
        return XResult::kFailed;
    {
        XSmartLock hold(mutex);
        if (IsConnected() && CountPortBlocks(transmitPort.load()) >= 0 &&
            CountPortBlocks(receivePort.load()) >= 0)
            return 0;
    }
    // The link counts as connected only once the opening is counted, as soon as the pipes are open.
    openingCounted.store(false);
    const auto countOpening = [this, node]
    {
        std::function<void()> seam;
        {
            XSmartLock hold(seamLock);
            seam = openSeam;
        }
        if (seam)
            seam();
        // The opening is counted in one step with the ports it takes frames on: a sender that still
        // counts on the opening before queues on the ports of that one, whose frames belong to the
        // unit that went and are lost with them, never written to this one. A frame queued from here
        // on, while the open settles, is this unit's.
        XSmartLock hold(mutex);
        lossBook.BeginOpening(ReplacePorts(node, true), node->path, node->place);
        openFailureText = XString();
        openFailureReason = XString();
        openingCounted.store(true);
    };
    // The pipes belong to this thread alone; the mutex is not held through the open's settle wait.
    if (pipe.Open(node->path.CStr(), countOpening) == 0)
        return 0;
    XString text;
    text.Format("Can not open device %d\n%s\n", node->index, node->path.CStr());
    // What the user can do about it (no permission on the device, a device held elsewhere) follows.
    if (!pipe.GetOpenFailureText().IsEmpty())
        text = text + pipe.GetOpenFailureText() + "\n";
    if (text.Compare(GetMessageText().CStr()) != 0)
        LogFormatted(nullptr, "UsbLinkManager::OpenDevice: %s", text.CStr());
    XSmartLock hold(mutex);
    // Frames queued meanwhile reach no unit.
    ReplacePorts(node, false);
    messageText = text;
    openFailureText = text;
    openFailureReason = pipe.GetOpenFailureText();
    return XResult::kFailed;
}

uint32_t UsbLinkManager::ReplacePorts(const DeviceNode* node, bool countsOpening)
{
    uint32_t opening = 0;
    {
        // Frames queued since the unit before went belong to it; they are lost, no longer pending.
        XSmartLock queueing(queueLock);
        // Set with the port's replacement, under the lock QueueFrame checks it under, so that no frame
        // is ever queued for a bootloader.
        bootloaderServed.store(node->kind == DeviceKind::bootloader);
        LoseQueuedFrames();
        DeletePort(transmitPort.exchange(-1));
        transmitPort.store(CreatePort(kTransmitPortName, kPortCapacity));
        opening = countsOpening ? openCount.fetch_add(1) + 1 : openCount.load();
    }
    DeletePort(receivePort.exchange(-1));
    receivePort.store(CreatePort(kReceivePortName, kPortCapacity));
    return opening;
}

int32_t UsbLinkManager::CloseDevice(DeviceNode* node)
{
    if (node == nullptr)
        return XResult::kFailed;
    if (holdingFrame)
        SettleHeldFrame(true); // the unit never took it; it goes with the pipes
    {
        XSmartLock hold(mutex);
        if (!IsConnected())
            return 0;
        node->state = kNotServed;
        stopRequested.store(false);
    }
    pipe.Close();
    // What is still queued was for this unit, which will never take it (the loss or the close logged
    // how many): lost now, not pending until the next opening, so that no sender waits on it and
    // nothing meant for this unit waits for another one.
    XSmartLock queueing(queueLock);
    LoseQueuedFrames();
    return 0;
}

int32_t UsbLinkManager::LoseQueuedFrames()
{
    int32_t lost = 0;
    while (ReadPort(transmitPort.load(), nullptr, nullptr, 0) == 0)
        ++lost;
    if (lost > 0)
    {
        framesLost.fetch_add(static_cast<uint32_t>(lost));
        framesSettled.fetch_add(static_cast<uint32_t>(lost));
    }
    return lost;
}

void UsbLinkManager::CloseLostUnit(DeviceNode* node)
{
    if (!IsConnected())
        return;
    LogFormatted(nullptr, "UsbLinkManager: the unit at %s was lost with %d frames not written to it",
                 node->path.CStr(), GetFrameCounts().Pending());
    CountLostOpening(node);
    CloseDevice(node);
}

int32_t UsbLinkManager::ReadPipe()
{
    receiveScratch.Clear();
    if (receiveScratch.SetSize(kReadChunkBytes) != 0)
        return XResult::kFailed;
    const int count = pipe.Read(receiveScratch.GetData(), kReadChunkBytes);
    if (count < 0)
        return XResult::kFailed;
    if (count > 0)
        DeliverReceived(receiveScratch.GetData(), count);
    receiveScratch.Clear();
    return 0;
}

void UsbLinkManager::DeliverReceived(const uint8_t* bytes, int count)
{
    splitter->Feed(bytes, count);
    while (splitter->PopFrame(frameScratch))
        WritePort(receivePort.load(), 0, frameScratch.GetData(), frameScratch.GetLength());
}

void UsbLinkManager::WritePending(DeviceNode* node)
{
    if (node->kind == DeviceKind::bootloader)
        RefuseFramesForBootloader();
    else
        WriteNextFrame(node);
    int32_t turns = turnCounter.load();
    while (turns < kMaxTurnCount && !turnCounter.compare_exchange_weak(turns, turns + 1))
    {
    }
}

void UsbLinkManager::RefuseFramesForBootloader()
{
    int refused = 0;
    while (ReadPort(transmitPort.load(), nullptr, &writeScratch, 0) == 0)
    {
        ++refused;
        SettleHeldFrame(true);
    }
    if (refused > 0)
        LogFormatted(nullptr,
                     "UsbLinkManager::WritePending: %d frames for a bootloader were not written to it",
                     refused);
}

void UsbLinkManager::WriteNextFrame(DeviceNode* node)
{
    // No wait for a frame: the turn waits on the read pipe instead, and a frame queued meanwhile
    // leaves at the next turn.
    if (!holdingFrame && ReadPort(transmitPort.load(), &heldFrameNumber, &writeScratch, 0) == 0)
    {
        holdingFrame = true;
        heldBytesTaken = 0;
        heldFrameLogged = false;
    }
    if (holdingFrame)
    {
        const auto length = static_cast<uint32_t>(writeScratch.GetLength());
        unsigned taken = 0;
        const int result = pipe.Write(writeScratch.GetData() + heldBytesTaken,
                                      static_cast<int>(length - heldBytesTaken), &taken);
        heldBytesTaken += taken;
        haltsInRow = result == CFCPipeUSB::kWriteHalted ? haltsInRow + 1 : 0;
        if (result == 0)
        {
            SettleHeldFrame(false);
        }
        else if (result == CFCPipeUSB::kWriteHalted)
        {
            // The halt was cleared: the frame (or its rest) is written again next turn. A unit whose
            // endpoint halts again is lost, and is opened again as any unit lost.
            LogFormatted(nullptr,
                         "UsbLinkManager::WritePending: the unit's OUT endpoint halted a frame of %u bytes "
                         "(%u taken)%s",
                         length, heldBytesTaken,
                         haltsInRow < kMaxHaltsInRow ? "; the halt was cleared and the frame is written again"
                                                     : " again; the unit is counted as lost");
            if (haltsInRow >= kMaxHaltsInRow)
            {
                alive.store(false);
                CloseLostUnit(node);
            }
        }
        else if (result == CFCPipeUSB::kWriteTimedOut || heldBytesTaken == 0)
        {
            // As a blocking write would, the frame (or its rest) is written again next turn, and the
            // frames behind it wait; a unit that went is closed by the read rules, the frame with it.
            if (!heldFrameLogged && !pipe.IsPeerGone())
                LogFormatted(
                    nullptr,
                    "UsbLinkManager::WritePending: the unit has not taken a frame of %u bytes yet; it "
                    "is written again",
                    length);
            heldFrameLogged = true;
        }
        else
        {
            LogFormatted(
                nullptr,
                "UsbLinkManager::WritePending: a frame of %u bytes was cut: the unit took %u bytes of "
                "it before the write failed",
                length, heldBytesTaken);
            SettleHeldFrame(true);
        }
    }
}

void UsbLinkManager::SettleHeldFrame(bool lost)
{
    holdingFrame = false;
    writeScratch.Clear();
    if (lost)
        framesLost.fetch_add(1);
    else
        lastTakenFrame.store(heldFrameNumber);
    framesSettled.fetch_add(1);
}

// ---------------------------------------------------------------------------------------------------------
// Pump thread ownership.

bool UsbLinkManager::StartPump(DeviceNode* node)
{
    XSmartLock hold(pumpLock);
    if (pumpThread != nullptr && !pumpThread->IsFinished())
        return false;
    pumpThread.reset();
    {
        XSmartLock states(mutex);
        node->state = kServed;
    }
    pumpThread = std::make_shared<XThread>(false, kPumpThreadName);
    if (pumpThread->Start(kPumpThreadLevel, this, node) != 0)
        return true;
    pumpThread.reset();
    XSmartLock states(mutex);
    node->state = kNotServed;
    return false;
}

bool UsbLinkManager::IsPumpRunning()
{
    XSmartLock hold(pumpLock);
    return pumpThread != nullptr && !pumpThread->IsFinished();
}

void UsbLinkManager::ReapPump()
{
    XSmartLock hold(pumpLock);
    if (pumpThread != nullptr && pumpThread->IsFinished())
        pumpThread.reset();
}
