#pragma once

#include "SimBootloader.h"
#include "SimFrameCodec.h"
#include "SimFrameLog.h"
#include "SimFrontPanel.h"
#include "SimOptions.h"
#include "SimPipeEndpoint.h"
#include "SimResponder.h"
#include "SimSilence.h"

#include <csignal>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

/** The simulated unit: serves its pipes until asked to stop. Each turn it reads what the editor
    wrote, answers every frame through the responder, writes the answers whole and in order, and
    with --meters sends meter readings five times a second and the display once a second, in real
    time whatever the clock's scale.

    Command 11 restarts it into its bootloader: it removes its pipes and after kBootloaderStartMs
    creates them again under the same name, then speaks the bootloader's byte protocol
    (SimBootloader). Leaving the bootloader restarts it the same way as the application after
    kApplicationStartMs; when that session wrote and verified the controller program, it reports the
    current firmware version from then on. A fault of kind "vanish" removes the pipes and ends it;
    --unplug-after ends it at the frame it names, leaving the pipes behind. --freeze-after stops it
    at the frame it names: from then on it reads and sends nothing (what the editor writes stays in
    PIPE00), and, when the option gives a time, it ends that long after as --unplug-after does.
    --answer-late holds its answers to one command back for the option's time while it serves the
    rest; --leave-out-answer never sends its answer to the one frame it names. --read-slowly takes
    the editor's bytes a frame's worth at a time, the editor's writes meeting a full PIPE00
    meanwhile. Once it has fallen silent (SimSilence) its application sends nothing more.

    Answers wait in a bounded queue while the editor does not read; what would overflow it is
    dropped and reported. An editor's session ends when it closes either pipe: queued answers are
    discarded and PIPE01 is closed, so that nothing meant for it reaches the next editor. Runs on
    one thread; stopRequested is written by the signal handler only. */
class SimUnit final
{
public:
    static constexpr int kTurnMs = 20;              // longest wait for pipe activity
    static constexpr uint32_t kMeterPeriodMs = 200; // meter readings, in real time
    static constexpr uint32_t kDisplayPeriodMs = 1000;
    static constexpr size_t kMaxQueuedFrames = 4096; // well above a bulk and a compare answer
    /** Restart times, well within the editor's waits of 10 s and 23 s. */
    static constexpr uint32_t kBootloaderStartMs = 3000;
    static constexpr uint32_t kApplicationStartMs = 8000;

    explicit SimUnit(const SimOptions& options);

    /** Serves until *stopRequested is set; 0 after a clean end, 1 when the pipes cannot be made. */
    int Run(const volatile std::sig_atomic_t* stopRequested);

private:
    enum class Phase
    {
        application,
        startingBootloader,
        bootloader,
        startingApplication,
    };

    void ServeTurn();
    /** Removes the pipes; they come back after delayMs in the phase that follows. */
    void Restart(Phase starting, uint32_t delayMs);
    /** Creates the pipes again once the restart's time has passed; false when they cannot be made. */
    bool FinishRestart();
    void LeaveBootloader();
    void ReadFromEditor();
    /** How many of the editor's bytes may be read this turn: with --read-slowly kSlowReadBytes for
        each readSlowlyMs since the last read (a turn's worth at most), else a whole chunk. */
    size_t ReadAllowance() const;
    /** The most periods of --read-slowly counted into one read. */
    uint32_t MostSlowReadPeriods() const;
    /** Acts on bytes from the editor; false when what may follow them is for no one (the unit
        restarts, vanished or was unplugged). */
    bool TakeFromEditor(const uint8_t* bytes, size_t count);
    void HandleBootloaderBytes(const uint8_t* bytes, size_t count);
    void DecodeBuffered();
    /** Ends the editor's session; incomingEnded when PIPE00 was read to its end. */
    void EditorLeft(bool incomingEnded);
    void HandleDecoded(const SimFrameCodec::Decoded& decoded);
    void Queue(const std::vector<SimFrame>& frames);
    /** Queues the late answers whose time has come. */
    void QueueDueLateAnswers();
    void WriteQueued();
    void SendFrontPanel();
    void DiscardQueue();
    /** Counts a frame received or sent towards point (counted: its frames so far); true when it is
        the point's frame. */
    bool IsAtPoint(const SimOptions::FramePoint& point, int& counted, bool sent,
                   const std::vector<uint8_t>& frameBytes) const;
    /** From now on nothing is read or sent (Run ends it when its time comes). */
    void Freeze();

    SimOptions options;
    SimFrameLog log;
    SimPipeEndpoint endpoint;
    SimFrameCodec codec;
    SimResponder responder;
    SimFrontPanel frontPanel;
    SimBootloader bootloader;
    SimSilence silence;
    std::deque<std::vector<uint8_t>> outgoing; // encoded frames or bootloader answers not yet written
    size_t droppedFrames = 0;                  // since the last report
    uint64_t lastMeterAt = 0;                  // real microseconds; 0: none sent this session
    uint64_t lastDisplayAt = 0;
    uint32_t slowReadTick = 0; // --read-slowly: the bytes allowed are counted from here
    /** --answer-late's answers not yet due, each with the tick its frame came at, in that order. */
    std::deque<std::pair<uint32_t, std::vector<SimFrame>>> lateAnswers;

    Phase phase = Phase::application;
    uint32_t restartTick = 0;
    uint32_t restartDelayMs = 0;
    bool enterBootloaderRequested = false;
    bool leaveRequested = false;
    bool vanished = false;
    bool unplugged = false;
    int unplugPointFrames = 0;   // frames of the unplug point's command and direction so far
    int freezePointFrames = 0;   // the same for the freeze point
    int leaveOutPointFrames = 0; // frames received of the command whose answer is left out
    bool frozen = false;
    uint32_t frozenTick = 0;
    bool editorConnected = false; // PIPE01 was opened for the editor of the current session
};
