#pragma once

#include "core/XString.h"

#include <memory>

class DeviceCommWatcher;
class IFirmwareUpdateHost;
class PresetsManager;
class SendAllParamsJob;

/** What the connection to the unit (UnitConnection) needs of the application that hosts it beyond
    the unit session (IUnitSession): the status line, the presets list, the device watcher taken
    with the jobs made over it, the quit, and the few marks of the editor's state that a
    connection's life reads or clears. The application supplies it (AppUnitConnectionHost); a test
    may stand in for it. Called on the message thread only (AppUnitConnectionHost checks it in the
    test builds). */
class IUnitConnectionHost
{
public:
    virtual ~IUnitConnectionHost() = default;

    /** The status line's text (after the status prefix). */
    virtual void SetStatusText(const XString& text) = 0;
    /** The presets list the hand-shake refreshes from the unit. */
    virtual PresetsManager& GetPresets() = 0;

    /** Takes the device watcher made on the connection and makes the jobs' link and the send-all
        over it; null lets go of the current one. The host keeps the watcher on the looper the
        connection was given; the session (IUnitSession::GetDeviceWatcher) hands it out. */
    virtual void SetDeviceWatcher(std::unique_ptr<DeviceCommWatcher> watcher) = 0;
    /** The send-all of every parameter over the watcher (null without a watcher). */
    virtual SendAllParamsJob* GetSendAllJob() = 0;
    /** The firmware update's host over the current watcher. */
    virtual IFirmwareUpdateHost& GetFirmwareUpdateHost() = 0;

    /** Quits without the question the user's quit asks; a changed document is still offered to be
        saved first, and that question's Cancel keeps the editor open. */
    virtual void QuitAtOnce() = 0;

    /** The unit's display shows the mark of unsaved preset changes. */
    virtual bool IsPresetDirty() = 0;
    /** The presets list: keep refreshes it as it is, else every entry becomes a placeholder. */
    virtual void ClearPresetList(bool keep) = 0;
    /** The unit's display blanked and shown so. */
    virtual void ClearDisplay() = 0;
};
