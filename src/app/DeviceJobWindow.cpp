/*
 * Shows a progress window while a device job runs on the window's own thread. The job's window
 * style sets the title, the progress bar, the cancel button and the cancel timeout. The job
 * reports back through the IJobProgress methods: progress and status are posted to the window, and
 * ShouldExit reports the thread's exit request. RunJob blocks until the window is gone, and only
 * after that reads the job's failure text.
 */
#include "app/DeviceJobWindow.h"

#include "core/MessageThreadCheck.h"
#include "core/XStringConversion.h"
#include "gui/WindowPlaceKeeper.h"

#include <juce_events/juce_events.h>

namespace
{
/** Tells a job's failure without waiting: an alert over the window the job's window opened over
    (where it stays until the window system shows it there), deleted once answered. */
void ShowFailure(const juce::String& title, const juce::String& text)
{
    // The alert is created on the heap with no callback. The last argument of enterModalState
    // deletes it once it is dismissed, so nothing else owns it.
    auto* alert = new juce::AlertWindow(title, text, juce::MessageBoxIconType::WarningIcon,
                                        JobProgressWindow::OpenedOver());
    // OK returns 0, and both Escape and Return trigger it.
    alert->addButton(TRANS("OK"), 0, juce::KeyPress(juce::KeyPress::escapeKey),
                     juce::KeyPress(juce::KeyPress::returnKey));
    WindowPlaceKeeper::Keep(*alert, WindowPlaceKeeper::Extent::placeAndSize);
    alert->enterModalState(true, nullptr, true);
}
} // namespace

DeviceJobWindow::DeviceJobWindow(IDeviceJob& job)
    : JobProgressWindow(ToJuceString(job.GetWindowStyle().title), job.GetWindowStyle().hasProgressBar,
                        job.GetWindowStyle().hasCancelButton, job.GetWindowStyle().cancelTimeoutMs),
      job(job)
{
}

DeviceJobWindow::~DeviceJobWindow() = default;

void DeviceJobWindow::run()
{
    // Runs on the window's thread, not the message thread, and the window closes when Run returns.
    job.Run(*this);
}

bool DeviceJobWindow::RunJob(IDeviceJob& job)
{
    KRX_ASSERT_MESSAGE_THREAD;
    {
        // The scope makes the window close and be destroyed before the failure is read.
        DeviceJobWindow window(job);
        window.runThread(juce::Thread::Priority::normal);
    }
    // An empty failure text means the job succeeded; in that case no alert is shown.
    const XString failure = job.GetFailureText();
    if (failure.IsEmpty())
        return true;
    ShowFailure(ToJuceString(job.GetWindowStyle().title).trim(), ToJuceString(failure));
    return false;
}

void DeviceJobWindow::SetProgress(double fraction)
{
    PostProgress(fraction);
}

void DeviceJobWindow::SetStatusMessage(const XString& text)
{
    PostStatus(ToJuceString(text));
}

// Becomes true when the thread is asked to stop, for example by the cancel button; the job has to
// poll it in order to end early.
bool DeviceJobWindow::ShouldExit()
{
    return threadShouldExit();
}
