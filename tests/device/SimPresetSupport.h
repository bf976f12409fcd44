#pragma once

// What the end-to-end tests that keep presets on the simulated unit and save them share: the
// application's compare-group syncing over the rig's groups, and values sent to the unit only.

#include "core/XParam.h"
#include "device/CompareChannelInput.h"
#include "device/CompareChannelOutput.h"
#include "device/DeviceCommWatcher.h"
#include "support/WatcherTestRig.h"

/** Has the rig's services copy the compare twins to and from the live groups as the application
    does, for as long as the rig lives. */
class CompareSyncing final
{
public:
    explicit CompareSyncing(WatcherRig::Groups& groups)
    {
        groups.services.SetCompareSync([&groups](bool toLive) { Sync(groups, toLive); });
    }

private:
    static void Sync(WatcherRig::Groups& groups, bool toLive)
    {
        for (int32_t index = 0; index < WatcherRig::Groups::kInputs; ++index)
            CompareChannelInput::SyncWithLive(index, toLive);
        for (int32_t index = 0; index < WatcherRig::Groups::kOutputs; ++index)
            CompareChannelOutput::SyncWithLive(index, toLive);
        XParamGroup& from = toLive ? groups.comparePreset : groups.preset;
        XParamGroup& to = toLive ? groups.preset : groups.comparePreset;
        for (int32_t index = 0; index < from.CountParams(); ++index)
        {
            const XParam* source = from.GetParamAt(index);
            if (XParam* target = to.GetParam(source->GetId()))
                target->SetValue(source->GetValue(), false);
        }
    }
};

/** Sends value for the parameter without keeping it locally, as the application does when it asks
    the unit to take a value it should confirm. */
inline void SendProvisionally(DeviceCommWatcher& watcher, XParam* param, int wireId, double value)
{
    const double kept = param->GetValue();
    param->SetChangeTracking(false);
    param->SetValue(value, false);
    watcher.SendParamValue(param, wireId);
    param->SetValue(kept, false);
    param->SetChangeTracking(true);
}
