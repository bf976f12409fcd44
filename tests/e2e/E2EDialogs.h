#pragma once

#include "e2e/E2EWindows.h"

#include <optional>
#include <string>

class E2EWorld;

/** The buttons of the editor's dialogs, pressed where the editor says they are: each modal window of
    the editor (its dialogs, the toolkit's questions, the file chooser) carries the property
    kButtonsProperty, one line per button showing in it, "left top width height name", in pixels from
    the top-left corner of its content. A button is named by its dialog's description (the program's
    dialogs: "OKButton", "CancelButton", "NoButton") or by its text (the toolkit's: "Cancel").
    The dialogs also have a title bar the program draws over their content. */
namespace E2EDialogs
{
constexpr const char* kButtonsProperty = "_KRX640_BUTTONS";
/** How long a dialog on the screen may take to report its buttons: the editor writes the report on a
    turn of its loop, which a busy machine may hold back for seconds. */
constexpr int kReportWaitMs = 10000;

/** The title bar and frame the program draws around a dialog's content. */
constexpr int kTitleBarHeight = 30;
constexpr int kFrameInset = 1;

/** A dialog's button by the name the editor gives it. */
struct Button
{
    const char* name;
};

/** The OK (Yes) and Cancel (No) buttons of the OK/Cancel question ("Quit KRX-640 Editor?"). */
constexpr Button kOkCancelOk{"OKButton"};
constexpr Button kOkCancelCancel{"CancelButton"};
/** The No of the Yes/No/Cancel question ("Save?"), between Cancel and Yes. */
constexpr Button kYesNoCancelNo{"NoButton"};
/** The connect question's buttons: take the unit's data, send the editor's, quit. */
constexpr Button kConnectTakeUnitsData{"OKButton"};
constexpr Button kConnectSendEditorsData{"NoButton"};
constexpr Button kConnectQuit{"CancelButton"};
/** The message box's OK button. */
constexpr Button kOkDialogOk{"OKButton"};
/** The firmware offer's Yes and No. */
constexpr Button kFirmwareOfferYes{"OKButton"};
constexpr Button kFirmwareOfferNo{"CancelButton"};
/** The file chooser's New Folder button, and the Cancel of its question before a file is replaced. */
constexpr Button kChooserNewFolder{"New Folder"};
constexpr Button kReplaceCancel{"Cancel"};

/** Where the button lies on the screen, as a window's place (E2EWindows::Window, its size the
    button's), once the dialog's report names it; none when it does not within timeoutMs. */
std::optional<E2EWindows::Window> FindButton(E2EWorld& world, const E2EWindows::Window& dialog,
                                             const Button& button, int timeoutMs = kReportWaitMs);
/** Clicks the middle of the button of the dialog, where the editor says it is; fails the case,
    saying what the dialog reports, when the dialog names no such button. */
bool ClickButton(E2EWorld& world, const E2EWindows::Window& dialog, const Button& button);
/** What the dialog reports of its buttons now (empty when it reports none). */
std::string ButtonsReport(E2EWorld& world, const E2EWindows::Window& dialog);
} // namespace E2EDialogs
