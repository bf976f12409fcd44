#include "app/AppConfigurationReactionsHost.h"

#include "app/ChannelGroupSet.h"
#include "app/QM7App.h"
#include "app/ShellDialogs.h"
#include "gui/XOKCancelDialog.h"

AppConfigurationReactionsHost::AppConfigurationReactionsHost(QM7App& application) : app(application) {}

XParam* AppConfigurationReactionsHost::GetParam(int32_t id)
{
    return app.GetParam(id);
}

XParam* AppConfigurationReactionsHost::GetPresetParam(int32_t id)
{
    return app.GetPresetParam(id);
}

ChannelInput* AppConfigurationReactionsHost::GetInputChannel(int32_t index)
{
    const ChannelGroupSet* channels = app.GetChannelGroups();
    return channels != nullptr ? channels->GetInput(index) : nullptr;
}

ChannelOutput* AppConfigurationReactionsHost::GetOutputChannel(int32_t index)
{
    const ChannelGroupSet* channels = app.GetChannelGroups();
    return channels != nullptr ? channels->GetOutput(index) : nullptr;
}

XParamDoc* AppConfigurationReactionsHost::GetParamDoc()
{
    return app.GetParamDoc();
}

int32_t AppConfigurationReactionsHost::GetCurrentConfig()
{
    return app.GetCurrentConfig();
}

DeviceCommWatcher* AppConfigurationReactionsHost::GetDeviceWatcher()
{
    return app.GetDeviceWatcher();
}

bool AppConfigurationReactionsHost::IsUnitConnected()
{
    return app.IsUnitConnected();
}

bool AppConfigurationReactionsHost::IsChannelLinkingEnabled()
{
    return app.IsChannelLinkingEnabled();
}

void AppConfigurationReactionsHost::SetChannelLinking(bool on)
{
    app.SetChannelLinking(on);
}

bool AppConfigurationReactionsHost::IsStartupComplete()
{
    return app.IsStartupComplete();
}

bool AppConfigurationReactionsHost::IsSyncing()
{
    return app.IsSyncing();
}

void AppConfigurationReactionsHost::ResetChannelsToDefaults()
{
    app.ResetChannelsToDefaults();
}

bool AppConfigurationReactionsHost::AskConfigurationChange()
{
    XView* parent = app.GetParentView();
    return ShellDialogs::ConfigurationChange(parent)->RunModal(parent, 0) == XDialog::kOK;
}

bool AppConfigurationReactionsHost::AskEditModeChange()
{
    XView* parent = app.GetParentView();
    return ShellDialogs::EditModeChange(parent)->RunModal(parent, 0) == XDialog::kOK;
}

void AppConfigurationReactionsHost::RefreshDelayWindows()
{
    app.RefreshDelayWindows();
}
