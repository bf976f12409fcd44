#pragma once

#include "device/UnitAnswerWait.h"

#include <cstdint>
#include <mutex>

/** One answer of the unit that comes as a run of frames (every value, or a preset's compare
    records), as the editor follows it: whether it asked for one, on which opening of the link, and
    when the last frame came.

    A frame while no answer is asked is a stray, not part of any answer. An asked answer is cut when
    its link went or was opened anew (a unit that came back knows nothing of the request), or when
    no frame came for the stall time (a span of the clock with UnitAnswerWait's real floor: a loaded
    machine may keep the unit's side off the processors while a test runs the clock fast); a cut
    answer is over, and its late frames are strays. Once the whole answer is in, the caller claims
    it: from then on it can no longer be cut, until End.

    The unit answers its requests in order, each with the same number of frames. An answer given up
    on while its unit is still there (a stall, or a new request in its place) still owes the frames
    that had not come: the next that come on that opening are that answer's, strays, and never the
    start of a later request's answer. A new opening owes nothing.

    What stays owed is bounded, as a unit may also leave a request unanswered. An answer that had
    begun comes whole; past its rest, the frames that come are the whole answers owed before the
    request or, had the unit left those out, the request's own, and which cannot be told. When such
    frames came by the time the request is given up on, nothing owed before it is owed any more: it
    owes the rest of the answer those frames began (nothing when they ended one). So a request the
    unit never answers costs at most the next request, whose answer goes to the one before; the
    request after that gets its own, and no frame is ever taken into an answer in another's place.

    Each Begin starts a new generation, so that the reader of the frames can tell a new answer from
    the one it was collecting. Any thread may call; the caller does its own work (applying values,
    restoring state) outside the lock. */
class UnitAnswer final
{
public:
    UnitAnswer(uint32_t stallMs, uint32_t framesPerAnswer)
        : framesPerAnswer(framesPerAnswer), progress(stallMs)
    {
    }

    /** The request goes out now on the link's opening openCount; an answer running before is
        replaced (given up on). Returns the new generation. */
    uint32_t Begin(uint32_t openCount);
    /** Begin, unless an answer runs that is not cut: then the request waits for its end (false). */
    bool BeginUnlessRunning(uint32_t openCount, bool linkUp);

    /** A frame of the answer came: false for a stray (none asked, owed to an answer given up on, or
        the answer is being applied). Otherwise the answer's generation, and whether this is its
        first frame. */
    bool TakeFrame(uint32_t& generation, bool& first);
    /** The answer of the generation is whole: true when it is still the one asked, which is then
        being applied and is no longer cut. */
    bool Claim(uint32_t generation);
    /** Takes the request that waits for the answer, if one does; the answer goes on. */
    bool TakeWaitingRequest();
    /** The answer has ended (applied, or given up by the caller); whether a request waited for it.
        The waiting request is taken. */
    bool End();

    /** What Cut found: the answer it ended, and whether a request waited for it (taken). */
    struct Cutting
    {
        bool cut = false;
        bool started = false; // at least one frame had come
        uint32_t firstFrameTick = 0;
        bool requestWaited = false;
    };
    /** Ends the answer when it runs, is not being applied, and its link is down (linkUp false), was
        opened anew (openCount differs) or no frame came for the stall time. */
    Cutting CutIfLost(bool linkUp, uint32_t openCount);

    bool IsRunning() const;
    bool IsRequestWaiting() const;
    /** Frames still owed to answers given up on (on the opening they were asked of). */
    uint32_t CountOwedFrames() const;

private:
    bool IsLostLocked(bool linkUp, uint32_t openCount) const;
    /** The running answer is given up on: the frames it had not had are owed while its unit may
        still send them (its link up, on the opening it was asked of). */
    void GiveUpLocked(bool linkUp, uint32_t openCount);

    mutable std::mutex lock; // guards every field below
    bool running = false;
    bool applying = false;
    bool requestWaiting = false;
    bool started = false;
    const uint32_t framesPerAnswer;
    uint32_t framesTaken = 0; // of the running answer
    /** Frames that came since the running answer's request went, owed ones among them. */
    uint32_t framesSinceRequest = 0;
    /** Frames owed when the running answer's request went. */
    uint32_t owedAtRequest = 0;
    uint32_t owedFrames = 0;
    uint32_t owedOpening = 0;
    uint32_t generation = 0;
    uint32_t linkOpenCount = 0;
    UnitAnswerWait progress; // since the request went or the last frame came
    uint32_t firstFrameTick = 0;
};
