#include "device/InputChansLinked.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "device/ChannelLinking.h"
#include "device/IAppParamGroups.h"
#include "device/ParamPaths.h"

namespace
{
constexpr const char* kSourcePaths[] = {ParamPaths::kGlobalEditMode, ParamPaths::kCurrentConfig};
} // namespace

double InputChansLinkedValue(XParam* /*param*/, double /*stored*/, int32_t /*user*/)
{
    if (!AreChannelPairsLinked())
        return 0.0;
    // Paired inputs have nothing to link by hand: the link windows close.
    IAppParamGroups& groups = GetAppParamGroups();
    for (int32_t id : InputChansLinked::kLinkWindowParamIds)
        groups.GetParam(id)->SetValue(0.0, true);
    return 1.0;
}

bool InputChansLinked::Install()
{
    XParam* linked = ParamRegistry::Find(ParamPaths::kInputsLinked);
    if (linked == nullptr)
        return false;
    linked->SetValueMapCallback(InputChansLinkedValue, 0);
    // A parameter that watches another passes the other's notifications on to its own watchers.
    for (const char* path : kSourcePaths)
        if (XParam* source = ParamRegistry::Find(path);
            source != nullptr && !source->IsWatchedBy(linked, kSourceKey))
            source->AddWatcher(linked, kSourceKey, false);
    return true;
}
