#pragma once

#include "core/IThreadCallback.h"
#include "core/XMessageCodes.h"

#include <atomic>
#include <cstdint>
#include <memory>

class IDeviceJobLink;
class XThread;

/** Sends every parameter to the unit on the thread "SendAllParamsCmd" (the send-all of the connect
    hand-shake): with the watcher's sender off and the compare button hidden, command 21 (1), one
    command 5 per live wire id in ascending order (2 ms apart), a wait until the link's queue is back
    at its starting level, command 21 (0) and command 6 for CurrentPreset; then sending, the status,
    the listen-mode confirmation and the compare button are restored.

    Start begins it on its own thread; SendAllParams is the body, callable on any thread. Every wait
    is bounded and ends when the link drops or Stop is asked. A send-all cut by the link (it went, or
    came back as a new opening) is not complete: only sending and the loading mark are restored,
    neither the end bracket, the status nor the compare button say it is done, the log says how many
    values the unit took, and the application is told (kMsgSendAllCut); so is a send-all whose unit
    went between Start and the first frame (nothing is sent then). A send-all whose link stayed
    but whose unit did not take every value (a frame lost, or frames still waiting when the queue's
    wait ran out) is not complete either: the status says kIncompleteText instead of the end. The
    destructor stops the thread and joins it. The link is not owned and must outlive the job. */
class SendAllParamsJob final : private IThreadCallback
{
public:
    static constexpr const char* kThreadName = "SendAllParamsCmd";
    static constexpr int32_t kThreadLevel = 3;
    static constexpr uint32_t kValueSpacingMs = 2;
    static constexpr uint32_t kQueueWaitStepMs = 50;
    /** The queue drains in well under a second; a link that stops writing is left after a minute. */
    static constexpr int kMaxQueueWaitSteps = 1200;
    static constexpr const char* kSendingText = "sending data to device...";
    static constexpr const char* kConnectedText = "connected to QM-Seven";
    static constexpr const char* kIncompleteText = "not every value reached the device";
    /** Posted to the application when the link cut a send-all. */
    static constexpr uint32_t kMsgSendAllCut = FourCharCode("saCt");

    /** link may be null (no watcher: nothing is sent). */
    explicit SendAllParamsJob(IDeviceJobLink* link);
    ~SendAllParamsJob();

    /** global\ListenMode := 1 (not picked up by the sender), then the thread starts. False when there
        is no connection or a send-all is still running. */
    bool Start();
    /** The body (see the class comment), for the unit there now; returns at once without a
        connection. */
    void SendAllParams();
    /** Asks a running send-all to end and waits for its thread. */
    void Stop();

    /** Called by the thread that calls Start and Stop. */
    bool IsRunning() const;
    /** Live parameters handed to the sender in the last run (those never sent included). */
    int32_t GetSentCount() const { return sentCount.load(); }
    /** True once the body has run to its end at least once. */
    bool HasFinished() const { return finished.load(); }
    /** True when the last run did not complete: the link went, or the unit did not take every value. */
    bool WasCut() const { return cut.load(); }

private:
    void Run(XThread* thread, void* argument) override;
    /** The body for the unit of the link's opening openCount. */
    void SendAllParamsTo(uint32_t openCount);
    /** Ends a run that the link cut, and tells the application. */
    void ReportCut();
    bool ShouldEnd(uint32_t openCount) const;
    /** The link went or opened anew since the run began at openCount. */
    bool IsLinkCut(uint32_t openCount) const;
    /** Ends a run that did not complete: sending and the loading mark are restored. */
    void EndIncomplete();

    IDeviceJobLink* const link; // not owned; may be null
    std::unique_ptr<XThread> thread;
    std::atomic<bool> stopRequested{false};
    std::atomic<int32_t> sentCount{0};
    std::atomic<bool> finished{false};
    std::atomic<bool> cut{false};
    std::atomic<uint32_t> startOpening{0}; // the link's opening at Start
};
