#pragma once

#include "app/IUnitConnectionHost.h"

class QM7App;

/** The unit connection's host as the application supplies it: each call goes to the application
    (QM7App) of the same name. Owned by the application, which it must not outlive. Message thread only. */
class AppUnitConnectionHost final : public IUnitConnectionHost
{
public:
    explicit AppUnitConnectionHost(QM7App& app);

    void SetStatusText(const XString& text) override;
    /** The program's presets list. */
    PresetsManager& GetPresets() override;
    void SetDeviceWatcher(std::unique_ptr<DeviceCommWatcher> watcher) override;
    SendAllParamsJob* GetSendAllJob() override;
    IFirmwareUpdateHost& GetFirmwareUpdateHost() override;
    /** The application's kQuitApplication, past the close hook's question, once a changed document
        has been offered to be saved (QM7App::OfferToSaveChanges). */
    void QuitAtOnce() override;
    bool IsPresetDirty() override;
    void ClearPresetList(bool keep) override;
    /** The front-panel display cleared and repainted. */
    void ClearDisplay() override;

private:
    QM7App& app;
};
