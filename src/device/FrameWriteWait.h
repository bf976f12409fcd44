#pragma once

#include "device/LinkFrameCounts.h"

#include <cstdint>

/** A wait, one look at a time, for a link to be done with the frames queued up to a point: Begin
    takes the link's queued count just after the last of them, and each Look at the link's counts
    tells whether it has settled that many (written them, or lost them), or to look again, or that
    the looks allowed ran out. The caller paces the looks (a hand-shake's steps look for its
    greeting's write), so that it may end the wait at any look. Counts that wrap are compared as the
    link counts them, in order. Used on one thread. */
class FrameWriteWait final
{
public:
    enum class State
    {
        written,
        waiting,
        givenUp
    };

    /** maxLooks: how many looks may find the frames still waiting before the wait gives up. */
    explicit FrameWriteWait(int32_t maxLooks);

    /** From now on: the frames up to queuedCount (the link's queued count after the last of them). */
    void Begin(uint32_t queuedCount);
    /** One look at the link's counts now. */
    State Look(const LinkFrameCounts& counts);

private:
    const int32_t maxLooks;
    uint32_t lastFrame = 0;
    int32_t looks = 0;
};
