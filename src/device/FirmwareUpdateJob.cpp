#include "device/FirmwareUpdateJob.h"

#include "core/XCommand.h"
#include "core/XCommandManager.h"
#include "device/FirmwareCommands.h"
#include "device/IFirmwareUpdateHost.h"
#include "device/UnitAnswerWait.h"
#include "device/UnitShape.h"
#include "device/UsbLinkManager.h"
#include "platform/PlatformClock.h"

namespace
{
using DeviceKind = CFCPipeUSB::DeviceKind;
constexpr double kEnterProgress = 10.0;
constexpr int kEraseSeconds = 10;
constexpr int kDspSeconds = 30;
constexpr int kFactoryPresetsSeconds = 30;
constexpr int kAmplifierSeconds = 5;
constexpr int kControllerSeconds = 10;
constexpr int kWithoutPresetsWaits = 5;
constexpr double kWithoutPresetsStep = 4.0;
constexpr uint32_t kAfterRecallMs = 100;
constexpr uint32_t kPresetPollMs = 5;
constexpr int kSaveUserPresetOn = 1;

/** Lifts the link's scan restriction when the run ends, whichever way. */
class ScanRestrictionLift final
{
public:
    explicit ScanRestrictionLift(UsbLinkManager& usbLink) : link(usbLink) {}
    ~ScanRestrictionLift() { link.LiftScanRestriction(); }
    ScanRestrictionLift(const ScanRestrictionLift&) = delete;
    ScanRestrictionLift& operator=(const ScanRestrictionLift&) = delete;

private:
    UsbLinkManager& link;
};

XString TrimmedRight(const XString& text)
{
    std::string trimmed = text.CStr();
    while (!trimmed.empty() && trimmed.back() == ' ')
        trimmed.pop_back();
    return trimmed.c_str();
}
} // namespace

FirmwareUpdateJob::FirmwareUpdateJob(IFirmwareUpdateHost& updateHost, UsbLinkManager& usbLink, Reporter shown,
                                     CommandFinder finder)
    : host(updateHost), link(usbLink), reporter(std::move(shown)), findCommand(std::move(finder))
{
    if (!findCommand)
        findCommand = [](const char* name) { return FindCommandByName(name); };
}

FirmwareUpdateJob::~FirmwareUpdateJob()
{
    host.SetPresetHandler(nullptr);
}

XString FirmwareUpdateJob::GetErrorText() const
{
    return errorText;
}

bool FirmwareUpdateJob::CheckTarget(UsbLinkManager& link, XString& notice)
{
    return CheckTarget(link.ListAttached().size(), link.GetServedPlace(), notice);
}

bool FirmwareUpdateJob::CheckTarget(size_t attached, const XString& place, XString& notice)
{
    notice = XString();
    if (attached <= 1)
        return true;
    if (place.IsEmpty())
    {
        notice.Format("%d units are attached, and the editor cannot tell where the one it serves is "
                      "plugged in: it could not find that unit again when it restarts for the update. "
                      "Unplug the other units to update this one.",
                      static_cast<int>(attached));
        return false;
    }
    notice.Format("%d units are attached. The update is for the unit at %s, which the editor serves; "
                  "no other unit is touched.",
                  static_cast<int>(attached), place.CStr());
    return true;
}

bool FirmwareUpdateJob::AbortIfNoUnit()
{
    // The text first: a flash job that met the unit's departure closes the link before its text
    // shows, so a text read first and a link then found connected never belong to a unit gone.
    const XString message = link.GetMessageText();
    XString text = message;
    if (!link.IsConnected())
    {
        // A unit found but not opened says why (a missing udev rule); a unit gone is missing.
        text = link.GetOpenFailureText();
        if (text.IsEmpty())
            text = kNoUnitText;
    }
    if (text.IsEmpty())
        return false;
    Fail(text);
    return true;
}

void FirmwareUpdateJob::Fail(const XString& text)
{
    errorText = text;
    success.store(false);
}

void FirmwareUpdateJob::AddProgress(double amount)
{
    double now = progress.load();
    while (!progress.compare_exchange_weak(now, now + amount))
    {
    }
    if (reporter.progress)
        reporter.progress((now + amount) / kProgressTotal);
}

void FirmwareUpdateJob::Execute(const char* command)
{
    if (XCommand* found = findCommand(command))
        found->Execute(nullptr);
}

bool FirmwareUpdateJob::RunStep(const char* command, const char* status, int seconds, uint32_t idlePollMs)
{
    if (AbortIfNoUnit())
        return false;
    if (reporter.status)
        reporter.status(status);
    Execute(command);
    for (int second = 0; second < seconds; ++second)
    {
        PlatformClock::Sleep(kSecondMs);
        AddProgress(1.0);
        if (AbortIfNoUnit())
            return false;
    }
    // A unit that went ends its job; the next check reports it.
    while (!link.IsFlashJobIdle() && link.IsConnected())
        PlatformClock::Sleep(idlePollMs);
    PlatformClock::Sleep(kAfterIdleMs);
    return true;
}

void FirmwareUpdateJob::Run()
{
    // A failure text left by an earlier device open belongs to no connection that still stands.
    if (link.IsConnected())
        link.SetMessageText(XString());
    if (AbortIfNoUnit())
        return;
    XString refusal;
    if (!CheckTarget(link, refusal))
    {
        Fail(refusal);
        return;
    }
    // Every scan of the update finds this unit at its place, as its bootloader and then as itself.
    const XString place = link.GetServedPlace();
    const ScanRestrictionLift liftAtEnd(link);
    link.RestrictScans(place, DeviceKind::bootloader);
    if (link.IsBootloaderServed())
    {
        // A unit left in its bootloader (an update cut short) hears no frame: it is updated as it is.
        FirmwareCommandSet::SetInBootloader(true);
    }
    else
    {
        if (reporter.status)
            reporter.status("Entering bootloader mode...");
        Execute(FirmwareCommandSet::kEnterBootloader);
    }
    AddProgress(kEnterProgress);

    if (!RunStep(FirmwareCommandSet::kEraseFlash, "Erasing Flash memory...", kEraseSeconds,
                 kEraseIdlePollMs) ||
        !RunStep(FirmwareCommandSet::kUploadDsp, "Uploading DSP code...", kDspSeconds, kUploadIdlePollMs) ||
        !RunStep(FirmwareCommandSet::kUploadFactoryPresets, "Uploading Factory Presets...",
                 kFactoryPresetsSeconds, kUploadIdlePollMs) ||
        !RunStep(FirmwareCommandSet::kUploadAmplifierTable, "Uploading Amplifier Table...", kAmplifierSeconds,
                 kUploadIdlePollMs) ||
        !RunStep(FirmwareCommandSet::kUploadAtmel, "Uploading firmware code...", kControllerSeconds,
                 kUploadIdlePollMs))
        return;

    if (AbortIfNoUnit() || !LeaveBootloader(place) || AbortIfNoUnit())
        return;

    if (host.GetSaveUserPreset() == kSaveUserPresetOn)
    {
        if (reporter.status)
            reporter.status("Saving User Presets...");
        SaveUserPresets();
    }
    else
    {
        for (int wait = 0; wait < kWithoutPresetsWaits; ++wait)
        {
            PlatformClock::Sleep(kSecondMs);
            AddProgress(kWithoutPresetsStep);
        }
    }
    if (AbortIfNoUnit())
        return;
    // A job runs only in flash mode: one left posted for a bootloader that went never ends.
    while (!link.IsFlashJobIdle() && link.IsConnected() && link.IsFlashMode())
        PlatformClock::Sleep(kEraseIdlePollMs);
    while (progress.load() < kProgressTotal)
    {
        PlatformClock::Sleep(kFillStepMs);
        AddProgress(1.0);
    }
}

bool FirmwareUpdateJob::LeaveBootloader(const XString& place)
{
    if (reporter.status)
        reporter.status("Rebooting firmware...");
    link.RestrictScans(place, DeviceKind::unit);
    const uint32_t leavesBefore = link.GetBootloaderLeaveCount();
    Execute(FirmwareCommandSet::kExitBootloader);
    PlatformClock::Sleep(kSecondMs);
    if (link.GetBootloaderLeaveCount() == leavesBefore)
    {
        // The bootloader refused to leave (its text says how); the link has let it go since.
        const XString message = link.GetMessageText();
        if (!message.IsEmpty())
        {
            Fail(message);
            return false;
        }
        return true; // the leave was never answered: the next check tells whether the unit is back
    }
    WaitForUnitReturn();
    if (link.IsConnected() || !link.GetOpenFailureText().IsEmpty())
        return true;
    // Every image was written and read back and the bootloader started the new firmware: only the
    // unit is late, which is no failed update.
    XString text(kUnitLateText);
    if (host.GetSaveUserPreset() == kSaveUserPresetOn)
        text += kPresetsKeptText;
    unitLate.store(true);
    Fail(text);
    return false;
}

void FirmwareUpdateJob::WaitForUnitReturn()
{
    // The leave command scanned once already.
    link.AwaitDevice(kReturnRescanMs, kReturnRescanMs, kUnitReturnWaitMs);
}

void FirmwareUpdateJob::SaveUserPresets()
{
    if (!host.IsUnitConnected())
        return;
    host.SetPresetHandler(this);
    host.BuildWireIdMaps(true);
    host.SendCommand12(1);
    for (int number = 1; number <= UnitShape::kUserPresetCount; ++number)
    {
        presetEvent.store(false);
        host.RequestPresetInfo(number);
        // Bounded, and given up when the unit goes: a preset that never comes must not hang the job.
        const UnitAnswerWait wait(kPresetWaitMs);
        while (!presetEvent.load() && host.IsUnitConnected() && !wait.HasPassed())
            PlatformClock::Sleep(kPresetPollMs);
        if (!presetEvent.exchange(false))
        {
            // A unit that went is reported by the run's next check; a preset that never came is not.
            if (host.IsUnitConnected())
                unsavedPreset.store(number);
            break;
        }
        if (unsavedPreset.load() != 0)
            break;
    }
    host.SetPresetHandler(nullptr);
    host.StopWatching();
    if (unsavedPreset.load() != 0)
        ReportUnsavedPreset(unsavedPreset.load());
}

void FirmwareUpdateJob::ReportUnsavedPreset(int32_t number)
{
    XString text;
    text.Format("User preset %d could not be saved to \"%s\".", number, host.GetSaveUserPresetPath().CStr());
    Fail(text);
}

void FirmwareUpdateJob::PresetInfoReceived(int number, int, XString& name)
{
    if (!host.IsUnitConnected())
        return;
    presetName = name;
    presetNumber.store(number);
    if (host.IsEmptyPresetName(TrimmedRight(name)))
    {
        AddProgress(1.0);
        SignalPresetEvent();
        return;
    }
    host.RecallPresetForSaving(static_cast<unsigned>(number));
    PlatformClock::Sleep(kAfterRecallMs);
}

void FirmwareUpdateJob::PresetDataReceived()
{
    if (!host.IsUnitConnected())
        return;
    XString fileName;
    fileName.Format("User Preset _%d.qm7", presetNumber.load());
    const XString folder = host.GetSaveUserPresetPath();
    host.SyncCompareGroups(true);
    // An empty folder would put the files at the top of the file system.
    if (folder.IsEmpty() || !host.SavePresetFile(folder + "\\" + fileName))
    {
        int32_t none = 0;
        unsavedPreset.compare_exchange_strong(none, presetNumber.load());
    }
    AddProgress(1.0);
    SignalPresetEvent();
}
