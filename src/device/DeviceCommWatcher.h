#pragma once

#include "core/LongToPtrMap.h"
#include "core/XHandler.h"
#include "core/XMessageCodes.h"
#include "device/ChangeSender.h"
#include "device/IParamSendingState.h"
#include "device/RecallAfterStore.h"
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

    What is sent, and to which unit, is its sender's (ChangeSender, which the watcher owns and ticks):
    an edit belongs to the unit session it was made in, and reaches that session's unit or none. The
    maps' build begins the session; StopWatching and the link's loss end it.

    Threads: OnTimer runs on the looper the watcher is attached to (the application's); HandleCommand
    and everything it calls, including the 100 ms waits of the finishers, on the connection's reader
    thread; the request builders on their caller's thread. Flags and counters are atomics; the maps
    and the watched list are guarded by mapLock, which is not held while a parameter is changed.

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
        unit session of answeredOpening (ChangeSender::BeginSession: none when another unit came in
        its place since; none for UnitSession::kNoSession, a build for a firmware update, which sends
        no value) and ends its pause. Called by the connect hand-shake once the user has answered the
        connect question of the unit of answeredOpening. */
    void BuildWireIdMaps(bool noTimer, int64_t answeredOpening);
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

    /** The change sender on timer 'idle' (answers cut first, see the class comment); other timers
        are ignored. */
    void OnTimer(int32_t timerId) override;
    /** The sender of the user's changes, with its pauses, holds and session. */
    ChangeSender& GetSender() { return sender; }
    const ChangeSender& GetSender() const { return sender; }
    /** Frames queued for the unit were taken off the link unwritten: the values noted as sent are no
        longer known to be the unit's, and a value sent on request no longer counts as sent, so that a
        change kept or collected since, equal to a dropped value, still goes. Any thread but one that
        holds the sender (it waits for a tick in progress). */
    void ForgetQueuedUnitValues();
    /** The link's opening whose unit session is under way with its unit there; -1 when none
        (ChangeSender::GetServedOpening). */
    int64_t GetUnitSession() const { return GetSession().ServedOpening(); }
    /** The unit session: its unit greeted, answered and served (UnitSession). */
    const UnitSession& GetSession() const { return sender.GetSession(); }
    /** As ChangeSender::ShouldSendParam. */
    static bool ShouldSendParam(const XParam* param, int wireId)
    {
        return ChangeSender::ShouldSendParam(param, wireId);
    }

    // Requests (any thread; dropped while the link is down) ------------------------------------------

    void RequestDeviceInfo();
    /** Command 3, to the unit on the link (a recall's first half). The first to a link's opening
        begins the book of its unit: what the editor knew the unit before held is forgotten
        (UnitValueBook). */
    void SendCommand3();
    /** Command 3 as the greeting of the unit of the link's opening: the unit session's unit from now
        (ChangeSender::GreetUnit), with a book of its own; nothing reaches a unit of another opening. */
    void GreetUnit(uint32_t opening);
    /** Command 3 as the goodbye, to the session's unit only: the answered unit while the link serves
        it, else the unit greeted while the link serves it. Whether it was queued (false: no unit of
        the session is there). Nothing is sent after it until a unit is greeted. */
    bool SendGoodbye();
    /** Command 5: one value with its flags, to the session's unit (ChangeSender::SendParamValue).
        Any thread. */
    void SendParamValue(XParam* param, int wireId) { sender.SendParamValue(param, wireId); }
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
    // Written as the program (SetValue, heard as ParamCode::kValueSet): none is a user's edit, so
    // no document mark and no rule that follows the user's edits comes of them.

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
    bool IsReceivingAll() const { return receivingAll.load(); }
    bool IsNoDeviceAnswer() const { return noDeviceAnswer.load(); }
    void SetNoDeviceAnswer(bool on) { noDeviceAnswer.store(on); }
    /** The recall that follows a store ("store first", RecallAfterStore): set by the recall command
        before it stores, read when all values have come back. It belongs to the store's re-read on
        the unit of the session under way when it was set (none: it is not set). Whether that re-read
        came whole for the unit there. */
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

    bool IsParamSendingSuspended() override { return !sender.IsSendingEnabled(); }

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
    void MapChannel(XParamGroup* live, XParamGroup* compare, const std::vector<int32_t>& ids, int base);

    /** RequestAllParams without a word to the recall after a store: the store's re-read, and a
        request that waited for an answer. */
    void RequestEveryValue();
    /** Sends command 7 with the steps around it, for an answer that has begun (allAnswer). */
    void StartAllRequest();
    /** Command 3 for the unit of the link's opening; whether it was queued. */
    bool SendCommand3For(uint32_t opening);
    /** The live parameters of the main group's wire ids that may reach the wire, in wire-id order. */
    std::vector<XParam*> MainLiveParams() const;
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
    std::atomic<bool> receivingAll{false};
    /** Held while receivingAll is set with the request for every value queued after it, and while a
        value is sent unless receiving: that value is queued before the request or not at all. */
    std::mutex allRequestOrder;
    std::atomic<bool> noDeviceAnswer{false};
    RecallAfterStore recallAfterStore; // the recall that follows a store, and the store's re-read

    std::atomic<bool> requestsDropped{false};
    std::atomic<bool> goodbyeSaid{false}; // nothing is sent after the goodbye
    UnitValueBook unitValues;             // what the greeted unit holds, as far as the editor knows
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

    ChangeSender sender; // after the book, which it notes its sends in
};

/** Whether the parameter's values travel as float32 (its type is not integer, on/off, time or text);
    false for null. */
bool IsFloatParam(const XParam* param);
