#pragma once

#include <cstdint>

/** The application's say in changes of the unit's set-up: the global tables ask it before the
    configuration or the edit mode changes and tell it of a new current preset; the configuration
    window marks the changes made by the user's own control, which are the only ones the user is
    asked about, and has the linked channels brought in line once the user's change to standard
    edit went through.

    The application registers its implementation for its lifetime (SetAppConfirmations);
    until then, and in headless programs, GetAppConfirmations answers with defaults that give every
    confirmation and ignore the marks. Called on whatever thread changes the parameter; an
    implementation must outlive every call. */
class IAppConfirmations
{
public:
    virtual ~IAppConfirmations() = default;

    /** True when the change to standard edit mode may proceed; asks the user only when the change
        came from the user's own control. */
    virtual bool ConfirmEditModeChange() = 0;
    /** True when the configuration change may proceed; asks the user only when the change came
        from the user's own control. */
    virtual bool ConfirmConfigurationChange() = 0;
    /** Marks the next configuration change as made by the user's own control (or clears it). */
    virtual void SetUserConfigChange(bool on) = 0;
    /** Marks the next edit-mode change as made by the user's own control (or clears it). */
    virtual void SetUserEditModeChange(bool on) = 0;
    /** Called when CurrentPreset is changed to presetNumber. */
    virtual void OnCurrentPresetChanged(int32_t presetNumber) = 0;
    /** After the user chose standard edit (the edit-mode mark), clears the mark and brings the
        linked inputs and outputs in line with their first channel; nothing without the mark.
        Main thread. */
    virtual void ApplyStandardEditLinks() = 0;
};

/** Registers the application's confirmations (null: back to the defaults); the caller keeps
    ownership. Thread-safe. */
void SetAppConfirmations(IAppConfirmations* confirmations);
/** The registered confirmations, or the defaults; never null. */
IAppConfirmations& GetAppConfirmations();
