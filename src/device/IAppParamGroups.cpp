/*
 * Holds the application's parameter groups in a file-scope slot that SetAppParamGroups fills and
 * GetAppParamGroups reads; its fallback, DefaultParamGroups, answers id lookups from its own
 * DetachedParams store.
 */
#include "device/IAppParamGroups.h"

#include "core/ServiceSlot.h"
#include "device/DetachedParams.h"

namespace
{
/** No groups: a detached parameter for every id, no document. */
class DefaultParamGroups final : public IAppParamGroups
{
public:
    // Each of the three lookups passes its own DetachedParams::Group along with the id.
    XParam* GetParam(int32_t id) override { return detached.Get(DetachedParams::Group::Main, id); }
    XParam* GetPresetParam(int32_t id) override { return detached.Get(DetachedParams::Group::Preset, id); }
    XParam* GetSlaveParam(int32_t id) override { return detached.Get(DetachedParams::Group::Slave, id); }
    // The group and document getters return null, which callers must already handle before the
    // groups are built.
    XParamGroup* GetPresetGroup() override { return nullptr; }
    XParamGroup* GetComparePresetGroup() override { return nullptr; }
    IAppDocument* GetPresetDocument() override { return nullptr; }

private:
    DetachedParams detached;
};

ServiceSlot<IAppParamGroups, DefaultParamGroups> registeredGroups;
} // namespace

void SetAppParamGroups(IAppParamGroups* groups)
{
    registeredGroups.Set(groups);
}

IAppParamGroups& GetAppParamGroups()
{
    return registeredGroups.Get();
}
