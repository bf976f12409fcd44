/*
 * Tests XThread and the thread helpers around it: the process-wide registry of named threads, the
 * start and stop life cycle with its callback and exit hook, waiting for a thread's end, threads
 * that delete or end themselves, listing a process's threads, and the priority mapping. Every test
 * in the process shares the registry, so tests read it under its lock through RecordAt and
 * RegistryCount and find their own thread as the newest record, not at a fixed index. Thread
 * bodies report back through atomics that the test polls with TestSupport::WaitUntil, bounded by
 * kWaitMs.
 */
#include "core/XThread.h"

#include "core/IThreadCallback.h"
#include "core/LongArray.h"
#include "core/ThreadServices.h"
#include "core/XResult.h"
#include "core/XSmartLock.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformThreads.h"
#include "support/TestSupport.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <vector>

namespace XThreadTests
{
// Upper bound in milliseconds for each poll of a condition another thread must make true; a test
// that reaches it fails instead of hanging.
constexpr int kWaitMs = 20000;

/** Snapshot of one registry record, taken under the registry's lock. */
struct RecordCopy
{
    std::string name;
    int32_t level = -1;
    int32_t threadId = -1;
};

// Copies the record into an owned string and ints while the lock is held, so the result stays
// valid after the lock is dropped; an index with no record gives the defaults, an empty name and
// -1 for level and id.
RecordCopy RecordAt(int index)
{
    auto& registry = GetThreadRegistry();
    XSmartLock hold(registry);
    RecordCopy copy;
    if (const XThreadInfo* info = registry.At(index))
        copy = {info->name, info->level, info->threadId};
    return copy;
}

// Reads the count under the registry lock, since other threads may be adding records at the same
// time.
int RegistryCount()
{
    auto& registry = GetThreadRegistry();
    XSmartLock hold(registry);
    return registry.GetCount();
}

/** Runs until asked to stop; records what the thread saw. */
struct PollingCallback : IThreadCallback
{
    std::atomic<int32_t> seenThreadId{0};
    std::atomic<bool> started{false};
    std::atomic<bool> exited{false};
    // Set in OnExit from runEnded, so it is true only if Run had returned before the exit hook
    // ran.
    std::atomic<bool> runEndedBeforeExit{false};
    std::atomic<bool> runEnded{false};
    // Plain pointer, not atomic: the tests read it only after the thread has been waited for.
    void* seenArgument = nullptr;

    void Run(XThread* thread, void* argument) override
    {
        seenArgument = argument;
        seenThreadId.store(CurrentThreadId());
        started.store(true);
        // Polls the stop flag every millisecond; this loop is the only way out of Run, so the
        // thread lives until RequestStop or the XThread destructor.
        while (!thread->IsStopRequested())
            XSleep(1);
        runEnded.store(true);
    }
    void OnExit(XThread*, void*) override
    {
        runEndedBeforeExit.store(runEnded.load());
        exited.store(true);
    }
};

// Thread entry for StartNamedThread: bumps the std::atomic<int> passed as its argument once and
// returns 0, so the count shows how many such threads have run.
uint32_t CountUp(void* argument)
{
    static_cast<std::atomic<int>*>(argument)->fetch_add(1);
    return 0;
}

TEST(XThreadTest, FirstStartRegistersMainAtIndexZero)
{
    std::atomic<int> runs{0};
    const int32_t id = StartNamedThread(CountUp, 2, &runs, "Worker");
    ASSERT_NE(id, 0);
    // The start only hands back the id; waiting for the count makes sure the thread has run before
    // its record is read.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return runs.load() == 1; }, kWaitMs));

    const RecordCopy main = RecordAt(0);
    EXPECT_EQ(main.name, "Main");
    EXPECT_EQ(main.level, 3);
    EXPECT_EQ(main.threadId, GetMainThreadId());
    EXPECT_NE(main.threadId, 0);

    // Earlier tests may already have filled the shared registry, so the worker is looked up as the
    // newest record rather than at index 1.
    const RecordCopy worker = RecordAt(RegistryCount() - 1);
    EXPECT_EQ(worker.name, "Worker");
    EXPECT_EQ(worker.level, 2);
    EXPECT_EQ(worker.threadId, id);
}

TEST(XThreadTest, LongNamesAreCutAndTerminated)
{
    // 200 characters, more than the stored name keeps; the test expects the first 127 to survive
    // with a terminator, both in GetInfo and in the registry copy.
    const std::string longName(200, 'n');
    XThread thread(false, longName.c_str());
    ASSERT_NE(thread.GetInfo(), nullptr);
    EXPECT_EQ(std::strlen(thread.GetInfo()->name), 127u);
    EXPECT_EQ(RecordAt(RegistryCount() - 1).name, std::string(127, 'n'));
}

TEST(XThreadTest, RunsTheCallbackUntilDestroyedThenCallsTheExitHook)
{
    PollingCallback callback;
    int argument = 42;
    // The inner scope ends the XThread before the last checks, so they see what its destructor
    // left behind.
    int32_t id = 0;
    {
        XThread thread(false, "Poller");
        id = thread.Start(4, &callback, &argument);
        ASSERT_NE(id, 0);
        EXPECT_TRUE(thread.IsRunning());
        EXPECT_EQ(thread.GetThreadId(), id);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return callback.started.load(); }, kWaitMs));
        // Run stores CurrentThreadId() from inside the thread; matching the id Start returned ties
        // the thread's own view to the caller's.
        EXPECT_EQ(callback.seenThreadId.load(), id);
        EXPECT_EQ(thread.GetInfo()->threadId, id);
        EXPECT_EQ(thread.GetInfo()->level, 4);
        // The destructor asks the thread to stop and waits for it.
    }
    EXPECT_TRUE(callback.exited.load());
    EXPECT_TRUE(callback.runEndedBeforeExit.load());
    EXPECT_EQ(callback.seenArgument, &argument);
}

TEST(XThreadTest, FlagsFollowTheLifeCycleAndTheThreadCanRunAgain)
{
    PollingCallback first;
    XThread thread(false, "Twice");
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_EQ(thread.GetThreadId(), 0);
    ASSERT_NE(thread.Start(3, &first, nullptr), 0);
    // A second Start while the first run is live returns 0 and leaves the running thread alone.
    EXPECT_EQ(thread.Start(3, &first, nullptr), 0) << "a running thread is not started twice";
    thread.RequestStop();
    // RequestStop only sets the flag; the poll waits for Run to see it and return, and for the
    // thread to be marked finished.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return thread.IsFinished() && !thread.IsRunning(); }, kWaitMs));
    EXPECT_FALSE(thread.IsStopRequested()) << "the stop flag is cleared when the thread ends";

    PollingCallback second;
    // The same XThread object starts again with a fresh callback once the first run has ended.
    ASSERT_NE(thread.Start(3, &second, nullptr), 0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return second.started.load(); }, kWaitMs));
}

// The waiter wakes when the thread ends, not at its bound: a bound far longer than the test may run
// shows that; a thread that does not end is given up at the bound.
TEST(XThreadTest, WaitUntilEndedWakesWhenTheThreadEndsAndGivesUpAtItsBound)
{
    XThread thread(false, "Waited");
    // A zero bound on an object that never started returns at once with true.
    EXPECT_TRUE(thread.WaitUntilEnded(0)) << "a thread never started has ended";
    PollingCallback callback;
    ASSERT_NE(thread.Start(3, &callback, nullptr), 0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return callback.started.load(); }, kWaitMs));
    EXPECT_FALSE(thread.WaitUntilEnded(1)) << "it runs until asked to stop";
    // The stop comes from another thread, so WaitUntilEnded below is already waiting, or about to,
    // when the flag is set.
    std::thread stopper([&] { thread.RequestStop(); });
    // One hour: if the wait lasted out its bound, the test would far outrun kWaitMs, so passing
    // shows the waiter woke when the thread ended.
    constexpr uint32_t kLongerThanAnyTestMs = 3600000;
    EXPECT_TRUE(thread.WaitUntilEnded(kLongerThanAnyTestMs));
    EXPECT_TRUE(callback.exited.load());
    // Joined last; a std::thread destroyed while still joinable would call std::terminate.
    stopper.join();
}

/** Keeps its thread on one processor, given before the start, until asked to stop; then ends after
    endWorkMs of its own (sleeping) work. */
struct OneProcessorCallback : IThreadCallback
{
    // Mask the test fills in before Start; Run applies it to its own thread.
    cpu_set_t processor{};
    int endWorkMs = 0;
    std::atomic<bool> started{false};

    // A pid of 0 makes sched_setaffinity apply the mask to the calling thread only, so just this
    // thread is pinned.
    void Run(XThread* thread, void*) override
    {
        ::sched_setaffinity(0, sizeof processor, &processor);
        started.store(true);
        while (!thread->IsStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Sleeps endWorkMs after the stop, so the end takes that long by the thread's own doing
        // while its processor is free.
        std::this_thread::sleep_for(std::chrono::milliseconds(endWorkMs));
    }
};

/** Puts the calling thread's processors back as they were when it goes. */
struct ProcessorsRestored
{
    cpu_set_t allowed{};
    // Saves the calling thread's allowed processors at construction and reapplies them at
    // destruction, including when GTEST_SKIP or a failed ASSERT returns early.
    ProcessorsRestored() { ::sched_getaffinity(0, sizeof allowed, &allowed); }
    ~ProcessorsRestored() { ::sched_setaffinity(0, sizeof allowed, &allowed); }
    ProcessorsRestored(const ProcessorsRestored&) = delete;
    ProcessorsRestored& operator=(const ProcessorsRestored&) = delete;
};

// A wait for a thread's end on the watched message thread counts what held the waiter, not the time
// the ending thread stood ready to run while other work had its processor: a thread at a real-time
// priority takes the one processor the ending thread may use before it is asked to stop, and keeps it
// until kHeldMs after the waiter has blocked. A thread that takes as long to end by its own work
// holds the waiter all the same.
TEST(XThreadTest, AWaitForTheEndCountsTheThreadsOwnWorkNotItsTimeKeptOffItsProcessor)
{
    // A false or zero answer means the platform reports no queued time, which the test depends on,
    // so it skips.
    if (!PlatformThreads::GetCurrentThreadQueuedMicroseconds())
        GTEST_SKIP() << "the system does not tell how long a thread waits for a processor";
    const ProcessorsRestored restored;
    cpu_set_t one, others;
    CPU_ZERO(&one);
    others = restored.allowed;
    // Picks the lowest processor the test thread may use; with allowed {2,3,5}, one becomes {2}
    // and others {3,5}.
    int processor = 0;
    while (processor < CPU_SETSIZE && !CPU_ISSET(processor, &restored.allowed))
        ++processor;
    CPU_SET(processor, &one);
    CPU_CLR(processor, &others);
    if (CPU_COUNT(&others) == 0)
        GTEST_SKIP() << "one processor: the waiter would be kept off it too";
    // The test thread, which is the waiter, moves off the chosen processor, so the hog can only
    // delay the ending thread and never the waiter itself.
    ASSERT_EQ(::sched_setaffinity(0, sizeof others, &others), 0);

    constexpr int kHeldMs = 150;
    struct Case
    {
        const char* name;
        bool keptOff;
        int endWorkMs;
        uint32_t reports;
    };
    // Both cases keep the waiter blocked for about kHeldMs; only the case where the delay is the
    // ending thread's own work must count as one long sleep.
    const Case cases[] = {
        {"kept off its processor", true, 0, 0},
        {"ending by its own work", false, kHeldMs, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OneProcessorCallback callback;
        callback.processor = one;
        callback.endWorkMs = c.endWorkMs;
        XThread thread(false, "Ending");
        ASSERT_NE(thread.Start(3, &callback, nullptr), 0);
        // Waits until Run has pinned itself, so the later stop request finds the thread confined
        // to the one processor.
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return callback.started.load(); }, kWaitMs));

        const int waiterId = TestSupport::CurrentThreadId();
        std::atomic<bool> hogging{false}, raised{false}, waiting{false};
        std::thread hog;
        if (c.keptOff)
        {
            // The hog runs on the same single processor at real-time FIFO priority 1, above any
            // normal thread, so the ending thread stays ready but cannot run while the hog spins.
            hog = std::thread(
                [&]
                {
                    ::sched_setaffinity(0, sizeof one, &one);
                    const sched_param realTime{1}, normal{0};
                    raised.store(::pthread_setschedparam(::pthread_self(), SCHED_FIFO, &realTime) == 0);
                    // Published after the priority attempt, so once the test sees hogging it can
                    // read raised.
                    hogging.store(true);
                    if (!raised.load())
                        return;
                    // Busy, never sleeping: the processor stays taken.
                    using Clock = std::chrono::steady_clock;
                    const auto giveUp = Clock::now() + std::chrono::milliseconds(kWaitMs);
                    // Spins until the waiter has flagged its wait and is seen blocked, or until
                    // kWaitMs passes, then holds the processor kHeldMs more, so the hold falls
                    // inside the wait being measured.
                    while (!(waiting.load() && TestSupport::IsThreadBlocked(waiterId)) &&
                           Clock::now() < giveUp)
                    {
                    }
                    const auto until = Clock::now() + std::chrono::milliseconds(kHeldMs);
                    while (Clock::now() < until)
                    {
                    }
                    ::pthread_setschedparam(::pthread_self(), SCHED_OTHER, &normal);
                });
            // The result is ignored: hogging only says the priority attempt is over, and raised is
            // checked next.
            TestSupport::WaitUntil([&] { return hogging.load(); }, kWaitMs);
            if (!raised.load())
            {
                // Joined before skipping, since GTEST_SKIP returns and would otherwise destroy the
                // hog while it is still joinable.
                hog.join();
                GTEST_SKIP() << "no right to a real-time priority";
            }
        }
        // Watching is switched on only around the wait, and the count is taken as a difference
        // from the value read before it.
        PlatformClock::WatchThreadForLongSleeps(true);
        const uint32_t before = PlatformClock::GetLongSleepCount();
        const uint64_t start = PlatformClock::GetRealMicroseconds();
        // Set before the stop request, so the hog starts its kHeldMs only once this wait is under
        // way.
        waiting.store(true);
        thread.RequestStop();
        EXPECT_TRUE(thread.WaitUntilEnded(kWaitMs));
        const uint64_t realWaitUs = PlatformClock::GetRealMicroseconds() - start;
        const uint32_t reports = PlatformClock::GetLongSleepCount() - before;
        PlatformClock::WatchThreadForLongSleeps(false);
        // In the kept-off case the hog is joined here, after it has dropped back to normal
        // priority; the other case started no hog.
        if (hog.joinable())
            hog.join();
        // Both cases must hold the waiter at least the long-sleep threshold in real time;
        // otherwise zero reports in the first case would prove nothing.
        EXPECT_GE(realWaitUs, PlatformClock::kLongSleepMs * 1000u)
            << "the thread ended before it held the waiter";
        EXPECT_EQ(reports, c.reports) << "a wait of " << realWaitUs / 1000 << " ms";
    }
}

TEST(XThreadTest, AutoDeleteThreadDeletesItself)
{
    // Static so the local class, which cannot see the test's local variables, can set it from its
    // destructor.
    static std::atomic<bool> destroyed{false};
    struct SelfDeleting : XThread
    {
        SelfDeleting() : XThread(true, "SelfDeleting") {}
        ~SelfDeleting() override { destroyed.store(true); }
        void Run() override { XSleep(5); }
    };
    // Never deleted here: built with true as its first argument, the object is expected to delete
    // itself after Run, and the flag set in its destructor shows that it did.
    auto* thread = new SelfDeleting();
    ASSERT_NE(thread->Start(3, nullptr, nullptr), 0);
    EXPECT_TRUE(TestSupport::WaitUntil([] { return destroyed.load(); }, kWaitMs));
}

TEST(XThreadTest, ExitCurrentThreadEndsOnlyTheCallingThread)
{
    // An id that is not the caller's own is refused with kFailed, so no other thread is ended.
    EXPECT_EQ(ExitCurrentThread(CurrentThreadId() + 1), XResult::kFailed);

    static std::atomic<bool> pastExit{false};
    static std::atomic<bool> unwound{false};
    struct Exiting : XThread
    {
        Exiting() : XThread(false, "Exiting") {}
        // Stops and waits in its own destructor, so the object on this test's stack is not torn
        // down while its thread may still run.
        ~Exiting() override { StopAndWait(); }
        void Run() override
        {
            struct Guard
            {
                // Its flag shows that the locals of Run were destroyed when ExitCurrentThread
                // ended the thread.
                ~Guard() { unwound.store(true); }
            } guard;
            ExitCurrentThread(CurrentThreadId());
            // Reached only if ExitCurrentThread returned; the test expects this flag to stay
            // false.
            pastExit.store(true);
        }
    };
    Exiting thread;
    ASSERT_NE(thread.Start(3, nullptr, nullptr), 0);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return thread.IsFinished(); }, kWaitMs));
    EXPECT_TRUE(unwound.load());
    EXPECT_FALSE(pastExit.load());
}

TEST(XThreadTest, ListProcessThreadsSeesRunningThreads)
{
    PollingCallback callback;
    XThread thread(false, "Listed");
    const int32_t id = thread.Start(3, &callback, nullptr);
    ASSERT_NE(id, 0);

    LongArray ids;
    // A stale entry placed before the call; the test expects ListProcessThreads to drop it rather
    // than append after it.
    ids.Add(12345);
    ASSERT_EQ(ListProcessThreads(PlatformThreads::CurrentProcessId(), ids), 0);
    bool foundSelf = false;
    bool foundStarted = false;
    bool foundStale = false;
    for (int i = 0; i < ids.GetCount(); ++i)
    {
        foundSelf |= ids.GetAt(i) == CurrentThreadId();
        foundStarted |= ids.GetAt(i) == id;
        foundStale |= ids.GetAt(i) == 12345;
    }
    EXPECT_TRUE(foundSelf);
    EXPECT_TRUE(foundStarted);
    EXPECT_FALSE(foundStale);

    // A process id that cannot exist gives -1.
    EXPECT_EQ(ListProcessThreads(-7, ids), -1);
}

TEST(XThreadTest, PriorityLevelTable)
{
    using Class = PlatformThreads::PriorityClass;
    struct Case
    {
        int32_t level;
        int32_t normal;
        int32_t high;
        int32_t realtime;
    };
    // Levels 7 and -1, outside 0 to 6, map to 0 in every class.
    const Case cases[] = {{0, -2, -2, -15}, {1, -1, -1, -15}, {2, 0, 0, 0}, {3, 0, 0, -14}, {4, 1, 1, -2},
                          {5, 15, 15, 15},  {6, 2, 14, 14},   {7, 0, 0, 0}, {-1, 0, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(MapThreadPriorityForClass(c.level, Class::normal), c.normal) << "level " << c.level;
        EXPECT_EQ(MapThreadPriorityForClass(c.level, Class::high), c.high) << "level " << c.level;
        EXPECT_EQ(MapThreadPriorityForClass(c.level, Class::realtime), c.realtime) << "level " << c.level;
    }
}

TEST(XThreadTest, PriorityIsBestEffortAndNeverFailsAStart)
{
    struct NiceProbe
    {
        // -100 marks a value not yet measured; the wait below polls until both probes have written
        // theirs.
        std::atomic<int> nice{-100};
    };
    auto probe = [](void* argument) -> uint32_t
    {
        static_cast<NiceProbe*>(argument)->nice.store(PlatformThreads::GetCurrentThreadNiceValue());
        return 0;
    };
    NiceProbe low;
    NiceProbe critical;
    ASSERT_NE(StartNamedThread(probe, 0, &low, "Low"), 0);
    ASSERT_NE(StartNamedThread(probe, 5, &critical, "Critical"), 0);
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&] { return low.nice.load() != -100 && critical.nice.load() != -100; }, kWaitMs));
    // Lowering always works; raising needs privileges, so only the start itself is certain.
    EXPECT_GE(low.nice.load(), PlatformThreads::NiceValueFor(MapThreadPriority(0)));
}

TEST(XThreadTest, RegistryStaysWholeWhenThreadsStartFromManyThreads)
{
    constexpr int kStarters = 8;
    constexpr int kThreadsEach = 10;
    // Registers Main first, so the count taken next already includes it and the difference counts
    // only the threads started here.
    RegisterMainThread();
    const int before = RegistryCount();
    std::atomic<int> runs{0};
    std::vector<std::thread> starters;
    for (int s = 0; s < kStarters; ++s)
        starters.emplace_back(
            [&runs, s]
            {
                for (int i = 0; i < kThreadsEach; ++i)
                {
                    const std::string name = "Starter" + std::to_string(s) + "." + std::to_string(i);
                    // Even i start threads through StartNamedThread that count up from inside; odd
                    // i use a scoped XThread with no callback, which its destructor stops at the
                    // end of the block, so the starter counts it by hand.
                    if (i % 2 == 0)
                        StartNamedThread(CountUp, 3, &runs, name.c_str());
                    else
                    {
                        XThread thread(false, name.c_str());
                        thread.Start(3, nullptr, nullptr);
                        runs.fetch_add(1);
                    }
                }
            });
    for (auto& starter : starters)
        starter.join();
    // 8 starters times 10 threads gives 80 runs; the poll waits for the threads started through
    // StartNamedThread.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return runs.load() == kStarters * kThreadsEach; }, kWaitMs));

    // Each start adds exactly one record, even with eight threads adding at once.
    EXPECT_EQ(RegistryCount(), before + kStarters * kThreadsEach);
    EXPECT_EQ(RecordAt(0).name, "Main");
    auto& registry = GetThreadRegistry();
    // Holds the lock for the whole scan, so records added by any thread still running cannot
    // change the registry mid-read.
    XSmartLock hold(registry);
    for (int i = before; i < registry.GetCount(); ++i)
    {
        const XThreadInfo* info = registry.At(i);
        ASSERT_NE(info, nullptr);
        // rfind from position 0 can only match at the start, so a result of 0 means the name
        // begins with Starter.
        EXPECT_EQ(std::string(info->name).rfind("Starter", 0), 0u);
        EXPECT_NE(info->threadId, 0);
    }
}

} // namespace XThreadTests
