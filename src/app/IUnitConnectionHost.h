#pragma once

#include "core/XString.h"

#include <cstdint>
#include <memory>

class ChannelInput;
class ChannelOutput;
class DeviceCommWatcher;
class IFirmwareUpdateHost;
class PresetsManager;
class SendAllParamsJob;
class XParam;
class XView;

/** What the connection to the unit (UnitConnection) needs of the application that hosts it: the
    status line, the application's parameters by id, its channel groups and presets list, the device
    watcher with the jobs made over it, the parent of its questions and messages, the quit, and the
    few marks of the editor's state that a connection's life reads or clears. The application
    supplies it (AppUnitConnectionHost); a test may stand in for it. Called on the message thread
    only (AppUnitConnectionHost checks it in the test builds). */
class IUnitConnectionHost
{
public:
    virtual ~IUnitConnectionHost() = default;

    /** The status line's text (after the status prefix). */
    virtual void SetStatusText(const XString& text) = 0;
    /** The parameter of that id in the application's main group; never null. */
    virtual XParam* GetParam(int32_t id) = 0;
    /** The live input (0 = A, 1 = B) and output (0..5) channel groups; null outside their lists. */
    virtual ChannelInput* GetInputChannel(int32_t index) = 0;
    virtual ChannelOutput* GetOutputChannel(int32_t index) = 0;
    /** The presets list the hand-shake refreshes from the unit. */
    virtual PresetsManager& GetPresets() = 0;

    /** Takes the device watcher made on the connection and makes the jobs' link and the send-all
        over it; null lets go of the current one. The host keeps the watcher on the looper the
        connection was given. */
    virtual void SetDeviceWatcher(std::unique_ptr<DeviceCommWatcher> watcher) = 0;
    /** The watcher, null without one. */
    virtual DeviceCommWatcher* GetDeviceWatcher() = 0;
    /** A watcher exists and its connection reports a unit. */
    virtual bool IsUnitConnected() = 0;
    /** The send-all of every parameter over the watcher (null without a watcher). */
    virtual SendAllParamsJob* GetSendAllJob() = 0;
    /** The firmware update's host over the current watcher. */
    virtual IFirmwareUpdateHost& GetFirmwareUpdateHost() = 0;

    /** The view the connection's questions and messages take as their parent (null: none). */
    virtual XView* GetParentView() = 0;
    /** Quits at once, without the question the user's quit asks. */
    virtual void QuitAtOnce() = 0;
    /** The host's start-up has ended: the pulse watches the link from then on. */
    virtual bool IsStartupComplete() = 0;

    /** The unit's display shows the mark of unsaved preset changes. */
    virtual bool IsPresetDirty() = 0;
    /** The presets list: keep refreshes it as it is, else every entry becomes a placeholder. */
    virtual void ClearPresetList(bool keep) = 0;
    /** The unit's display blanked and shown so. */
    virtual void ClearDisplay() = 0;
};
