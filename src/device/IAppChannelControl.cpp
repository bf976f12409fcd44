/*
 * Routes the channel-group operations through one file-scope slot: SetAppChannelControl stores
 * into it and GetAppChannelControl returns what it holds, with DefaultChannelControl as the slot's
 * fallback type.
 */
#include "device/IAppChannelControl.h"

#include "core/ServiceSlot.h"

namespace
{
/** No channel groups of the application: nothing to do. */
class DefaultChannelControl final : public IAppChannelControl
{
public:
    // Each default operation returns at once, so callers need no check before syncing, resetting
    // or linking.
    void SyncCompareGroups(bool) override {}
    void ResetChannelsToDefaults() override {}
    void SetChannelLinking(bool) override {}
    void ApplyConfigurationsLinks() override {}
};

ServiceSlot<IAppChannelControl, DefaultChannelControl> registeredChannelControl;
} // namespace

void SetAppChannelControl(IAppChannelControl* channelControl)
{
    registeredChannelControl.Set(channelControl);
}

IAppChannelControl& GetAppChannelControl()
{
    return registeredChannelControl.Get();
}
