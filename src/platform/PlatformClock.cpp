#include "platform/PlatformClock.h"

#include "platform/PlatformThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
using SteadyClock = std::chrono::steady_clock;
constexpr double kMicrosecondsPerMs = 1000.0;

/** Scaled time is continuous across scale changes: it restarts counting from the scaled time
    reached at the moment of the change. */
struct ScaledTimeBase
{
    std::mutex lock; // guards every field
    double scale = 1.0;
    SteadyClock::time_point realOrigin = SteadyClock::now();
    double scaledMsAtOrigin = 0.0;

    ScaledTimeBase()
    {
        if (const char* text = std::getenv("KRX640_TIME_SCALE"))
        {
            const double fromEnvironment = std::strtod(text, nullptr);
            if (fromEnvironment > 0.0)
                scale = fromEnvironment;
        }
        // Start well away from 0 so that a tick never reads 0 early on, as on a machine that has run a while.
        scaledMsAtOrigin = static_cast<double>(
            std::chrono::duration_cast<std::chrono::milliseconds>(realOrigin.time_since_epoch()).count() %
                0x40000000u +
            1000);
    }

    double ScaledNowMs()
    {
        const double realElapsedMs =
            std::chrono::duration<double, std::milli>(SteadyClock::now() - realOrigin).count();
        return scaledMsAtOrigin + realElapsedMs * scale;
    }
};

/** What the guard knows of the watched thread's current turn. */
struct WatchedTurn
{
    bool watched = false;   // set on the thread that WatchThreadForLongSleeps marked
    bool loopMarks = false; // its loop calls StartLoopTurn: no turn is guessed from the gaps
    double blockedMs = 0.0; // sleeps and waits of the turn so far
    bool reported = false;
    SteadyClock::time_point lastBlockEnd{};

    void Restart()
    {
        blockedMs = 0.0;
        reported = false;
    }
};
thread_local WatchedTurn watchedTurn;
std::atomic<uint32_t> longSleepCount{0};

void ReportLongBlock(const char* what, double ms)
{
    longSleepCount.fetch_add(1);
    std::fprintf(stderr, "PlatformClock: %s of %u ms on the message thread\n", what,
                 static_cast<unsigned>(ms));
}

/** Adds a block of ms that starts now (a sleep, before it) or started at start (a wait, after it)
    to the watched thread's turn, and reports the turn once it holds the thread too long. */
void NoteBlock(const char* what, double ms, SteadyClock::time_point start)
{
    WatchedTurn& turn = watchedTurn;
    if (!turn.watched)
        return;
    if (!turn.loopMarks && start - turn.lastBlockEnd > std::chrono::milliseconds(PlatformClock::kTurnGapMs))
        turn.Restart();
    turn.blockedMs += ms;
    if (ms > PlatformClock::kLongSleepMs)
    {
        turn.reported = true;
        ReportLongBlock(what, ms);
    }
    else if (turn.blockedMs > PlatformClock::kLongSleepMs && !turn.reported)
    {
        turn.reported = true;
        ReportLongBlock("one turn's sleeps and waits", turn.blockedMs);
    }
}

/** The calling thread's time ready to run but not running; 0 throughout where the system does not tell. */
uint64_t QueuedMicroseconds()
{
    return PlatformThreads::GetCurrentThreadQueuedMicroseconds().value_or(0);
}

ScaledTimeBase& TimeBase()
{
    static ScaledTimeBase base;
    return base;
}
} // namespace

uint32_t PlatformClock::GetTickCount()
{
    auto& base = TimeBase();
    std::lock_guard<std::mutex> hold(base.lock);
    const auto tick = static_cast<uint32_t>(static_cast<uint64_t>(base.ScaledNowMs()));
    return tick == 0 ? 1 : tick;
}

void PlatformClock::Sleep(uint32_t ms)
{
    NoteBlock("a sleep", ms, SteadyClock::now());
    if (ms == 0)
    {
        std::this_thread::yield();
    }
    else
    {
        const double realMs = ms / GetTimeScale();
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(realMs));
    }
    watchedTurn.lastBlockEnd = SteadyClock::now();
}

bool PlatformClock::WaitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                            uint32_t ms, const std::function<bool()>& done)
{
    return WaitForWorker(condition, lock, ms, done, [] { return std::optional<uint64_t>(); });
}

bool PlatformClock::WaitForWorker(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                                  uint32_t ms, const std::function<bool()>& done,
                                  const WorkerQueuedTime& workerQueued)
{
    // The wait counts what held the thread, not the time it then stood ready to run while the
    // machine's other work had the processors, nor the time the worker it waits for stood so before
    // it was done: on a loaded machine either alone can exceed the limit. The worker's time comes
    // before its wake-up call and the waiter's after it, so the two never count the same moment.
    const bool watched = watchedTurn.watched;
    const uint64_t queuedBefore = watched ? QueuedMicroseconds() : 0;
    const std::optional<uint64_t> workerQueuedBefore = watched ? workerQueued() : std::nullopt;
    const auto start = SteadyClock::now();
    const bool held =
        condition.wait_for(lock, std::chrono::duration<double, std::milli>(ms / GetTimeScale()), done);
    const auto end = SteadyClock::now();
    if (watched)
    {
        uint64_t notHeldUs = QueuedMicroseconds() - queuedBefore;
        if (workerQueuedBefore.has_value())
        {
            const uint64_t before = workerQueuedBefore.value();
            const uint64_t after = workerQueued().value_or(before);
            if (after >= before)
                notHeldUs += after - before;
        }
        const double heldMs = std::chrono::duration<double, std::milli>(end - start).count() -
                              static_cast<double>(notHeldUs) / kMicrosecondsPerMs;
        NoteBlock("a wait", std::max(heldMs, 0.0), start);
    }
    watchedTurn.lastBlockEnd = end;
    return held;
}

void PlatformClock::WatchThreadForLongSleeps(bool on)
{
    watchedTurn.watched = on;
    watchedTurn.loopMarks = false;
    watchedTurn.Restart();
}

void PlatformClock::StartLoopTurn()
{
    watchedTurn.loopMarks = true;
    watchedTurn.Restart();
}

uint32_t PlatformClock::GetLongSleepCount()
{
    return longSleepCount.load();
}

void PlatformClock::SetTimeScale(double scale)
{
    if (!(scale > 0.0))
        return;
    auto& base = TimeBase();
    std::lock_guard<std::mutex> hold(base.lock);
    base.scaledMsAtOrigin = base.ScaledNowMs();
    base.realOrigin = SteadyClock::now();
    base.scale = scale;
}

double PlatformClock::GetTimeScale()
{
    auto& base = TimeBase();
    std::lock_guard<std::mutex> hold(base.lock);
    return base.scale;
}

uint64_t PlatformClock::GetRealMicroseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now().time_since_epoch()).count());
}
