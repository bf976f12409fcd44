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

void XStepTimer::Cancel()
{
    ++ticket;
    waiting = nullptr;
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
}
