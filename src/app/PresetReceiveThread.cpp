/*
 * Runs a preset receive behind a modal progress window. The link, the job and the window all live
 * on the caller's stack.
 */
#include "app/PresetReceiveThread.h"

#include "core/MessageThreadCheck.h"
#include "device/DeviceJobLink.h"

#include <juce_events/juce_events.h>

PresetReceiveThread::PresetReceiveThread(PresetReceiveJob& job) : DeviceJobWindow(job) {}

PresetReceiveJob::Outcome PresetReceiveThread::ReceiveAllPresets(DeviceCommWatcher* watcher,
                                                                 PresetsManager& presets)
{
    KRX_ASSERT_MESSAGE_THREAD;
    DeviceJobLink link(watcher);
    PresetReceiveJob job(link, presets);
    {
        PresetReceiveThread window(job);
        window.runThread(juce::Thread::Priority::normal);
    }
    return job.GetOutcome();
}
