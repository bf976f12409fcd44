// krx640-usb-emulator: a KRX-640 on an emulated USB bus for the end-to-end cases, in a process of its
// own. It makes umockdev's test bed, plugs the unit in and prints "UMOCKDEV_DIR=<folder>" once the unit
// is there; a program started with that variable and LD_PRELOAD=libumockdev-preload.so.0 finds the
// unit through libusb, and its transfers are answered here. Runs until SIGTERM or SIGINT; SIGUSR2
// unplugs the unit and plugs it in again, without the --halt-out fault; SIGUSR1 lets a held unit go
// and plugs in the unit of --second-unit-later.
//
// usage: krx640-usb-emulator [--log PATH] [--held] [--bootloader] [--second-unit] [--second-unit-later]
//                            [--halt-out FRAME TIMES] [--halt-out-each-opening FRAME]
//                            [--bootloader-start MS] [--application-start MS] [--firmware-version HEX]
//   --log PATH       the frames, as krx640-sim --log writes them (and a note of each read of the
//                    bootloader)
//   --held           the unit's interface is held by another program until SIGUSR1 lets it go
//   --bootloader     the unit is plugged in running its bootloader, as an update cut short leaves it
//   --second-unit    a second unit (without a log) is plugged in at the next port, after the first
//   --second-unit-later
//                    as --second-unit, plugged in only when SIGUSR1 comes
//   --halt-out FRAME TIMES
//                    the OUT endpoint halts when the editor's frame of that number (from 1) comes,
//                    and at each write of it again, TIMES times in all
//   --halt-out-each-opening FRAME
//                    the OUT endpoint halts at the editor's frame of that number of each opening
//                    (from 1, counted from the claim), and at every write of it again: the unit
//                    answers what came before it at every opening, and is lost after
//   --bootloader-start MS, --application-start MS
//                    how long the bootloader, or the application after it, takes to come after a
//                    restart
//   --firmware-version HEX
//                    the version the unit reports until its controller is flashed (an outdated one
//                    is offered the update)

#include "platform/PlatformClock.h"
#include "support/usb/EmulatedUsbUnit.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace
{
/** How often the bus's events (the restarts of a firmware update) are looked at. */
constexpr uint32_t kServeStepMs = 5;
constexpr int kSecondUnitPort = 2;
/** Halts for every write of a frame: as many as a case can make. */
constexpr int kEveryWrite = 1000000;

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t letGo = 0;
volatile std::sig_atomic_t replug = 0;

void RequestStop(int)
{
    stopRequested = 1;
}

void LetGo(int)
{
    letGo = 1;
}

void Replug(int)
{
    replug = 1;
}
} // namespace

int main(int argc, char** argv)
{
    // The bus's uevents (a unit's restarts) reach the editor's process only from a test bed made
    // under the preload library.
    EmulatedUsbUnit::RestartUnderTestBed(argv);
    std::string logPath;
    EmulatedUsbUnit::Faults faults;
    EmulatedUsbUnit::Kind firstKind = EmulatedUsbUnit::Kind::unit;
    bool secondUnit = false;
    bool secondUnitLater = false;
    uint32_t firmwareVersion = 0; // 0: the unit's own
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
        {
            logPath = argv[++i];
        }
        else if (std::strcmp(argv[i], "--held") == 0)
        {
            faults.claimBusy = true;
        }
        else if (std::strcmp(argv[i], "--bootloader") == 0)
        {
            firstKind = EmulatedUsbUnit::Kind::bootloader;
        }
        else if (std::strcmp(argv[i], "--second-unit") == 0)
        {
            secondUnit = true;
        }
        else if (std::strcmp(argv[i], "--second-unit-later") == 0)
        {
            secondUnitLater = true;
        }
        else if (std::strcmp(argv[i], "--halt-out-each-opening") == 0 && i + 1 < argc)
        {
            faults.haltOutInOpeningFrame = std::atol(argv[++i]);
            faults.outHalts = kEveryWrite;
        }
        else if (std::strcmp(argv[i], "--halt-out") == 0 && i + 2 < argc)
        {
            faults.haltOutInEditorFrame = std::atol(argv[++i]);
            faults.outHalts = std::atoi(argv[++i]);
        }
        else if (std::strcmp(argv[i], "--bootloader-start") == 0 && i + 1 < argc)
        {
            faults.bootloaderStartMs = static_cast<uint32_t>(std::atol(argv[++i]));
        }
        else if (std::strcmp(argv[i], "--application-start") == 0 && i + 1 < argc)
        {
            faults.applicationStartMs = static_cast<uint32_t>(std::atol(argv[++i]));
        }
        else if (std::strcmp(argv[i], "--firmware-version") == 0 && i + 1 < argc)
        {
            firmwareVersion = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 16));
        }
        else
        {
            std::fprintf(stderr,
                         "usage: krx640-usb-emulator [--log PATH] [--held] [--bootloader] [--second-unit] "
                         "[--second-unit-later] [--halt-out FRAME TIMES] [--halt-out-each-opening FRAME] "
                         "[--bootloader-start MS] [--application-start MS] [--firmware-version HEX]\n");
            return 2;
        }
    }
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    std::signal(SIGUSR1, LetGo);
    std::signal(SIGUSR2, Replug);

    EmulatedUsbUnit unit;
    std::string error;
    if (!logPath.empty() && !unit.LogFramesTo(logPath, error))
    {
        std::fprintf(stderr, "krx640-usb-emulator: %s\n", error.c_str());
        return 1;
    }
    unit.SetFaults(faults);
    if (firmwareVersion != 0)
        unit.SetFirmwareVersion(firmwareVersion);
    unit.Plug(firstKind);
    std::optional<EmulatedUsbUnit> second;
    if (secondUnit)
    {
        second.emplace(unit, kSecondUnitPort);
        second->Plug();
    }
    std::printf("UMOCKDEV_DIR=%s\n", std::getenv("UMOCKDEV_DIR"));
    std::fflush(stdout);
    while (stopRequested == 0)
    {
        if (letGo != 0 && faults.claimBusy)
        {
            faults.claimBusy = false;
            unit.SetFaults(faults);
        }
        if (letGo != 0 && secondUnitLater && !second)
        {
            second.emplace(unit, kSecondUnitPort);
            second->Plug();
        }
        if (replug != 0)
        {
            replug = 0;
            faults.haltOutInEditorFrame = -1;
            unit.SetFaults(faults);
            unit.Unplug();
            unit.Plug();
        }
        unit.ServeEvents();
        if (second)
            second->ServeEvents();
        PlatformClock::Sleep(kServeStepMs);
    }
    return 0;
}
