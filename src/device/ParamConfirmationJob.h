#pragma once

#include "core/XHandler.h"
#include "device/IDeviceJob.h"

#include <atomic>
#include <cstdint>
#include <mutex>

class IDeviceJobLink;

/** The common body of the jobs that wait for the unit to confirm one parameter: the listen-mode
    switch and the slave-mode wait. The application registers the job (its handler part, unattached)
    as a watcher of the parameter under the job's key; Run asks the unit (Begin), then waits in
    kWaitStepMs steps while the link is up until a notification that IsConfirmation accepts has set
    the done mark to kDoneMark and the unit has answered what Begin asked (IsAnswered: a job that
    asks nothing has its answer), at most maxWaitSteps steps or until MayEndWait. A wait that runs
    out leaves the failure text, unless the done mark is reached and the unit may have answered
    (MayHaveAnswered): the user is told of no failure the unit may not have had.

    Notifications arrive on the thread that changed the parameter (the link's reader thread); the done
    mark is atomic. The destructor leaves every watcher list first. */
class ParamConfirmationJob : public XHandler, public IDeviceJob
{
public:
    static constexpr int32_t kDoneMark = 100;
    static constexpr uint32_t kWaitStepMs = 50;

    /** link may be null (no watcher: Run returns at once); it is not owned. */
    ParamConfirmationJob(IDeviceJobLink* link, int32_t watchKey, int maxWaitSteps, const char* failureText);
    ~ParamConfirmationJob() override;

    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    void Run(IJobProgress& progress) override;
    XString GetFailureText() const override;

    /** The unit confirmed: the done mark is reached, and the answer to what Begin asked has come. */
    bool IsDone() const { return doneMark.load() >= kDoneMark && answered.load(); }

protected:
    /** Called once the done mark is reset, before the wait: sends what the job asks of the unit. */
    virtual void Begin(IDeviceJobLink& link) {}
    /** Whether a value notification of the watched parameter ends the wait. */
    virtual bool IsConfirmation(XParam* param) const { return true; }
    /** Whether the unit has answered what Begin asked; looked at each step. A notification before the
        answer confirms only together with it: it may come of an answer to an earlier request, given
        up on, or of a change made on the unit. */
    virtual bool IsAnswered(IDeviceJobLink& link) { return true; }
    /** The wait ran out before IsAnswered: whether the unit may have answered all the same (its
        answer could not be told from one still due to an earlier request given up on). With the done
        mark reached, such a wait ends without the failure text. Called once, as the wait ends. */
    virtual bool MayHaveAnswered(IDeviceJobLink& link) { return false; }
    /** Whether the wait may end before it runs out without IsAnswered (a value came that may be the
        answer, where the answers due are not sure): it ends then as one that ran out. */
    virtual bool MayEndWait(IDeviceJobLink& link) { return false; }

private:
    IDeviceJobLink* const link; // not owned; may be null
    const int32_t watchKey;
    const int maxWaitSteps;
    const char* const timeoutText;
    std::atomic<int32_t> doneMark{0};
    /** The answer to what Begin asked has come (a job that has not run asked nothing). */
    std::atomic<bool> answered{true};

    mutable std::mutex failureLock; // guards failureText
    XString failureText;
};
