#pragma once

#include <cstdint>

class DeviceCommWatcher;
class XParamDoc;
class XView;

/** The editor's session with the unit, as every part that works with the unit shares it: the device
    watcher of the connection, whether a unit is there, the preset document, the speaker
    configuration, the view that the part's questions and messages take as their parent, and the end
    of the start-up. Each part also has a host of its own for what only that part needs.

    The application implements it and hands it to each part once, at construction (the connection
    to the unit, the configuration reactions, the preset commands); a test may stand in for it. The
    parent view is only handed on to the shell's dialogs. Message thread only. */
class IUnitSession
{
public:
    virtual ~IUnitSession() = default;

    /** The device watcher; null without one. */
    virtual DeviceCommWatcher* GetDeviceWatcher() = 0;
    /** A watcher exists and its connection reports a unit that speaks frames (a unit's bootloader
        held by the link is none: TWRPCUSBConnection::IsUnitConnected). */
    virtual bool IsUnitConnected() = 0;
    /** The preset document; null without one. */
    virtual XParamDoc* GetParamDoc() = 0;
    /** preset\CurrentConfig as an integer. */
    virtual int32_t GetCurrentConfig() = 0;
    /** The view every dialog of the session takes as its parent (the main window; null: none). */
    virtual XView* GetParentView() = 0;
    /** The editor's start-up has ended: the link is watched and the configuration's changes reach the
        windows from then on. */
    virtual bool IsStartupComplete() = 0;
};
