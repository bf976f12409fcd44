#include "app/AppUnitConnectionHost.h"

#include "app/AppFirmwareUpdateHost.h"
#include "app/FrontPanelDisplay.h"
#include "app/QM7App.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "device/DeviceCommWatcher.h"

AppUnitConnectionHost::AppUnitConnectionHost(QM7App& application) : app(application) {}

void AppUnitConnectionHost::SetStatusText(const XString& text)
{
    app.SetStatusText(text);
}

XParam* AppUnitConnectionHost::GetParam(int32_t id)
{
    return app.GetParam(id);
}

void AppUnitConnectionHost::SetDeviceWatcher(std::unique_ptr<DeviceCommWatcher> watcher)
{
    app.SetDeviceWatcher(std::move(watcher));
}

DeviceCommWatcher* AppUnitConnectionHost::GetDeviceWatcher()
{
    return app.GetDeviceWatcher();
}

bool AppUnitConnectionHost::IsUnitConnected()
{
    return app.IsUnitConnected();
}

SendAllParamsJob* AppUnitConnectionHost::GetSendAllJob()
{
    return app.GetSendAllJob();
}

IFirmwareUpdateHost& AppUnitConnectionHost::GetFirmwareUpdateHost()
{
    return app.GetFirmwareUpdateHost();
}

XView* AppUnitConnectionHost::GetParentView()
{
    return app.GetParentView();
}

void AppUnitConnectionHost::QuitAtOnce()
{
    XMessage quit(XMsgCode::kQuitApplication);
    app.MessageReceived(quit);
}

bool AppUnitConnectionHost::IsStartupComplete()
{
    return app.IsStartupComplete();
}

bool AppUnitConnectionHost::IsPresetDirty()
{
    return app.IsPresetDirty();
}

void AppUnitConnectionHost::ClearPresetList(bool keep)
{
    app.ClearPresetList(keep);
}

void AppUnitConnectionHost::ClearDisplay()
{
    app.GetDisplay().Clear();
    app.RepaintDisplay();
}
