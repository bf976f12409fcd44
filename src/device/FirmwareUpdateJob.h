#pragma once

#include "core/XString.h"
#include "device/IReceivePresetHandler.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

class IFirmwareUpdateHost;
class UsbLinkManager;
class XCommand;

/** The firmware update's run: enters the bootloader, erases, uploads the four images and leaves the
    bootloader by running the firmware commands by name, then, when the user asked for it, saves the
    unit's 20 user presets as "User Preset _%d.qm7" files. Progress counts up to kProgressTotal.

    The window that shows it (FirmwareUpdateWindow) calls Run on its job thread and gets status texts
    and progress through the reporter. The run stops at the first check that finds no unit or a
    flash-engine failure text; success and the error text tell the outcome. While saving the user
    presets the job is the watcher's preset handler: its slots run on the reader thread and hand
    each preset to the job thread through the preset event (an atomic flag).

    The update follows the unit the link serves when it starts, and no other: every scan of the
    link during the run is restricted to that unit's place, first for its bootloader, then for its
    application. A unit found in its bootloader is updated from the erase on, without the restart
    into it. After the bootloader acknowledged its leave, a unit that is late to come back is
    waited for (kUnitReturnWaitMs, a scan whenever hot-plug sees a unit arrive and every
    kReturnRescanMs); still missing, the run ends unsuccessful with IsUnitLate. */
class FirmwareUpdateJob final : public IReceivePresetHandler
{
public:
    static constexpr double kProgressTotal = 140.0;
    static constexpr uint32_t kSecondMs = 1000;
    static constexpr uint32_t kEraseIdlePollMs = 10;
    static constexpr uint32_t kUploadIdlePollMs = 100;
    static constexpr uint32_t kAfterIdleMs = 100;
    static constexpr uint32_t kFillStepMs = 100;
    /** How long one user preset may take to arrive before the saving gives up (a UnitAnswerWait). */
    static constexpr uint32_t kPresetWaitMs = 20000;
    /** How long a unit that left its bootloader is waited for beyond the leave command's own wait. */
    static constexpr uint32_t kUnitReturnWaitMs = 60000;
    static constexpr uint32_t kReturnRescanMs = 5000;

    static constexpr const char* kNoUnitText = "No unit connected";
    static constexpr const char* kUnitLateText =
        "The firmware was written and verified, and the unit was told to start it, but it has not "
        "come back yet.";
    static constexpr const char* kPresetsKeptText =
        " Its user presets were kept on the unit but not saved to files.";

    /** Reports status texts and progress (0..1) to whoever shows the run. */
    struct Reporter
    {
        std::function<void(const XString&)> status;
        std::function<void(double)> progress;
    };
    /** Finds a command by name (the process-wide command manager's FindCommandByName by default). */
    using CommandFinder = std::function<XCommand*(const char*)>;

    FirmwareUpdateJob(IFirmwareUpdateHost& host, UsbLinkManager& link, Reporter reporter = {},
                      CommandFinder finder = {});
    ~FirmwareUpdateJob() override;

    /** Whether an update of the unit the link serves can tell that unit from the others attached:
        with several attached, notice names the one it would update (true) or says why it cannot
        (false: the link cannot tell where the unit is plugged in, so it could not find it again
        after its restart); with one attached, true and no notice. */
    static bool CheckTarget(UsbLinkManager& link, XString& notice);
    /** As above, with attached units and the served unit's place (empty: unknown). */
    static bool CheckTarget(size_t attached, const XString& place, XString& notice);

    /** The whole update; on the job thread. With a connected link it first clears the link's
        message text, which may still hold the failure of an earlier device open. */
    void Run();
    /** Without a link: the failure of the link's last device open (no permission on the bootloader,
        say), else "No unit connected"; with one, the link's message text. When not empty, the run
        must stop (error text := it, success := false). */
    bool AbortIfNoUnit();
    /** Reads the user presets 1..20 from the restarted unit and saves the occupied ones. A preset
        that is not saved (it never came, the folder is empty or the write failed) ends the
        saving with success := false and an error text naming it, so the user learns that the
        files are incomplete; the presets themselves stay on the unit. */
    void SaveUserPresets();

    bool IsSuccess() const { return success.load(); }
    /** The firmware was written and verified and the bootloader left, but the unit has not come back
        within the wait (the error text says so). */
    bool IsUnitLate() const { return unitLate.load(); }
    XString GetErrorText() const;
    double GetProgress() const { return progress.load(); }

    // IReceivePresetHandler, on the reader thread.
    void PresetInfoReceived(int number, int configuration, XString& name) override;
    void PresetFlagsReceived(int, int) override {}
    void PresetDataReceived() override;

private:
    /** One step: status, the command when registered, the waits of seconds with progress, then the
        wait for the flash job to end. False when the run must stop. */
    bool RunStep(const char* command, const char* status, int seconds, uint32_t idlePollMs);
    void Execute(const char* command);
    /** Leaves the bootloader; false when the run must stop. */
    bool LeaveBootloader(const XString& place);
    /** Scans for the unit back from its bootloader until it is served, its open failed or
        kUnitReturnWaitMs passed. */
    void WaitForUnitReturn();
    /** Success := false with the text; on the job thread. */
    void Fail(const XString& text);
    void AddProgress(double amount);
    void SignalPresetEvent() { presetEvent.store(true); }
    /** Success := false with the text that names the preset not saved; on the job thread. */
    void ReportUnsavedPreset(int32_t number);

    IFirmwareUpdateHost& host;
    UsbLinkManager& link;
    Reporter reporter;
    CommandFinder findCommand;

    std::atomic<bool> success{true};
    std::atomic<bool> unitLate{false};
    std::atomic<double> progress{0.0};
    XString errorText;  // written by the job thread before the run ends
    XString presetName; // written by the reader thread
    std::atomic<int32_t> presetNumber{0};
    std::atomic<bool> presetEvent{false};
    /** The first preset whose file was not written, 0 while none; set on the reader thread. */
    std::atomic<int32_t> unsavedPreset{0};
};
