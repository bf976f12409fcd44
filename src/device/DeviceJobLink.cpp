/*
 * Forwards each job request and query to the watcher and, when the watcher is null, returns a
 * fixed fallback instead: false, an empty ticket, nullptr, -1, 0, an empty frame count,
 * UnitSession::kNoSession or WaitEnd::unanswered. Frame counts, the link open count and frame
 * dropping also need the watcher's current connection, which each of these calls checks for null
 * before use. The hold and release calls that take no owner pass this object as the owner, so the
 * sender sees them as one holder, apart from callers that pass their own key.
 */
#include "device/DeviceJobLink.h"

#include "device/DeviceCommWatcher.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UnitSession.h"
#include "device/UsbLinkManager.h"

DeviceJobLink::DeviceJobLink(DeviceCommWatcher* watcher) : watcher(watcher) {}

bool DeviceJobLink::IsUnitConnected()
{
    // The bootloader case is decided by the connection's own IsUnitConnected, not here.
    if (watcher == nullptr)
        return false;
    TWRPCUSBConnection* connection = watcher->GetConnection();
    return connection != nullptr && connection->IsUnitConnected();
}

ValueRequestAnswers::Ticket DeviceJobLink::SendParamIdCommand(XParam* param, uint32_t opening)
{
    // A default Ticket is what callers get with no watcher; IsAnswered then reports false and
    // EndAnswerWait reports unanswered for it.
    return watcher != nullptr ? watcher->SendParamIdCommand(param, opening) : ValueRequestAnswers::Ticket{};
}

void DeviceJobLink::SendParamValue(XParam* param, int wireId)
{
    if (watcher != nullptr)
        watcher->SendParamValue(param, wireId);
}

bool DeviceJobLink::SendParamValueUnlessReceiving(XParam* param, int wireId)
{
    // With no watcher this reports true, unlike the other boolean queries here, which report
    // false.
    return watcher == nullptr || watcher->SendParamValueUnlessReceiving(param, wireId);
}

void DeviceJobLink::RequestPresetInfo(int presetNumber)
{
    if (watcher != nullptr)
        watcher->RequestPresetInfo(presetNumber);
}

void DeviceJobLink::RequestPresetFlags(int presetNumber)
{
    if (watcher != nullptr)
        watcher->RequestPresetFlags(presetNumber);
}

void DeviceJobLink::RecallPresetForSaving(unsigned presetNumber)
{
    if (watcher != nullptr)
        watcher->RecallPresetForSaving(presetNumber);
}

void DeviceJobLink::RequestAllParams()
{
    if (watcher != nullptr)
        watcher->RequestAllParams();
}

void DeviceJobLink::SendBulkBracket(bool begin, uint32_t opening)
{
    if (watcher != nullptr)
        watcher->SendBulkBracket(begin, opening);
}

void DeviceJobLink::SetPresetHandler(IReceivePresetHandler* handler)
{
    if (watcher != nullptr)
        watcher->SetPresetHandler(handler);
}

IReceivePresetHandler* DeviceJobLink::GetPresetHandler()
{
    return watcher != nullptr ? watcher->GetPresetHandler() : nullptr;
}

void DeviceJobLink::HoldSending()
{
    // The same address is used by ReleaseSending(), so this hold and that release name one owner.
    HoldSending(this);
}

void DeviceJobLink::ReleaseSending()
{
    ReleaseSending(this);
}

void DeviceJobLink::HoldSending(const void* owner)
{
    if (watcher != nullptr)
        watcher->GetSender().HoldSending(owner);
}

void DeviceJobLink::ReleaseSending(const void* owner)
{
    if (watcher != nullptr)
        watcher->GetSender().ReleaseSending(owner);
}

XParam* DeviceJobLink::GetLiveParam(int wireId)
{
    return watcher != nullptr ? watcher->GetLiveParam(wireId) : nullptr;
}

LinkFrameCounts DeviceJobLink::GetFrameCounts()
{
    // A watcher without a connection gives zero counts, the same as no watcher.
    if (watcher == nullptr || watcher->GetConnection() == nullptr)
        return {};
    return watcher->GetConnection()->GetLinkFrameCounts();
}

uint32_t DeviceJobLink::GetLinkOpenCount()
{
    if (watcher == nullptr || watcher->GetConnection() == nullptr)
        return 0;
    return watcher->GetConnection()->GetLinkOpenCount();
}

uint32_t DeviceJobLink::DropUnwrittenFrames(uint32_t firstFrame, uint32_t lastFrame)
{
    // Returning 0 here also means the watcher's book of queued values is left as it is.
    if (watcher == nullptr || watcher->GetConnection() == nullptr)
        return 0;
    const uint32_t dropped = watcher->GetConnection()->GetLink().DropUnwrittenFrames(firstFrame, lastFrame);
    // The book noted each value as it was queued: the unit now lacks those that were dropped.
    if (dropped > 0)
        watcher->ForgetQueuedUnitValues();
    return dropped;
}

bool DeviceJobLink::IsAnswered(const ValueRequestAnswers::Ticket& ticket)
{
    return watcher != nullptr && watcher->IsAnswered(ticket);
}

ValueRequestAnswers::WaitEnd DeviceJobLink::EndAnswerWait(const ValueRequestAnswers::Ticket& ticket)
{
    return watcher != nullptr ? watcher->EndAnswerWait(ticket) : ValueRequestAnswers::WaitEnd::unanswered;
}

bool DeviceJobLink::MayEndAnswerWait(const ValueRequestAnswers::Ticket& ticket)
{
    return watcher != nullptr && watcher->MayEndAnswerWait(ticket);
}

int32_t DeviceJobLink::FindLiveWireId(const XParam* param)
{
    // -1 is the no-mapping answer when there is no watcher.
    return watcher != nullptr ? watcher->FindLiveWireId(param) : -1;
}

void DeviceJobLink::SetGetAllFromRecall(bool on)
{
    if (watcher != nullptr)
        watcher->SetGetAllFromRecall(on);
}

void DeviceJobLink::SetPresetFlags(int presetNumber, int32_t flags)
{
    if (watcher != nullptr)
        watcher->SetPresetFlags(presetNumber, flags);
}

int64_t DeviceJobLink::GetUnitSession()
{
    // kNoSession stands for no watcher, so a job comparing sessions sees no session rather than a
    // stale one.
    return watcher != nullptr ? watcher->GetUnitSession() : UnitSession::kNoSession;
}
