#include "device/SendAllParamsJob.h"

#include "core/Log.h"
#include "core/XApplication.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XThread.h"
#include "device/DeviceCommWatcher.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IAppStatusDisplay.h"
#include "device/IDeviceJobLink.h"
#include "device/UnitAnswerWait.h"
#include "device/WireId.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <functional>

namespace
{
/** Values among the frames queued after firstCounts.queued up to lastValueFrame that the unit took
    whole by the time of counts (lost frames, which the run counts as its own, excepted). */
int32_t ValuesTaken(const LinkFrameCounts& firstCounts, const LinkFrameCounts& counts,
                    uint32_t lastValueFrame)
{
    const int64_t settled =
        static_cast<int64_t>(std::min(counts.settled, lastValueFrame)) - firstCounts.queued;
    const int64_t lost = static_cast<int64_t>(counts.lost) - firstCounts.lost;
    return static_cast<int32_t>(std::max<int64_t>(settled - lost, 0));
}

/** The values a whole send-all sends: one per live wire id whose value is ever sent (the link drops
    the others). */
int32_t CountValuesToSend(IDeviceJobLink& link)
{
    int32_t count = 0;
    for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
        if (DeviceCommWatcher::ShouldSendParam(link.GetLiveParam(wireId), wireId))
            ++count;
    return count;
}
} // namespace

SendAllParamsJob::SendAllParamsJob(IDeviceJobLink* link) : link(link) {}

SendAllParamsJob::~SendAllParamsJob()
{
    Stop();
}

bool SendAllParamsJob::IsRunning() const
{
    return thread != nullptr && thread->IsRunning() && !thread->IsFinished();
}

bool SendAllParamsJob::Start()
{
    // The run is for the unit of the session under way: none without one, and a unit that came in its
    // place before the thread ran is not it.
    const int64_t session = link != nullptr ? link->GetUnitSession() : -1;
    if (session < 0 || RefusedForQuit())
        return false;
    // The unit starts in edit mode; the sender must not send this change on its own.
    XParam* listenMode = GetAppParamGroups().GetParam(GlobalParamTables::kListenModeId);
    const bool wasTracking = listenMode->IsChangeTracking();
    listenMode->SetChangeTracking(false);
    listenMode->SetValue(GlobalParamTables::kListenModeEdit, true);
    listenMode->SetChangeTracking(wasTracking);

    {
        std::lock_guard<std::mutex> hold(followLock);
        if (takesFollowing)
        {
            // The running send-all may have read some values before they changed: another follows it
            // with the values shown by then.
            if (!followingAsked)
                LogFormatted(nullptr, "SendAllParamsJob: a send-all asked for while one runs follows it");
            followingAsked = true;
            followingOpening = static_cast<uint32_t>(session);
            return true;
        }
    }
    thread.reset(); // joins an ended earlier run
    stopRequested.store(false);
    startOpening = static_cast<uint32_t>(session);
    {
        std::lock_guard<std::mutex> hold(followLock);
        takesFollowing = true;
        followingAsked = false;
    }
    thread = std::make_unique<XThread>(false, kThreadName);
    if (thread->Start(kThreadLevel, this, nullptr) != 0)
        return true;
    {
        std::lock_guard<std::mutex> hold(followLock);
        takesFollowing = false;
    }
    LogFormatted(nullptr, "SendAllParamsJob: the send-all's thread could not start; nothing was sent");
    return false;
}

void SendAllParamsJob::Stop()
{
    stopRequested.store(true);
    thread.reset(); // XThread's destructor asks it to stop and waits for it
}

void SendAllParamsJob::EndForQuit()
{
    quitAsked.store(true);
    stopRequested.store(true);
}

bool SendAllParamsJob::RefusedForQuit() const
{
    if (!quitAsked.load())
        return false;
    // Behind the goodbye: the unit would be left in a load the quit never closes.
    LogFormatted(nullptr, "SendAllParamsJob: the editor quits; no send-all starts");
    return true;
}

void SendAllParamsJob::Run(XThread* /*thread*/, void* /*argument*/)
{
    RunAll(startOpening);
}

void SendAllParamsJob::RunAll(uint32_t openCount)
{
    do
    {
        GetAppStatusDisplay().SetStatusText(kSendingText);
        SendAllParamsTo(openCount);
    } while (TakeFollowingRun(openCount, openCount));
    // Whichever way the last run ended: what the user changed meanwhile goes now.
    link->ReleaseSending();
}

bool SendAllParamsJob::TakeFollowingRun(uint32_t ranFor, uint32_t& openCount)
{
    std::lock_guard<std::mutex> hold(followLock);
    const bool asked = followingAsked && !stopRequested.load();
    followingAsked = false;
    // A cut run whose unit has gone was told: a send-all for that unit would only be told cut again.
    if (asked && !(cut.load() && followingOpening == ranFor && IsLinkCut(ranFor)))
    {
        openCount = followingOpening;
        return true;
    }
    takesFollowing = false;
    return false;
}

bool SendAllParamsJob::IsLinkCut(uint32_t openCount) const
{
    return link->GetUnitSession() != int64_t{openCount};
}

bool SendAllParamsJob::ShouldEnd(uint32_t openCount) const
{
    return stopRequested.load() || IsLinkCut(openCount);
}

bool SendAllParamsJob::SendAllParams()
{
    const int64_t session = link != nullptr ? link->GetUnitSession() : -1;
    if (session < 0 || RefusedForQuit())
        return false;
    {
        std::lock_guard<std::mutex> hold(followLock);
        if (takesFollowing)
        {
            // It would end the hold of the run under way, which reads values as they change.
            LogFormatted(nullptr, "SendAllParamsJob: a send-all in the calling thread was refused: one runs");
            return false;
        }
        takesFollowing = true;
        followingAsked = false;
    }
    stopRequested.store(false);
    RunAll(static_cast<uint32_t>(session));
    return true;
}

void SendAllParamsJob::SendAllParamsTo(uint32_t openCount)
{
    if (!StartRun(openCount))
        return;
    const RunCounts counts = SendValues(openCount);
    const int32_t taken = ValuesTaken(counts.first, link->GetFrameCounts(), counts.lastValueFrame);
    if (EndIfCutOrStopped(openCount, counts, taken, CutWhen::linkWentWithValues))
        return;
    if (taken < counts.valuesQueued)
    {
        EndCut(openCount, counts, taken, CutWhen::valuesNotTaken);
        return;
    }
    const ValueRequestAnswers::WaitEnd answer = EndLoadAndAwaitAnswer(openCount);
    if (EndIfCutOrStopped(openCount, counts, taken, CutWhen::linkWentUnconfirmed))
        return;
    EndWithAnswer(openCount, counts, answer);
}

bool SendAllParamsJob::EndIfCutOrStopped(uint32_t openCount, const RunCounts& counts, int32_t taken,
                                         CutWhen when)
{
    if (IsLinkCut(openCount))
    {
        EndCut(openCount, counts, taken, when);
        return true;
    }
    if (!stopRequested.load())
        return false;
    // Stopped while the unit was to confirm: every value had been sent.
    EndStopped(openCount, counts, when == CutWhen::linkWentUnconfirmed);
    return true;
}

bool SendAllParamsJob::StartRun(uint32_t openCount)
{
    cut.store(false);
    {
        std::lock_guard<std::mutex> hold(requestLock);
        closingRequest = {};
    }
    confirmationLate.store(false);
    if (stopRequested.load())
    {
        EndIncomplete(); // asked to end before its first frame: nothing was sent
        return false;
    }
    if (IsLinkCut(openCount))
    {
        // The unit went before the first frame: nothing reaches the unit there now, if any.
        LogFormatted(nullptr, "SendAllParamsJob: the link went before the send-all began");
        ReportCut(CutReach::noValue);
        return false;
    }
    // What the user changes from now on is kept and sent once the send-all has ended: the values it
    // reads as it goes may be older.
    link->HoldSending();
    GetAppStatusDisplay().HideCompareButton();
    GetAppParamGroups().GetParam(GlobalParamTables::kDisplayLoadingId)->SetValue(1.0, true);
    return true;
}

SendAllParamsJob::RunCounts SendAllParamsJob::SendValues(uint32_t openCount)
{
    RunCounts counts;
    counts.valuesInAll = CountValuesToSend(*link);
    link->SendBulkBracket(true, openCount);
    counts.first = link->GetFrameCounts();
    sentCount.store(0);
    for (int wireId = 0; wireId < WireIdSpace::kCount && !ShouldEnd(openCount); ++wireId)
    {
        XParam* param = link->GetLiveParam(wireId);
        if (param == nullptr)
            continue;
        // While the unit's answer with every value comes, the value waits for it: read before the
        // answer is applied, it would reach the unit after the unit's own. Sent then, it is the unit's.
        const uint32_t waitFrom = PlatformClock::GetTickCount();
        while (!link->SendParamValueUnlessReceiving(param, wireId) && !ShouldEnd(openCount))
        {
            if (PlatformClock::TicksSince(waitFrom, PlatformClock::GetTickCount()) >= kAnswerWaitMs)
            {
                LogFormatted(nullptr,
                             "SendAllParamsJob: the unit's answer with every value did not end within "
                             "%u ms; the send-all goes on",
                             kAnswerWaitMs);
                link->SendParamValue(param, wireId);
                break;
            }
            PlatformClock::Sleep(kQueueWaitStepMs);
        }
        sentCount.fetch_add(1);
        PlatformClock::Sleep(kValueSpacingMs);
    }
    counts.lastValueFrame = link->GetFrameCounts().queued;
    counts.valuesQueued = static_cast<int32_t>(counts.lastValueFrame - counts.first.queued);
    // Until the link is done with every value: the frames queued before them are done by then too.
    // A loaded machine may take seconds over it; only a link that stopped handing frames is left.
    UnitAnswerWait queueStall(kQueueStallMs);
    AwaitWhileFramesSettle(openCount, queueStall,
                           [&] { return link->GetFrameCounts().settled >= counts.lastValueFrame; });
    return counts;
}

void SendAllParamsJob::EndCut(uint32_t openCount, const RunCounts& counts, int32_t taken, CutWhen when)
{
    switch (when)
    {
    case CutWhen::linkWentWithValues:
        // The unit holds part of the editor's values at most: nothing may say the send-all is done.
        // The application shows the link lost, and the next connect asks which way to synchronise.
        LogFormatted(nullptr,
                     "SendAllParamsJob: the link went after the unit took %d of the %d values (%d sent); the "
                     "send-all is not complete",
                     taken, counts.valuesInAll, counts.valuesQueued);
        ReportCut(taken == 0                    ? CutReach::noValue
                  : taken < counts.valuesQueued ? CutReach::someValues
                                                : CutReach::unconfirmed);
        break;
    case CutWhen::valuesNotTaken:
        // The link stays (so far: a unit that goes in a frame may lose it before the link sees it
        // gone), but a value was lost or the unit stopped taking frames: the unit is not equal to the
        // editor. The user is told, and the status says so instead of the end.
        LogFormatted(nullptr, "SendAllParamsJob: the unit took %d of %d values; the send-all is not complete",
                     taken, counts.valuesQueued);
        // The unit is left in no bulk load: should it read again, the end of the load follows the
        // values still on their way, and goes before anything queued after the send-all.
        link->SendBulkBracket(false, openCount);
        ReportCut(taken == 0 ? CutReach::noValue : CutReach::someValues);
        ShowIncompleteWhileLinked(openCount);
        break;
    case CutWhen::linkWentUnconfirmed:
        // The link had handed every value over, but the unit went before it showed it had read them
        // all and the end of the load: a pipe keeps what its unit never read.
        LogFormatted(nullptr,
                     "SendAllParamsJob: the link went before the unit confirmed the send-all's %d values; "
                     "the send-all is not complete",
                     counts.valuesQueued);
        ReportCut(CutReach::unconfirmed);
        break;
    }
}

void SendAllParamsJob::EndStopped(uint32_t openCount, const RunCounts& counts, bool everyValueSent)
{
    // Asked to end; for the quit, what is left is not sent, and the unit is left in no load.
    if (quitAsked.load() && !everyValueSent)
        EndLoadForQuit(openCount, counts.first.queued + 1, counts.lastValueFrame, counts.valuesInAll);
    else if (quitAsked.load())
        LogFormatted(nullptr,
                     "SendAllParamsJob: the quit ended the send-all while the unit was to confirm it; "
                     "every value was sent");
    EndIncomplete();
}

void SendAllParamsJob::EndWithAnswer(uint32_t openCount, const RunCounts& counts,
                                     ValueRequestAnswers::WaitEnd answer)
{
    if (answer == ValueRequestAnswers::WaitEnd::answered)
    {
        EndConfirmed();
        return;
    }
    if (answer == ValueRequestAnswers::WaitEnd::unknown)
    {
        // The unit answered since the closing request went: the answer still due to an earlier
        // run's request, given up on, or, had the unit left that one unanswered, this run's own. The
        // run is not confirmed, and not told as cut: the unit may well have read every value.
        LogFormatted(nullptr,
                     "SendAllParamsJob: the unit's answer to the send-all's closing request cannot be told "
                     "from the one due to an earlier request given up on; the send-all is not told as cut");
        cut.store(true);
        ShowEnded();
        return;
    }
    // The unit is there but silent: it may not have read the values, and the user is told so.
    LogFormatted(nullptr,
                 "SendAllParamsJob: the unit did not confirm the send-all's %d values within %u ms; the "
                 "send-all is not complete",
                 counts.valuesQueued, kConfirmWaitMs);
    confirmationLate.store(true); // before the cut shows
    ReportCut(CutReach::unconfirmed);
    ShowIncompleteWhileLinked(openCount);
}

bool SendAllParamsJob::EndIfConfirmedLate()
{
    // The run's thread has ended: its own end (the incomplete status) is not written after this one.
    if (link == nullptr || IsRunning() || !confirmationLate.load())
        return false;
    ValueRequestAnswers::Ticket request;
    {
        std::lock_guard<std::mutex> hold(requestLock);
        request = closingRequest;
    }
    if (IsLinkCut(request.opening) || !link->IsAnswered(request))
        return false;
    confirmationLate.store(false);
    LogFormatted(nullptr, "SendAllParamsJob: the unit confirmed the send-all late; the send-all is complete");
    EndConfirmed();
    return true;
}

void SendAllParamsJob::EndConfirmed()
{
    ShowEnded();
    cut.store(false);
    finished.store(true);
}

void SendAllParamsJob::ShowEnded()
{
    IAppParamGroups& groups = GetAppParamGroups();
    IAppStatusDisplay& status = GetAppStatusDisplay();
    status.SetStatusText(kConnectedText);
    groups.GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1.0, true);
    XParam* listenMode = groups.GetParam(GlobalParamTables::kListenModeId);
    if (listenMode->GetValue() == GlobalParamTables::kListenModeCompare)
        listenMode->NotifyWatchers(static_cast<int32_t>(XMsgCode::kParamValueSet), nullptr);
    status.ShowCompareButton();
    groups.GetParam(GlobalParamTables::kDisplayLoadingId)->SetValue(0.0, true);
}

ValueRequestAnswers::WaitEnd SendAllParamsJob::EndLoadAndAwaitAnswer(uint32_t openCount)
{
    link->SendBulkBracket(false, openCount);
    // Only the answer to this request confirms the run: one still due to an earlier run's request,
    // given up on, comes first and confirms nothing here.
    const ValueRequestAnswers::Ticket request = link->SendParamIdCommand(
        GetAppParamGroups().GetParam(GlobalParamTables::kCurrentPresetId), openCount);
    {
        std::lock_guard<std::mutex> hold(requestLock);
        closingRequest = request;
    }
    // Counted from the last frame the link handed over: a busy unit may take the last two late. Where
    // the answers due are not sure (a unit that left one out), the first value that came ends it.
    UnitAnswerWait silence(kConfirmWaitMs);
    if (AwaitWhileFramesSettle(openCount, silence, [&] { return link->MayEndAnswerWait(request); }) &&
        link->IsAnswered(request))
        return ValueRequestAnswers::WaitEnd::answered;
    if (ShouldEnd(openCount))
        return ValueRequestAnswers::WaitEnd::unanswered; // the caller tells why it ended
    return link->EndAnswerWait(request);
}

void SendAllParamsJob::EndLoadForQuit(uint32_t openCount, uint32_t firstFrame, uint32_t lastFrame,
                                      int32_t valuesInAll)
{
    const int64_t queued = lastFrame >= firstFrame ? int64_t{lastFrame} + 1 - firstFrame : 0;
    const int64_t dropped = link->DropUnwrittenFrames(firstFrame, lastFrame);
    // The unit is left in no bulk load: its end goes before the goodbye.
    link->SendBulkBracket(false, openCount);
    LogFormatted(nullptr, "SendAllParamsJob: the quit ended the send-all; %d of its %d values were not sent",
                 static_cast<int>(std::max<int64_t>(valuesInAll - (queued - dropped), 0)), valuesInAll);
}

bool SendAllParamsJob::AwaitWhileFramesSettle(uint32_t openCount, UnitAnswerWait& silence,
                                              const std::function<bool()>& done)
{
    uint32_t settled = link->GetFrameCounts().settled;
    while (!ShouldEnd(openCount))
    {
        if (done())
            return true;
        if (const uint32_t now = link->GetFrameCounts().settled; now != settled)
        {
            settled = now;
            silence.Restart();
        }
        else if (silence.HasPassed())
        {
            return false;
        }
        PlatformClock::Sleep(kQueueWaitStepMs);
    }
    return false;
}

void SendAllParamsJob::ReportCut(CutReach reach)
{
    cutReach.store(reach); // before the cut shows
    EndIncomplete();
    if (XApplication* application = GetApplication())
    {
        XMessage told(kMsgSendAllCut);
        application->PostMessage(&told);
    }
}

void SendAllParamsJob::ShowIncompleteWhileLinked(uint32_t openCount)
{
    // A unit that has gone meanwhile has its loss shown: nothing may follow it.
    if (IsLinkCut(openCount))
        return;
    IAppStatusDisplay& status = GetAppStatusDisplay();
    status.SetStatusText(kIncompleteText);
    status.ShowCompareButton();
}

void SendAllParamsJob::EndIncomplete()
{
    GetAppParamGroups().GetParam(GlobalParamTables::kDisplayLoadingId)->SetValue(0.0, true);
    cut.store(true);
}
