#pragma once

#include <cstdint>

class DeviceCommWatcher;
class DeviceJobLink;
class XParamDoc;
class XView;

/** What the store, recall and save-all commands (and their connection check) need of the
    application beyond the roles it registers for every layer (its parameter groups, status line
    and confirmations): the parent of their dialogs, the link to the unit, the preset document,
    the unit's unsaved-changes mark, the speaker configuration and the way back from compare mode.

    The application (QM7App) implements it and registers itself for its lifetime (Register): the
    commands belong to the GUI application, which may delete them after the application's own parts
    have gone, so they find it through the registration (Get) and never hold it. Until then, and
    after it, Get answers as an application without a window, a unit or a document. GUI thread. */
class IPresetCommandsHost
{
public:
    virtual ~IPresetCommandsHost() = default;

    /** Registers host (null: back to the defaults); the caller keeps ownership. */
    static void Register(IPresetCommandsHost* host);
    /** The registered host, or the defaults; never null. */
    static IPresetCommandsHost& Get();

    /** The view every dialog takes as its parent (the main window; null without one). */
    virtual XView* GetParentView() = 0;
    /** A watcher exists and its connection reports a unit. */
    virtual bool IsUnitConnected() const = 0;
    /** The device watcher; null without one. */
    virtual DeviceCommWatcher* GetDeviceWatcher() const = 0;
    /** The device jobs' way to the unit; null without a watcher. */
    virtual DeviceJobLink* GetDeviceJobLink() const = 0;
    /** The preset document; null without one. */
    virtual XParamDoc* GetParamDoc() const = 0;
    /** The unit reports unsaved changes of its current preset (global\GlobalDirty is 1). */
    virtual bool IsGlobalDirty() = 0;
    /** preset\CurrentConfig as an integer. */
    virtual int32_t GetCurrentConfig() const = 0;
    /** Back to edit mode when comparing, the unit told; nothing in edit mode. */
    virtual void LeaveCompareMode() = 0;
};
