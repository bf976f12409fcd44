#include "SimUnit.h"

#include "platform/PipeUnitFolder.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace
{
constexpr size_t kReadChunk = 4096;
constexpr uint64_t kMicrosecondsPerMs = 1000;
} // namespace

SimUnit::SimUnit(const SimOptions& chosen)
    : options(chosen),
      endpoint(chosen.deviceFolder.empty() ? PipeUnitFolder::Path() : chosen.deviceFolder, chosen.unitName),
      responder(chosen.mode, chosen.firmwareVersion), frontPanel(chosen.mode == SimUnitMode::slave),
      bootloader(chosen.faults), silence(chosen.silence)
{
    if (options.readSlowlyMs > 0)
        endpoint.SetIncomingCapacity(SimOptions::kSlowReadBytes); // the system's least: a page
}

int SimUnit::Run(const volatile std::sig_atomic_t* stopRequested)
{
    std::string error;
    if (!options.logPath.empty() && !log.Open(options.logPath, error))
    {
        log.Note(error);
        return 1;
    }
    if (!endpoint.Create(error))
    {
        log.Note(error);
        endpoint.Remove();
        return 1;
    }
    log.Note("serving " + endpoint.UnitFolder());
    if (silence.IsSilent())
        log.Note("silent");

    while (*stopRequested == 0 && !vanished && !unplugged)
    {
        if (frozen)
        {
            // A hung unit notices nothing, and leaves when its time comes.
            const int goneAfterMs = options.freezeAfter.goneAfterMs;
            unplugged =
                goneAfterMs >= 0 && PlatformClock::TicksSince(frozenTick, PlatformClock::GetTickCount()) >=
                                        static_cast<uint32_t>(goneAfterMs);
            if (!unplugged)
                PlatformClock::Sleep(kTurnMs);
            continue;
        }
        if (phase == Phase::startingBootloader || phase == Phase::startingApplication)
        {
            if (!FinishRestart())
                return 1;
            continue;
        }
        ServeTurn();
        if (enterBootloaderRequested)
            Restart(Phase::startingBootloader, kBootloaderStartMs);
        else if (leaveRequested && outgoing.empty()) // once the editor has its "ACK"
            LeaveBootloader();
    }

    if (unplugged)
    {
        log.Note("unplugged");
        endpoint.Abandon();
        return 0;
    }
    log.Note(vanished ? "gone" : "stopping");
    endpoint.Remove();
    return 0;
}

void SimUnit::ServeTurn()
{
    if (!endpoint.IsOutgoingOpen() && endpoint.OpenOutgoing())
    {
        log.Note("editor connected");
        editorConnected = true;
        slowReadTick = PlatformClock::GetTickCount(); // --read-slowly counts from the session's start
        lastMeterAt = lastDisplayAt = 0;
    }

    const bool wantWrite = endpoint.IsOutgoingOpen() && !outgoing.empty();
    const bool readDue = ReadAllowance() > 0;
    const SimPipeEndpoint::Activity activity =
        endpoint.Wait(wantWrite, readDue ? kTurnMs : std::min(kTurnMs, options.readSlowlyMs), readDue);
    if (activity.editorLeft)
        EditorLeft(false);
    if (readDue && activity.incoming)
        ReadFromEditor();
    if (vanished || unplugged)
        return;
    if (phase == Phase::application)
    {
        if (const auto stale = codec.DropStale(); stale.kind != SimFrameCodec::Decoded::Kind::none)
        {
            HandleDecoded(stale);
            DecodeBuffered(); // what followed the given-up frame may be whole
        }
        QueueDueLateAnswers();
        SendFrontPanel();
    }
    if (endpoint.IsOutgoingOpen())
        WriteQueued();
}

void SimUnit::Restart(Phase starting, uint32_t delayMs)
{
    log.Note(starting == Phase::startingBootloader ? "restarting into the bootloader"
                                                   : "restarting the application");
    endpoint.Remove();
    DiscardQueue();
    codec.Reset();
    enterBootloaderRequested = false;
    leaveRequested = false;
    phase = starting;
    restartTick = PlatformClock::GetTickCount();
    restartDelayMs = delayMs;
}

bool SimUnit::FinishRestart()
{
    if (PlatformClock::TicksSince(restartTick, PlatformClock::GetTickCount()) < restartDelayMs)
    {
        PlatformClock::Sleep(kTurnMs);
        return true;
    }
    std::string error;
    if (!endpoint.Create(error))
    {
        log.Note(error);
        endpoint.Remove();
        return false;
    }
    if (phase == Phase::startingBootloader)
    {
        phase = Phase::bootloader;
        bootloader.BeginSession();
        log.Note("bootloader serving " + endpoint.UnitFolder());
    }
    else
    {
        phase = Phase::application;
        log.Note("serving " + endpoint.UnitFolder());
    }
    return true;
}

void SimUnit::LeaveBootloader()
{
    if (bootloader.IsControllerUpdateVerified() &&
        responder.FirmwareVersion() != SimResponder::kDefaultFirmwareVersion)
    {
        responder.SetFirmwareVersion(SimResponder::kDefaultFirmwareVersion);
        log.Note("firmware updated");
    }
    std::string error;
    if (!options.flashDumpPath.empty() && !bootloader.SaveFlash(options.flashDumpPath, error))
        log.Note(error);
    Restart(Phase::startingApplication, kApplicationStartMs);
}

size_t SimUnit::ReadAllowance() const
{
    if (options.readSlowlyMs <= 0)
        return kReadChunk;
    const uint32_t periods = PlatformClock::TicksSince(slowReadTick, PlatformClock::GetTickCount()) /
                             static_cast<uint32_t>(options.readSlowlyMs);
    return static_cast<size_t>(std::min(periods, MostSlowReadPeriods())) * SimOptions::kSlowReadBytes;
}

uint32_t SimUnit::MostSlowReadPeriods() const
{
    // A unit idle for a while is no faster: what it may take is at most a turn's worth.
    return static_cast<uint32_t>(kTurnMs / options.readSlowlyMs + 1);
}

void SimUnit::ReadFromEditor()
{
    uint8_t buffer[kReadChunk];
    const bool slowly = options.readSlowlyMs > 0;
    for (;;)
    {
        const long count = endpoint.ReadIncoming(buffer, ReadAllowance());
        if (slowly && count > 0)
        {
            // The allowance is counted on from the part of a period that has passed; after an idle
            // spell that filled the allowance, from now, so that the spell gives no head start.
            const uint32_t now = PlatformClock::GetTickCount();
            const uint32_t period = static_cast<uint32_t>(options.readSlowlyMs);
            const uint32_t elapsed = PlatformClock::TicksSince(slowReadTick, now);
            slowReadTick = elapsed / period >= MostSlowReadPeriods() ? now : now - elapsed % period;
        }
        if (count == 0)
            return;
        if (count < 0)
        {
            // The editor closed PIPE00: its session is over, whether or not PIPE01 was seen to go.
            EditorLeft(true);
            return;
        }
        // A unit slow to take frames takes one frame's worth a turn.
        if (!TakeFromEditor(buffer, static_cast<size_t>(count)) || slowly)
            return;
    }
}

bool SimUnit::TakeFromEditor(const uint8_t* bytes, size_t count)
{
    if (phase == Phase::bootloader)
    {
        HandleBootloaderBytes(bytes, count);
        return !vanished;
    }
    codec.Push(bytes, count);
    DecodeBuffered();
    // What follows command 11 reaches no application; a frozen unit reads no more.
    return !enterBootloaderRequested && !unplugged && !frozen;
}

void SimUnit::HandleBootloaderBytes(const uint8_t* bytes, size_t count)
{
    std::vector<uint8_t> answer;
    SimBootloader::Outcome outcome;
    bootloader.Receive(bytes, count, answer, outcome);
    for (const std::string& note : outcome.notes)
        log.Note(note);
    if (outcome.userPresetsErased)
        responder.EraseUserPresets();
    if (outcome.vanish)
    {
        vanished = true;
        return;
    }
    if (outcome.late)
        std::this_thread::sleep_for(std::chrono::milliseconds(SimFlashFault::kLateAnswerMs));
    if (!answer.empty())
        outgoing.push_back(std::move(answer));
    leaveRequested = leaveRequested || outcome.leave;
}

void SimUnit::DecodeBuffered()
{
    for (auto decoded = codec.Next(); decoded.kind != SimFrameCodec::Decoded::Kind::none;
         decoded = codec.Next())
        HandleDecoded(decoded);
}

void SimUnit::EditorLeft(bool incomingEnded)
{
    // Its answers can no longer be delivered, and a frame it left unfinished will never be completed.
    // PIPE01 is closed as well, so that nothing written for this session waits in the pipe for the
    // next editor. The log tells of it once the pipes are clean: a next editor may wait for the line.
    endpoint.EndSession(incomingEnded);
    // What it wrote before it went had reached the unit, as a finished transfer has: it still takes
    // effect (a restart into the bootloader among it), and its answers go with the queue below.
    const std::vector<uint8_t> lastBytes = endpoint.TakeLastEditorsBytes();
    if (!lastBytes.empty())
        TakeFromEditor(lastBytes.data(), lastBytes.size());
    if (editorConnected)
        log.Note("editor disconnected");
    editorConnected = false;
    DiscardQueue();
    HandleDecoded(codec.Reset());
    bootloader.ResetInput();
}

void SimUnit::HandleDecoded(const SimFrameCodec::Decoded& decoded)
{
    using Kind = SimFrameCodec::Decoded::Kind;
    if (decoded.kind == Kind::dropped)
    {
        log.Dropped(decoded.reason, decoded.bytes);
        return;
    }
    if (decoded.kind != Kind::frame || unplugged || frozen)
        return;

    log.Received(decoded.bytes);
    if (IsAtPoint(options.unplugAfter, unplugPointFrames, false, decoded.bytes))
    {
        unplugged = true;
        return;
    }
    if (IsAtPoint(options.freezeAfter.at, freezePointFrames, false, decoded.bytes))
    {
        Freeze();
        return;
    }
    std::vector<SimFrame> replies;
    std::string note;
    switch (responder.Handle(decoded.frame, replies, note))
    {
    case SimResponder::Outcome::malformed:
        log.Dropped(note, decoded.bytes);
        break;
    case SimResponder::Outcome::refused:
        log.Refused(note, decoded.bytes);
        break;
    case SimResponder::Outcome::ignored:
        log.Note(note);
        break;
    case SimResponder::Outcome::handled:
        break;
    }
    if (decoded.frame.command == options.leaveOutAnswer.command &&
        ++leaveOutPointFrames == options.leaveOutAnswer.occurrence && !replies.empty())
    {
        log.Note("left out its answer to frame " + std::to_string(leaveOutPointFrames) + " of command " +
                 std::to_string(decoded.frame.command));
        replies.clear();
    }
    if (decoded.frame.command == options.answerLate.command && !replies.empty())
        lateAnswers.emplace_back(PlatformClock::GetTickCount(), std::move(replies));
    else
        Queue(replies);
    if (decoded.frame.command == SimCommand::kEnterBootloader)
        enterBootloaderRequested = true;
}

void SimUnit::Queue(const std::vector<SimFrame>& frames)
{
    for (const SimFrame& frame : frames)
    {
        bool fellSilent = false;
        if (silence.Drops(frame.command, fellSilent))
        {
            if (fellSilent)
                log.Note("fell silent");
            continue;
        }
        if (outgoing.size() >= kMaxQueuedFrames)
        {
            ++droppedFrames;
            continue;
        }
        outgoing.push_back(SimFrameCodec::Encode(frame));
    }
}

void SimUnit::QueueDueLateAnswers()
{
    const auto delayMs = static_cast<uint32_t>(options.answerLate.delayMs);
    while (!lateAnswers.empty() &&
           PlatformClock::TicksSince(lateAnswers.front().first, PlatformClock::GetTickCount()) >= delayMs)
    {
        Queue(lateAnswers.front().second);
        lateAnswers.pop_front();
    }
}

void SimUnit::WriteQueued()
{
    while (!outgoing.empty())
    {
        const std::vector<uint8_t>& bytes = outgoing.front();
        const auto result = endpoint.WriteOutgoing(bytes.data(), bytes.size());
        if (result == SimPipeEndpoint::WriteResult::full)
            return;
        if (result == SimPipeEndpoint::WriteResult::editorLeft)
        {
            EditorLeft(false);
            return;
        }
        log.Sent(bytes);
        const bool unplugNow = IsAtPoint(options.unplugAfter, unplugPointFrames, true, bytes);
        const bool freezeNow = IsAtPoint(options.freezeAfter.at, freezePointFrames, true, bytes);
        outgoing.pop_front();
        if (unplugNow)
        {
            unplugged = true;
            return;
        }
        if (freezeNow)
        {
            Freeze();
            return;
        }
    }
    if (droppedFrames > 0) // reported once the editor has caught up
    {
        log.Note("the editor did not read: " + std::to_string(droppedFrames) + " frames not sent");
        droppedFrames = 0;
    }
}

void SimUnit::SendFrontPanel()
{
    if (!options.meters || !endpoint.IsOutgoingOpen())
        return;
    // The panel's pace is the hardware's: real time, also when the clock runs fast for a test (a
    // faster clock would flood the editor's reader, which handles one frame a turn in real time).
    const uint64_t nowUs = PlatformClock::GetRealMicroseconds();
    const uint32_t now = PlatformClock::GetTickCount();
    std::vector<SimFrame> frames;
    if (lastMeterAt == 0 || nowUs - lastMeterAt >= kMeterPeriodMs * kMicrosecondsPerMs)
    {
        frontPanel.AppendMeterFrames(now, responder.EditBuffer(), frames);
        lastMeterAt = nowUs;
    }
    if (lastDisplayAt == 0 || nowUs - lastDisplayAt >= kDisplayPeriodMs * kMicrosecondsPerMs)
    {
        const int current = responder.EditBuffer().Integer(SimWireTable::kCurrentPreset);
        frontPanel.AppendDisplayFrames(current, responder.EditBuffer().ProgramName(),
                                       responder.IsEditBufferDirty(), frames);
        lastDisplayAt = nowUs;
    }
    Queue(frames);
}

void SimUnit::DiscardQueue()
{
    outgoing.clear();
    lateAnswers.clear();
    droppedFrames = 0;
}

bool SimUnit::IsAtPoint(const SimOptions::FramePoint& point, int& counted, bool sent,
                        const std::vector<uint8_t>& frameBytes) const
{
    if (point.occurrence == 0 || point.afterSent != sent || phase != Phase::application ||
        frameBytes.size() < SimFrameCodec::kHeaderSize ||
        frameBytes[SimFrameCodec::kCommandOffset] != point.command)
        return false;
    return ++counted == point.occurrence;
}

void SimUnit::Freeze()
{
    frozen = true;
    frozenTick = PlatformClock::GetTickCount();
    log.Note("frozen");
}
