#pragma once

#include "device/IDeviceJobLink.h"
#include "device/IDeviceRequests.h"

class DeviceCommWatcher;

/** The device jobs' and the editor windows' way to the unit: the application's device watcher and
    the USB link under its connection. A unit's bootloader held by the link is no connection
    (TWRPCUSBConnection::IsUnitConnected). Without a watcher (null) it reports no connection, sends
    nothing, maps no wire id and holds nothing. The jobs' hold of the sender (HoldSending()) is this
    link's, one however often it is taken. The watcher is not owned and must outlive this
    object. Any thread may call it. */
class DeviceJobLink final : public IDeviceJobLink, public IDeviceRequests
{
public:
    explicit DeviceJobLink(DeviceCommWatcher* watcher);

    bool IsUnitConnected() override;
    ValueRequestAnswers::Ticket SendParamIdCommand(XParam* param, uint32_t opening) override;
    void SendParamValue(XParam* param, int wireId) override;
    bool SendParamValueUnlessReceiving(XParam* param, int wireId) override;
    void RequestPresetInfo(int presetNumber) override;
    void RequestPresetFlags(int presetNumber) override;
    void RecallPresetForSaving(unsigned presetNumber) override;
    void RequestAllParams() override;
    void SendBulkBracket(bool begin, uint32_t opening) override;
    void SetPresetHandler(IReceivePresetHandler* handler) override;
    IReceivePresetHandler* GetPresetHandler() override;
    void HoldSending() override;
    void ReleaseSending() override;
    XParam* GetLiveParam(int wireId) override;
    LinkFrameCounts GetFrameCounts() override;
    uint32_t DropUnwrittenFrames(uint32_t firstFrame, uint32_t lastFrame) override;
    uint32_t GetLinkOpenCount() override;
    bool IsAnswered(const ValueRequestAnswers::Ticket& ticket) override;
    ValueRequestAnswers::WaitEnd EndAnswerWait(const ValueRequestAnswers::Ticket& ticket) override;
    bool MayEndAnswerWait(const ValueRequestAnswers::Ticket& ticket) override;

    int32_t FindLiveWireId(const XParam* param) override;
    void SetGetAllFromRecall(bool on) override;
    void SetPresetFlags(int presetNumber, int32_t flags) override;
    int64_t GetUnitSession() override;
    void HoldSending(const void* owner) override;
    void ReleaseSending(const void* owner) override;

private:
    DeviceCommWatcher* const watcher; // not owned; may be null
};
