#include "device/IAppConfirmations.h"

#include "core/ServiceSlot.h"

namespace
{
/** Every change may proceed; nobody to ask. */
class DefaultConfirmations final : public IAppConfirmations
{
public:
    bool ConfirmEditModeChange() override { return true; }
    bool ConfirmConfigurationChange() override { return true; }
    void SetUserConfigChange(bool) override {}
    void SetUserEditModeChange(bool) override {}
    void OnCurrentPresetChanged(int32_t) override {}
};

ServiceSlot<IAppConfirmations> registeredConfirmations;
} // namespace

void SetAppConfirmations(IAppConfirmations* confirmations)
{
    registeredConfirmations.Set(confirmations);
}

IAppConfirmations& GetAppConfirmations()
{
    // Never destroyed: parameters may change during static destruction.
    static auto* defaults = new DefaultConfirmations();
    return registeredConfirmations.GetOr(*defaults);
}
