#include "device/DeviceCommWatcher.h"

#include "core/Log.h"
#include "core/XApplication.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "core/XResult.h"
#include "device/ChannelInput.h"
#include "device/ChannelLinking.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/CompareChannelInput.h"
#include "device/CompareChannelOutput.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/IAppChannelControl.h"
#include "device/IAppParamGroups.h"
#include "device/IAppStatusDisplay.h"
#include "device/IReceivePresetHandler.h"
#include "device/RequestPayloads.h"
#include "device/TWMsgBuf.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UsbLinkManager.h"
#include "device/WireId.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
/** Every request goes to address 0. */
constexpr int kAddress = 0;
/** Wire flag of a value that is a slaved unit's meter reading. */
constexpr uint8_t kWireSlaveMeterFlag = 0x40;
/** Serial-control notice mode that puts the serial control in force. */
constexpr uint8_t kSerialNoticeOn = 1;

constexpr uint32_t kUnitRecallPauseMs = 100;
constexpr uint32_t kFinishPauseMs = 100;

constexpr const char* kStatusReceiving = "receiving data...";
constexpr const char* kStatusReceivingCompare = "receiving Flash Compare Mode data...";
constexpr const char* kLockedOutText = "L";
constexpr const char* kSlavedText = "S";

/** Ids of each group in the order they are mapped. Each id maps to its group's base + id wherever it
    stands, so the order decides only the order in which the parameters are watched; it is the order
    of the unit's parameter index lists, which this keeps so that both walk the values alike.

    Inputs: the singles (inputMeter, GEQAllBypass, PEQAllBypass, delayTime, delayBypass), then the
    ten filters (high-pass and bands 1..9) one field at a time: types 1.., gains 11.., frequencies
    21.., slopes 41.. before Qs 31.. as the unit lists them, bypasses 51..; then the graphic EQ's 31
    gains 62..92 and its band-bypass mask 93. */
std::vector<int32_t> InputMapIds()
{
    std::vector<int32_t> ids{0, 94, 61, 96, 97};
    for (int32_t first : {1, 11, 21, 41, 31, 51})
        for (int32_t band = 0; band < 10; ++band)
            ids.push_back(first + band);
    for (int32_t geqBand = 62; geqBand <= 92; ++geqBand)
        ids.push_back(geqBand);
    ids.push_back(93);
    return ids;
}

/** Outputs: the singles 0..9 and the delay, EQ-bypass, limiter, gain and polarity rows in the unit's
    order (43, 44, 42, 45, 46, 50, 47, 48, 49, 51, 10), then the five EQ bands one field at a time:
    types 12.., gains 17.., frequencies 22.., slopes 32.. before Qs 27.. as the unit lists them,
    bypasses 37... */
std::vector<int32_t> OutputMapIds()
{
    std::vector<int32_t> ids{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 43, 44, 42, 45, 46, 50, 47, 48, 49, 51, 10};
    for (int32_t first : {12, 17, 22, 32, 27, 37})
        for (int32_t band = 0; band < 5; ++band)
            ids.push_back(first + band);
    return ids;
}

/** The preset and main groups' ids in the unit's order (author and revision, 7 and 8, before the dates
    5 and 6; the main group's edit, lock, listen-mode, dirty and VU rows after the others). */
const std::vector<int32_t> kPresetMapIds{0, 1, 2, 3, 4, 7, 8, 5, 6, 9, 10, 11, 12};
const std::vector<int32_t> kMainMapIds{0,  1,  2,  3,  4,  5,  7,  12, 14, 15, 16, 17, 18, 19,
                                       20, 21, 22, 23, 24, 25, 26, 28, 8,  11, 6,  49, 10};

/** Marks the command of the frame the reader handles for its scope (what a detach that cannot wait
    for the reader tells). */
class HandlingMark final
{
public:
    HandlingMark(std::atomic<int32_t>& commandIn, std::atomic<uint32_t>& since, int command)
        : handledCommand(commandIn)
    {
        since.store(PlatformClock::GetTickCount());
        handledCommand.store(command);
    }
    ~HandlingMark() { handledCommand.store(DeviceCommWatcher::kNoCommand); }
    HandlingMark(const HandlingMark&) = delete;
    HandlingMark& operator=(const HandlingMark&) = delete;

private:
    std::atomic<int32_t>& handledCommand;
};

/** Whether every field read from the payload so far was there. */
bool AllRead(const TWMsgBuf& payload)
{
    return payload.GetLastError() == 0;
}

} // namespace

bool IsFloatParam(const XParam* param)
{
    return param != nullptr && IsFloatParamType(param->GetType());
}

DeviceCommWatcher::DeviceCommWatcher(TWRPCUSBConnection* connection)
    : XHandler(""), TWRPCDispatcher(nullptr), usbConnection(connection),
      sender(connection, unitValues,
             {[this](int wireId) { return GetLiveParam(wireId); }, [this] { return MainLiveParams(); },
              [this](uint32_t opening, int command, TWMsgBuf* payload)
              { return SendRequestFor(opening, command, payload); },
              // A recall that was to follow a store on the session's unit goes with it.
              [this] { recallAfterStore.GiveUp(); }})
{
    // The dispatcher part becomes the connection's handler only now that every member exists: the
    // reader thread may hand it a frame at once.
    if (usbConnection != nullptr)
        usbConnection->SetMessageHandler(this);
    SetParamSendingState(this);
}

DeviceCommWatcher::~DeviceCommWatcher()
{
    DetachFromConnection();
    if (XLooper* looper = GetLooper())
        looper->RemoveHandler(this); // takes the 'idle' timer away; waits for a tick in progress
    SetParamSendingState(nullptr);
    SendGoodbye();
    StopWatching();
    XParam::ForgetWatcher(this);
}

int32_t DeviceCommWatcher::SendRequest(int address, int command, TWMsgBuf* payload, TWMsgBuf* reply)
{
    if (usbConnection == nullptr || !usbConnection->IsConnected() || requestsDropped.load() ||
        goodbyeSaid.load())
        return XResult::kFailed;
    TWMsgBuf frame;
    if (BuildRequest(frame, address, command, payload) != 0)
        return XResult::kFailed;
    usbConnection->Send(frame, reply);
    return 0;
}

int32_t DeviceCommWatcher::SendRequestFor(uint32_t opening, int command, TWMsgBuf* payload)
{
    if (usbConnection == nullptr || requestsDropped.load() || goodbyeSaid.load())
        return XResult::kFailed;
    TWMsgBuf frame;
    if (BuildRequest(frame, kAddress, command, payload) != 0)
        return XResult::kFailed;
    return usbConnection->SendFor(opening, frame);
}

void DeviceCommWatcher::DetachFromConnection()
{
    if (usbConnection != nullptr)
        usbConnection->ClearMessageHandler(this);
}

bool DeviceCommWatcher::DetachFromConnection(uint32_t waitMs)
{
    if (usbConnection == nullptr || usbConnection->ClearMessageHandler(this, waitMs))
        return true;
    const int32_t command = handledCommand.load();
    const uint32_t forMs = PlatformClock::TicksSince(handledSince.load(), PlatformClock::GetTickCount());
    static constexpr const char* kStillInsideFormat =
        "DeviceCommWatcher: the link's reader is still handling the unit's frame of command %d, for %u ms "
        "now";
    LogFormatted(nullptr, kStillInsideFormat, static_cast<int>(command), static_cast<unsigned>(forMs));
    std::fprintf(stderr, kStillInsideFormat, static_cast<int>(command), static_cast<unsigned>(forMs));
    std::fputc('\n', stderr);
    std::fflush(stderr);
    return false;
}

// Maps ---------------------------------------------------------------------------------------------

void DeviceCommWatcher::BuildWireIdMaps(bool noTimer, int64_t answeredOpening)
{
    // The maps' own pause: an answer under way keeps its own.
    sender.PauseSending(&liveMap);
    if (!noTimer)
        if (XLooper* looper = GetLooper())
            looper->SetTimer(this, kIdleTimerId, kSendPeriodMs, false);

    static const std::vector<int32_t> inputIds = InputMapIds();
    static const std::vector<int32_t> outputIds = OutputMapIds();
    for (int32_t input = 0; input < WireIdSpace::kInputCount; ++input)
        MapChannel(GetInputChannel(input), GetCompareInputChannel(input), inputIds,
                   WireIdSpace::kInputBase + WireIdSpace::kInputStride * input);
    for (int32_t output = 0; output < WireIdSpace::kOutputCount; ++output)
        MapChannel(GetOutputChannel(output), GetCompareOutputChannel(output), outputIds,
                   WireIdSpace::kOutputBase + WireIdSpace::kOutputStride * output);
    MapChannel(GetAppParamGroups().GetPresetGroup(), GetAppParamGroups().GetComparePresetGroup(),
               kPresetMapIds, WireIdSpace::kPresetBase);
    for (int32_t id : kMainMapIds)
        MapLiveParam(GetAppParamGroups().GetParam(id), WireIdSpace::kMainBase + id);

    if (answeredOpening != UnitSession::kNoSession)
        sender.BeginSession(static_cast<uint32_t>(answeredOpening));
    mapsBuilt.store(true);
    sender.ResumeSending(&liveMap);
}

void DeviceCommWatcher::MapChannel(XParamGroup* live, XParamGroup* compare, const std::vector<int32_t>& ids,
                                   int base)
{
    for (int32_t id : ids)
    {
        if (live != nullptr)
            MapLiveParam(live->GetParam(id), base + id);
        if (compare != nullptr)
            MapCompareParam(compare->GetParam(id), base + id);
    }
}

void DeviceCommWatcher::StopWatching()
{
    sender.EndSession("the editor stopped watching");
    std::vector<XParam*> watched;
    {
        std::lock_guard<std::mutex> hold(mapLock);
        watched.swap(watchedParams);
    }
    for (XParam* param : watched)
        param->RemoveWatcher(this);
    firmwareOk.store(false);
    unitMode.store(kUnitOrdinary);
    mapsBuilt.store(false);
    awaitingDeviceInfo.store(false);
}

void DeviceCommWatcher::MapLiveParam(XParam* param, int wireId)
{
    if (param == nullptr)
        return;
    // A second build without StopWatching between maps again but watches only once.
    const bool watched = param->IsWatchedBy(this, wireId);
    if (!watched)
        param->AddWatcher(this, wireId, false);
    std::lock_guard<std::mutex> hold(mapLock);
    if (!watched)
        watchedParams.push_back(param);
    liveMap.Add(wireId, param);
}

void DeviceCommWatcher::MapCompareParam(XParam* param, int wireId)
{
    if (param == nullptr)
        return;
    std::lock_guard<std::mutex> hold(mapLock);
    compareMap.Add(wireId, param);
}

XParam* DeviceCommWatcher::GetLiveParam(int wireId) const
{
    std::lock_guard<std::mutex> hold(mapLock);
    return liveMap.Find(wireId);
}

XParam* DeviceCommWatcher::GetCompareParam(int wireId) const
{
    std::lock_guard<std::mutex> hold(mapLock);
    return compareMap.Find(wireId);
}

int32_t DeviceCommWatcher::GetLiveMapCount() const
{
    std::lock_guard<std::mutex> hold(mapLock);
    return liveMap.GetCount();
}

int32_t DeviceCommWatcher::GetCompareMapCount() const
{
    std::lock_guard<std::mutex> hold(mapLock);
    return compareMap.GetCount();
}

int32_t DeviceCommWatcher::FindLiveWireId(const XParam* param) const
{
    std::lock_guard<std::mutex> hold(mapLock);
    for (const BinaryTree::Node* node = liveMap.FirstNode(); node != nullptr;
         node = BinaryTree::NextNode(node))
        if (LongToPtrMap<XParam>::GetNodeValue(node) == param)
            return LongToPtrMapBase::GetNodeLong(node);
    return -1;
}

// Sender -------------------------------------------------------------------------------------------

void DeviceCommWatcher::ForgetQueuedUnitValues()
{
    unitValues.ForgetQueued();
    sender.ForgetSentValues();
}

void DeviceCommWatcher::OnTimer(int32_t timerId)
{
    if (timerId != kIdleTimerId)
        return;
    // Answers whose link went or that stalled are given up; a request that waited runs now.
    CutAllAnswerIfLost();
    CutCompareAnswerIfLost();
    sender.Tick();
}

// Requests -----------------------------------------------------------------------------------------

void DeviceCommWatcher::SendPayload(int command, TWMsgBuf* payload)
{
    SendRequest(kAddress, command, payload, nullptr);
}

void DeviceCommWatcher::SendInt32Command(int command, int32_t value)
{
    TWMsgBuf payload;
    RequestPayloads::Int32Value(payload, value);
    SendPayload(command, &payload);
}

void DeviceCommWatcher::SendPresetNumberCommand(int command, int presetNumber)
{
    TWMsgBuf payload;
    if (RequestPayloads::PresetNumber(payload, presetNumber) == 0)
        SendPayload(command, &payload);
}

int32_t DeviceCommWatcher::SendRecall(int command, unsigned presetNumber)
{
    TWMsgBuf payload;
    if (RequestPayloads::Recall(payload, presetNumber) != 0)
        return XResult::kFailed;
    return SendRequest(kAddress, command, &payload, nullptr);
}

void DeviceCommWatcher::RequestDeviceInfo()
{
    SendPayload(kCmdRequestDeviceInfo, nullptr);
}

void DeviceCommWatcher::SendCommand3()
{
    unitValues.ForUnit(GetSession().GetLinkOpenCount());
    SendInt32Command(kCmdCommand3, 0);
}

void DeviceCommWatcher::GreetUnit(uint32_t opening)
{
    goodbyeSaid.store(false); // a unit greeted anew hears the editor again
    unitValues.ForUnit(opening);
    sender.GreetUnit(opening);
    SendCommand3For(opening);
}

bool DeviceCommWatcher::SendGoodbye()
{
    const UnitSession& session = GetSession();
    int64_t opening = session.ServedOpening();
    if (opening == UnitSession::kNoSession && session.IsGreetedServed())
        opening = session.GetGreetedOpening();
    if (opening == UnitSession::kNoSession || !SendCommand3For(static_cast<uint32_t>(opening)))
        return false;
    // The goodbye is the unit's last word from this editor: a report that comes meanwhile (a recall
    // on its front panel) asks it nothing more.
    goodbyeSaid.store(true);
    return true;
}

bool DeviceCommWatcher::SendCommand3For(uint32_t opening)
{
    TWMsgBuf payload;
    RequestPayloads::Int32Value(payload, 0);
    return SendRequestFor(opening, kCmdCommand3, &payload) == 0;
}

ValueRequestAnswers::Ticket DeviceCommWatcher::SendParamIdCommand(XParam* param)
{
    return SendParamIdCommand(param, GetSession().GetLinkOpenCount());
}

ValueRequestAnswers::Ticket DeviceCommWatcher::SendParamIdCommand(XParam* param, uint32_t opening)
{
    const int32_t wireId = std::max(FindLiveWireId(param), 0);
    TWMsgBuf payload;
    RequestPayloads::ParamId(payload, wireId);
    // Numbered before it is queued: the answer may be handled before the send returns.
    const ValueRequestAnswers::Ticket ticket = valueAnswers.Ask(wireId, opening);
    if (SendRequestFor(opening, kCmdParamId, &payload) == 0)
        return ticket;
    valueAnswers.Withdraw(ticket);
    return {};
}

bool DeviceCommWatcher::SendParamValueUnlessReceiving(XParam* param, int wireId)
{
    std::lock_guard<std::mutex> order(allRequestOrder);
    if (receivingAll.load())
        return false;
    sender.SendParamValue(param, wireId);
    return true;
}

bool DeviceCommWatcher::IsAnswered(const ValueRequestAnswers::Ticket& ticket) const
{
    return valueAnswers.IsAnswered(ticket, GetSession().GetLinkOpenCount());
}

ValueRequestAnswers::WaitEnd DeviceCommWatcher::EndAnswerWait(const ValueRequestAnswers::Ticket& ticket)
{
    return valueAnswers.EndWait(ticket, GetSession().GetLinkOpenCount());
}

bool DeviceCommWatcher::MayEndAnswerWait(const ValueRequestAnswers::Ticket& ticket) const
{
    return valueAnswers.MayEndWait(ticket, GetSession().GetLinkOpenCount());
}

void DeviceCommWatcher::RequestAllParams()
{
    // The answer is not the store's re-read: the recall that was to follow it is given up.
    if (recallAfterStore.NoteRequest(false))
        LogFormatted(nullptr, "DeviceCommWatcher: the recall after the store is given up: the unit's values "
                              "are read for another request");
    RequestEveryValue();
}

void DeviceCommWatcher::RequestEveryValue()
{
    // Starting again under a running answer would restart the record count under the reader.
    if (allAnswer.BeginUnlessRunning(GetSession().GetLinkOpenCount(), GetSession().IsConnected()))
        StartAllRequest();
}

void DeviceCommWatcher::StartAllRequest()
{
    // The user's changes not sent yet (kept by a send-all's hold, or made since the sender's last
    // tick) go before the request, and the unit's answer holds them: once sending is off they would
    // never go, though the editor shows them on should the answer be cut. In the order of a send-all's
    // values: each of those is read and queued before or after the pass.
    {
        std::lock_guard<std::mutex> order(allRequestOrder);
        sender.PassBeforeSendingOff();
    }
    GetAppStatusDisplay().HideCompareButton();
    GetAppParamGroups().GetParam(GlobalParamTables::kDisplayLoadingId)->SetValue(1.0, true);
    SetChannelLinking(false);
    sender.PauseSending(&allAnswer);
    GetAppStatusDisplay().SetStatusText(kStatusReceiving);
    bulkIndex.store(-1);
    strayBulkFrames.store(0);
    int32_t sent = 0;
    {
        std::lock_guard<std::mutex> order(allRequestOrder);
        receivingAll.store(true);
        sent = SendRequest(kAddress, kCmdRequestAllParams, nullptr, nullptr);
    }
    if (sent != 0)
    {
        // Dropped with the link down: no answer will come, nor to a request waiting for this one.
        allAnswer.End();
        EndCutAllAnswer(false);
    }
}

std::vector<XParam*> DeviceCommWatcher::MainLiveParams() const
{
    std::vector<XParam*> params;
    std::lock_guard<std::mutex> hold(mapLock);
    for (const BinaryTree::Node* node = liveMap.FirstNode();
         node != nullptr && LongToPtrMapBase::GetNodeLong(node) < WireIdSpace::kPresetBase;
         node = BinaryTree::NextNode(node))
        params.push_back(LongToPtrMap<XParam>::GetNodeValue(node));
    return params;
}

void DeviceCommWatcher::ShowAnswerStatus(const char* text)
{
    if (GetSession().IsConnected())
        GetAppStatusDisplay().SetStatusText(text);
}

void DeviceCommWatcher::ShowCutAnswerStatus()
{
    GetAppStatusDisplay().SetStatusText(GetSession().IsConnected() ? kConnectedStatus : kNoConnectionStatus);
}

void DeviceCommWatcher::CutAllAnswerIfLost()
{
    const UnitAnswer::Cutting cutting =
        allAnswer.CutIfLost(GetSession().IsConnected(), GetSession().GetLinkOpenCount());
    if (!cutting.cut)
        return;
    // The count runs from an answer's first frame: one cut before its first still holds the last
    // answer's.
    LogFormatted(nullptr,
                 "DeviceCommWatcher: the unit's answer with every value stopped after %d of %d values; "
                 "the editor keeps its own",
                 cutting.started ? bulkCount.load() : 0, kBulkValueCount);
    EndCutAllAnswer(cutting.requestWaited);
}

void DeviceCommWatcher::EndCutAllAnswer(bool requestWaited)
{
    bulkIndex.store(-1);
    receivingAll.store(false);
    SetGetAllFromRecall(false);
    // The recall that was to follow a store reads what the store's re-read brought: without it, the
    // recall is given up.
    if (recallAfterStore.GiveUp())
        LogFormatted(nullptr, "DeviceCommWatcher: the recall after the store is given up: the unit's "
                              "values were not read again");
    SetChannelLinking(EditModeLinksChannels());
    sender.ResumeSending(&allAnswer);
    ShowCutAnswerStatus();
    // Without the link the compare button stays as its loss left it.
    const bool linkUp = GetSession().IsConnected();
    if (linkUp)
        GetAppStatusDisplay().ShowCompareButton();
    GetAppParamGroups().GetParam(GlobalParamTables::kDisplayLoadingId)->SetValue(0.0, true);
    XMessage cut(kMsgAllValuesCut);
    PostToApplication(cut);
    if (requestWaited && linkUp)
        RequestEveryValue();
}

bool DeviceCommWatcher::IsAllRequestWaiting() const
{
    return allAnswer.IsRequestWaiting();
}

void DeviceCommWatcher::SendRecallPreset(unsigned presetNumber)
{
    SendCommand3();
    SendRecall(kCmdRecallPreset, presetNumber);
}

void DeviceCommWatcher::StorePreset(int location)
{
    SendPresetNumberCommand(kCmdStorePreset, location);
}

void DeviceCommWatcher::SendEnterBootloader()
{
    TWMsgBuf payload;
    RequestPayloads::ByteValue(payload, 0);
    SendPayload(kCmdEnterBootloader, &payload);
}

void DeviceCommWatcher::SendCommand12(int32_t value)
{
    SendInt32Command(kCmdCommand12, value);
}

void DeviceCommWatcher::RequestPresetInfo(int presetNumber)
{
    SendPresetNumberCommand(kCmdPresetInfo, presetNumber);
}

void DeviceCommWatcher::RequestPresetFlags(int presetNumber)
{
    SendPresetNumberCommand(kCmdPresetFlags, presetNumber);
}

void DeviceCommWatcher::SetPresetFlags(int presetNumber, int32_t flags)
{
    TWMsgBuf payload;
    if (RequestPayloads::PresetFlags(payload, presetNumber, flags) == 0)
        SendPayload(kCmdSetPresetFlags, &payload);
}

void DeviceCommWatcher::EraseUserPresets()
{
    SendPayload(kCmdEraseUserPresets, nullptr);
}

void DeviceCommWatcher::RecallPresetForSaving(unsigned presetNumber)
{
    SendRecallPresetForSaving(presetNumber);
    PlatformClock::Sleep(kAfterRecallMs);
    SendCommand12(0);
}

void DeviceCommWatcher::SendRecallPresetForSaving(unsigned presetNumber)
{
    GetAppParamGroups().GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(0.0, true);
    // A compare answer cut short earlier must not shift the count of this one.
    compareCount.store(0);
    strayCompareRecords.store(0);
    compareAnswer.Begin(GetSession().GetLinkOpenCount());
    if (SendRecall(kCmdRecallPresetForSaving, presetNumber) != 0)
        compareAnswer.End(); // not sent: no answer comes
}

void DeviceCommWatcher::SendBulkBracket(bool begin, uint32_t opening)
{
    TWMsgBuf payload;
    RequestPayloads::ByteValue(payload, begin ? 1 : 0);
    SendRequestFor(opening, kCmdBulkBracket, &payload);
}

// Unit's commands ----------------------------------------------------------------------------------

void DeviceCommWatcher::HandleCommand(int /*address*/, int command, TWMsgBuf* payload, TWMsgBuf* /*reply*/)
{
    const HandlingMark handling(handledCommand, handledSince, command);
    if (payload == nullptr)
        return;
    TWMsgBuf& in = *payload;
    switch (command)
    {
    case kCmdDeviceInfo:
    {
        const uint8_t status = in.GetInt8();
        const int32_t version = in.GetInt32();
        XString text;
        in.ReadString16(text);
        if (AllRead(in)) // a cut-short answer tells nothing about the unit
            HandleDeviceInfo(status, version, text);
        break;
    }
    case kCmdDisplayData:
        HandleDisplayData(in);
        break;
    case kCmdSetParamValue:
        HandleParamValue(in);
        break;
    case kCmdBulkParamData:
        HandleBulkParamData(in);
        break;
    case kCmdRecallPreset:
        HandleUnitRecall();
        break;
    case kCmdStorePreset:
        HandlePresetStored(in);
        break;
    case kCmdPresetInfo:
        HandlePresetInfo(in);
        break;
    case kCmdPresetFlags:
        HandlePresetFlags(in);
        break;
    case kCmdSlaveStatus:
    {
        const uint8_t mode = in.GetInt8();
        const uint8_t value = in.GetInt8();
        if (AllRead(in))
            HandleSlaveStatus(mode, value);
        break;
    }
    case kCmdFlashCompareData:
        HandleFlashCompareData(in);
        break;
    default: // among them 18, the answer to the erase
        break;
    }
}

void DeviceCommWatcher::HandleDeviceInfo(uint8_t status, int32_t version, const XString& text)
{
    bool ok = status == 0 && version == kExpectedFirmwareVersion;
    uint8_t mode = kUnitOrdinary;
    if (text == kLockedOutText)
    {
        mode = kUnitLockedOut;
    }
    else if (text == kSlavedText)
    {
        mode = kUnitSlaved;
        ok = true; // a slaved unit is not offered an update
    }
    firmwareOk.store(ok);
    unitMode.store(mode);
    awaitingDeviceInfo.store(false);
}

void DeviceCommWatcher::HandleParamValue(TWMsgBuf& in)
{
    const uint16_t wireId = in.GetInt16();
    const uint8_t kind = in.GetInt8();
    const int32_t bits = in.GetInt32();
    const uint8_t flags = in.GetInt8();
    if (!AllRead(in))
        return;
    if (XParam* param = GetLiveParam(wireId))
        ApplyParamFromDevice(param, bits, kind, flags, wireId);
    // Counted once applied: whoever sees the answer finds the value in place.
    valueAnswers.CountValue(wireId);
}

void DeviceCommWatcher::ApplyParamFromDevice(XParam* param, int32_t bits, uint8_t /*kind*/, uint8_t flags,
                                             uint16_t wireId, bool inAnswer)
{
    if (param == nullptr)
        return;
    double value = 0.0;
    if (IsFloatParam(param))
    {
        float asFloat = 0.0F;
        std::memcpy(&asFloat, &bits, sizeof asFloat);
        if (!std::isfinite(asFloat))
            return;
        value = asFloat;
    }
    else
    {
        value = bits; // exact: a bit mask or a packed word loses bits through a float
    }

    const uint32_t now = PlatformClock::GetTickCount();
    if (serialNoticeActive.load() &&
        PlatformClock::TicksSince(serialNoticeTick.load(), now) > kSerialNoticeLapseMs)
    {
        serialNoticeActive.store(false);
        SetRs232Active(false);
    }

    // Without tracking neither the flags nor the value get a new stamp, so the sender never
    // echoes them back to the unit.
    const bool wasTracking = param->IsChangeTracking();
    param->SetChangeTracking(false);
    param->SetFlags(ParamFlagsFromWireFlags(param->GetFlags(), flags));
    if ((flags & kWireSlaveMeterFlag) != 0)
    {
        SetSlaveMeter(param, static_cast<float>(value), wireId);
    }
    else
    {
        // Remembered before the watchers hear of it: their reactions may ask whether it is the unit's.
        const bool changed = param->ChangeValue(value, false);
        unitValues.NoteFromUnit(param, param->GetValue(), param->GetFlags(), !inAnswer);
        if (changed)
            param->NotifyWatchers(static_cast<int32_t>(XMsgCode::kParamValueSet), this);
    }
    param->SetChangeTracking(wasTracking);
}

bool DeviceCommWatcher::HasUnitsValue(const XParam* param) const
{
    // Without a unit there is nothing it holds: the book is of the one that went.
    return param != nullptr && GetSession().IsConnected() &&
           unitValues.UnitHasValue(param, param->GetValue());
}

bool DeviceCommWatcher::HasUnitsOwnChange(const XParam* param) const
{
    return param != nullptr && GetSession().IsConnected() &&
           unitValues.UnitHasOwnChange(param, param->GetValue());
}

void DeviceCommWatcher::HandleBulkParamData(TWMsgBuf& in)
{
    uint32_t generation = 0;
    bool first = false;
    if (!allAnswer.TakeFrame(generation, first))
    {
        LogStray(strayBulkFrames, "frame of every value", bulkIndex.load() + 1);
        return;
    }
    sender.PauseSending(&allAnswer);
    SetChannelLinking(false);
    ShowAnswerStatus(kStatusReceiving);
    CollectFor(bulkRecords, generation);
    if (bulkIndex.load() < 0)
        bulkCount.store(0);

    int32_t count = 0;
    for (int record = 0; record < kBulkRecordsPerFrame; ++record)
    {
        const int32_t wireId = bulkIndex.fetch_add(1) + 1;
        const int32_t bits = in.GetInt32();
        const uint8_t kind = in.GetInt8();
        const uint8_t flags = in.GetInt8();
        count = bulkCount.fetch_add(1) + 1;
        // A record cut off keeps its place in the answer but is not applied.
        if (AllRead(in))
            bulkRecords.records.push_back({wireId, bits, kind, flags});
    }
    if (count < kBulkValueCount || !allAnswer.Claim(generation))
        return;
    // The answer is whole: every value of it now, none before.
    ApplyCollected(bulkRecords, false);
    FinishReceiveAll();
}

void DeviceCommWatcher::FinishReceiveAll()
{
    bulkIndex.store(-1);
    if (allAnswer.TakeWaitingRequest())
    {
        // A request that waited for this answer replaces it: its answer completes in its place.
        allAnswer.Begin(GetSession().GetLinkOpenCount());
        StartAllRequest();
        return;
    }
    recallAfterStore.NoteAnswerWhole();
    SetChannelLinking(EditModeLinksChannels());
    PlatformClock::Sleep(kFinishPauseMs);
    sender.ResumeSending(&allAnswer);
    receivingAll.store(false);
    ShowAnswerStatus(kConnectedStatus);
    GetAppStatusDisplay().ShowCompareButton();
    GetAppParamGroups().GetParam(GlobalParamTables::kDisplayLoadingId)->SetValue(0.0, true);

    if (IsGetAllFromRecall())
    {
        GetAppChannelControl().SyncCompareGroups(false);
        SetGetAllFromRecall(false); // the application clears it too; once is enough
    }
    else
    {
        GetAppParamGroups().GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1.0, true);
        XParam* listenMode = GetAppParamGroups().GetParam(GlobalParamTables::kListenModeId);
        if (listenMode->GetValue() == GlobalParamTables::kListenModeCompare)
            listenMode->NotifyWatchers(static_cast<int32_t>(XMsgCode::kParamValueSet), this);
    }
    XMessage done(kMsgAllValuesReceived);
    PostToApplication(done);
    // A request made while this answer was finishing runs now.
    if (allAnswer.End())
        RequestEveryValue();
}

void DeviceCommWatcher::HandleFlashCompareData(TWMsgBuf& in)
{
    const uint16_t wireId = in.GetInt16();
    const uint8_t kind = in.GetInt8();
    const int32_t bits = in.GetInt32();
    const uint8_t flags = in.GetInt8();
    uint32_t generation = 0;
    bool first = false;
    if (!compareAnswer.TakeFrame(generation, first))
    {
        // Taken as a compare answer, it would switch sending off until 505 records came.
        LogStray(strayCompareRecords, "compare record", wireId);
        return;
    }
    sender.PauseSending(&compareAnswer);
    SetChannelLinking(false);
    ShowAnswerStatus(kStatusReceivingCompare);
    CollectFor(compareRecords, generation);
    const int32_t count = compareCount.fetch_add(1) + 1;
    if (AllRead(in))
        compareRecords.records.push_back({wireId, bits, kind, flags});
    if (count < kCompareRecordCount || !compareAnswer.Claim(generation))
        return;
    ApplyCollected(compareRecords, true);
    FinishCompareReceive();
    compareCount.store(0);
    compareAnswer.End();
}

void DeviceCommWatcher::CutCompareAnswerIfLost()
{
    const UnitAnswer::Cutting cutting =
        compareAnswer.CutIfLost(GetSession().IsConnected(), GetSession().GetLinkOpenCount());
    if (!cutting.cut)
        return;
    LogFormatted(nullptr, "DeviceCommWatcher: the unit's compare answer stopped after %d of %d records",
                 compareCount.load(), kCompareRecordCount);
    compareCount.store(0);
    if (!cutting.started)
        return; // nothing had switched sending off
    SetChannelLinking(EditModeLinksChannels());
    const bool sendingAgain = sender.ResumeSending(&compareAnswer);
    ShowCutAnswerStatus();
    if (!sendingAgain)
        return; // another owner keeps the sender off, and what changes meanwhile is its own
    // This runs at a tick of the sender: what was edited since sending went off goes now.
    sender.SendEditedSince(cutting.firstFrameTick);
}

void DeviceCommWatcher::CollectFor(Collected& collected, uint32_t generation)
{
    if (collected.generation == generation)
        return;
    collected.records.clear();
    collected.generation = generation;
}

void DeviceCommWatcher::ApplyCollected(Collected& collected, bool toCompareCopies)
{
    for (const Record& record : collected.records)
        if (XParam* param = toCompareCopies ? GetCompareParam(record.wireId) : GetLiveParam(record.wireId))
            ApplyParamFromDevice(param, record.bits, record.kind, record.flags,
                                 static_cast<uint16_t>(record.wireId), true);
    collected.records.clear();
}

void DeviceCommWatcher::LogStray(std::atomic<int32_t>& strays, const char* what, int wireId)
{
    if (strays.fetch_add(1) == 0)
        LogFormatted(nullptr, "DeviceCommWatcher: a %s that was not asked for is ignored (wire id %d)", what,
                     wireId);
}

void DeviceCommWatcher::SetPresetHandler(IReceivePresetHandler* handler)
{
    std::lock_guard<std::recursive_mutex> hold(presetHandlerCall);
    presetHandler.store(handler);
}

void DeviceCommWatcher::FinishCompareReceive()
{
    SetChannelLinking(EditModeLinksChannels());
    bulkIndex.store(-1);
    PlatformClock::Sleep(kFinishPauseMs);
    {
        std::lock_guard<std::recursive_mutex> handing(presetHandlerCall);
        if (IReceivePresetHandler* handler = presetHandler.load())
            handler->PresetDataReceived();
    }
    sender.ResumeSending(&compareAnswer);
    receivingAll.store(false);
    ShowAnswerStatus(kConnectedStatus);
}

void DeviceCommWatcher::HandleDisplayData(TWMsgBuf& in)
{
    const int32_t block = in.GetInt8();
    const int32_t lastBlock = in.GetInt8();
    in.GetInt8(); // two fields the picture does not use
    in.GetInt8();
    const int32_t bytesPerRow = in.GetInt8();
    const int32_t rows = in.GetInt8();
    if (!AllRead(in))
        return;
    constexpr int32_t kPixelsPerByte = 8;
    for (int32_t i = 0; i < bytesPerRow * rows; ++i)
    {
        const int32_t bits = in.GetInt8();
        if (!AllRead(in))
            break;
        const int32_t row = block * rows + i / bytesPerRow;
        const int32_t x = (i % bytesPerRow) * kPixelsPerByte;
        if (row < kDisplayHeight && x < kDisplayWidth)
            GetAppStatusDisplay().DrawDisplayColumn(row, x, bits);
    }
    if (block == lastBlock)
    {
        XMessage updated(kMsgDisplayUpdated);
        PostToApplication(updated);
    }
}

void DeviceCommWatcher::HandlePresetInfo(TWMsgBuf& in)
{
    const int32_t number = in.GetInt8();
    XString name;
    in.ReadString16(name);
    const int32_t configuration = in.GetInt32();
    if (!AllRead(in))
        return;
    std::unique_lock<std::recursive_mutex> handing(presetHandlerCall);
    if (IReceivePresetHandler* handler = presetHandler.load())
    {
        handler->PresetInfoReceived(number, configuration, name);
        return;
    }
    handing.unlock();
    XMessage info(kMsgPresetInfo);
    info.AddInt32("presetNum", number);
    info.AddInt32("presetConfig", configuration);
    info.AddString("presetName", name.CStr());
    PostToApplication(info);
}

void DeviceCommWatcher::HandlePresetFlags(TWMsgBuf& in)
{
    const int32_t number = in.GetInt8();
    const int32_t flags = in.GetInt8();
    if (!AllRead(in))
        return;
    std::unique_lock<std::recursive_mutex> handing(presetHandlerCall);
    if (IReceivePresetHandler* handler = presetHandler.load())
    {
        handler->PresetFlagsReceived(number, flags);
        return;
    }
    handing.unlock();
    XMessage message(kMsgPresetFlags);
    message.AddInt32("presetNum", number);
    message.AddInt32("presetFlags", flags);
    PostToApplication(message);
}

void DeviceCommWatcher::HandlePresetStored(TWMsgBuf& in)
{
    const int32_t number = in.GetInt8();
    if (!AllRead(in))
        return;
    XMessage stored(kMsgPresetStored);
    stored.AddInt32("presetNum", number);
    PostToApplication(stored);
}

void DeviceCommWatcher::HandleSlaveStatus(uint8_t mode, uint8_t value)
{
    serialNoticeActive.store(false);
    serialNoticeTick.store(0);
    if (mode == kSerialNoticeOn)
    {
        GetAppParamGroups().GetSlaveParam(GlobalParamTables::kSlavedChanConfigId)->SetValue(value, true);
        serialNoticeTick.store(PlatformClock::GetTickCount());
        serialNoticeActive.store(true);
        SetRs232Active(true);
    }
    else
    {
        SetRs232Active(false);
    }
}

void DeviceCommWatcher::HandleUnitRecall()
{
    // A preset was recalled on the unit: read every value again.
    SendCommand3();
    PlatformClock::Sleep(kUnitRecallPauseMs);
    SendCommand12(0);
    SetGetAllFromRecall(true);
    // After a store the unit recalls the preset it stored: this is the store's re-read, once.
    if (recallAfterStore.NoteRequest(true))
        LogFormatted(nullptr, "DeviceCommWatcher: the recall after the store is given up: the unit read its "
                              "values again twice");
    RequestEveryValue();
}

// Application parameters ---------------------------------------------------------------------------

bool DeviceCommWatcher::IsGetAllFromRecall() const
{
    return GetAppParamGroups().GetParam(GlobalParamTables::kGetAllFromRecallId)->GetValue() == 1.0;
}

void DeviceCommWatcher::SetGetAllFromRecall(bool on)
{
    GetAppParamGroups().GetParam(GlobalParamTables::kGetAllFromRecallId)->SetValue(on ? 1.0 : 0.0, true);
}

bool DeviceCommWatcher::IsRecallAfterStore() const
{
    return recallAfterStore.Stands(GetUnitSession());
}

void DeviceCommWatcher::SetRecallAfterStore(bool on)
{
    if (on)
        recallAfterStore.Mark(GetUnitSession());
    else
        recallAfterStore.GiveUp();
}

void DeviceCommWatcher::SetChannelLinking(bool on)
{
    GetAppParamGroups().GetParam(GlobalParamTables::kChannelLinkingId)->SetValue(on ? 1.0 : 0.0, true);
}

void DeviceCommWatcher::SetRs232Active(bool on)
{
    GetAppParamGroups().GetParam(GlobalParamTables::kRs232ActiveId)->SetValue(on ? 1.0 : 0.0, true);
}

void DeviceCommWatcher::SetSlaveMeter(XParam* /*param*/, float value, int wireId)
{
    int kind = 0;
    int block = 0;
    if (!DecodeWireId(wireId, &kind, &block, nullptr))
        return;
    const int32_t meterId = kind == WireIdSpace::kOutput ? GlobalParamTables::kSlaveMeterOut1Id + block
                                                         : GlobalParamTables::kSlaveMeterInAId + block;
    GetAppParamGroups().GetSlaveParam(meterId)->SetValue(value, true);
}

void DeviceCommWatcher::PostToApplication(XMessage& message)
{
    if (XLooper* looper = GetLooper())
        looper->PostMessage(&message);
    else if (XApplication* application = GetApplication())
        application->PostMessage(&message);
}
