#pragma once

#include <cstdint>

/** The application's control of what travels to the unit, for the preset document while it loads
    and the flag tables while they set many flags: the device watcher's sender of changed parameters
    paused and resumed by each owner for its own work, and every parameter sent once a document is
    in place.

    The application object implements it and registers itself for its lifetime (SetAppServices);
    until then, and in headless programs, GetAppSendingControl answers with defaults that do
    nothing, as the application does without a device watcher. Called from the main thread; an
    implementation must outlive every call. */
class IAppSendingControl
{
public:
    virtual ~IAppSendingControl() = default;

    /** Switches the device watcher's sender of changed parameters off for owner (the address of
        whoever pauses it) until ResumeParamSending(owner): what changes meanwhile is the owner's
        work and is never sent (DeviceCommWatcher::PauseSending). Nothing without a watcher. */
    virtual void PauseParamSending(const void* owner) = 0;
    /** Ends owner's pause, and no other: the sender works again once no one pauses it. */
    virtual void ResumeParamSending(const void* owner) = 0;
    /** No unit session: no unit, or its connect question not answered yet. */
    static constexpr int64_t kNoUnitSession = -1;
    /** The unit session under way with its unit there (the link's opening it began at, see
        DeviceCommWatcher), or kNoUnitSession. */
    virtual int64_t GetUnitSession() = 0;
    /** Starts sending every parameter to the unit when the session askedInSession (GetUnitSession
        when it was asked for) is still under way; while a send-all runs, another with the values
        shown then follows it. One that cannot start is told to the user. One asked for outside a
        session, or for a unit that has gone, is dropped and logged: a new unit's connect question
        alone decides what it gets. */
    virtual void SendAllParamsIfConnected(int64_t askedInSession) = 0;
};

/** Registers the application's sending control (null: back to the defaults); the caller keeps
    ownership. Thread-safe. */
void SetAppSendingControl(IAppSendingControl* sendingControl);
/** The registered sending control, or the defaults; never null. */
IAppSendingControl& GetAppSendingControl();
