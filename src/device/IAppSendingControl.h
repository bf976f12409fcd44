#pragma once

/** The application's control of what travels to the unit, for the preset document while it loads
    and the flag tables while they set many flags: the device watcher's sender of changed parameters
    switched off and on, and every parameter sent once a document is in place.

    The application object implements it and registers itself for its lifetime (SetAppServices);
    until then, and in headless programs, GetAppSendingControl answers with defaults that do
    nothing, as the application does without a device watcher. Called from the main thread; an
    implementation must outlive every call. */
class IAppSendingControl
{
public:
    virtual ~IAppSendingControl() = default;

    /** Switches the device watcher's sender of changed parameters on or off; nothing without a
        watcher. */
    virtual void EnableParamSending(bool on) = 0;
    /** Starts sending every parameter to the unit when a unit is connected; while a send-all runs,
        another with the values shown then follows it. One that cannot start is told to the user. */
    virtual void SendAllParamsIfConnected() = 0;
};

/** Registers the application's sending control (null: back to the defaults); the caller keeps
    ownership. Thread-safe. */
void SetAppSendingControl(IAppSendingControl* sendingControl);
/** The registered sending control, or the defaults; never null. */
IAppSendingControl& GetAppSendingControl();
