#pragma once

/** The titles of the editor's dialogs (questions, messages, progress windows and the file chooser)
    as the window manager lists them, by which the end-to-end cases find a dialog. Written here once,
    as a user reads them: the cases drive the built editor from outside and link none of its code.
    A title must match whole, trailing spaces included. */
namespace E2EDialogTitles
{
/** The connect question, asked when a unit is greeted. */
constexpr const char* kConnectTitle = "KRX 640 Connect...";
constexpr const char* kQuitTitle = "Quit KRX-640 Editor?";
/** The message that no unit was found, or which one is served. */
constexpr const char* kNoHardwareTitle = "USB Connection";
constexpr const char* kReceivingPresetsTitle = "Receiving Presets";
constexpr const char* kFirmwareTitle = "New Firmware Available";
/** The progress of the compare button's switch of the unit's DSP memories. */
constexpr const char* kSwitchingMemoriesTitle = "Switching DSP Memories";

constexpr const char* kStoreTitle = "Store Preset...";
/** The store's question before it overwrites a preset. */
constexpr const char* kOverwriteTitle = "Warning ";
constexpr const char* kRecallTitle = "Recall Preset...";
constexpr const char* kConfigChangeTitle = "configuration change";
/** The reports that the editor's data (send) or the unit's data (take) was cut short. */
constexpr const char* kSendCutTitle = "Sending Data";
constexpr const char* kTakeCutTitle = "Receiving Data";
/** The notice that the unit did not take the last of the editor's data before the quit. */
constexpr const char* kGoodbyeUnsaidTitle = "Quitting";
constexpr const char* kEqFlatTitle = "EQ Flat";
/** The refusal of a value typed out of its range. */
constexpr const char* kInvalidEntryTitle = "Invalid Entry";

/** The question before a document with unsaved changes is left. */
constexpr const char* kSaveChangesTitle = "Save?";
constexpr const char* kOpenTitle = "Open...";
constexpr const char* kSaveAsTitle = "Save As...";
/** The program's errors, among them a failed open's. */
constexpr const char* kErrorTitle = "Error...";
/** The chooser's question before it replaces a file. */
constexpr const char* kReplaceTitle = "File already exists";
constexpr const char* kNewFolderTitle = "Create New Folder";
} // namespace E2EDialogTitles
