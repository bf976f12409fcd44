#include "WalkUnit.h"

#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/TWMsgBuf.h"
#include "device/WireId.h"

#include <string>
#include <utility>

WalkUnit::WalkUnit(DeviceCommWatcher& unitsWatcher, WalkRules& walkRules)
    : watcher(unitsWatcher), rules(walkRules), values(unitsWatcher)
{
}

void WalkUnit::TakeFrame(const uint8_t* bytes, int32_t count)
{
    if (count < TWMsgBuf::kHeaderSize)
        return;
    Hear({bytes[10], FrameBytes::Bytes(bytes + TWMsgBuf::kHeaderSize, bytes + count)});
    AnswerDue();
}

void WalkUnit::Hear(const FrameBytes::Sent& frame)
{
    if (quitting)
        sinceQuit.push_back(frame);
    // Before its greeting and the user's answer a unit hears nothing of what the answer begins: no value,
    // no bulk load, no request for every value.
    if (frame.command == kCmdSetParamValue || frame.command == kCmdBulkBracket ||
        frame.command == kCmdRequestAllParams)
    {
        rules.Look(WalkRules::greetedFirst);
        if (!greeted || !answered)
            rules.Fail(WalkRules::greetedFirst,
                       "command " + std::to_string(frame.command) +
                           " reached the unit before its greeting and the user's answer");
    }
    switch (frame.command)
    {
    case kCmdSetParamValue:
        ++setValuesTaken;
        values.Take({frame});
        break;
    case kCmdCommand3:
        greeted = true;
        // The goodbye is the last command 3 (a recall's comes before it).
        if (quitting)
            inLoadAtGoodbye = inBulkLoad;
        break;
    case kCmdBulkBracket:
        inBulkLoad = frame.payload == FrameBytes::Bytes{1};
        // The next request for one value is the send-all's closing request.
        awaitingClosing = !inBulkLoad;
        break;
    case kCmdParamId:
        ++requestsHeard;
        if (std::exchange(awaitingClosing, false))
        {
            closingRequest = requestsHeard;
            closingAnswered = false;
            closingAfterLeftOut = leftOutSinceAnswer;
            closingWireId = FrameBytes::U16At(frame.payload, 0);
        }
        due.push_back({frame.command, FrameBytes::U16At(frame.payload, 0), requestsHeard,
                       std::exchange(leavesNextUnanswered, false), 0});
        break;
    case kCmdStorePreset:
        storedAt = frame.payload.empty() ? 0 : frame.payload[0];
        break;
    case kCmdRequestAllParams:
        ++allRequestsHeard;
        lastAllAfterLeftOut = allLeftOutSinceAnswer;
        due.push_back({frame.command, 0, allRequestsHeard, std::exchange(leavesNextUnanswered, false), 0});
        break;
    default:
        break;
    }
}

void WalkUnit::AnswerDue()
{
    while (!answersLate && !due.empty())
        if (!GiveOneAnswer())
            return;
}

bool WalkUnit::GiveOneAnswer()
{
    if (due.empty())
        return false;
    Due& oldest = due.front();
    if (oldest.unanswered)
    {
        (oldest.command == kCmdParamId ? leftOutSinceAnswer : allLeftOutSinceAnswer) = true;
        if (oldest.command == kCmdParamId)
            leftOutWireIds.insert(oldest.wireId);
        due.pop_front();
        return true;
    }
    if (oldest.command == kCmdParamId)
    {
        ++answersGiven;
        leftOutSinceAnswer = false;
        if (oldest.number == closingRequest)
            closingAnswered = true;
        const int wireId = oldest.wireId;
        due.pop_front();
        values.Report(wireId);
        return true;
    }
    // An answer with every value: whole, or up to the frame the walk stops it at until it lets it go on.
    if (allAnswerStopsAfter > 0 && oldest.framesSent >= allAnswerStopsAfter)
        return false;
    const uint32_t end = allAnswerStopsAfter > 0 ? allAnswerStopsAfter : DeviceCommWatcher::kBulkFrameCount;
    const uint32_t first = oldest.framesSent;
    oldest.framesSent = end;
    allFramesSent += end - first;
    const bool whole = end >= DeviceCommWatcher::kBulkFrameCount;
    if (whole)
    {
        ++allAnswersGiven;
        lastAllAnswered = oldest.number;
        allLeftOutSinceAnswer = false;
        due.pop_front();
    }
    values.AnswerEveryValue(first, end);
    // A stopped answer goes on only when the walk gives it again.
    return whole;
}

void WalkUnit::Report(int wireId)
{
    values.Report(wireId);
}

void WalkUnit::TellRecall()
{
    values.Command(kCmdRecallPreset, {});
}

bool WalkUnit::Store()
{
    const int location = std::exchange(storedAt, 0);
    if (location == 0)
        return false;
    // It stores its edit buffer, plays the stored preset in edit mode and says so: then, as after any
    // recall on its front panel, the editor reads it again.
    Value(EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kCurrentPresetId)) = location;
    Value(EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kListenModeId)) =
        GlobalParamTables::kListenModeEdit;
    Value(EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kGlobalDirtyId)) = 0;
    values.Command(kCmdStorePreset, {static_cast<uint8_t>(location)});
    TellRecall();
    return true;
}

void WalkUnit::StartQuit()
{
    quitting = true;
    inLoadAtGoodbye = false;
    sinceQuit.clear();
}
