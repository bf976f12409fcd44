/*
 * Holds the application's confirmations in a file-scope slot that SetAppConfirmations fills and
 * GetAppConfirmations reads, with DefaultConfirmations as its fallback type.
 */
#include "device/IAppConfirmations.h"

#include "core/ServiceSlot.h"

namespace
{
/** Every change may proceed; nobody to ask. */
class DefaultConfirmations final : public IAppConfirmations
{
public:
    // Both questions answer true, so without a registration every edit-mode and configuration
    // change proceeds.
    bool ConfirmEditModeChange() override { return true; }
    bool ConfirmConfigurationChange() override { return true; }
    void OnCurrentPresetChanged(int32_t) override {}
    void ApplyStandardEditLinks() override {}
};

ServiceSlot<IAppConfirmations, DefaultConfirmations> registeredConfirmations;
} // namespace

void SetAppConfirmations(IAppConfirmations* confirmations)
{
    registeredConfirmations.Set(confirmations);
}

IAppConfirmations& GetAppConfirmations()
{
    return registeredConfirmations.Get();
}
