/*
 * Builds each of the shell's dialogs as a new object owned by the caller, which runs it and reads
 * the answer; nothing is kept here between calls. Titles and texts come from the text structs in
 * ShellTexts.h and the constants of ShellDialogs. A few builders compose their text from their
 * arguments: a reason, an error text, an application or program name, or flags that pick lines.
 * Button labels and the optional description file are passed straight to the dialog constructors
 * in their argument order.
 */
#include "app/ShellDialogs.h"

#include "app/FirmwareUpdateDialog.h"
#include "app/RecallPresetDialog.h"
#include "app/ShellTexts.h"
#include "app/StorePresetDialog.h"
#include "app/UploadPresetDialog.h"
#include "device/DeviceCommWatcher.h"
#include "device/FirmwareUpdateJob.h"
#include "gui/XErrorDialog.h"
#include "gui/XOKCancelDialog.h"
#include "gui/XYesNoCancelDialog.h"

namespace
{
// Used only by the slaved unit's single-button question; Message and the other builders use
// ShellDialogs::kOK.
constexpr const char* kOk = "Ok";
constexpr const char* kQuit = "Quit";
} // namespace

// UnitConnection::AskSyncDirection passes its sendCut flag as returnSends, so after a cut send the
// connect question's Return key picks the send again.
std::unique_ptr<XOKDialog> ShellDialogs::ConnectQuestion(uint8_t unitMode, XView* parent, bool returnSends)
{
    const XString title(UnitConnectionTexts::kConnectTitle);
    switch (unitMode)
    {
    case DeviceCommWatcher::kUnitLockedOut:
        return std::make_unique<UploadPresetDialog>(title, XString(UnitConnectionTexts::kLockedUnitText),
                                                    parent, XString(kYes), XString(kNo));
    // The slaved unit's dialog names the quit description file and has one button;
    // AskSyncDirection quits when it returns kOK.
    case DeviceCommWatcher::kUnitSlaved:
        return std::make_unique<XOKDialog>(title, XString(UnitConnectionTexts::kSlavedUnitText), parent,
                                           UnitConnectionTexts::kQuitDescription, XString(kOk));
    // Any mode other than locked-out or slaved, including unknown values, gets the three-way
    // question with a Quit label.
    default:
    {
        auto question = std::make_unique<UploadPresetDialog>(
            title, XString(UnitConnectionTexts::kUnitConnectedText), parent, XString(kQuit));
        // Only this branch honours returnSends: Return is set to answer kNo, which the header
        // gives as sending the editor's data.
        if (returnSends)
            question->SetReturnAnswer(XDialog::kNo);
        return question;
    }
    }
}

// With an empty reason the dialog shows only the fixed text; with reason "R" it shows the fixed
// text, a blank line, then "R".
std::unique_ptr<XErrorDialog> ShellDialogs::MissingUnit(const XString& reason)
{
    XString text(UnitConnectionTexts::kNoHardwareText);
    if (!reason.IsEmpty())
        text = text + "\n\n" + reason;
    return std::make_unique<XErrorDialog>(XString(UnitConnectionTexts::kNoHardwareTitle), text);
}

// The found unit's reason is shown alone, without the cabling advice of MissingUnit, since the
// hardware was found.
std::unique_ptr<XErrorDialog> ShellDialogs::UnitNotOpened(const XString& reason)
{
    return std::make_unique<XErrorDialog>(XString(UnitConnectionTexts::kNoHardwareTitle), reason);
}

std::unique_ptr<FirmwareUpdateDialog> ShellDialogs::FirmwareOffer(XView* parent)
{
    return std::make_unique<FirmwareUpdateDialog>(
        XString(UnitConnectionTexts::kFirmwareTitle), XString(UnitConnectionTexts::kFirmwareText), parent,
        FirmwareUpdateDialog::kDefaultDescription, XString(kYes), XString(kNo));
}

// The advice is chosen by an exact text match: only an error equal to
// FirmwareUpdateJob::kNoUnitText gets the unit-gone advice.
std::unique_ptr<XErrorDialog> ShellDialogs::FirmwareError(const XString& errorText)
{
    const bool unitGone = errorText == FirmwareUpdateJob::kNoUnitText;
    XString advice(unitGone ? UnitConnectionTexts::kFirmwareErrorUnitGoneAdvice
                            : UnitConnectionTexts::kFirmwareErrorAdvice);
    // Both advices in ShellTexts.h are shorter than kFirmwareErrorAdviceMax (128), so nothing is
    // cut unless an advice grows past that.
    if (advice.Length() > UnitConnectionTexts::kFirmwareErrorAdviceMax)
        advice = advice.Left(UnitConnectionTexts::kFirmwareErrorAdviceMax);
    return std::make_unique<XErrorDialog>(XString(UnitConnectionTexts::kFirmwareErrorTitle),
                                          errorText + "\n" + advice);
}

std::unique_ptr<XErrorDialog> ShellDialogs::TakeCut()
{
    return std::make_unique<XErrorDialog>(XString(UnitConnectionTexts::kTakeCutTitle),
                                          XString(UnitConnectionTexts::kTakeCutText));
}

// Any reach other than noValue and unconfirmed falls to the general partial-send text.
std::unique_ptr<XErrorDialog> ShellDialogs::SendCut(SendAllParamsJob::CutReach reach)
{
    using Reach = SendAllParamsJob::CutReach;
    const char* text = reach == Reach::noValue       ? UnitConnectionTexts::kSendCutNoValueText
                       : reach == Reach::unconfirmed ? UnitConnectionTexts::kSendCutUnconfirmedText
                                                     : UnitConnectionTexts::kSendCutText;
    return std::make_unique<XErrorDialog>(XString(UnitConnectionTexts::kSendCutTitle), XString(text));
}

// Null entries are skipped and the goodbye line is always last; for loadEnd false and changes true
// the text is the first line, then the changes line, then the goodbye line, each after a newline.
std::unique_ptr<XErrorDialog> ShellDialogs::GoodbyeUnsaid(bool loadEnd, bool changes)
{
    XString text(UnitConnectionTexts::kGoodbyeUnsaidText);
    for (const char* line : {loadEnd ? UnitConnectionTexts::kGoodbyeUnsaidLoadText : nullptr,
                             changes ? UnitConnectionTexts::kGoodbyeUnsaidChangesText : nullptr,
                             UnitConnectionTexts::kGoodbyeUnsaidGoodbyeText})
        if (line != nullptr)
        {
            text += "\n";
            text += line;
        }
    return std::make_unique<XErrorDialog>(XString(UnitConnectionTexts::kGoodbyeUnsaidTitle), text);
}

// The advice is shown alone under the hardware title.
std::unique_ptr<XErrorDialog> ShellDialogs::UnitHeldBack(const XString& advice)
{
    return std::make_unique<XErrorDialog>(XString(UnitConnectionTexts::kNoHardwareTitle), advice);
}

// Yes and No sit on an OK/Cancel dialog with no description file, so Yes reads as kOK.
std::unique_ptr<XOKCancelDialog> ShellDialogs::ConfigurationChange(XView* parent)
{
    return std::make_unique<XOKCancelDialog>(XString(ConfigurationChangeTexts::kConfigChangeTitle),
                                             XString(ConfigurationChangeTexts::kConfigChangeText), parent,
                                             nullptr, XString(kYes), XString(kNo));
}

std::unique_ptr<XOKCancelDialog> ShellDialogs::EditModeChange(XView* parent)
{
    return std::make_unique<XOKCancelDialog>(XString(ConfigurationChangeTexts::kEditModeChangeTitle),
                                             XString(ConfigurationChangeTexts::kEditModeChangeText), parent,
                                             nullptr, XString(kYes), XString(kNo));
}

// Both title and text are built from appName, so an empty name leaves "Quit ?".
std::unique_ptr<XOKCancelDialog> ShellDialogs::QuitQuestion(const XString& appName, XView* parent)
{
    return std::make_unique<XOKCancelDialog>("Quit " + appName + "?",
                                             "Are you sure you want to quit " + appName + "?", parent,
                                             nullptr, XString(kYes), XString(kNo));
}

std::unique_ptr<XOKDialog> ShellDialogs::NoConnection(XView* parent)
{
    return Message(XString(kNoConnectionTitle), XString(kNoConnectionText), parent);
}

// The single OK button, with no description file; NoConnection and UnitConnection's notices go
// through here.
std::unique_ptr<XOKDialog> ShellDialogs::Message(const XString& title, const XString& text, XView* parent)
{
    return std::make_unique<XOKDialog>(title, text, parent, nullptr, XString(kOK));
}

std::unique_ptr<StorePresetDialog> ShellDialogs::StorePreset(XView* parent)
{
    return std::make_unique<StorePresetDialog>(XString(StoreCommandTexts::kTitle),
                                               XString(StoreCommandTexts::kDialogText), parent, nullptr,
                                               XString(kYes), XString(kCancel));
}

// Unlike the other OK/Cancel questions, this one passes the dialog's default description.
std::unique_ptr<XOKCancelDialog> ShellDialogs::OverwritePreset(XView* parent)
{
    return std::make_unique<XOKCancelDialog>(
        XString(StoreCommandTexts::kOverwriteTitle), XString(StoreCommandTexts::kOverwriteText), parent,
        XOKCancelDialog::kDefaultDescription, XString(kYes), XString(kNo));
}

// The program name is inserted into the question text, while the title stays fixed.
std::unique_ptr<XYesNoCancelDialog> ShellDialogs::StoreFirst(const XString& programName, XView* parent)
{
    return std::make_unique<XYesNoCancelDialog>(XString(RecallCommandTexts::kStoreFirstTitle),
                                                XString("Store changes to preset ") + programName + " first?",
                                                parent, nullptr, XString(kYes), XString(kNo),
                                                XString(kCancel));
}

std::unique_ptr<RecallPresetDialog> ShellDialogs::RecallPreset(XView* parent)
{
    return std::make_unique<RecallPresetDialog>(XString(RecallCommandTexts::kTitle),
                                                XString(RecallCommandTexts::kDialogText), parent, nullptr,
                                                XString(kYes), XString(kCancel));
}
