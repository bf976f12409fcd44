#pragma once

// What the tests of the flag tables (front-panel access, input linking) share: the parameters of a
// region, and the rig's services switching the watcher's sending as the application does.

#include "core/XParamGroup.h"
#include "device/DeviceCommWatcher.h"
#include "device/RegionsManager.h"
#include "support/AppServicesStandIn.h"

#include <vector>

namespace FlagTableTest
{
/** Every parameter of the region at index, in order; empty when there is none. */
inline std::vector<XParam*> RegionParams(int32_t index)
{
    std::vector<XParam*> params;
    if (const RegionsManager::Region* region = RegionsManager::Instance().GetRegion(index))
        for (int32_t at = 0; XParam* param = region->GetGroup()->GetParamAt(at); ++at)
            params.push_back(param);
    return params;
}

/** The rig's services switch the watcher's sending as the application does, for the life of this
    object. Main thread. */
class SendingThroughWatcher final
{
public:
    SendingThroughWatcher(AppServicesStandIn& services, DeviceCommWatcher& watcher) : services(services)
    {
        services.SetWatcher(&watcher);
    }
    ~SendingThroughWatcher() { services.SetWatcher(nullptr); }
    SendingThroughWatcher(const SendingThroughWatcher&) = delete;
    SendingThroughWatcher& operator=(const SendingThroughWatcher&) = delete;

private:
    AppServicesStandIn& services;
};
} // namespace FlagTableTest
