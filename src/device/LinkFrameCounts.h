#pragma once

#include <cstdint>

/** The frames a link was given, counted in the order it writes them; each count only grows. A frame
    is settled once the link is done with it: the unit took it whole, or it is lost (a write failed
    after part of it, or the link went with the frame still queued). The frames queued from a given
    count on are therefore all settled once settled reaches the count queued after them. */
struct LinkFrameCounts
{
    uint32_t queued = 0;
    uint32_t settled = 0;
    uint32_t lost = 0;
    /** The number of the last frame the unit took whole (the n-th frame queued is number n; 0: none
        yet). Frames leave in the order they were queued: one numbered up to this that was not lost
        has been taken. */
    uint32_t lastTaken = 0;

    /** The frames queued and not yet settled. Taken settled first, then queued, a frame settled between
        the two reads is not counted as pending twice. */
    int32_t Pending() const { return queued > settled ? static_cast<int32_t>(queued - settled) : 0; }
};
