#include "platform/PlatformClock.h"

#include "platform/PlatformThreads.h"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <thread>

namespace PlatformClockTests
{
/** Restores the production scale after each test. */
class PlatformClockTest : public ::testing::Test
{
protected:
    void TearDown() override { PlatformClock::SetTimeScale(1.0); }
};

TEST_F(PlatformClockTest, TickComparisonsHoldAcrossTheWrap)
{
    struct Case
    {
        uint32_t a, b;
        bool aBeforeB;
    };
    const Case cases[] = {
        {1, 2, true}, {2, 1, false}, {0xFFFFFFF0u, 5, true}, {5, 0xFFFFFFF0u, false}, {7, 7, false}};
    for (const auto& c : cases)
        EXPECT_EQ(PlatformClock::TickIsBefore(c.a, c.b), c.aBeforeB) << c.a << " vs " << c.b;
    EXPECT_EQ(PlatformClock::TicksSince(0xFFFFFFF0u, 0x10u), 0x20u);
}

TEST_F(PlatformClockTest, ScaledSleepAdvancesTheTickByTheFullAmountInLessRealTime)
{
    PlatformClock::SetTimeScale(100.0);
    const uint32_t startTick = PlatformClock::GetTickCount();
    const uint64_t startReal = PlatformClock::GetRealMicroseconds();
    PlatformClock::Sleep(2000);
    const uint32_t elapsedTicks = PlatformClock::TicksSince(startTick, PlatformClock::GetTickCount());
    const uint64_t elapsedRealMs = (PlatformClock::GetRealMicroseconds() - startReal) / 1000;
    EXPECT_GE(elapsedTicks, 2000u);
    EXPECT_LT(elapsedRealMs, 1000u);
}

TEST_F(PlatformClockTest, ScaleChangesKeepTheTickMonotonicAndNonZero)
{
    uint32_t previous = PlatformClock::GetTickCount();
    for (double scale : {1.0, 50.0, 0.5, -3.0, 0.0, 10.0})
    {
        PlatformClock::SetTimeScale(scale);
        const uint32_t now = PlatformClock::GetTickCount();
        EXPECT_NE(now, 0u);
        EXPECT_FALSE(PlatformClock::TickIsBefore(now, previous));
        previous = now;
    }
    EXPECT_EQ(PlatformClock::GetTimeScale(), 10.0);
}

// Only sleeps longer than the limit on the watched thread count, whatever the scale; another
// thread's sleeps never do.
TEST_F(PlatformClockTest, LongSleepsCountOnlyOnTheWatchedThread)
{
    PlatformClock::SetTimeScale(1000.0);
    const uint32_t before = PlatformClock::GetLongSleepCount();
    PlatformClock::Sleep(2000);
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), before) << "the thread is not watched yet";

    PlatformClock::WatchThreadForLongSleeps(true);
    PlatformClock::Sleep(PlatformClock::kLongSleepMs);
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), before) << "a sleep of the limit itself is allowed";
    PlatformClock::Sleep(PlatformClock::kLongSleepMs + 1);
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), before + 1);
    std::thread other([] { PlatformClock::Sleep(2000); });
    other.join();
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), before + 1) << "another thread's sleep counted";

    PlatformClock::WatchThreadForLongSleeps(false);
    PlatformClock::Sleep(2000);
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), before + 1);
}

// A poll made of short sleeps, or a wait on a condition, holds the message thread as one long sleep
// would: the blocks of one turn add up, and a new turn starts afresh.
TEST_F(PlatformClockTest, ShortSleepsAndWaitsOfOneTurnAddUp)
{
    PlatformClock::SetTimeScale(1000.0);
    constexpr uint32_t kStepMs = 5;
    const uint32_t before = PlatformClock::GetLongSleepCount();
    PlatformClock::WatchThreadForLongSleeps(true);

    PlatformClock::StartLoopTurn();
    for (uint32_t slept = 0; slept < PlatformClock::kLongSleepMs; slept += kStepMs)
        PlatformClock::Sleep(kStepMs);
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), before) << "a turn that sleeps the limit itself is allowed";
    PlatformClock::Sleep(kStepMs);
    PlatformClock::Sleep(kStepMs);
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), before + 1) << "one report for the turn";

    PlatformClock::StartLoopTurn();
    PlatformClock::Sleep(kStepMs);
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), before + 1) << "a new turn starts afresh";

    // A wait on a condition counts the real time it took, whatever the scale.
    PlatformClock::StartLoopTurn();
    std::mutex lock;
    std::condition_variable condition;
    std::unique_lock<std::mutex> hold(lock);
    const uint32_t realWaitMs = PlatformClock::kLongSleepMs * 2;
    EXPECT_FALSE(PlatformClock::WaitFor(condition, hold, static_cast<uint32_t>(realWaitMs * 1000.0),
                                        [] { return false; }));
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), before + 2) << "a long wait on a condition went unseen";
    PlatformClock::WatchThreadForLongSleeps(false);
}

// A wait counts what held the thread, not the time it then stood ready to run while other work had
// its processor: the waker, at a real-time priority on the one processor both share, keeps it
// busy for 150 ms after it has notified.
TEST_F(PlatformClockTest, AWaitDoesNotCountTheTimeTheWokenThreadStoodReadyToRun)
{
    if (!PlatformThreads::GetCurrentThreadQueuedMicroseconds())
        GTEST_SKIP() << "the system does not tell how long a thread waits for a processor";
    cpu_set_t allowed, one;
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int processor = 0;
    while (!CPU_ISSET(processor, &allowed))
        ++processor;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof one, &one), 0);

    std::mutex lock;
    std::condition_variable condition;
    bool done = false, waiting = false;
    uint32_t reports = 0;
    uint64_t realWaitUs = 0;
    std::thread waiter( // inherits the one processor
        [&]
        {
            PlatformClock::WatchThreadForLongSleeps(true);
            const uint32_t before = PlatformClock::GetLongSleepCount();
            std::unique_lock<std::mutex> hold(lock);
            waiting = true;
            const uint64_t start = PlatformClock::GetRealMicroseconds();
            PlatformClock::WaitFor(condition, hold, 10000, [&] { return done; });
            realWaitUs = PlatformClock::GetRealMicroseconds() - start;
            reports = PlatformClock::GetLongSleepCount() - before;
            PlatformClock::WatchThreadForLongSleeps(false);
        });
    for (;;)
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            if (waiting)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // lets the waiter come to its wait
    }
    const sched_param realTime{1}, normal{0};
    const bool raised = ::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &realTime) == 0;
    {
        std::lock_guard<std::mutex> hold(lock);
        done = true;
        condition.notify_all();
    }
    const uint64_t busyUntil = PlatformClock::GetRealMicroseconds() + 150000;
    while (raised && PlatformClock::GetRealMicroseconds() < busyUntil)
    {
    }
    ::pthread_setschedparam(::pthread_self(), SCHED_OTHER, &normal);
    ::sched_setaffinity(0, sizeof allowed, &allowed);
    waiter.join();
    if (!raised)
        GTEST_SKIP() << "no right to a real-time priority";
    EXPECT_GE(realWaitUs, PlatformClock::kLongSleepMs * 1000u)
        << "the waiter ran before the processor was free";
    EXPECT_EQ(reports, 0u) << "a wait of " << realWaitUs / 1000 << " ms, nearly all of it ready to run";
}

// A wait on a condition ends as soon as its condition holds, and otherwise after its (scaled) bound.
TEST_F(PlatformClockTest, AWaitOnAConditionEndsWhenItHoldsOrAtItsScaledBound)
{
    PlatformClock::SetTimeScale(100.0);
    std::mutex lock;
    std::condition_variable condition;
    bool done = false;
    std::thread waker(
        [&]
        {
            std::lock_guard<std::mutex> hold(lock);
            done = true;
            condition.notify_all();
        });
    {
        std::unique_lock<std::mutex> hold(lock);
        // A bound of 10 minutes of the clock: 6 s of real time at this scale.
        EXPECT_TRUE(PlatformClock::WaitFor(condition, hold, 600000, [&] { return done; }));
    }
    waker.join();
    const uint64_t start = PlatformClock::GetRealMicroseconds();
    std::unique_lock<std::mutex> hold(lock);
    EXPECT_FALSE(PlatformClock::WaitFor(condition, hold, 1000, [] { return false; }));
    EXPECT_GE(PlatformClock::GetRealMicroseconds() - start, 10000u - 1000u) << "1 s of the clock lasts 10 ms";
}

} // namespace PlatformClockTests
