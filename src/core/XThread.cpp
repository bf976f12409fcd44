/*
 * Runs a callback on a system thread whose record sits in the thread registry. Start resets the
 * flags and launches ThreadEntry, which calls Run and OnExit and then, on every way out, Finish.
 * Finish either deletes an auto-delete object or, through MarkEnded, turns running false under
 * endLock and wakes WaitUntilEnded. StopAndWait, run by the destructor, sets the stop flag and
 * joins the handle.
 */
#include "core/XThread.h"

#include "core/IThreadCallback.h"
#include "core/ThreadServices.h"
#include "core/XSmartLock.h"
#include "core/XThreadInfo.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformThreads.h"

XThread::XThread(bool deleteWhenEnded, const char* name)
    : autoDelete(deleteWhenEnded), info(new XThreadInfo(name, 0, 0))
{
    auto& registry = GetThreadRegistry();
    XSmartLock hold(registry);
    registry.Add(info, true);
}

XThread::~XThread()
{
    StopAndWait();
}

void XThread::StopAndWait()
{
    stopRequested.store(true);
    if (!handle.joinable())
        return;
    // Joining from the thread itself would throw (std::thread reports a deadlock), so on its own
    // thread the handle is detached instead.
    if (handle.get_id() == std::this_thread::get_id())
        handle.detach();
    else
        handle.join();
}

int32_t XThread::Start(int32_t level, IThreadCallback* threadCallback, void* threadArgument)
{
    RegisterMainThread();
    if (running.load())
        return 0;
    if (handle.joinable())
        handle.join(); // the previous run has ended; release its system thread

    callback = threadCallback;
    argument = threadArgument;
    finished.store(false);
    // Running from here on, so that a caller sees it as soon as Start returns.
    running.store(true);
    // An auto-delete thread gets no handle, since its object may be gone before anyone joins it.
    // The id callback stores the new id in threadId and, under the registry lock, in the record.
    const int32_t id = LaunchThread(
        MapThreadPriority(level), [this] { ThreadEntry(this); },
        [this, level](int32_t newId)
        {
            threadId.store(newId);
            auto& registry = GetThreadRegistry();
            XSmartLock hold(registry);
            info->level = level;
            info->threadId = newId;
        },
        autoDelete ? nullptr : &handle);
    // No thread was made: running turns false again and any waiter wakes, with no queued time to
    // keep.
    if (id == 0)
    {
        MarkEnded(std::nullopt);
        threadId.store(0);
        XSmartLock hold(GetThreadRegistry());
        info->level = level;
        info->threadId = 0;
    }
    return id;
}

void XThread::Run()
{
    if (callback != nullptr)
        callback->Run(this, argument);
}

void XThread::OnExit()
{
    if (callback != nullptr)
        callback->OnExit(this, argument);
}

void XThread::ThreadEntry(XThread* self)
{
    // Ends the thread's life also when ExitCurrentThread unwinds the stack out of Run.
    struct EndOfLife
    {
        XThread* thread;
        ~EndOfLife() { thread->Finish(); }
    } endOfLife{self};

    self->running.store(true);
    self->Run();
    self->OnExit();
}

void XThread::Finish()
{
    finished.store(true);
    // Cleared so that a later Start does not see the old stop request; with auto-delete nothing of
    // the object is touched after the delete.
    stopRequested.store(false);
    if (autoDelete)
    {
        delete this;
        return;
    }
    MarkEnded(PlatformThreads::GetCurrentThreadQueuedMicroseconds());
}

void XThread::MarkEnded(std::optional<uint64_t> queuedAtEnd)
{
    // Notified under the lock, so that the time kept is the thread's up to its wake-up call.
    std::lock_guard<std::mutex> hold(endLock);
    running.store(false);
    queuedMicrosecondsAtEnd = queuedAtEnd;
    endSignal.notify_all();
}

std::optional<uint64_t> XThread::QueuedMicrosecondsLocked() const
{
    if (!running.load())
        return queuedMicrosecondsAtEnd;
    return PlatformThreads::GetThreadQueuedMicroseconds(threadId.load());
}

bool XThread::WaitUntilEnded(uint32_t ms)
{
    std::unique_lock<std::mutex> hold(endLock);
    return PlatformClock::WaitForWorker(
        endSignal, hold, ms, [this] { return !running.load(); },
        [this] { return QueuedMicrosecondsLocked(); });
}
