#pragma once

/** What the reactions to the speaker configuration and the edit mode (ConfigurationReactions) need
    of the application beyond the unit session (IUnitSession): channel linking, the state of a
    live/compare swap, the channels' reset, the user's answers to the changes the user made, and the
    windows they refresh. The application supplies it through an adapter
    (AppConfigurationReactionsHost); a test may stand in for it. Message thread only. */
class IConfigurationReactionsHost
{
public:
    virtual ~IConfigurationReactionsHost() = default;

    virtual bool IsChannelLinkingEnabled() = 0;
    /** Sets channel linking on or off as a user change, with notification. */
    virtual void SetChannelLinking(bool on) = 0;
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
    /** The configuration window copies the LEDs of linked outputs. */
    virtual void CopyLinkedConfigLeds() = 0;
};
