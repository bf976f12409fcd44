/*
 * Turns each firmware step into an XCommand that runs a lambda over the host, flash engine and USB
 * link, with an enable test. Every enable test except that of the user-preset erase reads the
 * process-wide in-bootloader flag. Entering the bootloader sets that flag, then waits for the unit
 * to reappear. Leaving waits for the engine's leave job to end before clearing the flag and
 * closing the link. Erase and upload commands only call an engine Start method and return at once.
 * Find looks a command up by name, ignoring case.
 */
#include "device/FirmwareCommands.h"

#include "device/FirmwareImages.h"
#include "device/FlashEngine.h"
#include "device/IFirmwareUpdateHost.h"
#include "device/UsbLinkManager.h"
#include "platform/PlatformClock.h"

#include <functional>

// One flag for the whole process, shared by every command set: the enter and leave commands write
// it, and every enable test except the user-preset erase reads it.
std::atomic<bool> FirmwareCommandSet::inBootloader{false};

namespace
{
constexpr uint32_t kAfterCommand3Ms = 1000;
constexpr uint32_t kShortWaitMs = 10;

/** A firmware command: its name, title, what it does and when it is enabled. */
class FirmwareCommand final : public XCommand
{
public:
    FirmwareCommand(const char* commandName, const char* commandTitle, std::function<void()> run,
                    std::function<bool()> enabled)
        : XCommand(commandName), title(commandTitle), action(std::move(run)), isEnabled(std::move(enabled))
    {
    }

    // The message is ignored; everything the action needs is captured when the command is built.
    void Execute(XMessage*) override { action(); }
    XString GetTitle() override { return title; }
    bool IsEnabled(XMessage*) override { return isEnabled(); }

private:
    XString title;
    std::function<void()> action;
    std::function<bool()> isEnabled;
};

/** Restarts the unit into its bootloader and finds it again there. */
void EnterBootloader(IFirmwareUpdateHost& host, UsbLinkManager& link)
{
    // The order matters: the flag is set and watching stops before the link is closed, so the
    // restarted unit is searched for as a bootloader.
    host.SendCommand3();
    PlatformClock::Sleep(kAfterCommand3Ms);
    host.SendEnterBootloader();
    PlatformClock::Sleep(kShortWaitMs);
    host.StopWatching();
    PlatformClock::Sleep(kShortWaitMs);
    FirmwareCommandSet::SetInBootloader(true);
    host.ShowWaitCursor(true);
    link.Close();
    // The second argument is the rescan pace; the third is the whole bound, 10000 + 60000 = 70000
    // ms.
    link.AwaitDevice(FirmwareCommandSet::kBootloaderRestartMs, FirmwareCommandSet::kBootloaderRescanMs,
                     FirmwareCommandSet::kBootloaderRestartMs + FirmwareCommandSet::kBootloaderLateMs);
    PlatformClock::Sleep(kShortWaitMs);
    host.ShowWaitCursor(false);
}

/** Leaves the bootloader and finds the restarted unit again. */
void ExitBootloader(IFirmwareUpdateHost& host, FlashEngine& engine, UsbLinkManager& link)
{
    engine.StartExitBootloader();
    PlatformClock::Sleep(FirmwareCommandSet::kAfterExitJobMs);
    // The job reads the bootloader's answer: closing the link before the job ends would cancel that
    // read and count a leave the bootloader obeyed as unanswered. Its read is bounded, and a unit
    // that went ends it.
    while (!link.IsFlashJobIdle() && link.IsConnected())
        PlatformClock::Sleep(kShortWaitMs);
    // The flag is cleared only after the leave job has ended or the unit has gone.
    FirmwareCommandSet::SetInBootloader(false);
    host.StopWatching();
    link.Close();
    host.ShowWaitCursor(true);
    // The link stays closed for the whole 23000 ms start-up of the application before a single
    // scan looks for it.
    PlatformClock::Sleep(FirmwareCommandSet::kApplicationRestartMs);
    link.ScanDevices();
    PlatformClock::Sleep(kShortWaitMs);
    host.ShowWaitCursor(false);
}

/** Erases the unit's user presets, or says that no unit is connected. */
void EraseUserPresets(IFirmwareUpdateHost& host)
{
    if (!host.IsUnitConnected())
    {
        host.ShowMessage("No Connection...", "There is no unit connected at this time.");
        return;
    }
    host.ShowWaitCursor(true);
    // Checked again after the cursor change, so the erase is sent only to a unit still connected;
    // the first check alone shows the message.
    if (host.IsUnitConnected())
        host.EraseUserPresets();
    host.ShowWaitCursor(false);
}
} // namespace

FirmwareCommandSet::FirmwareCommandSet(IFirmwareUpdateHost& host, FlashEngine& engine, UsbLinkManager& link)
{
    const auto inBootloaderOnly = [] { return IsInBootloader(); };
    const auto add = [this](const char* name, const char* title, std::function<void()> run,
                            std::function<bool()> enabled) {
        commands.push_back(
            std::make_unique<FirmwareCommand>(name, title, std::move(run), std::move(enabled)));
    };

    add(
        kEnterBootloader, "Enter Bootloader Mode", [&host, &link] { EnterBootloader(host, link); },
        [] { return !IsInBootloader(); });
    add(
        kEraseFlash, "Erase Flash",
        [&host, &engine]
        {
            // Any nonzero save-user-preset setting makes the erase keep the user presets in flash.
            if (host.GetSaveUserPreset() != 0)
                engine.StartEraseFlashKeepUserPresets();
            else
                engine.StartEraseFlash();
        },
        inBootloaderOnly);
    // Each upload command calls the given FlashEngine start member with its image's data and size;
    // the start's bool result is dropped.
    const auto upload = [&add, &engine, &inBootloaderOnly](const char* name, const char* title,
                                                           const FirmwareImages::Image& image,
                                                           bool (FlashEngine::*start)(const char*, int))
    {
        add(
            name, title, [&engine, &image, start] { (engine.*start)(image.Data(), image.Size()); },
            inBootloaderOnly);
    };
    upload(kUploadDsp, "Upload DSP", FirmwareImages::DspProgram(), &FlashEngine::StartUploadDsp);
    upload(kUploadFactoryPresets, "Upload Factory Presets", FirmwareImages::FactoryPresets(),
           &FlashEngine::StartUploadFactoryPresets);
    upload(kUploadAmplifierTable, "Upload Amplifier Directory", FirmwareImages::AmplifierTable(),
           &FlashEngine::StartUploadAmplifierTable);
    upload(kUploadAtmel, "Upload Atmel", FirmwareImages::ControllerProgram(), &FlashEngine::StartUploadAtmel);
    add(
        kExitBootloader, "Exit Bootloader Mode",
        [&host, &engine, &link] { ExitBootloader(host, engine, link); }, inBootloaderOnly);
    // Always enabled, in or out of the bootloader; the connection is checked when it runs.
    add(
        kEraseUserPresets, "Erase User Presets", [&host] { EraseUserPresets(host); }, [] { return true; });
}

FirmwareCommandSet::~FirmwareCommandSet() = default;

XCommand* FirmwareCommandSet::Find(const char* name) const
{
    // The first name that matches ignoring case wins; the names are the header's constants, so
    // none repeats.
    for (const auto& command : commands)
        if (command->GetName().CompareNoCase(name) == 0)
            return command.get();
    return nullptr;
}
