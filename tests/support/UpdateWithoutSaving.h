#pragma once

#include "device/WatcherFirmwareUpdateHost.h"

/** A firmware update's host over the watcher without the application's half: the user presets are
    not saved, no file is written and nothing is shown. */
class UpdateWithoutSaving final : public WatcherFirmwareUpdateHost
{
public:
    explicit UpdateWithoutSaving(DeviceCommWatcher* watcher = nullptr) : WatcherFirmwareUpdateHost(watcher) {}

    int GetSaveUserPreset() override { return 0; }
    XString GetSaveUserPresetPath() override { return XString(); }
    bool IsEmptyPresetName(const XString&) override { return true; }
    void SyncCompareGroups(bool) override {}
    bool SavePresetFile(const XString&) override { return false; }
    void ShowWaitCursor(bool) override {}
    void ShowMessage(const XString&, const XString&) override {}
};
