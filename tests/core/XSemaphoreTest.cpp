/*
 * Checks XSemaphore, a counting semaphore built with a maximum count. Wait(0) polls, Signal adds
 * one up to the maximum, and a copy shares the count of the semaphore that owns the handle. The
 * last test has three producer threads signal a consumer that waits without a time limit.
 */
#include "core/XSemaphore.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace XSemaphoreTests
{
TEST(XSemaphoreTest, WaitZeroReportsTimeOutUntilSignalled)
{
    XSemaphore semaphore(10);
    // A new semaphore has nothing to take, so a zero wait times out at once.
    EXPECT_EQ(semaphore.Wait(0), XSemaphore::kTimedOut);
    semaphore.Signal();
    EXPECT_EQ(semaphore.Wait(0), XSemaphore::kSignalled);
    EXPECT_EQ(semaphore.Wait(0), XSemaphore::kTimedOut);
}

TEST(XSemaphoreTest, ReleaseBeyondTheMaximumHasNoEffect)
{
    XSemaphore semaphore(2);
    // Five signals on a maximum of two leave just two waits that succeed.
    for (int i = 0; i < 5; ++i)
        semaphore.Signal();
    EXPECT_EQ(semaphore.Wait(0), XSemaphore::kSignalled);
    EXPECT_EQ(semaphore.Wait(0), XSemaphore::kSignalled);
    EXPECT_EQ(semaphore.Wait(0), XSemaphore::kTimedOut);
}

TEST(XSemaphoreTest, TimedWaitEndsWithTimeOut)
{
    XSemaphore semaphore(1);
    // With nothing signalled, the 20 ms wait ends in a timeout.
    EXPECT_EQ(semaphore.Wait(20), XSemaphore::kTimedOut);
}

TEST(XSemaphoreTest, CopySharesTheCountAndOutlivesTheOwner)
{
    // The owner is on the heap so it can be destroyed while the copy lives on.
    auto owner = std::make_unique<XSemaphore>(5);
    XSemaphore copy(*owner);
    EXPECT_TRUE(owner->OwnsHandle());
    EXPECT_FALSE(copy.OwnsHandle());
    owner->Signal();
    EXPECT_EQ(copy.Wait(0), XSemaphore::kSignalled);
    // After the owner is destroyed, the copy still signals and waits on the shared count.
    owner.reset();
    copy.Signal();
    EXPECT_EQ(copy.Wait(0), XSemaphore::kSignalled);
}

TEST(XSemaphoreTest, EverySignalWakesOneWaiterAcrossThreads)
{
    constexpr int kProducers = 3;
    constexpr int kItemsEach = 200;
    // The maximum equals the total number of signals, so none is lost even if the consumer falls
    // behind every producer.
    XSemaphore semaphore(kProducers * kItemsEach);
    std::atomic<int> taken{0};
    std::thread consumer(
        [&]
        {
            // The consumer stops once it has taken every signal; a wait that returns anything
            // other than kSignalled is not counted, and it waits again.
            while (taken.load() < kProducers * kItemsEach)
                if (semaphore.Wait(XSemaphore::kWaitForever) == XSemaphore::kSignalled)
                    taken.fetch_add(1);
        });
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back(
            [&]
            {
                for (int i = 0; i < kItemsEach; ++i)
                    semaphore.Signal();
            });
    for (auto& producer : producers)
        producer.join();
    consumer.join();
    EXPECT_EQ(taken.load(), kProducers * kItemsEach);
    // Each signal was taken exactly once, so nothing is left to take.
    EXPECT_EQ(semaphore.Wait(0), XSemaphore::kTimedOut);
}

} // namespace XSemaphoreTests
