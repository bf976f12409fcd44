#pragma once

#include <cstdint>

// The texts of the shell's dialogs that belong to the code running them, in a header of their own:
// ShellDialogs builds the dialogs with them and the code that runs the dialogs (and reads their
// answers) uses them too, without either including the other. Each owner takes its texts as a base,
// so that they read as its own (UnitConnection::kNoHardwareTitle).

/** The connection's: the connect question, the missing unit, the firmware offer and its errors, and
    the reports of a cut and of a unit held back. */
struct UnitConnectionTexts
{
    static constexpr const char* kNoHardwareTitle = "USB Connection";
    static constexpr const char* kNoHardwareText = "The hardware was not found. Please check cabling.";
    static constexpr const char* kConnectTitle = "KRX 640 Connect...";
    static constexpr const char* kQuitDescription = "Dialogs\\QuitDialog.txt";
    static constexpr const char* kLockedUnitText =
        "A locked out Unit has been connected.\n\n"
        "The unit's settings can be viewed, but changes will be ignored (except for mutes).\n"
        "Upload unit's data to GUI?";
    static constexpr const char* kSlavedUnitText =
        "A Slaved Unit has been connected.\n\n"
        "The unit's settings can not be viewed and even the changes will be ignored. \n\n"
        "To connect, enter Master mode in the device and restart the application. \n\n";
    static constexpr const char* kUnitConnectedText =
        "A Unit has been connected.\n\nChoose which direction to synchronize data.";
    static constexpr const char* kFirmwareTitle = "New Firmware Available";
    static constexpr const char* kFirmwareText =
        "The firmware running on your unit is not up to date.\nWould you like to update it now?";
    static constexpr const char* kFirmwareErrorTitle = "Error during Firmware Update:";
    static constexpr const char* kFirmwareErrorAdvice =
        "Please power-cycle and reconnect firmware, then relaunch this application";
    /** Follows an update's error when its unit was not found: the editor keeps looking for it and
        greets it when it comes, so no relaunch is needed. */
    static constexpr const char* kFirmwareErrorUnitGoneAdvice =
        "Please power-cycle and reconnect the unit: the editor connects to it as soon as it is back.";
    /** The answer with every value was cut: the editor kept its values. */
    static constexpr const char* kTakeCutTitle = "Receiving Data";
    static constexpr const char* kTakeCutText =
        "The unit's data was not fully received.\nThe editor keeps the values it had before.";
    /** The send-all was cut: the unit holds a mix of the editor's values and its own. */
    static constexpr const char* kSendCutTitle = "Sending Data";
    static constexpr const char* kSendCutText = "The editor's data was not fully sent.\nThe unit holds part "
                                                "of the editor's values and part of its own.";
    /** The send was cut before the unit took any of the editor's values. */
    static constexpr const char* kSendCutNoValueText =
        "The editor's data was not sent.\nThe unit keeps the values it had before.";
    /** The unit was handed every value but did not confirm that it read them. */
    static constexpr const char* kSendCutUnconfirmedText =
        "The editor's data was not confirmed by the unit.\nThe unit may hold part of the editor's values "
        "and part of its own.";
    /** The unit did not take the last frames before the quit: the first line, then a line for each
        thing it was left without. */
    static constexpr const char* kGoodbyeUnsaidTitle = "Quitting";
    static constexpr const char* kGoodbyeUnsaidText =
        "The unit did not take the editor's last data before the quit.";
    static constexpr const char* kGoodbyeUnsaidLoadText =
        "It was left loading the editor's data: it holds part of the editor's values and part of its own.";
    static constexpr const char* kGoodbyeUnsaidChangesText = "The last changes did not reach it.";
    static constexpr const char* kGoodbyeUnsaidGoodbyeText = "It was not told that the editor quit.";
    /** The advice appended to an update's error text is cut to this many characters. */
    static constexpr int32_t kFirmwareErrorAdviceMax = 128;
    /** Told (under kNoHardwareTitle) when a unit is held back; HeldBackUnits::AdviceText names its
        place. */
    static constexpr const char* kHeldBackText =
        "The unit is lost each time the editor exchanges data with it.\n"
        "The editor no longer opens it. Please unplug the unit and plug it in again, or power-cycle "
        "it: the editor connects to it as soon as it is back.";
};

/** The application's questions before a configuration or edit-mode change. */
struct ConfigurationChangeTexts
{
    static constexpr const char* kConfigChangeTitle = "configuration change";
    static constexpr const char* kConfigChangeText =
        "This action will reset all settings with default values.\n"
        "Any unsaved changes will be lost.\n\nProceed?";
    static constexpr const char* kEditModeChangeTitle = "edit mode change";
    static constexpr const char* kEditModeChangeText =
        "Entering Standard-Edit mode will overwrite all linked inputs and outputs with the values"
        " of the first channel of the link pairs.\n\nProceed?";
};

/** The store command's dialog and its overwrite question. */
struct StoreCommandTexts
{
    static constexpr const char* kTitle = "Store Preset...";
    static constexpr const char* kDialogText = " ";
    static constexpr const char* kOverwriteTitle = "Warning ";
    static constexpr const char* kOverwriteText = "This will overwrite existing data.  Are you sure?";
};

/** The recall command's dialog and its question whether to store first. */
struct RecallCommandTexts
{
    static constexpr const char* kTitle = "Recall Preset...";
    static constexpr const char* kDialogText = " ";
    static constexpr const char* kStoreFirstTitle = "Store Preset...";
};
