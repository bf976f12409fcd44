#pragma once

#include <atomic>
#include <cstdint>

/** The unit session of the device watcher: the link's opening whose unit's connect question the
    user answered, the only unit the editor's changes go to. A session begins at that answer and
    ends when its unit is no longer served (the link is down, or at another opening: another unit
    came in its place) or when the editor stops watching; what the sender kept or collected for its
    unit then goes with it (the watcher's part).

    The session is atomic: any thread may ask whether its unit is there. Begin and End are the
    sender's, one caller at a time. */
class UnitSession final
{
public:
    /** The session of the link's opening begins; one under way must have ended before. */
    void Begin(uint32_t opening) { answeredOpening.store(opening); }
    /** Ends the session under way; whether there was one. */
    bool End() { return answeredOpening.exchange(kNoSession) != kNoSession; }
    bool IsUnderWay() const { return answeredOpening.load() != kNoSession; }
    /** Whether the session's unit is served: a session is under way, and the link is up at its
        opening. */
    bool IsUnitThere(bool linkUp, uint32_t linkOpening) const;
    /** The session's opening while its unit is served (see IsUnitThere), else kNoSession. */
    int64_t ServedOpening(bool linkUp, uint32_t linkOpening) const;
    /** Why the session under way has lost its unit; null while its unit is there or no session is
        under way. */
    const char* WhyUnitLost(bool linkUp, uint32_t linkOpening) const;

    static constexpr int64_t kNoSession = -1;

private:
    std::atomic<int64_t> answeredOpening{kNoSession};
};
