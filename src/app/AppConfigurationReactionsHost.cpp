/*
 * Forwards the configuration reactions' requests to the application through the held reference,
 * adding only the two confirmation dialogs.
 */
#include "app/AppConfigurationReactionsHost.h"

#include "app/QM7App.h"
#include "app/ShellDialogs.h"
#include "gui/XOKCancelDialog.h"

AppConfigurationReactionsHost::AppConfigurationReactionsHost(QM7App& application) : app(application) {}

bool AppConfigurationReactionsHost::IsChannelLinkingEnabled()
{
    return app.IsChannelLinkingEnabled();
}

void AppConfigurationReactionsHost::SetChannelLinking(bool on)
{
    app.SetChannelLinking(on);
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
    // True only when the modal dialog, parented to the application's view, returns kOK; any other
    // result counts as a refusal.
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

void AppConfigurationReactionsHost::CopyLinkedConfigLeds()
{
    app.CopyLinkedConfigLeds();
}
