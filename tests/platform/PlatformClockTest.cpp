#include "platform/PlatformClock.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace
{
/** Restores the production scale after each test. */
class PlatformClockTest : public ::testing::Test
{
protected:
    void TearDown() override { PlatformClock::SetTimeScale(1.0); }
};
} // namespace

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
