#pragma once

class DeviceJobLink;

/** What the store, recall and save-all commands need of the application beyond the unit session
    (IUnitSession) and the roles it registers for every layer (its parameter groups, status line
    and confirmations): the link of the device jobs, the unit's unsaved-changes mark and the way
    back from compare mode.

    The application (QM7App) implements it and hands it to each command at construction, with the
    session; it deletes its commands before its own parts go. A test may stand in for it. GUI
    thread. */
class IPresetCommandsHost
{
public:
    virtual ~IPresetCommandsHost() = default;

    /** The device jobs' way to the unit; null without a watcher. */
    virtual DeviceJobLink* GetDeviceJobLink() = 0;
    /** The unit reports unsaved changes of its current preset (global\GlobalDirty is 1). */
    virtual bool IsGlobalDirty() = 0;
    /** Back to edit mode when comparing, the unit told; nothing in edit mode. */
    virtual void LeaveCompareMode() = 0;
};
