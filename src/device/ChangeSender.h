#pragma once

#include "core/ObjectArray.h"
#include "device/KeptChanges.h"
#include "device/ParamReading.h"
#include "device/UnitSession.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class TWMsgBuf;
class TWRPCUSBConnection;
class UnitValueBook;
class XParam;

/** The device watcher's sender of the user's changes: at each tick (every 100 ms, the watcher's
    timer) it sends the mapped parameters changed since the tick before to the unit of its session,
    one command 5 each, and it owns that session (UnitSession): what is sent, and to which unit, is
    decided here, for every edit alike.

    An edit belongs to the unit session it was made in, and reaches that session's unit or none. A
    session's unit is greeted (GreetUnit), and takes edits once the user has answered its connect
    question (BeginSession, for the answered opening: a unit come in its place since begins none); it
    ends when its unit goes (the link down, or another opening, seen at the next tick), at the next
    greeting, or at EndSession. Set-value frames go to the unit of the
    session's opening only (TWRPCUSBConnection::SendFor): a unit greeted and not yet answered, or one
    that came in the place of the session's, gets none. An edit made outside a session, or while
    sending is off (a take, a load, the maps being built), is never sent; while sending is held (a
    send-all runs, "EQ Flat" sends its bands) what changes is kept and goes out once the hold ends
    (KeptChanges), each parameter once with its value then, unless the unit holds that value already
    (UnitValueBook), so nothing the unit set is echoed. Sending is off while any owner pauses it and
    held while any owner holds it: each owner ends only its own pause or hold, so an act that ends
    never switches the sender on under another that still has it off, nor lets go of what another
    still keeps. What was kept or collected and not yet sent when a session ends goes with it; the
    log says how many. A change dropped while sending is off stays dropped under a hold. Before the
    request for every value switches sending off, what the user changed and is not yet sent (kept, or
    since the last tick) goes ahead of it (PassBeforeSendingOff), so the unit's answer holds it.

    Threads: Tick runs on the watcher's looper; the pauses, holds and sends on request on any thread.
    The sender's state and the kept changes are guarded by senderLock, the owners of the pauses and
    holds by pauseLock; neither is held while a parameter is changed. Owned by the device watcher,
    which hands it its live map, its way to the link and the unit's value book (all of which outlive
    it). */
class ChangeSender final
{
public:
    /** A tick is skipped while this many frames wait to be written to the unit. */
    static constexpr int32_t kMaxPendingFrames = 5;

    /** What the sender needs of its watcher. */
    struct Watcher
    {
        /** The live parameter of a wire id (null: none). */
        std::function<XParam*(int wireId)> liveParam;
        /** The live parameters of the main group's wire ids that may reach the wire, in wire-id order. */
        std::function<std::vector<XParam*>()> mainParams;
        /** Queues a request for the unit of the link's opening: 0 when queued. */
        std::function<int32_t(uint32_t opening, int command, TWMsgBuf* payload)> sendFor;
        /** The session has ended (its unit, and what belonged to it, went). */
        std::function<void()> sessionEnded;
    };

    /** connection may be null (no session begins, nothing is sent). */
    ChangeSender(TWRPCUSBConnection* connection, UnitValueBook& unitValues, Watcher watcher);
    ChangeSender(const ChangeSender&) = delete;
    ChangeSender& operator=(const ChangeSender&) = delete;

    // The session ---------------------------------------------------------------------------------

    /** The unit of the link's opening is greeted: the session under way, if any, ends (the unit's
        question is asked anew), and the unit greeted is the session's. Any thread (it waits for a
        tick in progress). */
    void GreetUnit(uint32_t opening);
    /** The connect question of the unit of answeredOpening was answered: one session under way ends,
        and the answered unit's begins when the link still serves it (UnitSession::Begin); nothing
        changed before it is sent. Whether it began. Any thread (it waits for a tick in progress). */
    bool BeginSession(uint32_t answeredOpening);
    /** Ends the session under way, if any: what was kept or collected for its unit and not yet sent
        is dropped, and the log says how many and why. Any thread (it waits for a tick in progress). */
    void EndSession(const char* why);
    /** The session: its unit greeted, answered and served. */
    const UnitSession& GetSession() const { return session; }

    // The ticks -----------------------------------------------------------------------------------

    /** One tick: the session's checks, then what changed since the last tick is sent, kept or
        dropped. A slow link (kMaxPendingFrames waiting) delays it to a later tick. */
    void Tick();
    /** Ends every hold and sends, at once on the calling thread, what was kept and what changed since
        the last tick, to the session's unit, without waiting for the link's queue to shorten: for a
        quit, whose goodbye follows. Call it once a running send-all has stopped queuing. Any thread. */
    void SendKeptChangesNow();
    /** The user's changes not sent yet (kept by a hold, or made since the last tick) go now, the hold
        staying: before the request for every value switches sending off. The caller orders it with
        the sends that must come wholly before or after it. Any thread. */
    void PassBeforeSendingOff();
    /** Sending went on again at a tick for an answer of the unit's that was cut: what was edited
        since tick (the answer's first frame, when that is before the last tick) goes at the next
        tick. */
    void SendEditedSince(uint32_t tick);
    /** Frames queued for the unit were taken off the link unwritten: a value sent on request no
        longer counts as sent, so that a change kept or collected since, equal to a dropped value,
        still goes. Any thread but one that holds the sender. */
    void ForgetSentValues();

    // Pauses and holds ----------------------------------------------------------------------------

    /** Switches the sender off for owner (the address of whoever pauses it; a second pause of the
        same owner counts once) until ResumeSending(owner). What changes while the sender is off is
        the owners' own work (the unit's values, a document read in, the live and compare values
        swapped) and is never sent. Any thread. */
    void PauseSending(const void* owner);
    /** Ends owner's pause, and nothing else's: the sender works again once no owner pauses it.
        Whether it works again by this call. Nothing for an owner that does not pause it. Any thread. */
    bool ResumeSending(const void* owner);
    /** Holds the sender for owner (counted as PauseSending) until ReleaseSending(owner): what
        changes meanwhile is kept. Any thread. */
    void HoldSending(const void* owner);
    /** Ends owner's hold: once no owner holds the sender, what was kept goes out at the next tick.
        Any thread. */
    void ReleaseSending(const void* owner);
    /** Whether the sender works: no owner pauses it. */
    bool IsSendingEnabled() const { return sendingEnabled.load(); }

    // Sends on request ----------------------------------------------------------------------------

    /** Command 5: one value with its flags, to the session's unit; nothing when ShouldSendParam
        refuses or outside a session. A change sent so is not sent again by the next tick while the
        parameter's stamp, value and flags stay. Any thread. */
    void SendParamValue(XParam* param, int wireId);
    /** False for parameters that are never sent (meters, unit-kept values) and ids outside 0..571. */
    static bool ShouldSendParam(const XParam* param, int wireId);

private:
    /** How a pass of the sender runs. */
    enum class Pass
    {
        /** A tick: it waits while the link's queue is long, and keeps what changed while a hold
            lasts. */
        tick,
        /** At once, for a quit: the hold has ended. */
        now,
        /** At once, before sending goes off for the unit's answer with every value: what a hold
            kept goes too, the hold staying. */
        beforeSendingOff
    };
    /** One pass (senderLock held). */
    void RunPass(Pass pass);
    /** Ends the session under way, if any (senderLock held). */
    void EndSessionLocked(const char* why);
    /** The count of time starts anew at now: nothing changed before it is sent (senderLock held). */
    void RestartCount();

    using ChangeVisitor = std::function<void(XParam* param, int wireId)>;
    /** Calls visit for each mapped parameter that may reach the wire and changed since the tick: the
        main group, the preset group, the inputs, then the outputs. */
    void ForEachChangedSince(uint32_t since, const ChangeVisitor& visit);
    /** The same for the collected parameters whose id lies in 0..idCount - 1, as wire id base + id. */
    void VisitCollected(int32_t base, int32_t idCount, const ChangeVisitor& visit);
    void SendIfNew(XParam* param, int wireId, uint32_t now, std::vector<ParamReading>& sentNow);
    /** Drops the kept changes of the parameters changed again since the tick (sending was off
        meanwhile). senderLock held. */
    void ForgetKeptChangesSince(uint32_t since);
    /** Whether the frame was queued: only for the session's unit. */
    bool SendValue(int wireId, int32_t paramType, double value, int32_t paramFlags);
    /** Sends the value and notes that the unit holds it once it was queued; whether it was. */
    bool SendNoted(const ParamReading& sent, int wireId);
    /** Whether sent holds this reading of the parameter. */
    static bool IsAmong(const std::vector<ParamReading>& sent, const ParamReading& reading);

    TWRPCUSBConnection* const connection; // not owned; may be null
    UnitValueBook& unitValues;            // the watcher's: what the greeted unit holds
    const Watcher watcher;

    std::atomic<bool> sendingEnabled{true}; // no owner pauses the sender (pausedBy empty)
    std::mutex pauseLock;                   // guards pausedBy and heldBy
    std::vector<const void*> pausedBy;      // the owners that switched the sender off
    std::vector<const void*> heldBy;        // the owners that hold it (keptChanges keeps meanwhile)
    std::atomic<uint32_t> resumeTick{0};    // when sending was last switched on again
    std::atomic<bool> resumed{false};       // switched on again since the last tick

    std::mutex senderLock; // guards the sender's state below, keptChanges and the session's changes
    UnitSession session;   // begun and ended under senderLock
    KeptChanges keptChanges;
    /** Values sent by SendParamValue since the last tick, for the sender to leave alone. */
    std::vector<ParamReading> requestedSends;
    bool ticked = false;
    uint32_t lastTick = 0;
    ObjectArray<XParam> changedParams;
    std::vector<ParamReading> sentAtLastTick;
};
