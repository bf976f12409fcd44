/*
 * Ejects the given volumes in order on its own thread, emitting a text line and a reset before
 * each one. It forwards the ejector's progress as a percent and stops at the first failure after
 * recording that volume's path.
 */
#include "files/UnmountThread.h"

#include "core/ThreadServices.h"
#include "files/XVolumeManager.h"

#include <utility>

UnmountThread::UnmountThread(std::vector<XFileEntry> volumeList)
    : XThread(false, "UnmountThread"), volumes(std::move(volumeList))
{
}

UnmountThread::~UnmountThread()
{
    StopAndWait();
}

void UnmountThread::OnEjectProgress(float fraction, void* userData)
{
    // The fraction 0..1 becomes a truncated percent of 100: 0.457 gives 45. userData is the thread
    // that Run passes in.
    static_cast<UnmountThread*>(userData)->ratioSignal.Emit(static_cast<uint32_t>(fraction * 100.0f), 100u);
}

void UnmountThread::Run()
{
    XSleep(kStartPauseMs);
    const auto count = static_cast<int32_t>(volumes.size());
    for (int32_t number = 1; number <= count; ++number)
    {
        const XFileEntry& volume = volumes[static_cast<size_t>(number - 1)];
        XString line;
        line.Format("Unmounting volume '%s'\t(%d of %d)", volume.GetDisplayName().CStr(), number, count);
        textSignal.Emit(line.CStr());
        resetSignal.Emit();
        // The pause comes after the next volume's line is shown, so it reads during the wait; the
        // first volume has only the start pause.
        if (number > 1)
            XSleep(kBetweenVolumesMs);
        if (XVolumeManager::GetInstance().EjectVolume(volume, &UnmountThread::OnEjectProgress, this,
                                                      &failureReason) != 0)
        {
            failedVolume = volume.GetPath();
            failedSignal.Emit();
            return;
        }
    }
    completeSignal.Emit();
    XSleep(kSettleMs);
    finishedSignal.Emit();
}
