/*
 * Keeps the one preset-commands host that the program's commands reach through Get. Register sets
 * it, and the slot's second type is a fallback host. That fallback answers as an application with
 * no window, no unit, no watcher, no document and a free configuration, and leaving compare mode
 * does nothing.
 */
#include "app/IPresetCommandsHost.h"

#include "app/SpeakerConfigurations.h"
#include "core/ServiceSlot.h"

namespace
{
/** An application without a window, a unit or a document. */
class DefaultPresetCommandsHost final : public IPresetCommandsHost
{
public:
    XView* GetParentView() override { return nullptr; }
    bool IsUnitConnected() const override { return false; }
    DeviceCommWatcher* GetDeviceWatcher() const override { return nullptr; }
    DeviceJobLink* GetDeviceJobLink() const override { return nullptr; }
    XParamDoc* GetParamDoc() const override { return nullptr; }
    bool IsGlobalDirty() override { return false; }
    int32_t GetCurrentConfig() const override { return SpeakerConfigurations::kFreeConfiguration; }
    void LeaveCompareMode() override {}
};

// Register and Get share this single slot, so a later Register replaces the earlier host for every
// caller.
ServiceSlot<IPresetCommandsHost, DefaultPresetCommandsHost> registeredHost;
} // namespace

void IPresetCommandsHost::Register(IPresetCommandsHost* host)
{
    registeredHost.Set(host);
}

IPresetCommandsHost& IPresetCommandsHost::Get()
{
    return registeredHost.Get();
}
