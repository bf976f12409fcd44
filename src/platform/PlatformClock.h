#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

/** The one clock and sleep service of the program: every tick count and every fixed wait goes
    through it, so that tests can run the long waits of the link (hand-shake, bootloader, progress)
    fast by scaling time.

    The tick count is monotonic milliseconds as uint32; it wraps after about 49 days and never reads
    0 (callers use 0 for "never"). Compare ticks with TickIsBefore / TicksSince, never with '<'.

    The time scale is 1 in production. A scale of N makes the tick count advance N times faster
    than real time and every Sleep last 1/N of its length; it is read once from the environment
    variable KRX640_TIME_SCALE and can be changed in-process with SetTimeScale. Thread-safe. */
class PlatformClock final
{
public:
    /** Milliseconds since an arbitrary origin, scaled; never 0. */
    static uint32_t GetTickCount();

    /** Waits ms milliseconds of scaled time (0 yields the processor). */
    static void Sleep(uint32_t ms);

    /** Waits on condition, with lock held by the caller, until done holds or ms of scaled time
        pass; whether done holds. The waker changes what done reads under the lock and notifies. */
    static bool WaitFor(std::condition_variable& condition, std::unique_lock<std::mutex>& lock, uint32_t ms,
                        const std::function<bool()>& done);
    /** The total time, in microseconds, that the thread whose work ends a wait (the thread whose end
        it waits for) has stood ready to run while other work had the processors; nothing when it is
        not known. */
    using WorkerQueuedTime = std::function<std::optional<uint64_t>()>;
    /** As WaitFor, for a wait that another thread's work ends (its end, say). On a watched thread the
        wait counts without the time that worker stood ready to run meanwhile, read by workerQueued
        with lock held just before the wait and just after it; once the worker has woken the waiter,
        workerQueued tells what it was at the wake-up call (the waiter's own time counts from then). */
    static bool WaitForWorker(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                              uint32_t ms, const std::function<bool()>& done,
                              const WorkerQueuedTime& workerQueued);

    /** The watched thread (the one that runs the program's message loop, which must never stop this
        long) may block at most this long in one turn of its loop: a longer block is counted and
        reported on standard error. A sleep counts its asked milliseconds whatever the time scale, a
        wait on a condition (WaitFor) the real time it took, less the time the thread stood ready to
        run while other work had the processors (a loaded machine's share, not the program's), and a
        wait for another thread's work (WaitForWorker) less that thread's such time as well; the
        sleeps and waits of one turn add up, so that a poll made of short sleeps counts whole. A turn
        starts at StartLoopTurn; on a watched thread whose loop does not call it, a turn is taken to
        start whenever the thread ran longer than kTurnGapMs between two of its blocks (it has been
        back in its loop). */
    static constexpr uint32_t kLongSleepMs = 50;
    static constexpr uint32_t kTurnGapMs = 2;
    /** Watches the calling thread for long blocks from now on (on), or stops watching it (off);
        either way its loop is taken not to mark its turns until it calls StartLoopTurn. */
    static void WatchThreadForLongSleeps(bool on);
    /** Called by the watched thread's loop at the start of each turn. */
    static void StartLoopTurn();
    /** How many long blocks watched threads have made since the program started. */
    static uint32_t GetLongSleepCount();

    /** Sets how many times faster than real time the clock runs; values <= 0 are ignored. */
    static void SetTimeScale(double scale);
    static double GetTimeScale();

    /** Wrap-safe tick comparisons: true when tick a lies before tick b. */
    static bool TickIsBefore(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) < 0; }
    /** Milliseconds elapsed from an earlier tick to a later one, across a wrap. */
    static uint32_t TicksSince(uint32_t earlier, uint32_t now) { return now - earlier; }

    /** Real (unscaled) monotonic microseconds; for measurements, never for protocol waits. */
    static uint64_t GetRealMicroseconds();

    PlatformClock() = delete;
};
