#pragma once

#include "core/IThreadCallback.h"
#include "core/XMessageCodes.h"
#include "device/LinkFrameCounts.h"
#include "device/ValueRequestAnswers.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class IDeviceJobLink;
class UnitAnswerWait;
class XThread;

/** Sends every parameter to the unit on the thread "SendAllParamsCmd" (the send-all of the connect
    hand-shake and of a preset opened): with the watcher's sender held and the compare button hidden,
    command 21 (1), one command 5 per live wire id in ascending order (2 ms apart; a value waits while
    the unit's answer with every value comes, at most kAnswerWaitMs), a wait until the
    link's queue is back at its starting level, command 21 (0) and command 6 for CurrentPreset; then,
    once the unit has answered that request, the status, the listen-mode confirmation and the compare
    button are restored. The sender is held, not switched off: what the user changes meanwhile goes
    to the unit once the send-all ends, whichever way it ends (DeviceCommWatcher::HoldSending).

    The unit answers in order: its answer to command 6 shows that it read every value and the end
    of the load before it (an answer still due to an earlier run's request, given up on, is that
    request's: ValueRequestAnswers). The link's count of frames it handed over does not (a pipe takes what the
    unit never reads), so a send-all is complete only with that answer. A unit that stays and gives
    it only after the wait below has them all the same: EndIfConfirmedLate ends such a run as one
    confirmed in time. Where the unit answered since the closing request went, but what came may have
    been the answer due to an earlier request given up on as well as this run's (a unit that left
    that one unanswered: ValueRequestAnswers::EndWait), the run ends unconfirmed (WasCut) yet is not
    told as cut: it shows its end as a confirmed run does.

    Start begins it on its own thread; asked while a send-all runs, Start lets another follow it on
    the same thread, with the values shown by then (asked several times, one follows). SendAllParams
    runs the same in the calling thread (a test's or a bench's), and is refused while a run is under
    way. Every wait is bounded and ends when the link drops or Stop is asked. EndForQuit ends a run
    for the editor's quit without waiting for it: the run stops queuing, the values the link has not
    begun to write are taken off its queue and the bulk load is closed (command 21, 0), so that the
    unit is left in no load and the goodbye behind them reaches it; the log says how many values were
    not sent. A send-all cut by the link (it went, or came back as a new opening) or whose unit did
    not answer within kConfirmWaitMs is not complete: only the loading mark is restored, neither the
    status nor the compare button say it is done, the log says how many values the unit took (of a
    run the link cut: of the whole send-all's, and how many were sent), GetCutReach what it may hold,
    and the application is told (kMsgSendAllCut); so is a send-all whose unit went between Start and
    the first frame (nothing is sent then), and one whose link stayed but whose unit did not take
    every value (a frame lost, or frames still waiting when the link had handed none for
    kQueueStallMs), whose end of the load still goes, behind the values on their way, so that the
    unit is left in no load. Where the unit is still there the status says
    kIncompleteText instead of the end. A send-all that follows one its unit's loss cut is not run:
    that loss is told already. The destructor stops the thread and joins it. The link is not owned
    and must outlive the job. */
class SendAllParamsJob final : private IThreadCallback
{
public:
    static constexpr const char* kThreadName = "SendAllParamsCmd";
    static constexpr int32_t kThreadLevel = 3;
    static constexpr uint32_t kValueSpacingMs = 2;
    static constexpr uint32_t kQueueWaitStepMs = 50;
    /** The queue drains in well under a second; a link that hands the unit no frame for a minute is
        left. */
    static constexpr uint32_t kQueueStallMs = 60000;
    /** The unit's answer to the closing request comes as soon as it has read what came before; a
        unit silent this long after the link handed it the last frame did not read them. */
    static constexpr uint32_t kConfirmWaitMs = 10000;
    /** A value waits at most this long for the unit's answer with every value to end (an answer of
        which nothing comes is given up after as long). */
    static constexpr uint32_t kAnswerWaitMs = 10000;
    static constexpr const char* kSendingText = "sending data to device...";
    static constexpr const char* kConnectedText = "connected to QM-Seven";
    static constexpr const char* kIncompleteText = "not every value reached the device";
    /** Posted to the application when a send-all was cut (GetCutReach: what the unit may hold). */
    static constexpr uint32_t kMsgSendAllCut = FourCharCode("saCt");

    /** What a cut run left the unit holding, as far as the editor can tell. */
    enum class CutReach
    {
        noValue,     ///< the unit took none of the editor's values
        someValues,  ///< it took part of them
        unconfirmed, ///< the link handed it every value, but the unit never confirmed reading them
    };

    /** link may be null (no watcher: nothing is sent). */
    explicit SendAllParamsJob(IDeviceJobLink* link);
    ~SendAllParamsJob();

    /** global\ListenMode := 1 (not picked up by the sender), then the thread starts, or, while a
        send-all runs, another is to follow it, for the unit of the session under way
        (IDeviceJobLink::GetUnitSession). False, with nothing sent, without a session whose unit is
        there, or when the thread could not start. */
    bool Start();
    /** The body (see the class comment) in the calling thread, for the unit of the session under way,
        followed by the runs Start asks for meanwhile. False, with nothing sent and the hold of the run
        under way left as it is, without a session whose unit is there or while a run is under way. */
    bool SendAllParams();
    /** Asks a running send-all to end and waits for its thread. */
    void Stop();
    /** Asks a running send-all to end for the editor's quit (see the class comment); returns at once.
        The run has ended once IsRunning is false. From then on Start starts none (a preset opened just
        before the quit asks for one after its pause). Any thread. */
    void EndForQuit();

    /** Called by the thread that calls Start and Stop. */
    bool IsRunning() const;
    /** Live parameters handed to the sender in the last run (those never sent included). */
    int32_t GetSentCount() const { return sentCount.load(); }
    /** True once a run has ended confirmed, in time or late (EndIfConfirmedLate). */
    bool HasFinished() const { return finished.load(); }
    /** True when the last run did not complete, or is not known to: the link went, the unit did not
        take every value or did not confirm them (not even late), or its confirmation could not be
        told from the answer due to an earlier request (a run not told as cut). */
    bool WasCut() const { return cut.load(); }
    /** What the last run's cut left the unit holding (ReportCut's runs; noValue before any). */
    CutReach GetCutReach() const { return cutReach.load(); }
    /** The last run ended because its unit, still there, did not confirm it within kConfirmWaitMs:
        when that unit (the link's opening the closing request went to) has answered the request since,
        however late, the run ends as one confirmed in time, is no longer cut, and true. Called by the
        thread that calls Start and Stop, which may look as often as it likes: a run ends so once. */
    bool EndIfConfirmedLate();

private:
    void Run(XThread* thread, void* argument) override;
    /** Whether the send-all asked for while a run went on is to run now, and for which opening;
        otherwise the thread takes no more. The run before was for the opening ranFor. */
    bool TakeFollowingRun(uint32_t ranFor, uint32_t& openCount);
    /** The runs, one after the other, from the first for the opening openCount; the hold let go at
        their end. */
    void RunAll(uint32_t openCount);
    /** The body, with the sender held, for the unit of the link's opening openCount: its start, its
        values, and one of its ends (cut, stopped, or with the unit's answer to its closing request). */
    void SendAllParamsTo(uint32_t openCount);
    /** What a run sent, as its ends judge it. */
    struct RunCounts
    {
        LinkFrameCounts first;       // the link's counts before the first value
        uint32_t lastValueFrame = 0; // the number of the last value's frame (as the link counts them)
        int32_t valuesQueued = 0;
        int32_t valuesInAll = 0; // the values a whole send-all sends
    };
    /** Begins a run: the sender held, the compare button hidden, the loading mark set. False (the run
        ended: stopped, or its unit gone) when nothing is to be sent. */
    bool StartRun(uint32_t openCount);
    /** The bulk load's start and every value, then the wait until the link is done with them. */
    RunCounts SendValues(uint32_t openCount);
    /** Where a run was cut. */
    enum class CutWhen
    {
        /** The link went while the values went, or before the link was done with them. */
        linkWentWithValues,
        /** The link stayed, but the unit did not take every value. */
        valuesNotTaken,
        /** The link went while the unit was to confirm the values. */
        linkWentUnconfirmed
    };
    /** The end of a cut run (the unit took taken of the values): logged, told, and its load closed
        where its unit stays. */
    void EndCut(uint32_t openCount, const RunCounts& counts, int32_t taken, CutWhen when);
    /** Ends the run when its unit went (EndCut, as when says) or it was asked to end (EndStopped:
        every value sent once the unit was to confirm them); whether it ended. */
    bool EndIfCutOrStopped(uint32_t openCount, const RunCounts& counts, int32_t taken, CutWhen when);
    /** The end of a run asked to end (Stop, or the quit: what the link has not begun to write of its
        values is taken off, unless everyValueSent, and the load is closed). */
    void EndStopped(uint32_t openCount, const RunCounts& counts, bool everyValueSent);
    /** The end of a run whose unit was to confirm it: confirmed, not told apart from an earlier
        request's answer, or unconfirmed (cut, and it may end late: EndIfConfirmedLate). */
    void EndWithAnswer(uint32_t openCount, const RunCounts& counts, ValueRequestAnswers::WaitEnd answer);
    /** A run for the unit of the opening openCount stopped for the quit while its values went: those
        the link has not begun to write (the frames after firstFrame up to lastFrame) are taken off,
        and the load is closed. */
    void EndLoadForQuit(uint32_t openCount, uint32_t firstFrame, uint32_t lastFrame, int32_t valuesInAll);
    /** Ends a run that was cut (what the unit holds: reach), and tells the application. */
    void ReportCut(CutReach reach);
    /** The end of the load and the request the unit answers once it has read it: how the wait for
        the answer ended (unanswered also when the run was to end). Waits kConfirmWaitMs from the last
        frame the link handed over, while the link stays. */
    ValueRequestAnswers::WaitEnd EndLoadAndAwaitAnswer(uint32_t openCount);
    /** Waits in kQueueWaitStepMs steps until done, for as long as the link hands the unit frames
        (silence: counted again at each frame settled): false when the link handed none for the
        silence's span, or the run should end. */
    bool AwaitWhileFramesSettle(uint32_t openCount, UnitAnswerWait& silence,
                                const std::function<bool()>& done);
    bool ShouldEnd(uint32_t openCount) const;
    /** The run's unit is gone: the unit session of the link's opening openCount, for which it began,
        no longer has its unit there (the link went, or opened anew, or the session ended). */
    bool IsLinkCut(uint32_t openCount) const;
    /** Ends a run that did not complete: the loading mark is restored. */
    void EndIncomplete();
    /** kIncompleteText and the compare button, while the unit of the opening openCount is there. */
    void ShowIncompleteWhileLinked(uint32_t openCount);
    /** The end of a run its unit confirmed, in time or late: ShowEnded, and the run is finished. */
    void EndConfirmed();
    /** The status, the listen-mode confirmation (the listen mode told again when it is Compare), the
        compare button and the loading mark, as at the end of a run its unit confirmed. */
    void ShowEnded();
    /** True, with a log line, once the quit has ended send-alls (EndForQuit). */
    bool RefusedForQuit() const;

    IDeviceJobLink* const link; // not owned; may be null
    std::unique_ptr<XThread> thread;
    std::atomic<bool> stopRequested{false};
    /** EndForQuit was asked: the run under way ends for the quit, and no send-all starts any more. */
    std::atomic<bool> quitAsked{false};
    std::atomic<int32_t> sentCount{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> cut{false};
    std::atomic<CutReach> cutReach{CutReach::noValue};
    std::atomic<uint32_t> startOpening{0}; // the opening of the unit session at Start
    std::mutex followLock;                 // guards the three below
    /** A run is under way (on the thread or in SendAllParams), which takes a send-all asked for while
        it runs (false once it is ending). */
    bool takesFollowing = false;
    bool followingAsked = false;
    uint32_t followingOpening = 0; // the opening of the unit session when it was asked for
    /** The ticket of the unit's answer to the last run's closing request (empty: none sent). */
    std::mutex requestLock; // guards closingRequest
    ValueRequestAnswers::Ticket closingRequest;
    /** The last run ended unconfirmed while its unit stayed (EndIfConfirmedLate may end it). */
    std::atomic<bool> confirmationLate{false};
};
