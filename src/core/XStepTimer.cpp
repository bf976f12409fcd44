#include "core/XStepTimer.h"

#include "core/ThreadServices.h"
#include "core/XApplication.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "platform/PlatformClock.h"

#include <utility>

XStepTimer::XStepTimer(XLooper* looper, const char* name) : XHandler(name)
{
    if (looper != nullptr)
        looper->AddHandler(this);
}

XStepTimer::XStepTimer() : XStepTimer(GetApplication()) {}

XStepTimer::~XStepTimer()
{
    // The looper may be gone already: it then left the handler without a looper.
    if (XLooper* looper = GetLooper())
        looper->RemoveHandler(this);
}

void XStepTimer::RunAfter(uint32_t waitMs, Step step)
{
    XLooper* looper = GetLooper();
    if (looper == nullptr || !IsCurrentThread(looper->GetThreadId()))
    {
        PlatformClock::Sleep(waitMs);
        step();
        return;
    }
    ++ticket;
    waiting = std::move(step);
    if (waitMs == 0)
    {
        looper->CancelTimer(this, kTimerId);
        PostRun();
        return;
    }
    looper->SetTimer(this, kTimerId, static_cast<int32_t>(waitMs), true);
}

void XStepTimer::RunWhenIdle(Step step)
{
    if (waiting)
    {
        queued = std::move(step);
        return;
    }
    step();
}

void XStepTimer::Cancel()
{
    ++ticket;
    waiting = nullptr;
    queued = nullptr;
    if (XLooper* looper = GetLooper())
        looper->CancelTimer(this, kTimerId);
}

void XStepTimer::OnTimer(int32_t timerId)
{
    if (timerId == kTimerId)
        PostRun();
}

void XStepTimer::PostRun()
{
    XMessage run(kMsgRunStep, 0);
    run.AddInt32(kTicketItem, ticket);
    PostMessage(&run);
}

void XStepTimer::MessageReceived(XMessage& message)
{
    if (message.GetWhat() != kMsgRunStep)
    {
        XHandler::MessageReceived(message);
        return;
    }
    if (message.GetInt32(kTicketItem) != ticket || !waiting)
        return;
    // Taken out before it runs: the step may set the next one.
    Step step = std::exchange(waiting, nullptr);
    step();
    // The sequence has ended (the step set no next one, and no step of it destroyed this timer,
    // which a step must never do): a step queued meanwhile runs now.
    if (!waiting && queued)
        std::exchange(queued, nullptr)();
}
