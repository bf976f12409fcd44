#include "core/XStepTimer.h"

#include "LooperTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace XStepTimerTests
{
using namespace LooperTest;

constexpr uint32_t kStartTick = 100000;
using Entries = std::vector<std::string>;

/** A looper driven by hand on the test's thread with a clock that the test moves. */
class XStepTimerTest : public ::testing::Test
{
protected:
    XStepTimerTest() : clock(kStartTick), looper("steps")
    {
        looper.SetTickClock(&clock);
        looper.StartupInit();
    }

    /** Moves the clock to start + ms and runs one turn; returns the steps that ran. */
    Entries TurnAt(uint32_t ms)
    {
        clock.Set(kStartTick + ms);
        looper.LoopOnce(false);
        return std::exchange(ran, {});
    }
    XStepTimer::Step Record(const char* name)
    {
        return [this, name] { ran.emplace_back(name); };
    }

    FakeClock clock;
    XLooper looper;
    Entries ran;
};

// A step runs after its wait, on a later turn than the one its timer fell due in (it runs from a
// posted message), and the chain of steps keeps each wait from the moment the previous step ran.
TEST_F(XStepTimerTest, StepsRunAfterTheirWaitsOneAfterTheOther)
{
    XStepTimer steps(&looper);
    steps.RunAfter(500,
                   [&]
                   {
                       ran.emplace_back("settle");
                       steps.RunAfter(1000, Record("poll"));
                   });
    EXPECT_TRUE(steps.IsWaiting());
    EXPECT_EQ(TurnAt(499), Entries{});
    EXPECT_EQ(TurnAt(500), Entries{"settle"});
    EXPECT_TRUE(steps.IsWaiting());
    EXPECT_EQ(TurnAt(1499), Entries{});
    EXPECT_EQ(TurnAt(1500), Entries{"poll"});
    EXPECT_FALSE(steps.IsWaiting());
    EXPECT_EQ(TurnAt(5000), Entries{});
}

TEST_F(XStepTimerTest, ANewStepReplacesTheWaitingOneAndCancelDropsIt)
{
    XStepTimer steps(&looper);
    steps.RunAfter(100, Record("first"));
    steps.RunAfter(300, Record("second"));
    EXPECT_EQ(TurnAt(200), Entries{});
    EXPECT_EQ(TurnAt(300), Entries{"second"});

    // A step whose timer has fired (its run message is queued) is cancelled all the same.
    steps.RunAfter(0, Record("zero"));
    steps.Cancel();
    EXPECT_FALSE(steps.IsWaiting());
    EXPECT_EQ(TurnAt(400), Entries{});
    steps.RunAfter(0, Record("again"));
    EXPECT_EQ(TurnAt(400), Entries{"again"});
}

// Without a looper, or asked from another thread than the looper's, the step runs before RunAfter
// returns.
TEST_F(XStepTimerTest, WithoutItsLoopersThreadAStepRunsAtOnceAfterItsWait)
{
    XStepTimer detached(nullptr);
    detached.RunAfter(1, Record("detached"));
    EXPECT_EQ(ran, Entries{"detached"});
    ran.clear();

    XStepTimer steps(&looper);
    std::thread other([&] { steps.RunAfter(1, Record("other thread")); });
    other.join();
    EXPECT_EQ(ran, Entries{"other thread"});
    EXPECT_FALSE(steps.IsWaiting());
}

TEST_F(XStepTimerTest, NoStepRunsAfterTheTimerIsDestroyed)
{
    {
        XStepTimer steps(&looper);
        steps.RunAfter(100, Record("never"));
    }
    EXPECT_EQ(TurnAt(1000), Entries{});
}

// A step asked for while a sequence runs waits until the sequence has ended, whichever step ends it;
// at rest it runs at once. Cancel drops it with the sequence.
TEST_F(XStepTimerTest, AStepAskedForWhenIdleFollowsTheRunningSequence)
{
    XStepTimer steps(&looper);
    steps.RunWhenIdle(Record("at rest"));
    EXPECT_EQ(ran, Entries{"at rest"});
    ran.clear();

    steps.RunAfter(100,
                   [&]
                   {
                       ran.emplace_back("first");
                       steps.RunAfter(100, Record("second"));
                   });
    steps.RunWhenIdle(Record("replaced"));
    steps.RunWhenIdle(Record("queued"));
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(TurnAt(100), Entries{"first"});
    EXPECT_EQ(TurnAt(200), (Entries{"second", "queued"}));
    EXPECT_EQ(TurnAt(1000), Entries{});

    steps.RunAfter(100, Record("cancelled"));
    steps.RunWhenIdle(Record("dropped"));
    steps.Cancel();
    EXPECT_EQ(TurnAt(2000), Entries{});
}

} // namespace XStepTimerTests
