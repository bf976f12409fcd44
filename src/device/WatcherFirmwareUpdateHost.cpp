/*
 * Adapts the firmware update's calls to the device watcher. Each method looks up the watcher
 * through GetWatcher at the moment it is called and forwards the call unchanged. When there is no
 * watcher, the call does nothing, and IsUnitConnected answers false.
 */
#include "device/WatcherFirmwareUpdateHost.h"

#include "device/DeviceCommWatcher.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UnitSession.h"

namespace
{
/** Runs operation on the watcher; nothing without one. */
template <typename Operation> void WithWatcher(DeviceCommWatcher* watcher, Operation operation)
{
    // A null watcher makes every forwarding method a silent no-op, not an error.
    if (watcher != nullptr)
        operation(*watcher);
}
} // namespace

WatcherFirmwareUpdateHost::WatcherFirmwareUpdateHost(DeviceCommWatcher* watcher) : deviceWatcher(watcher) {}

WatcherFirmwareUpdateHost::~WatcherFirmwareUpdateHost() = default;

bool WatcherFirmwareUpdateHost::IsUnitConnected()
{
    DeviceCommWatcher* watcher = GetWatcher();
    if (watcher == nullptr)
        return false;
    TWRPCUSBConnection* connection = watcher->GetConnection();
    // Without a connection the unit counts as not connected, the same as without a watcher.
    return connection != nullptr && connection->IsUnitConnected();
}

void WatcherFirmwareUpdateHost::SendCommand3()
{
    WithWatcher(GetWatcher(), [&](DeviceCommWatcher& watcher) { watcher.SendCommand3(); });
}

void WatcherFirmwareUpdateHost::SendEnterBootloader()
{
    WithWatcher(GetWatcher(), [&](DeviceCommWatcher& watcher) { watcher.SendEnterBootloader(); });
}

void WatcherFirmwareUpdateHost::StopWatching()
{
    WithWatcher(GetWatcher(), [&](DeviceCommWatcher& watcher) { watcher.StopWatching(); });
}

void WatcherFirmwareUpdateHost::BuildWireIdMaps(bool noTimer)
{
    // The update reads the unit's presets and sends no value: no unit session begins.
    WithWatcher(GetWatcher(), [&](DeviceCommWatcher& watcher)
                { watcher.BuildWireIdMaps(noTimer, UnitSession::kNoSession); });
}

void WatcherFirmwareUpdateHost::SendCommand12(int32_t value)
{
    WithWatcher(GetWatcher(), [&](DeviceCommWatcher& watcher) { watcher.SendCommand12(value); });
}

void WatcherFirmwareUpdateHost::RequestPresetInfo(int presetNumber)
{
    WithWatcher(GetWatcher(), [&](DeviceCommWatcher& watcher) { watcher.RequestPresetInfo(presetNumber); });
}

void WatcherFirmwareUpdateHost::RecallPresetForSaving(unsigned presetNumber)
{
    WithWatcher(GetWatcher(),
                [&](DeviceCommWatcher& watcher) { watcher.RecallPresetForSaving(presetNumber); });
}

void WatcherFirmwareUpdateHost::EraseUserPresets()
{
    WithWatcher(GetWatcher(), [&](DeviceCommWatcher& watcher) { watcher.EraseUserPresets(); });
}

void WatcherFirmwareUpdateHost::SetPresetHandler(IReceivePresetHandler* handler)
{
    // Passing null gives the watcher's handler slot back, which is how jobs detach themselves.
    WithWatcher(GetWatcher(), [&](DeviceCommWatcher& watcher) { watcher.SetPresetHandler(handler); });
}
