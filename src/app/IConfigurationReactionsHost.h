#pragma once

#include <cstdint>

class ChannelInput;
class ChannelOutput;
class DeviceCommWatcher;
class XParam;
class XParamDoc;

/** What the reactions to the speaker configuration and the edit mode (ConfigurationReactions) need
    of the application: its parameters, channel groups and preset document, the device watcher,
    channel linking, the state of its start-up and of a live/compare swap, the channels' reset, the
    user's answers to the changes the user made, and the delay windows they refresh. The
    application supplies it through an adapter (AppConfigurationReactionsHost); a test may stand in
    for it. Message thread only. */
class IConfigurationReactionsHost
{
public:
    virtual ~IConfigurationReactionsHost() = default;

    /** The parameter of that id in the main group, and in the preset group; never null. */
    virtual XParam* GetParam(int32_t id) = 0;
    virtual XParam* GetPresetParam(int32_t id) = 0;
    /** The live channel groups: input index 0 (A) or 1 (B), output index 0..5; null out of range
        and before they are built. */
    virtual ChannelInput* GetInputChannel(int32_t index) = 0;
    virtual ChannelOutput* GetOutputChannel(int32_t index) = 0;
    /** The preset document (null: none). */
    virtual XParamDoc* GetParamDoc() = 0;
    /** preset\CurrentConfig as an integer. */
    virtual int32_t GetCurrentConfig() = 0;

    /** The watcher, null without one. */
    virtual DeviceCommWatcher* GetDeviceWatcher() = 0;
    /** A watcher exists and its connection reports a unit. */
    virtual bool IsUnitConnected() = 0;

    virtual bool IsChannelLinkingEnabled() = 0;
    /** Sets channel linking on or off as a user change, with notification. */
    virtual void SetChannelLinking(bool on) = 0;
    /** The start-up has ended. */
    virtual bool IsStartupComplete() = 0;
    /** Live and compare values are trading places. */
    virtual bool IsSyncing() = 0;

    /** With channel linking off for the time, every channel back to its defaults
        (IAppChannelControl::ResetChannelsToDefaults). */
    virtual void ResetChannelsToDefaults() = 0;
    /** The user's answer to "configuration change" and to "edit mode change": true for OK. */
    virtual bool AskConfigurationChange() = 0;
    virtual bool AskEditModeChange() = 0;

    /** The delay windows show the values anew. */
    virtual void RefreshDelayWindows() = 0;
};
