#pragma once

#include "core/LongToPtrMap.h"
#include "core/ObjectArray.h"
#include "core/XHandler.h"
#include "core/XMessageCodes.h"
#include "device/IParamSendingState.h"
#include "device/KeptChanges.h"
#include "device/ParamReading.h"
#include "device/TWRPCDispatcher.h"
#include "device/UnitAnswer.h"
#include "device/UnitSession.h"
#include "device/UnitShape.h"
#include "device/UnitValueBook.h"
#include "device/ValueRequestAnswers.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class IReceivePresetHandler;
class TWMsgBuf;
class TWRPCUSBConnection;
class XMessage;
class XParam;
class XParamGroup;

/** The application's side of the unit's protocol. It numbers the parameters for the wire (a live
    map and a compare map from wire id 0..571 to parameter), sends the parameters changed since its
    last tick every 100 ms (timer 'idle'), builds every request the editor sends, and applies every
    command the unit sends: values to the parameters (with change tracking off, so nothing is sent
    back, and with the document's changed mark held back: the unit's state is no edit of the file),
    the front-panel picture and preset replies to the application or the preset handler.

    What is sent, and to which unit, is decided here, for every edit alike: an edit belongs to the
    unit session it was made in (UnitSession), and reaches that session's unit or none. A session
    begins when the user has answered a unit's connect question (BuildWireIdMaps, for the link's
    opening then) and ends when its unit goes (the link down, or at another opening, seen at the
    next tick) or at StopWatching. Set-value frames go to the unit of the session's opening only: a
    unit greeted and not yet answered, or one that came in the place of the session's, gets none. An
    edit made outside a session, or while sending is off (a take, a load, the maps being built), is
    never sent; while sending is held (a send-all runs, "EQ Flat" sends its bands, HoldSending) what
    changes is kept and goes out once the hold ends (KeptChanges), each parameter once with its value
    then, unless the unit holds that value already (UnitValueBook), so nothing the unit set is echoed.
    Sending is off while any owner pauses it and held while any owner holds it: each owner ends only
    its own pause or hold, so an act that ends never switches the sender on under another that still
    has it off, nor lets go of what another still keeps. What was kept or
    collected and not yet sent when a session ends goes with it; the log says how many. A change
    dropped while sending is off stays dropped under a hold. Before the request for every value
    switches sending off, what the user changed and is not yet sent (kept, or since the last tick)
    goes ahead of it, so the unit's answer holds it.

    Threads: OnTimer runs on the looper the watcher is attached to (the application's); HandleCommand
    and everything it calls, including the 100 ms waits of the finishers, on the connection's reader
    thread; the request builders on their caller's thread. Flags and counters are atomics; the maps
    and the watched list are guarded by mapLock, the sender's state by senderLock; neither is held
    while a parameter is changed.

    The unit's answers that come as runs of frames (every value after command 7, a preset's compare
    records after command 19) are taken whole or not at all: their values are collected and applied
    only once the last frame is in, so that the editor never holds a mix of the unit's values and
    its own. Frames of such an answer that the editor did not ask for are strays, logged and ignored.
    An answer is given up (cut) when its link goes or is opened anew, or when nothing of it came for
    kAllAnswerStallMs (checked at each tick): its pause of the sender ends, and a cut request for all
    values is told to the application ('dvCt'). The unit answers in order: the frames an answer given
    up on still owes, while its unit stays, are strays too (UnitAnswer). Channel linking, off while
    an answer comes, comes back as the edit mode then gives it (EditModeLinksChannels: off in full
    edit), whether the answer ended or was cut.

    One request for all values runs at a time: a request made while the unit's answer to an earlier
    one is still coming waits, and runs once that answer has ended or was cut. Requests that waited
    together run once; the answer they replace does not complete on its own, so the application
    hears of the last one only.

    One instance, created by the application with the USB connection (not owned, must outlive the
    watcher) and registered as the parameter-sending state for its life. Destroy it on the thread of
    its looper or while that looper is idle; the destructor detaches it from the connection and the
    looper first, so no frame or timer reaches it while it goes. */
class DeviceCommWatcher final : public XHandler, public TWRPCDispatcher, public IParamSendingState
{
public:
    /** The sender's timer: 'idle' every 100 ms. */
    static constexpr int32_t kIdleTimerId = static_cast<int32_t>(FourCharCode("idle"));
    static constexpr int32_t kSendPeriodMs = 100;
    /** A tick is skipped while this many frames wait to be written to the unit. */
    static constexpr int32_t kMaxPendingFrames = 5;
    /** Values in a complete bulk answer (143 frames of four records). */
    static constexpr int32_t kBulkValueCount = UnitShape::kWireValueCount;
    static constexpr int kBulkRecordsPerFrame = 4;
    static constexpr uint32_t kBulkFrameCount = kBulkValueCount / kBulkRecordsPerFrame;
    static_assert(kBulkValueCount % kBulkRecordsPerFrame == 0, "a bulk answer fills its last frame");
    /** Records in a complete compare answer. */
    static constexpr int32_t kCompareRecordCount = 505;
    /** The unit's front-panel picture: 192 x 38 pixels, eight pixels to a byte. */
    static constexpr int32_t kDisplayWidth = 192;
    static constexpr int32_t kDisplayHeight = 38;
    /** An answer to the request for all values of which nothing came for this long is abandoned. */
    static constexpr uint32_t kAllAnswerStallMs = 10000;
    /** The same for a compare answer. */
    static constexpr uint32_t kCompareAnswerStallMs = kAllAnswerStallMs;
    /** A serial-control notice lapses when a value is applied this long after it. */
    static constexpr uint32_t kSerialNoticeLapseMs = 4000;
    /** The unit's version that needs no firmware update. */
    static constexpr int32_t kExpectedFirmwareVersion = 0x42010400;

    /** Unit modes of the device-info answer. */
    static constexpr uint8_t kUnitOrdinary = 0;
    static constexpr uint8_t kUnitLockedOut = 1;
    static constexpr uint8_t kUnitSlaved = 2;

    /** The status line while the editor is connected to a unit and not busy with it. */
    static constexpr const char* kConnectedStatus = "connected to unit";
    /** The status line once the unit has gone. */
    static constexpr const char* kNoConnectionStatus = "no connection...";

    /** Application messages the watcher posts. */
    static constexpr uint32_t kMsgAllValuesReceived = FourCharCode("dvAd");
    /** The answer to the request for all values was cut: the editor kept its values. */
    static constexpr uint32_t kMsgAllValuesCut = FourCharCode("dvCt");
    static constexpr uint32_t kMsgDisplayUpdated = FourCharCode("lcdu");
    static constexpr uint32_t kMsgPresetInfo = FourCharCode("pInf");
    static constexpr uint32_t kMsgPresetFlags = FourCharCode("prfg");
    static constexpr uint32_t kMsgPresetStored = FourCharCode("stor");

    /** Ids of the application's parameters the watcher writes (main group, slave group). */

    /** connection may be null (nothing is sent then). */
    explicit DeviceCommWatcher(TWRPCUSBConnection* connection);
    ~DeviceCommWatcher() override;

    /** As TWRPCDispatcher::SendRequest, over the USB connection: the dispatcher part is made the
        connection's handler only once the watcher is whole, so it keeps no connection of its own. */
    int32_t SendRequest(int address, int command, TWMsgBuf* payload, TWMsgBuf* reply);
    /** As SendRequest, for the unit of the link's opening number opening: refused, with nothing
        queued, once another opening is counted (TWRPCUSBConnection::SendFor). */
    int32_t SendRequestFor(uint32_t opening, int command, TWMsgBuf* payload);
    /** Stops the connection from calling the watcher, waiting for a frame being handled. */
    void DetachFromConnection();
    /** As DetachFromConnection, but waits at most waitMs (of the clock's time) for the frame the
        reader is handling; whether it has left it. When it has not, the log and the standard error
        say which command's frame it has been handling, and for how long: what it uses must stay. */
    bool DetachFromConnection(uint32_t waitMs);
    /** The command of the frame being handled while the reader is between frames. */
    static constexpr int32_t kNoCommand = -1;
    /** While dropping, every request is dropped as with the link down: the clean-up after a unit that
        left says nothing to a unit that may be there already and has not been greeted. */
    void DropRequests(bool drop) { requestsDropped.store(drop); }
    TWRPCUSBConnection* GetConnection() const { return usbConnection; }

    // Maps ---------------------------------------------------------------------------------------

    /** Pauses the sender for itself, sets the 'idle' timer (unless noTimer or unattached), maps the
        inputs, the outputs, the preset group and the main group with their compare copies, begins the
        unit session of the link's opening now (see the class comment) and ends its pause.
        Called by the connect hand-shake once the user has answered the connect question. */
    void BuildWireIdMaps(bool noTimer);
    /** Ends the unit session, stops watching every mapped parameter and clears firmware OK, unit
        mode, maps built and awaiting device info; the maps keep their entries. */
    void StopWatching();
    /** Watches param (key = wireId) and enters it in the live map; null is ignored. */
    void MapLiveParam(XParam* param, int wireId);
    /** Enters param in the compare map (not watched); null is ignored. */
    void MapCompareParam(XParam* param, int wireId);
    XParam* GetLiveParam(int wireId) const;
    XParam* GetCompareParam(int wireId) const;
    int32_t GetLiveMapCount() const;
    int32_t GetCompareMapCount() const;
    /** The parameter's wire id in the live map; -1 when it is not mapped. */
    int32_t FindLiveWireId(const XParam* param) const;

    // Sender -------------------------------------------------------------------------------------

    /** The change sender on timer 'idle'; other timers are ignored. */
    void OnTimer(int32_t timerId) override;
    /** Switches the sender off for owner (the address of whoever pauses it; a second pause of the
        same owner counts once) until ResumeSending(owner). What changes while the sender is off is
        the owners' own work (the unit's values, a document read in, the live and compare values
        swapped) and is never sent (see the class comment). Any thread. */
    void PauseSending(const void* owner);
    /** Ends owner's pause, and nothing else's: the sender works again once no owner pauses it.
        Whether it works again by this call. Nothing for an owner that does not pause it. Any thread. */
    bool ResumeSending(const void* owner);
    /** Holds the sender for owner (see the class comment; counted as PauseSending) until
        ReleaseSending(owner). Any thread. */
    void HoldSending(const void* owner);
    /** Ends owner's hold: once no owner holds the sender, what was kept goes out at the next tick.
        Any thread. */
    void ReleaseSending(const void* owner);
    /** Ends every hold and sends, at once on the calling thread, what was kept and what changed since
        the last tick, to the session's unit, without waiting for the link's queue to shorten: for a
        quit, whose goodbye follows. Call it once a running send-all has stopped queuing. Any thread
        (it waits for a tick in progress). */
    void SendKeptChangesNow();
    /** Frames queued for the unit were taken off the link unwritten: the values noted as sent are no
        longer known to be the unit's, and a value sent on request no longer counts as sent, so that a
        change kept or collected since, equal to a dropped value, still goes. Any thread but one that
        holds the sender (it waits for a tick in progress). */
    void ForgetQueuedUnitValues();
    /** Whether a unit session is under way with its unit there (see the class comment). */
    bool IsInUnitSession() const;
    /** The link's opening whose unit session is under way with its unit there; -1 when none. */
    int64_t GetUnitSession() const;
    /** False for parameters that are never sent (meters, unit-kept values) and ids outside 0..571. */
    static bool ShouldSendParam(const XParam* param, int wireId);

    // Requests (any thread; dropped while the link is down) ------------------------------------------

    void RequestDeviceInfo();
    /** Command 3. The first to a link's opening is its unit's greeting: what the editor knew the unit
        before held is forgotten (UnitValueBook). */
    void SendCommand3();
    /** Command 5: one value with its flags, to the session's unit; nothing when ShouldSendParam
        refuses or outside a session. A change sent so is not sent again by the next tick while the
        parameter's stamp, value and flags stay. Any thread. */
    void SendParamValue(XParam* param, int wireId);
    /** Command 6 with the parameter's live wire id (0 when not mapped): the unit answers with the
        value. The ticket of that answer (IsAnswered; empty when the request was not sent). */
    ValueRequestAnswers::Ticket SendParamIdCommand(XParam* param);
    /** As SendParamIdCommand, for the unit of the link's opening number opening: not sent once
        another opening is counted. */
    ValueRequestAnswers::Ticket SendParamIdCommand(XParam* param, uint32_t opening);
    /** As SendParamValue, unless the unit's answer with every value is awaited (asked for and not yet
        in, nor cut): nothing is sent then, and false. A value read before that answer is applied
        would reach the unit after the unit gave its own, and leave the unit holding a value the
        editor no longer shows; a value sent before the request is in the answer. Any thread. */
    bool SendParamValueUnlessReceiving(XParam* param, int wireId);
    /** Whether the unit has answered the request of the ticket, on the link's opening it went to:
        an answer still due to an earlier request of the same value (given up on) does not count. */
    bool IsAnswered(const ValueRequestAnswers::Ticket& ticket) const;
    /** The wait for the ticket's answer has run out: how it ended (ValueRequestAnswers::EndWait). */
    ValueRequestAnswers::WaitEnd EndAnswerWait(const ValueRequestAnswers::Ticket& ticket);
    /** Whether the wait for the ticket's answer may end before it runs out
        (ValueRequestAnswers::MayEndWait). */
    bool MayEndAnswerWait(const ValueRequestAnswers::Ticket& ticket) const;
    /** Command 7: the unit answers with every value; sending stays off until the answer is in. While
        the answer to an earlier request is still coming, the request waits for it to end (see the
        class comment). */
    void RequestAllParams();
    /** After a recall request (command 9 or 19) the unit gets this long before command 12 (0). */
    static constexpr uint32_t kAfterRecallMs = 1000;

    /** Command 3 and command 9: a recall's first half. The unit gets command 12 (0) kAfterRecallMs
        later; the GUI thread sends it after a wait of its own. */
    void SendRecallPreset(unsigned presetNumber);
    void StorePreset(int location);
    void SendEnterBootloader();
    void SendCommand12(int32_t value);
    void RequestPresetInfo(int presetNumber);
    void RequestPresetFlags(int presetNumber);
    void SetPresetFlags(int presetNumber, int32_t flags);
    void EraseUserPresets();
    /** confirmchangelistenmode := 0, command 19 (the compare answer starts counting again), a
        kAfterRecallMs wait, command 12 (0). Waits in the calling thread. */
    void RecallPresetForSaving(unsigned presetNumber);
    /** Its first half: confirmchangelistenmode := 0 and command 19, without the wait and command 12. */
    void SendRecallPresetForSaving(unsigned presetNumber);
    /** Command 21 for the unit of the link's opening number opening (nothing once another opening is
        counted): true begins a send-all, false ends it. */
    void SendBulkBracket(bool begin, uint32_t opening);

    // Unit's commands (reader thread) ----------------------------------------------------------------

    void HandleCommand(int address, int command, TWMsgBuf* payload, TWMsgBuf* reply) override;
    /** Applies one value from the unit: flags, then a slave meter reading (wire flag 0x40) or the
        value, with the parameter's change tracking off and without telling this watcher. inAnswer:
        the value is part of an answer the editor asked for, not a change the unit reports of itself. */
    void ApplyParamFromDevice(XParam* param, int32_t bits, uint8_t kind, uint8_t flags, uint16_t wireId,
                              bool inAnswer = false);
    void HandleDeviceInfo(uint8_t status, int32_t version, const XString& text);
    /** Whether the parameter has the value its unit has, as far as the editor knows (the unit
        gave it, or the editor sent it, last); false while no unit is there. A reaction to its change
        must then not rewrite what came with it. */
    bool HasUnitsValue(const XParam* param) const;
    /** Whether the parameter has a value that the unit reported of itself (a change made on the
        unit), not one of an answer the editor asked for nor one the editor sent. */
    bool HasUnitsOwnChange(const XParam* param) const;

    // Application parameters -------------------------------------------------------------------------

    bool IsGetAllFromRecall() const;
    void SetGetAllFromRecall(bool on);
    void SetChannelLinking(bool on);
    void SetSlaveMeter(XParam* param, float value, int wireId);

    // State --------------------------------------------------------------------------------------

    bool IsFirmwareOk() const { return firmwareOk.load(); }
    uint8_t GetUnitMode() const { return unitMode.load(); }
    bool AreMapsBuilt() const { return mapsBuilt.load(); }
    bool IsAwaitingDeviceInfo() const { return awaitingDeviceInfo.load(); }
    void SetAwaitingDeviceInfo(bool on) { awaitingDeviceInfo.store(on); }
    /** Whether the sender works: no owner pauses it (PauseSending). */
    bool IsSendingEnabled() const { return sendingEnabled.load(); }
    bool IsReceivingAll() const { return receivingAll.load(); }
    bool IsNoDeviceAnswer() const { return noDeviceAnswer.load(); }
    void SetNoDeviceAnswer(bool on) { noDeviceAnswer.store(on); }
    /** The recall that follows a store ("store first"): set by the recall command before it stores,
        read when all values have come back. It belongs to the store on the unit of the session under
        way when it was set (none: it is not set), and is given up with that unit or once the unit's
        answer with every value (the store's re-read) is cut. Whether it stands for the unit there. */
    bool IsRecallAfterStore() const;
    void SetRecallAfterStore(bool on);
    IReceivePresetHandler* GetPresetHandler() const { return presetHandler.load(); }
    /** The job that waits for preset replies (null: none; they go to the application). Waits for a
        reply being handed to the previous handler, so a job that clears the slot may be deleted
        as soon as this returns. Never call it while holding a lock that the handler's callbacks
        take. */
    void SetPresetHandler(IReceivePresetHandler* handler);

    /** Wire id of the last value of a bulk answer; -1 while none is under way. */
    int32_t GetBulkIndex() const { return bulkIndex.load(); }
    /** A request for all values waits for the answer to an earlier one. */
    bool IsAllRequestWaiting() const;
    int32_t GetCompareCount() const { return compareCount.load(); }
    /** A compare answer is asked for and not yet in (nor given up). */
    bool IsCompareAnswerAwaited() const { return compareAnswer.IsRunning(); }

    bool IsParamSendingSuspended() override { return !sendingEnabled.load(); }

private:
    /** A record of an answer, kept until the answer is whole. */
    struct Record
    {
        int32_t wireId;
        int32_t bits;
        uint8_t kind;
        uint8_t flags;
    };
    /** The records of an answer being collected, and the answer's generation (UnitAnswer). */
    struct Collected
    {
        std::vector<Record> records;
        uint32_t generation = 0;
    };

    void SendPayload(int command, TWMsgBuf* payload);
    void SendInt32Command(int command, int32_t value);
    void SendPresetNumberCommand(int command, int presetNumber);
    /** 0 when the request was queued. */
    int32_t SendRecall(int command, unsigned presetNumber);
    /** Whether the frame was queued: only for the session's unit. */
    bool SendValue(int wireId, int32_t paramType, double value, int32_t paramFlags);
    /** Sends the value and notes that the unit holds it once it was queued; whether it was. */
    bool SendNoted(const ParamReading& sent, int wireId);

    using ChangeVisitor = std::function<void(XParam* param, int wireId)>;
    /** Calls visit for each mapped parameter that may reach the wire and changed since the tick: the
        main group, the preset group, the inputs, then the outputs. */
    void ForEachChangedSince(uint32_t since, const ChangeVisitor& visit);
    /** The same for the collected parameters whose id lies in 0..idCount - 1, as wire id base + id. */
    void VisitCollected(int32_t base, int32_t idCount, const ChangeVisitor& visit);
    void SendIfNew(XParam* param, int wireId, uint32_t now, std::vector<ParamReading>& sentNow);
    /** How a pass of the sender runs. */
    enum class SenderPass
    {
        /** A tick: it waits while the link's queue is long, and keeps what changed while a send-all
            holds the sender. */
        tick,
        /** At once, for a quit: the hold has ended. */
        now,
        /** At once, before sending goes off for the unit's answer with every value: what a send-all's
            hold kept goes too, the hold staying. */
        beforeSendingOff
    };
    /** One pass of the sender (senderLock held): the session's checks, then what changed since the
        last tick is sent, kept or dropped. */
    void RunSender(SenderPass pass);
    /** The user's changes not sent yet go now (SenderPass::beforeSendingOff), in the order of a
        send-all's values: each of those is read and queued before or after the pass. */
    void PassChangesBeforeSendingOff();
    /** Drops the kept changes of the parameters changed again since the tick (sending was off
        meanwhile). senderLock held. */
    void ForgetKeptChangesSince(uint32_t since);
    /** Begins the session of the link's opening (senderLock held): nothing changed before it is
        sent. */
    void BeginUnitSession(uint32_t opening);
    /** Ends the session under way, if any (senderLock held): what was kept or collected for its unit
        and not yet sent is dropped, and the log says how many and why. */
    void EndUnitSession(const char* why);
    /** Whether sent holds this reading of the parameter. */
    static bool IsAmong(const std::vector<ParamReading>& sent, const ParamReading& reading);
    void MapChannel(XParamGroup* live, XParamGroup* compare, const std::vector<int32_t>& ids, int base);

    /** Sends command 7 with the steps around it, for an answer that has begun (allAnswer). */
    void StartAllRequest();
    bool IsLinkUp() const;
    uint32_t GetLinkOpenCount() const;
    /** The status line of an answer as it comes and ends, while its link is up: the last frames of
        a unit that has gone may be handled after its loss was shown, and show it neither busy nor
        connected. */
    void ShowAnswerStatus(const char* text);
    /** The status line once an answer was cut: connected while the link is up, else the loss (the
        cut is an answer's last word, and may follow frames handled as the link went). */
    void ShowCutAnswerStatus();
    /** Gives up the answer to the request for all values when it was cut: the editor keeps its values,
        its state before the request comes back, and the application hears of it; a request that
        waited runs. */
    void CutAllAnswerIfLost();
    void EndCutAllAnswer(bool requestWaited);
    /** Gives up a compare answer that was cut: its pause ends, linking comes back, and, once no other
        owner pauses the sender, what was edited since its first record is sent at this tick. */
    void CutCompareAnswerIfLost();
    /** Starts collecting anew when the answer's generation is not the one collected. */
    static void CollectFor(Collected& collected, uint32_t generation);
    /** Applies the records of a whole answer, in order, to the live parameters or the compare
        copies, and forgets them. */
    void ApplyCollected(Collected& collected, bool toCompareCopies);
    /** Logs the first stray frame of a run of them. */
    void LogStray(std::atomic<int32_t>& strays, const char* what, int wireId);

    void HandleParamValue(TWMsgBuf& payload);
    void HandleBulkParamData(TWMsgBuf& payload);
    void FinishReceiveAll();
    void HandleFlashCompareData(TWMsgBuf& payload);
    void FinishCompareReceive();
    void HandleDisplayData(TWMsgBuf& payload);
    void HandlePresetInfo(TWMsgBuf& payload);
    void HandlePresetFlags(TWMsgBuf& payload);
    void HandlePresetStored(TWMsgBuf& payload);
    void HandleSlaveStatus(uint8_t mode, uint8_t value);
    void HandleUnitRecall();
    void SetRs232Active(bool on);
    /** Posts to the looper the watcher is attached to (the application's), else the application. */
    void PostToApplication(XMessage& message);

    TWRPCUSBConnection* const usbConnection;
    /** The frame the reader is handling (written by the reader, read by a detach that gave up). */
    std::atomic<int32_t> handledCommand{kNoCommand};
    std::atomic<uint32_t> handledSince{0};

    mutable std::mutex mapLock;         // guards watchedParams, liveMap and compareMap
    std::vector<XParam*> watchedParams; // not owned
    LongToPtrMap<XParam> liveMap;       // wire id -> live parameter, not owned
    LongToPtrMap<XParam> compareMap;    // wire id -> compare copy, not owned

    std::atomic<bool> firmwareOk{false};
    std::atomic<uint8_t> unitMode{kUnitOrdinary};
    std::atomic<bool> mapsBuilt{false};
    std::atomic<bool> awaitingDeviceInfo{false};
    std::atomic<bool> sendingEnabled{true}; // no owner pauses the sender (pausedBy empty)
    std::mutex pauseLock;                   // guards pausedBy and heldBy
    std::vector<const void*> pausedBy;      // the owners that switched the sender off
    std::vector<const void*> heldBy;        // the owners that hold it (keptChanges keeps meanwhile)
    KeptChanges keptChanges;
    UnitSession unitSession;             // begun and ended under senderLock
    std::atomic<uint32_t> resumeTick{0}; // when sending was last switched on again
    std::atomic<bool> resumed{false};    // switched on again since the last tick
    std::atomic<bool> receivingAll{false};
    /** Held while receivingAll is set with the request for every value queued after it, and while a
        value is sent unless receiving: that value is queued before the request or not at all. */
    std::mutex allRequestOrder;
    std::atomic<bool> noDeviceAnswer{false};
    /** The unit session the recall after a store belongs to; UnitSession::kNoSession when none. */
    std::atomic<int64_t> recallAfterStoreSession{UnitSession::kNoSession};
    std::atomic<bool> requestsDropped{false};
    UnitValueBook unitValues; // what the greeted unit holds, as far as the editor knows
    std::atomic<IReceivePresetHandler*> presetHandler{nullptr}; // not owned
    std::recursive_mutex presetHandlerCall; // held while a reply is handed to the preset handler

    // Receive state: the reader thread's, but RequestAllParams and the compare request reset it.
    std::atomic<int32_t> bulkIndex{-1};
    std::atomic<int32_t> bulkCount{0};
    std::atomic<int32_t> compareCount{0};
    std::atomic<int32_t> strayBulkFrames{0};     // since the last request for all values
    std::atomic<int32_t> strayCompareRecords{0}; // since the last compare request
    std::atomic<bool> serialNoticeActive{false};
    std::atomic<uint32_t> serialNoticeTick{0};
    ValueRequestAnswers valueAnswers; // the unit's values by wire id, and the answers due to requests
    // The answers being collected: the reader thread's only.
    Collected bulkRecords;
    Collected compareRecords;

    // The request for all values (at most one answer runs, and one request may wait for it) and
    // the compare request.
    UnitAnswer allAnswer{kAllAnswerStallMs, kBulkFrameCount};
    UnitAnswer compareAnswer{kCompareAnswerStallMs, kCompareRecordCount};

    std::mutex senderLock; // guards the sender's state below and keptChanges
    /** Values sent by SendParamValue since the last tick, for the sender to leave alone. */
    std::vector<ParamReading> requestedSends;
    bool ticked = false;
    uint32_t lastTick = 0;
    ObjectArray<XParam> changedParams;
    std::vector<ParamReading> sentAtLastTick;
};

/** Whether the parameter's values travel as float32 (its type is not integer, on/off, time or text);
    false for null. */
bool IsFloatParam(const XParam* param);
