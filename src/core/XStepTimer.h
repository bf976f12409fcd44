#pragma once

#include "core/XHandler.h"
#include "core/XMessageCodes.h"

#include <cstdint>
#include <functional>

class XLooper;

/** Runs a step of work later on a looper's thread without holding that thread up meanwhile: the
    way to wait a fixed time (or for the unit) on the GUI thread while its message loop goes on.

    A handler of the looper that sets itself a one-shot looper timer per wait; when the timer falls
    due it posts itself a message and runs the step from that dispatch, never inside the looper's
    timer pass, so a step may open a modal loop. One step waits at a time: RunAfter replaces the
    waiting one and Cancel drops it; a step that is already running finishes. The wait counts in the
    looper's clock (the platform clock, which tests may scale).

    Without a looper (a program without an application), or when asked on another thread than its
    looper's, RunAfter waits in the calling thread and runs the step before it returns: callers
    must not rely on the step running later.

    Made, used and destroyed on the looper's thread (or before the looper runs); attached to the
    looper for its whole life. */
class XStepTimer final : public XHandler
{
public:
    using Step = std::function<void()>;

    /** On the looper; null: every step runs at once after its wait in the caller's thread. */
    explicit XStepTimer(XLooper* looper, const char* name = "");
    /** On the application's looper (GetApplication), when there is one. */
    XStepTimer();
    ~XStepTimer() override;

    /** Runs step after waitMs (0: at the looper's next turn), in place of the waiting step. */
    void RunAfter(uint32_t waitMs, Step step);
    /** Runs step at once when no step waits; otherwise once the waiting step has run and set no
        next one, so that a sequence of steps is never cut into by another. A later call replaces
        a step queued so. */
    void RunWhenIdle(Step step);
    /** Drops the waiting step and the one queued by RunWhenIdle; nothing when none waits. */
    void Cancel();
    /** True while a step waits to run. */
    bool IsWaiting() const { return static_cast<bool>(waiting); }

    void OnTimer(int32_t timerId) override;
    void MessageReceived(XMessage& message) override;

private:
    static constexpr int32_t kTimerId = 1;
    static constexpr uint32_t kMsgRunStep = FourCharCode("step");
    static constexpr const char* kTicketItem = "ticket";

    void PostRun();

    Step waiting;
    /** Runs once no step waits (RunWhenIdle). */
    Step queued;
    /** Counts every RunAfter and Cancel: a run message of a replaced step finds another ticket. */
    int32_t ticket = 0;
};
