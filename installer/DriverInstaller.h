#pragma once

#include "IDriverSetup.h"
#include "platform/UsbUnitIds.h"

#include <cstddef>
#include <cstdint>
#include <string>

/** The installer's whole run: builds the package path from the command line, installs the driver
    for the unit, then for its bootloader, and pre-installs the package when neither is attached.
    Prints to stdout with printf, each message a whole line, paths as the system names them; a
    failure that the system's error describes names the file it met and why (with the command to
    run it as root when a permission was refused). Every reported failure is followed by a pause of
    kReportPauseMs. The exit code says whether the driver is in place. The setup services are
    borrowed, not owned. */
class DriverInstaller final
{
public:
    static constexpr std::size_t MAX_PATH = 260;
    static constexpr const char* kPackageFileName = "krx640usb.Inf";
    static constexpr uint32_t kReportPauseMs = 4000;
    /** The driver is in place: installed, already as good, or pre-installed for a later plug-in. */
    static constexpr int kExitInstalled = 0;
    static constexpr int kExitNotInstalled = 1;

    explicit DriverInstaller(IDriverSetup& setup);

    /** The hardware identifier of a USB device: "USB\\Vid_7B3D&PID_A701" for the unit. */
    static std::string HardwareId(UsbUnitId id);

    /** Runs the installation with the program's arguments; returns kExitInstalled or
        kExitNotInstalled. */
    int Run(int argc, const char* const* argv);

    /** Builds the package path into path: the first argument, '\' and the file name, or the bare
        file name without an argument. Returns false, leaving path empty, when the joined path and
        its terminating zero would not fit. */
    static bool BuildPackagePath(int argc, const char* const* argv, char (&path)[MAX_PATH]);

    /** Prints the message for the last error (packagePath is named by the file-not-found message),
        pauses kReportPauseMs and returns the code. */
    uint32_t ReportInstallError(const char* packagePath);

private:
    /** Installs for the identifier; on success prints what the user must know about it. */
    bool InstallFor(const char* hardwareId, const char* packagePath);
    /** Copies the package into the driver store; on success prints what the user must know. */
    bool PreInstall(const char* packagePath);
    void PrintNotice();
    /** The message for a failure that the system's error describes. */
    void PrintSystemFailure(uint32_t code);

    IDriverSetup& setup;
    std::string commandLine; // the program and its folder argument, as the user could type them
};
