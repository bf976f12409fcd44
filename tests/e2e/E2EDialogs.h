#pragma once

#include "e2e/E2EWindows.h"

class E2EWorld;

/** Where the buttons of the program's dialogs lie, as a user finds them: each dialog is a window
    drawn by the program, a title bar on top of the content that its description file lays out.
    Positions are the description's, relative to the content. */
namespace E2EDialogs
{
struct Button
{
    int left;
    int top;
    int width;
    int height;
};

/** The title bar and frame the program draws around a dialog's content. */
constexpr int kTitleBarHeight = 30;
constexpr int kFrameInset = 1;

/** The OK (Yes) and Cancel (No) buttons of the OK/Cancel question ("Quit KRX-640 Editor?"). */
constexpr Button kOkCancelOk{284, 110, 80, 24};
constexpr Button kOkCancelCancel{196, 110, 80, 24};
/** The No of the Yes/No/Cancel question ("Save?"), between Cancel and Yes. */
constexpr Button kYesNoCancelNo{196, 110, 80, 24};
/** The connect question's buttons. */
constexpr Button kConnectTakeUnitsData{312, 130, 132, 24};
constexpr Button kConnectSendEditorsData{168, 130, 136, 24};
/** The connect question's Quit. */
constexpr Button kConnectQuit{16, 130, 80, 24};
/** The message box's OK button. */
constexpr Button kOkDialogOk{284, 110, 80, 24};
/** The firmware offer's Yes and No. */
constexpr Button kFirmwareOfferYes{344, 160, 80, 24};
constexpr Button kFirmwareOfferNo{256, 160, 80, 24};

/** Clicks the middle of the button of the dialog. */
void ClickButton(E2EWorld& world, const E2EWindows::Window& dialog, const Button& button);
} // namespace E2EDialogs
