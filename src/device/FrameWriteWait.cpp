/*
 * Counts looks until the link's settled count reaches Begin's mark or the looks exceed maxLooks.
 */
#include "device/FrameWriteWait.h"

FrameWriteWait::FrameWriteWait(int32_t maxLooks) : maxLooks(maxLooks) {}

void FrameWriteWait::Begin(uint32_t queuedCount)
{
    lastFrame = queuedCount;
    looks = 0;
}

FrameWriteWait::State FrameWriteWait::Look(const LinkFrameCounts& counts)
{
    // The signed difference makes wrapped counts compare in order: with a mark of 0xFFFFFFFF, a
    // settled count of 2 differs by 3, so the frames count as written.
    if (static_cast<int32_t>(counts.settled - lastFrame) >= 0)
        return State::written;
    return ++looks > maxLooks ? State::givenUp : State::waiting;
}
