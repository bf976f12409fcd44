#pragma once

#include "core/XString.h"
#include "device/SendAllParamsJob.h"

#include <cstdint>
#include <memory>

class FirmwareUpdateDialog;
class RecallPresetDialog;
class StorePresetDialog;
class XErrorDialog;
class XOKCancelDialog;
class XOKDialog;
class XView;
class XYesNoCancelDialog;

/** The application's dialogs as the editor shows them: each made here once, with its title, text,
    description file and button labels, and run by the code that asks (which reads the answer).
    The texts with a meaning beyond their dialog belong to the code that runs the dialog (the connect
    texts to UnitConnection, the configuration texts to QM7App, the preset texts to the store and
    recall commands) and live in ShellTexts.h, which both include. Each dialog takes the parent
    given (null: none). GUI thread. */
class ShellDialogs final
{
public:
    static constexpr const char* kYes = "Yes";
    static constexpr const char* kNo = "No";
    static constexpr const char* kCancel = "Cancel";
    static constexpr const char* kOK = "OK";
    static constexpr const char* kNoConnectionTitle = "No Connection...";
    static constexpr const char* kNoConnectionText = "There is no unit connected at this time.";

    /** The question when a unit connects, by the unit's mode (DeviceCommWatcher::kUnitLockedOut,
        kUnitSlaved, any other): the locked-out unit's Yes/No, the slaved unit's Ok, or take the
        unit's data, send the editor's or Quit; returnSends makes Return answer the last with
        "send the editor's data". */
    static std::unique_ptr<XOKDialog> ConnectQuestion(uint8_t unitMode, XView* parent,
                                                      bool returnSends = false);
    /** "The hardware was not found...", followed by the reason when there is one. */
    static std::unique_ptr<XErrorDialog> MissingUnit(const XString& reason);
    /** A unit was found but could not be opened: why, and what the user can do about it, alone
        (the unit is there: the hardware was found and its cabling is fine). */
    static std::unique_ptr<XErrorDialog> UnitNotOpened(const XString& reason);
    static std::unique_ptr<FirmwareUpdateDialog> FirmwareOffer(XView* parent);
    /** A failed update's error text followed by the advice (cut to its length limit). */
    static std::unique_ptr<XErrorDialog> FirmwareError(const XString& errorText);
    /** The unit's data was not fully received: the editor kept its values. */
    static std::unique_ptr<XErrorDialog> TakeCut();
    /** The editor's data was not fully sent: what the unit holds, by how far the send came. */
    static std::unique_ptr<XErrorDialog> SendCut(SendAllParamsJob::CutReach reach);
    /** The unit did not take the goodbye before the quit, nor (as told) the end of the load it was
        in or the user's last changes. */
    static std::unique_ptr<XErrorDialog> GoodbyeUnsaid(bool loadEnd, bool changes);
    /** A unit lost each time it was opened is no longer opened: the advice of what the user can do
        about it (HeldBackUnits::AdviceText). */
    static std::unique_ptr<XErrorDialog> UnitHeldBack(const XString& advice);
    static std::unique_ptr<XOKCancelDialog> ConfigurationChange(XView* parent);
    static std::unique_ptr<XOKCancelDialog> EditModeChange(XView* parent);
    static std::unique_ptr<XOKCancelDialog> QuitQuestion(const XString& appName, XView* parent);
    static std::unique_ptr<XOKDialog> NoConnection(XView* parent);
    /** A message with an OK button (the recall's and the firmware job's). */
    static std::unique_ptr<XOKDialog> Message(const XString& title, const XString& text, XView* parent);
    static std::unique_ptr<StorePresetDialog> StorePreset(XView* parent);
    static std::unique_ptr<XOKCancelDialog> OverwritePreset(XView* parent);
    /** Whether to store the changes to the current preset, named, before a recall. */
    static std::unique_ptr<XYesNoCancelDialog> StoreFirst(const XString& programName, XView* parent);
    static std::unique_ptr<RecallPresetDialog> RecallPreset(XView* parent);

    ShellDialogs() = delete;
};
