#pragma once

#include <cstdint>
#include <mutex>

/** The recall that follows a store ("store first"): the recall command marks it before it stores,
    for the unit session under way then. It belongs to that store's re-read alone: the unit reports
    the store and recalls the preset it stored, and the watcher asks it for every value again. It
    stands once that re-read's answer is whole, and the recall goes on from there; any other request
    for every value (a take, another re-read), that re-read's answer cut, or the end of its session
    gives it up, so that no later answer on the same unit brings the recall back.

    Any thread: its own lock is held only inside its calls, which call nothing outside it. */
class RecallAfterStore final
{
public:
    /** The store is about to go, in the session (none: the mark is cleared). */
    void Mark(int64_t session);
    /** Clears the mark; whether one was set. */
    bool GiveUp();
    /** A request for every value goes: the store's re-read (the unit's recall report) takes the
        mark once, any other request gives it up; whether one was given up. */
    bool NoteRequest(bool storesReRead);
    /** An answer with every value came whole: the one of the re-read, when that was asked. */
    void NoteAnswerWhole();
    /** Whether the store's re-read came whole in the session. */
    bool Stands(int64_t session) const;

private:
    enum class Stage
    {
        none,
        /** The store went; its re-read is not asked yet. */
        awaitingReRead,
        /** The re-read is asked; its answer has not come whole. */
        reReading,
        /** The re-read's answer came whole: the recall goes on. */
        reRead
    };

    mutable std::mutex lock; // guards stage and session
    Stage stage = Stage::none;
    int64_t session = -1;
};
