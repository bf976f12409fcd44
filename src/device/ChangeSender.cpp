#include "device/ChangeSender.h"

#include "core/Log.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/DeviceCommand.h"
#include "device/IAppParamGroups.h"
#include "device/RequestPayloads.h"
#include "device/TWMsgBuf.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UnitValueBook.h"
#include "device/WireId.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <set>
#include <utility>

namespace
{
/** Ids of each group that may reach the wire: 0 up to (not including) these. */
constexpr int32_t kMainIdCount = WireIdSpace::kPresetBase;
constexpr int32_t kPresetIdCount = WireIdSpace::kInputBase - WireIdSpace::kPresetBase;

/** Adds owner to owners once. */
void AddOwner(std::vector<const void*>& owners, const void* owner)
{
    if (std::find(owners.begin(), owners.end(), owner) == owners.end())
        owners.push_back(owner);
}

/** Takes owner out of owners; whether it was there. */
bool RemoveOwner(std::vector<const void*>& owners, const void* owner)
{
    const auto found = std::find(owners.begin(), owners.end(), owner);
    if (found == owners.end())
        return false;
    owners.erase(found);
    return true;
}
} // namespace

ChangeSender::ChangeSender(TWRPCUSBConnection* linkConnection, UnitValueBook& book, Watcher itsWatcher)
    : connection(linkConnection), unitValues(book), watcher(std::move(itsWatcher)), session(linkConnection)
{
}

bool ChangeSender::ShouldSendParam(const XParam* param, int wireId)
{
    return param != nullptr && IsWireIdSent(wireId);
}

// The session ----------------------------------------------------------------------------------------

void ChangeSender::GreetUnit(uint32_t opening)
{
    std::lock_guard<std::mutex> pass(senderLock);
    EndSessionLocked("a unit was greeted");
    session.Greet(opening);
}

bool ChangeSender::BeginSession(uint32_t answeredOpening)
{
    std::lock_guard<std::mutex> pass(senderLock);
    EndSessionLocked("a unit's question was answered");
    // The answer alone decides what is sent: nothing changed before it.
    RestartCount();
    if (session.Begin(answeredOpening))
        return true;
    LogFormatted(nullptr,
                 "ChangeSender: the unit whose question was answered (the link's opening %u) is no longer "
                 "there; no unit session begins",
                 static_cast<unsigned>(answeredOpening));
    return false;
}

void ChangeSender::EndSession(const char* why)
{
    std::lock_guard<std::mutex> pass(senderLock);
    EndSessionLocked(why);
}

void ChangeSender::EndSessionLocked(const char* why)
{
    if (!session.End())
        return;
    if (watcher.sessionEnded)
        watcher.sessionEnded();
    // Collected and not yet sent (while sending is off nothing would be), or kept for the hold's end.
    std::set<int> dropped;
    if (sendingEnabled.load() && ticked)
        ForEachChangedSince(lastTick,
                            [&](XParam* param, int wireId)
                            {
                                if (!IsAmong(sentAtLastTick, KeptChanges::ReadNow(param)))
                                    dropped.insert(wireId);
                            });
    keptChanges.DropAll(dropped);
    RestartCount();
    LogFormatted(nullptr,
                 "ChangeSender: the unit session ended (%s); changes kept or collected for its unit and "
                 "dropped: %d",
                 why, static_cast<int>(dropped.size()));
}

void ChangeSender::RestartCount()
{
    ticked = true;
    lastTick = PlatformClock::GetTickCount();
    sentAtLastTick.clear();
    requestedSends.clear();
}

// The ticks ------------------------------------------------------------------------------------------

void ChangeSender::Tick()
{
    std::lock_guard<std::mutex> pass(senderLock);
    RunPass(Pass::tick);
}

void ChangeSender::SendKeptChangesNow()
{
    {
        std::lock_guard<std::mutex> hold(pauseLock);
        heldBy.clear();
        keptChanges.StopKeeping();
    }
    std::lock_guard<std::mutex> pass(senderLock);
    RunPass(Pass::now);
}

void ChangeSender::PassBeforeSendingOff()
{
    std::lock_guard<std::mutex> pass(senderLock);
    RunPass(Pass::beforeSendingOff);
}

void ChangeSender::SendEditedSince(uint32_t tick)
{
    std::lock_guard<std::mutex> pass(senderLock);
    resumed.store(false);
    if (ticked && PlatformClock::TickIsBefore(tick, lastTick))
        lastTick = tick;
    sentAtLastTick.clear();
}

void ChangeSender::ForgetSentValues()
{
    std::lock_guard<std::mutex> pass(senderLock);
    requestedSends.clear();
    sentAtLastTick.clear();
}

void ChangeSender::RunPass(Pass pass)
{
    const uint32_t now = PlatformClock::GetTickCount();
    if (!ticked)
    {
        ticked = true;
        lastTick = now;
    }
    // Before the queue's length is looked at: the frames of a unit that went may still count as
    // waiting, and what was meant for it must not wait for the next unit.
    if (const char* why = session.WhyUnitLost())
        EndSessionLocked(why);
    if (!session.IsUnderWay())
    {
        // No unit whose question was answered: nothing changed meanwhile is sent, to it or a later one.
        lastTick = now;
        sentAtLastTick.clear();
        requestedSends.clear();
        return;
    }
    // A slow link delays changes instead of queueing them without bound; they stay for a later tick.
    if (pass == Pass::tick && connection != nullptr &&
        connection->GetLinkFrameCounts().Pending() >= kMaxPendingFrames)
        return;

    std::vector<ParamReading> requested;
    requested.swap(requestedSends);
    if (!sendingEnabled.load())
    {
        ForgetKeptChangesSince(lastTick); // what changed meanwhile is never sent, held or not
        lastTick = now;
        sentAtLastTick.clear();
        return;
    }
    // Sending was off and on again between two ticks: what changed while it was off stays home too.
    if (resumed.exchange(false) && PlatformClock::TickIsBefore(lastTick, resumeTick.load()))
    {
        ForgetKeptChangesSince(lastTick);
        lastTick = resumeTick.load();
        sentAtLastTick.clear();
    }
    if (keptChanges.IsKeeping() && pass != Pass::beforeSendingOff)
    {
        // Kept for the hold's end; the count of time goes on, so that sending off later drops only
        // what changes from then on.
        ForEachChangedSince(lastTick, [this](XParam* param, int wireId)
                            { keptChanges.Keep(param, wireId, param->GetLastChangeTick()); });
        lastTick = now;
        sentAtLastTick.clear();
        return;
    }

    // What was sent on request since the last tick counts as sent at it.
    sentAtLastTick.insert(sentAtLastTick.end(), requested.begin(), requested.end());
    if (keptChanges.HasKept())
    {
        const KeptChanges::Outlet outlet{watcher.liveParam, [this](const ParamReading& reading, int wireId)
                                         { return SendNoted(reading, wireId); }};
        keptChanges.SendKept(unitValues, outlet, sentAtLastTick);
    }
    std::vector<ParamReading> sentNow;
    ForEachChangedSince(lastTick, [&](XParam* param, int wireId) { SendIfNew(param, wireId, now, sentNow); });
    lastTick = now;
    sentAtLastTick.swap(sentNow);
}

void ChangeSender::ForEachChangedSince(uint32_t since, const ChangeVisitor& visit)
{
    // The services do not hand out the main group itself; its parameters that reach the wire are the
    // mapped ones of wire ids 0..50.
    const uint32_t current = PlatformClock::GetTickCount();
    changedParams.RemoveAll();
    for (XParam* param : watcher.mainParams())
        if (XParamGroup::StampedSince(param->GetLastChangeTick(), since, current))
            changedParams.Add(param);
    VisitCollected(WireIdSpace::kMainBase, kMainIdCount, visit);
    if (XParamGroup* preset = GetAppParamGroups().GetPresetGroup())
    {
        preset->CollectChangedSince(changedParams, since, false);
        VisitCollected(WireIdSpace::kPresetBase, kPresetIdCount, visit);
    }
    for (int32_t input = 0; input < WireIdSpace::kInputCount; ++input)
        if (XParamGroup* group = GetInputChannel(input))
        {
            group->CollectChangedSince(changedParams, since, false);
            VisitCollected(WireIdSpace::kInputBase + WireIdSpace::kInputStride * input,
                           WireIdSpace::kInputStride, visit);
        }
    for (int32_t output = 0; output < WireIdSpace::kOutputCount; ++output)
        if (XParamGroup* group = GetOutputChannel(output))
        {
            group->CollectChangedSince(changedParams, since, false);
            VisitCollected(WireIdSpace::kOutputBase + WireIdSpace::kOutputStride * output,
                           WireIdSpace::kOutputStride, visit);
        }
    changedParams.RemoveAll();
}

void ChangeSender::VisitCollected(int32_t base, int32_t idCount, const ChangeVisitor& visit)
{
    for (int index = 0; index < changedParams.GetCount(); ++index)
    {
        XParam* param = changedParams.At(index);
        const int32_t id = param != nullptr ? param->GetId() : -1;
        if (id < 0 || id >= idCount)
            continue;
        // Only a value the unit has: an id inside a group's wire range may name a parameter the maps
        // leave out (an output's linked channel), which the unit would refuse.
        const int wireId = base + id;
        if (ShouldSendParam(param, wireId) && watcher.liveParam(wireId) == param)
            visit(param, wireId);
    }
}

void ChangeSender::SendIfNew(XParam* param, int wireId, uint32_t now, std::vector<ParamReading>& sentNow)
{
    const ParamReading sent = KeptChanges::ReadNow(param);
    // A stamp at the last tick itself is collected by both passes, and a change sent on request is
    // collected by the next pass: send such a value only once.
    if (!IsAmong(sentAtLastTick, sent))
        SendNoted(sent, wireId);
    // Still at or after this tick (the clock may not have moved): the next pass collects it again.
    if (XParamGroup::StampedSince(sent.stamp, now, PlatformClock::GetTickCount()))
        sentNow.push_back(sent);
}

void ChangeSender::ForgetKeptChangesSince(uint32_t since)
{
    if (!keptChanges.HasKept())
        return;
    ForEachChangedSince(since, [this](XParam* param, int wireId)
                        { keptChanges.ForgetChangedAgain(wireId, param->GetLastChangeTick()); });
}

bool ChangeSender::IsAmong(const std::vector<ParamReading>& sent, const ParamReading& reading)
{
    return std::find(sent.begin(), sent.end(), reading) != sent.end();
}

// Pauses and holds -----------------------------------------------------------------------------------

void ChangeSender::PauseSending(const void* owner)
{
    std::lock_guard<std::mutex> hold(pauseLock);
    AddOwner(pausedBy, owner);
    sendingEnabled.store(false);
}

bool ChangeSender::ResumeSending(const void* owner)
{
    std::lock_guard<std::mutex> hold(pauseLock);
    if (!RemoveOwner(pausedBy, owner) || !pausedBy.empty())
        return false;
    // What changed while the sender was off stays home, should no tick pass before it works again.
    resumeTick.store(PlatformClock::GetTickCount());
    resumed.store(true);
    sendingEnabled.store(true);
    return true;
}

void ChangeSender::HoldSending(const void* owner)
{
    std::lock_guard<std::mutex> hold(pauseLock);
    AddOwner(heldBy, owner);
    keptChanges.StartKeeping();
}

void ChangeSender::ReleaseSending(const void* owner)
{
    std::lock_guard<std::mutex> hold(pauseLock);
    if (RemoveOwner(heldBy, owner) && heldBy.empty())
        keptChanges.StopKeeping();
}

// Sends ----------------------------------------------------------------------------------------------

void ChangeSender::SendParamValue(XParam* param, int wireId)
{
    if (!ShouldSendParam(param, wireId))
        return;
    const ParamReading sent = KeptChanges::ReadNow(param);
    SendNoted(sent, wireId);
    std::lock_guard<std::mutex> pass(senderLock);
    requestedSends.push_back(sent);
}

bool ChangeSender::SendValue(int wireId, int32_t paramType, double value, int32_t paramFlags)
{
    // A value reaches the unit of the session it belongs to, or none: the link refuses it once
    // another opening is counted, also one counted since this look.
    const int64_t opening = session.ServedOpening();
    if (opening < 0)
        return false;
    TWMsgBuf payload;
    return RequestPayloads::SetParamValue(payload, wireId, paramType, value, paramFlags) == 0 &&
           watcher.sendFor(static_cast<uint32_t>(opening), kCmdSetParamValue, &payload) == 0;
}

bool ChangeSender::SendNoted(const ParamReading& sent, int wireId)
{
    if (!SendValue(wireId, sent.param->GetType(), sent.value, sent.flags))
        return false;
    unitValues.NoteSent(sent.param, sent.value, sent.flags);
    return true;
}
