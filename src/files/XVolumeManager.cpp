/*
 * Keeps one program-wide list of drive roots and rebuilds it on request. After a rebuild it
 * broadcasts the change to its clients. It also ejects a volume step by step: find its device,
 * unmount it, then power the device off. Each stage is reported through an optional callback. The
 * ejector in use is the replacement set by SetEjector, or else the system's.
 */
#include "files/XVolumeManager.h"

#include "core/XMessage.h"
#include "files/XFileEntry.h"
#include "files/XFolderListing.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformVolumeEjector.h"

#include <string>

namespace
{
void Report(XVolumeManager::ProgressCallback callback, void* userData, float fraction)
{
    // Without a callback the 50 ms stage pauses are skipped too, so the ejection runs without
    // them.
    if (callback == nullptr)
        return;
    callback(fraction, userData);
    PlatformClock::Sleep(XVolumeManager::kStagePauseMs);
}
} // namespace

XVolumeManager::XVolumeManager()
{
    // Fills the list once, so the first GetInstance already has the drives.
    Refresh();
}

XVolumeManager::~XVolumeManager() = default;

XVolumeManager& XVolumeManager::GetInstance()
{
    // Kept for the program's life: browsers leave it as late as their own destruction.
    static XVolumeManager* instance = new XVolumeManager();
    return *instance;
}

void XVolumeManager::Refresh()
{
    // Cleared first, so drives that are gone drop out of the list.
    drives.clear();
    XFolderListing listing(XFolderListing::kRootPath, true, "*", false);
    for (int32_t index = 0; index < listing.GetCount(); ++index)
    {
        XFileEntry entry;
        // Entries that cannot be read or are not drive roots are skipped. Kept entries are stored
        // as copies.
        if (listing.GetEntry(index, entry) == XFolderListing::kOk &&
            PlatformFileSystem::IsDriveRoot(entry.GetPath().CStr()))
            drives.push_back(std::make_unique<XFileEntry>(entry));
    }
}

void XVolumeManager::Update()
{
    Refresh();
    XMessage message(kDrivesChangedMessage);
    Broadcast(&message, true);
}

int32_t XVolumeManager::EjectVolume(const XFileEntry& volume, ProgressCallback callback, void* userData,
                                    XString* reason)
{
    PlatformVolumeEjector& tool = ejector != nullptr ? *ejector : PlatformVolumeEjector::System();
    std::string message;
    // Writes the reason only when the caller asked for one, and gives the failure code.
    const auto fail = [&](const std::string& why)
    {
        if (reason != nullptr)
            *reason = why.c_str();
        return XResult::kFailed;
    };
    Report(callback, userData, 0.1f);
    std::string device;
    if (tool.FindDevice(volume.GetPath().CStr(), device) != PlatformVolumeEjector::kOk)
        return fail("No device is mounted there.");
    Report(callback, userData, 0.2f);
    int32_t attempt = 0;
    // The first Unmount runs in the initializer and each retry in the step. With a volume that
    // stays busy this makes at most 100 calls with 99 pauses of 500 ms, about 49.5 s, before the
    // ejection fails with an empty reason.
    for (int32_t unmounted = tool.Unmount(device, message); unmounted != PlatformVolumeEjector::kOk;
         unmounted = tool.Unmount(device, message))
    {
        // Only a volume in use may come free; any other refusal is told at once.
        if (unmounted != PlatformVolumeEjector::kBusy)
            return fail(message);
        if (++attempt >= kUnmountAttempts)
            return fail(std::string());
        PlatformClock::Sleep(kUnmountRetryMs);
    }
    // Stages with no work of their own here still report, so a progress dialog moves evenly.
    for (const float fraction : {0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f})
        Report(callback, userData, fraction);
    const bool poweredOff = tool.PowerOff(device, message) == PlatformVolumeEjector::kOk;
    // The last report and the settling pause come even when powering off failed, before the
    // failure is returned.
    Report(callback, userData, 1.0f);
    PlatformClock::Sleep(kSettleMs);
    return poweredOff ? XResult::kOk : fail(message);
}
