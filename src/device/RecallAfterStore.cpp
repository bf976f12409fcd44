/*
 * Tracks the recall-after-store mark as a small state machine of stage and session under one lock:
 * Mark arms it, NoteRequest and NoteAnswerWhole move it forward, GiveUp clears it, and Stands
 * reads it.
 */
#include "device/RecallAfterStore.h"

void RecallAfterStore::Mark(int64_t markedSession)
{
    std::lock_guard<std::mutex> hold(lock);
    session = markedSession;
    stage = markedSession < 0 ? Stage::none : Stage::awaitingReRead;
}

bool RecallAfterStore::GiveUp()
{
    std::lock_guard<std::mutex> hold(lock);
    const bool wasSet = stage != Stage::none;
    stage = Stage::none;
    session = -1;
    return wasSet;
}

bool RecallAfterStore::NoteRequest(bool storesReRead)
{
    std::lock_guard<std::mutex> hold(lock);
    if (stage == Stage::none)
        return false;
    // Only the first re-read request after Mark advances the stage; a second one, or any other
    // request, resets to none and reports the give-up.
    if (storesReRead && stage == Stage::awaitingReRead)
    {
        stage = Stage::reReading;
        return false;
    }
    stage = Stage::none;
    session = -1;
    return true;
}

void RecallAfterStore::NoteAnswerWhole()
{
    std::lock_guard<std::mutex> hold(lock);
    if (stage == Stage::reReading)
        stage = Stage::reRead;
}

bool RecallAfterStore::Stands(int64_t inSession) const
{
    std::lock_guard<std::mutex> hold(lock);
    return stage == Stage::reRead && session >= 0 && session == inSession;
}
