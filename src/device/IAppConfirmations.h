#pragma once

#include <cstdint>

/** The application's say in changes of the unit's set-up: the global tables ask it before the
    user's own change of the configuration or of the edit mode to standard edit, and tell it of a new
    current preset; the configuration window has the linked channels brought in line once the user's
    change to standard edit went through.

    A change is the user's where it enters: the change of a control the user works, on the message
    thread, with the parameter's change tracking on (UserEdit::IsSingleChange). A value from the unit,
    a take, a recall's re-read, a load or a sync of the compare copies is never the user's, and is
    never asked about; so no question is ever asked off the message thread.

    The application registers its implementation for its lifetime (SetAppConfirmations);
    until then, and in headless programs, GetAppConfirmations answers with defaults that give every
    confirmation. An implementation must outlive every call. */
class IAppConfirmations
{
public:
    virtual ~IAppConfirmations() = default;

    /** The user's own change to standard edit mode: true when it may proceed. Message thread. */
    virtual bool ConfirmEditModeChange() = 0;
    /** The user's own change of the configuration: true when it may proceed. Message thread. */
    virtual bool ConfirmConfigurationChange() = 0;
    /** Called when CurrentPreset is changed to presetNumber; any thread. */
    virtual void OnCurrentPresetChanged(int32_t presetNumber) = 0;
    /** The user's own change to standard edit went through: brings the linked inputs and outputs in
        line with their first channel. Message thread. */
    virtual void ApplyStandardEditLinks() = 0;
};

/** Registers the application's confirmations (null: back to the defaults); the caller keeps
    ownership. Thread-safe. */
void SetAppConfirmations(IAppConfirmations* confirmations);
/** The registered confirmations, or the defaults; never null. */
IAppConfirmations& GetAppConfirmations();
