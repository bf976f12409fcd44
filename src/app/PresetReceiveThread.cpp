#include "app/PresetReceiveThread.h"

#include "device/DeviceJobLink.h"
#include "device/PresetsManager.h"

#include <juce_events/juce_events.h>

PresetReceiveThread::PresetReceiveThread(PresetReceiveJob& job) : DeviceJobWindow(job) {}

PresetReceiveJob::Outcome PresetReceiveThread::ReceiveAllPresets(DeviceCommWatcher* watcher,
                                                                 PresetsManager* presets)
{
    JUCE_ASSERT_MESSAGE_THREAD;
    DeviceJobLink link(watcher);
    PresetReceiveJob job(link, presets != nullptr ? *presets : PresetsManager::Instance());
    {
        PresetReceiveThread window(job);
        window.runThread(juce::Thread::Priority::normal);
    }
    return job.GetOutcome();
}
