#pragma once

#include <cstdint>

class ChannelGroupSet;
class DeviceCommWatcher;
class XParam;
class XParamDoc;
class XParamGroup;

/** What the reactions to the speaker configuration and the edit mode (ConfigurationReactions) need
    of the application: its parameters and preset document, the device watcher, channel linking, the
    state of its start-up and of a live/compare swap, the channels' reset, the user's answers to the
    changes the user made, and the editor windows they refresh. The application (QM7App) implements
    it; a test may stand in for it. Message thread only. */
class IConfigurationReactionsHost
{
public:
    virtual ~IConfigurationReactionsHost() = default;

    /** The parameter of that id in the main group, and in the preset group; never null. */
    virtual XParam* GetParam(int32_t id) = 0;
    virtual XParam* GetPresetParam(int32_t id) = 0;
    /** The preset group; null until the tables are loaded. */
    virtual XParamGroup* GetPresetGroup() = 0;
    /** The preset document (null: none). */
    virtual XParamDoc* GetParamDoc() const = 0;
    /** preset\CurrentConfig as an integer. */
    virtual int32_t GetCurrentConfig() const = 0;
    /** The unit's channel groups; null before they are built. */
    virtual ChannelGroupSet* GetChannelGroups() const = 0;

    /** The watcher, null without one. */
    virtual DeviceCommWatcher* GetDeviceWatcher() const = 0;
    /** A watcher exists and its connection reports a unit. */
    virtual bool IsUnitConnected() const = 0;

    virtual bool IsChannelLinkingEnabled() const = 0;
    /** Sets channel linking on or off as a user change, with notification. */
    virtual void SetChannelLinking(bool on) = 0;
    /** The start-up has ended. */
    virtual bool IsStartupComplete() const = 0;
    /** Live and compare values are trading places. */
    virtual bool IsSyncing() const = 0;

    /** With channel linking off for the time, every channel back to its defaults
        (IAppChannelControl::ResetChannelsToDefaults). */
    virtual void ResetChannelsToDefaults() = 0;
    /** The user's answer to "configuration change" and to "edit mode change": true for OK. */
    virtual bool AskConfigurationChange() = 0;
    virtual bool AskEditModeChange() = 0;

    /** The delay windows and the front-panel access window show the values anew. */
    virtual void RefreshDelayWindows() = 0;
    virtual void RefreshFrontPanelWindow() = 0;
};
