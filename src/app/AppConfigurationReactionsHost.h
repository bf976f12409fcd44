#pragma once

#include "app/IConfigurationReactionsHost.h"

class QM7App;

/** The configuration reactions' host as the application supplies it: each call goes to the
    application (QM7App) of the same name, the channels to its channel groups. Owned by the
    application, which it must not outlive. Message thread only. */
class AppConfigurationReactionsHost final : public IConfigurationReactionsHost
{
public:
    explicit AppConfigurationReactionsHost(QM7App& app);

    XParam* GetParam(int32_t id) override;
    XParam* GetPresetParam(int32_t id) override;
    ChannelInput* GetInputChannel(int32_t index) override;
    ChannelOutput* GetOutputChannel(int32_t index) override;
    XParamDoc* GetParamDoc() override;
    int32_t GetCurrentConfig() override;
    DeviceCommWatcher* GetDeviceWatcher() override;
    bool IsUnitConnected() override;
    bool IsChannelLinkingEnabled() override;
    void SetChannelLinking(bool on) override;
    bool IsStartupComplete() override;
    bool IsSyncing() override;
    void ResetChannelsToDefaults() override;
    bool AskConfigurationChange() override;
    bool AskEditModeChange() override;
    void RefreshDelayWindows() override;

private:
    QM7App& app;
};
