#pragma once

#include "app/IConfigurationReactionsHost.h"

class QM7App;

/** The configuration reactions' host as the application supplies it: each call goes to the
    application (QM7App) of the same name. Owned by the application, which it must not outlive.
    Message thread only. */
class AppConfigurationReactionsHost final : public IConfigurationReactionsHost
{
public:
    explicit AppConfigurationReactionsHost(QM7App& app);

    bool IsChannelLinkingEnabled() override;
    void SetChannelLinking(bool on) override;
    bool IsSyncing() override;
    void ResetChannelsToDefaults() override;
    bool AskConfigurationChange() override;
    bool AskEditModeChange() override;
    void RefreshDelayWindows() override;
    void CopyLinkedConfigLeds() override;

private:
    QM7App& app;
};
