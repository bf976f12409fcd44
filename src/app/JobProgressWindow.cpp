#include "app/JobProgressWindow.h"

#include "gui/WindowPlaceKeeper.h"
#include "gui/XGuiApp.h"
#include "gui/XView.h"

/** Copies the posted progress, and once the window is on the screen the posted status, into the
    window on the message thread. */
class JobProgressWindow::ProgressRelay final : public juce::Timer
{
public:
    explicit ProgressRelay(JobProgressWindow& owner) : owner(owner) { startTimer(kProgressRelayMs); }
    ~ProgressRelay() override { stopTimer(); }

    void timerCallback() override
    {
        owner.setProgress(owner.postedProgress.load());
        {
            const std::lock_guard<std::mutex> hold(owner.statusLock);
            if (!owner.statusPending)
                return;
        }
        // Hidden, the window is laid out before it shows; shown, once it is on the screen.
        juce::AlertWindow& window = *owner.getAlertWindow();
        if (window.isVisible() && !WindowPlaceKeeper::ShownPlace(window))
            return;
        const std::lock_guard<std::mutex> hold(owner.statusLock);
        owner.setStatusMessage(owner.postedStatus);
        owner.statusPending = false;
    }

private:
    JobProgressWindow& owner;
};

JobProgressWindow::JobProgressWindow(const juce::String& title, bool hasProgressBar, bool hasCancelButton,
                                     int cancelTimeoutMs)
    : juce::ThreadWithProgressWindow(title, hasProgressBar, hasCancelButton, cancelTimeoutMs, {},
                                     OpenedOver()),
      cancelTimeoutMs(cancelTimeoutMs), relay(std::make_unique<ProgressRelay>(*this))
{
    getAlertWindow()->setLookAndFeel(&look);
    WindowPlaceKeeper::Keep(*getAlertWindow(), WindowPlaceKeeper::Extent::placeAndSize);
}

juce::Component* JobProgressWindow::OpenedOver()
{
    XGuiApp* application = XGuiApp::GetApp();
    return application != nullptr ? application->GetMainWindow() : nullptr;
}

JobProgressWindow::~JobProgressWindow()
{
    // The job thread may still post while it is stopped; the alert window must not outlive its look.
    stopThread(cancelTimeoutMs);
    relay.reset();
    getAlertWindow()->setLookAndFeel(nullptr);
}

void JobProgressWindow::PostProgress(double fraction)
{
    postedProgress.store(fraction);
}

void JobProgressWindow::PostStatus(const juce::String& text)
{
    const std::lock_guard<std::mutex> hold(statusLock);
    postedStatus = text;
    statusPending = true;
}
