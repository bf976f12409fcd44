/*
 * Tests the recursive mutex and its scoped lock. Each Lock by the holding thread raises a hold
 * count and each Unlock lowers it. An Unlock with no hold, or from a thread that holds nothing,
 * leaves the count as it was. The scoped lock takes one hold for its scope and accepts a null
 * pointer. Four threads, each taking the lock twice per round, must count every increment.
 */
#include "core/XMutex.h"

#include "core/XSmartLock.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace XMutexTests
{
TEST(XMutexTest, IsRecursiveAndCountsHolds)
{
    XMutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_EQ(mutex.GetHoldCount(), 2);
    EXPECT_TRUE(mutex.IsLocked());
    mutex.Unlock();
    EXPECT_TRUE(mutex.IsLocked());
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLocked());
}

TEST(XMutexTest, UnlockAtHoldCountZeroKeepsZero)
{
    XMutex mutex;
    // With no hold the Unlock is ignored, so the count cannot go below zero and later locking
    // still counts from 0.
    mutex.Unlock();
    EXPECT_EQ(mutex.GetHoldCount(), 0);
    // Still usable afterwards.
    mutex.Lock();
    EXPECT_EQ(mutex.GetHoldCount(), 1);
    mutex.Unlock();
    EXPECT_EQ(mutex.GetHoldCount(), 0);
}

TEST(XMutexTest, UnlockByAnotherThreadLeavesTheHoldAlone)
{
    XMutex mutex;
    mutex.Lock();
    // The other thread does not hold the mutex, so its Unlock is ignored and the count stays at 1.
    // The join makes sure that Unlock has run before the check.
    std::thread([&mutex] { mutex.Unlock(); }).join();
    EXPECT_EQ(mutex.GetHoldCount(), 1);
    mutex.Unlock();
    EXPECT_FALSE(mutex.IsLocked());
}

TEST(XMutexTest, SmartLockHoldsForItsScopeAndAcceptsNull)
{
    XMutex mutex;
    {
        XSmartLock hold(mutex);
        EXPECT_EQ(mutex.GetHoldCount(), 1);
        {
            XSmartLock again(&mutex);
            EXPECT_EQ(mutex.GetHoldCount(), 2);
        }
        EXPECT_EQ(mutex.GetHoldCount(), 1);
    }
    EXPECT_FALSE(mutex.IsLocked());
    // A null pointer takes no hold and releases nothing at the end of the scope.
    XSmartLock nothing(nullptr);
}

TEST(XMutexTest, SerialisesThreads)
{
    XMutex mutex;
    int counter = 0; // guarded by mutex
    constexpr int kThreads = 4;
    constexpr int kRounds = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    XSmartLock hold(mutex);
                    // The nested hold on the same thread must not deadlock. 4 threads of 5000
                    // rounds reach 20000 only if no two increments overlap.
                    XSmartLock nested(mutex);
                    ++counter;
                }
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kRounds);
    EXPECT_FALSE(mutex.IsLocked());
}

} // namespace XMutexTests
