#pragma once

#include <cstdint>

class XParam;

/** What the editor windows ask of the device watcher: whether a unit is connected, the live wire id
    of a parameter, the requests they send (command 5 one value, 7 every value, 13 a preset's name,
    14 and 15 a preset's flags), the mark that the next full request follows a recall, the unit
    session under way, and a hold of the watcher's sender of changed parameters.

    The application registers its implementation (DeviceJobLink over its watcher) with
    SetDeviceRequests while it has a watcher; until then GetDeviceRequests answers as a link without
    a unit: not connected, no wire ids, no session, nothing sent or held. Requests made while the link is
    down are dropped; replies come later, on the link's reader thread. Any thread may call it. */
class IDeviceRequests
{
public:
    virtual ~IDeviceRequests() = default;

    /** A unit that speaks frames is connected (TWRPCUSBConnection::IsUnitConnected). */
    virtual bool IsUnitConnected() = 0;
    /** The parameter's wire id in the live map; -1 when it is not mapped. */
    virtual int32_t FindLiveWireId(const XParam* param) = 0;
    /** Command 5: the parameter's value and flags under the wire id (nothing for ids never sent). */
    virtual void SendParamValue(XParam* param, int wireId) = 0;
    /** As SendParamValue, unless the unit's answer with every value is awaited: nothing is sent then,
        and false (DeviceCommWatcher::SendParamValueUnlessReceiving). */
    virtual bool SendParamValueUnlessReceiving(XParam* param, int wireId) = 0;
    /** The unit session under way with its unit there (DeviceCommWatcher::GetUnitSession); -1 when
        none. */
    virtual int64_t GetUnitSession() = 0;
    /** Command 7: the unit sends every value back; the sender stays off until they are in. */
    virtual void RequestAllParams() = 0;
    /** Marks whether the next full request follows a recall. */
    virtual void SetGetAllFromRecall(bool on) = 0;
    /** Command 13: the unit answers with the preset's number, configuration and name ('pInf'). */
    virtual void RequestPresetInfo(int presetNumber) = 0;
    /** Command 14: the unit answers with the preset's flags ('prfg'). */
    virtual void RequestPresetFlags(int presetNumber) = 0;
    /** Command 15: the preset's flags (4 locked, 8 hidden). */
    virtual void SetPresetFlags(int presetNumber, int32_t flags) = 0;
    /** Holds the watcher's sender of changed parameters for owner until ReleaseSending(owner): what
        changes meanwhile is kept and sent once no owner holds it (DeviceCommWatcher::HoldSending). */
    virtual void HoldSending(const void* owner) = 0;
    /** Ends owner's hold, and no other. */
    virtual void ReleaseSending(const void* owner) = 0;
};

/** Registers the requests (null: none); the caller keeps ownership and unregisters them before they
    go. Thread-safe. */
void SetDeviceRequests(IDeviceRequests* requests);
/** The registered requests, or the link without a unit; never null. */
IDeviceRequests& GetDeviceRequests();
