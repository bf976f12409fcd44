#include "device/FrameWriteWait.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace FrameWriteWaitTests
{
/** The link's counts with settled frames (queued at least as many). */
LinkFrameCounts Settled(uint32_t settled)
{
    return LinkFrameCounts{settled + 5, settled, 0};
}

// The frames up to the count queued after the last of them are written once the link has settled
// that many, also when the link's counts wrap between the two.
TEST(FrameWriteWait, TheFramesAreWrittenOnceTheLinkSettledThemInItsOrder)
{
    struct Case
    {
        const char* name;
        uint32_t queued, settled;
        FrameWriteWait::State state;
    };
    const Case cases[] = {
        {"one frame before them", 10, 9, FrameWriteWait::State::waiting},
        {"the last of them", 10, 10, FrameWriteWait::State::written},
        {"frames queued after them too", 10, 12, FrameWriteWait::State::written},
        {"queued across the wrap, settled before it", 2, 0xFFFFFFFFU, FrameWriteWait::State::waiting},
        {"queued and settled across the wrap", 2, 3, FrameWriteWait::State::written},
    };
    for (const Case& c : cases)
    {
        FrameWriteWait wait(1);
        wait.Begin(c.queued);
        EXPECT_EQ(wait.Look(Settled(c.settled)), c.state) << c.name;
    }
}

// The looks that find the frames waiting are bounded, and a new wait has them all again.
TEST(FrameWriteWait, GivesUpAfterItsLooksAndABeginStartsThemAgain)
{
    constexpr int32_t kMaxLooks = 2;
    FrameWriteWait wait(kMaxLooks);
    for (int round = 0; round < 2; ++round)
    {
        wait.Begin(10);
        for (int32_t look = 0; look < kMaxLooks; ++look)
            EXPECT_EQ(wait.Look(Settled(9)), FrameWriteWait::State::waiting) << round << ", " << look;
        EXPECT_EQ(wait.Look(Settled(9)), FrameWriteWait::State::givenUp) << round;
    }
    wait.Begin(10);
    EXPECT_EQ(wait.Look(Settled(10)), FrameWriteWait::State::written);
}
} // namespace FrameWriteWaitTests
