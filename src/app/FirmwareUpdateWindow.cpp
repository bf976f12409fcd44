/*
 * Runs a firmware update on the progress window's thread: the job's reporter posts its status text
 * and progress fraction to the window, which the message thread then shows.
 */
#include "app/FirmwareUpdateWindow.h"

#include "core/XStringConversion.h"

namespace
{
constexpr bool kHasProgressBar = true;
constexpr bool kHasCancelButton = false;
} // namespace

// The job is a member built after the window base, so its reporter's lambdas can post into the
// window from the job thread.
FirmwareUpdateWindow::FirmwareUpdateWindow(IFirmwareUpdateHost& host, UsbLinkManager& link)
    : JobProgressWindow(kTitle, kHasProgressBar, kHasCancelButton, kCancelTimeoutMs),
      job(host, link,
          FirmwareUpdateJob::Reporter{[this](const XString& text) { PostStatus(ToJuceString(text)); },
                                      [this](double fraction) { PostProgress(fraction); }})
{
}

FirmwareUpdateWindow::~FirmwareUpdateWindow() = default;

void FirmwareUpdateWindow::run()
{
    job.Run();
}
