/*
 * Passes the unit connection's requests to the application, asserting on each call that it runs on
 * the message thread. The presets come from the PresetsManager singleton rather than from the
 * application.
 */
#include "app/AppUnitConnectionHost.h"

#include "app/AppFirmwareUpdateHost.h"
#include "app/FrontPanelDisplay.h"
#include "app/QM7App.h"
#include "core/MessageThreadCheck.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "device/DeviceCommWatcher.h"
#include "device/PresetsManager.h"

AppUnitConnectionHost::AppUnitConnectionHost(QM7App& application) : app(application) {}

void AppUnitConnectionHost::SetStatusText(const XString& text)
{
    KRX_ASSERT_MESSAGE_THREAD;
    app.SetStatusText(text);
}

PresetsManager& AppUnitConnectionHost::GetPresets()
{
    KRX_ASSERT_MESSAGE_THREAD;
    return PresetsManager::Instance();
}

void AppUnitConnectionHost::SetDeviceWatcher(std::unique_ptr<DeviceCommWatcher> watcher)
{
    KRX_ASSERT_MESSAGE_THREAD;
    app.SetDeviceWatcher(std::move(watcher));
}

SendAllParamsJob* AppUnitConnectionHost::GetSendAllJob()
{
    KRX_ASSERT_MESSAGE_THREAD;
    return app.GetSendAllJob();
}

IFirmwareUpdateHost& AppUnitConnectionHost::GetFirmwareUpdateHost()
{
    KRX_ASSERT_MESSAGE_THREAD;
    return app.GetFirmwareUpdateHost();
}

void AppUnitConnectionHost::QuitAtOnce()
{
    KRX_ASSERT_MESSAGE_THREAD;
    // Returns without quitting when OfferToSaveChanges answers false.
    if (!app.OfferToSaveChanges())
        return;
    // Delivered by a direct call to MessageReceived, not queued.
    XMessage quit(XMsgCode::kQuitApplication);
    app.MessageReceived(quit);
}

bool AppUnitConnectionHost::IsPresetDirty()
{
    KRX_ASSERT_MESSAGE_THREAD;
    return app.IsPresetDirty();
}

void AppUnitConnectionHost::ClearPresetList(bool keep)
{
    KRX_ASSERT_MESSAGE_THREAD;
    app.ClearPresetList(keep);
}

void AppUnitConnectionHost::ClearDisplay()
{
    KRX_ASSERT_MESSAGE_THREAD;
    // Cleared first and then repainted, so the screen shows the emptied display.
    app.GetDisplay().Clear();
    app.RepaintDisplay();
}
