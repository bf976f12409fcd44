#pragma once

#include "gui/SkinLookAndFeel.h"

#include <atomic>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <mutex>

/** JUCE's thread-with-progress window as the program's job windows use it: drawn in the skin's look,
    opened over the program's main window, where it stays until the window system shows it there
    (WindowPlaceKeeper), and with the progress and the status handed from the job thread to the message
    thread.

    JUCE's progress bar reads the window's progress value on the message thread while it is drawn,
    so the job thread never writes that value itself: PostProgress stores the fraction in an atomic
    that a timer on the message thread copies into the window. A new status lays the window out
    anew, which must not happen while the window's place is held (the window would keep its former
    size over the new layout): PostStatus keeps the text, which the timer hands on once the window is
    on the screen. Derived windows call PostProgress and PostStatus, never setProgress or
    setStatusMessage. Built, run and destroyed on the message thread; the job thread has ended by
    the time the derived window's members go (runThread waits for it, and the destructor stops it). */
class JobProgressWindow : public juce::ThreadWithProgressWindow
{
public:
    /** How often the message thread takes the posted progress and status. */
    static constexpr int kProgressRelayMs = 50;

    JobProgressWindow(const juce::String& title, bool hasProgressBar, bool hasCancelButton,
                      int cancelTimeoutMs);
    ~JobProgressWindow() override;

    /** The window the job windows open over, and the alerts that follow them: the program's main
        window, when there is one (null: none, and they open in the middle of the screen). */
    static juce::Component* OpenedOver();

protected:
    /** Any thread: the bar moves to fraction at the message thread's next look. */
    void PostProgress(double fraction);
    /** Any thread: the window shows the text once it is on the screen. */
    void PostStatus(const juce::String& text);

private:
    class ProgressRelay;

    // Only the relay writes the values that the window reads.
    using juce::ThreadWithProgressWindow::setProgress;
    using juce::ThreadWithProgressWindow::setStatusMessage;

    const int cancelTimeoutMs;
    SkinLookAndFeel look;
    std::atomic<double> postedProgress{0.0};
    std::mutex statusLock;
    juce::String postedStatus;  // guarded by statusLock
    bool statusPending = false; // guarded by statusLock
    std::unique_ptr<ProgressRelay> relay;
};
