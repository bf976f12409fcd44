#pragma once

/** What the device link, the preset document and the editors ask of the application's channel
    groups as a whole: the live and compare groups copied into each other, every channel back to its
    defaults, channel linking switched, and the outputs paired as the configuration pairs them.

    The application object implements it and registers itself for its lifetime (SetAppServices);
    until then, and in headless programs, GetAppChannelControl answers with defaults that do
    nothing. Called from the main thread unless an operation says otherwise; an implementation must
    outlive every call. */
class IAppChannelControl
{
public:
    virtual ~IAppChannelControl() = default;

    /** Copies every channel group and the preset group to (false) or from (true) their compare
        twins, flags included; copies into the live groups do not notify. Any thread. */
    virtual void SyncCompareGroups(bool toLive) = 0;
    /** With channel linking off for the time, resets every channel group to its defaults and clears
        the parameters' flag bits 0x40 and 0x80. */
    virtual void ResetChannelsToDefaults() = 0;
    /** Sets enableChannelLinking to 1 or 0 as a user change, with notification. */
    virtual void SetChannelLinking(bool on) = 0;
    /** Gives each output the link partner (linkedChannel) and colour that the configuration the
        editor holds gives it: the unit pairs its outputs by its configuration alone, and a file may
        bring other links. Derived, not edited: nothing is marked or sent for it. */
    virtual void ApplyConfigurationsLinks() = 0;
};

/** Registers the application's channel control (null: back to the defaults); the caller keeps
    ownership. Thread-safe. */
void SetAppChannelControl(IAppChannelControl* channelControl);
/** The registered channel control, or the defaults; never null. */
IAppChannelControl& GetAppChannelControl();
