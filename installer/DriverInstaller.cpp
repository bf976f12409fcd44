/*
 * Runs the driver installation: Run builds the package path, installs for the unit's hardware
 * identifier, then for the bootloader's, and pre-installs the package when the bootloader attempt
 * reports no such device. Each failed call goes through ReportInstallError, which prints a message
 * keyed on the setup's last error, pauses and returns the code, so Run's next step rests on that
 * code. commandLine is set first in Run and read by PrintSystemFailure for its root hint. A
 * successful install or pre-install prints any notice the setup left.
 */
#include "DriverInstaller.h"

#include "ShellWords.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{
/** The program and its first argument (the only one read), as the user could type them again. */
std::string CommandLineOf(int argc, const char* const* argv)
{
    // Without argv[0] a fixed program name stands in; quoting keeps each word whole so the line
    // can be typed again.
    std::string line = argc > 0 && argv[0] != nullptr ? ShellWords::Quoted(argv[0]) : "KRX640DriverInstaller";
    if (argc > 1 && argv[1] != nullptr)
        line += " " + ShellWords::Quoted(argv[1]);
    return line;
}
} // namespace

DriverInstaller::DriverInstaller(IDriverSetup& setupToUse) : setup(setupToUse) {}

bool DriverInstaller::BuildPackagePath(int argc, const char* const* argv, char (&path)[MAX_PATH])
{
    path[0] = '\0';
    // With no folder argument the bare file name is used, so the package is looked for relative to
    // the current folder.
    if (argc < 2 || argv[1] == nullptr)
    {
        std::snprintf(path, MAX_PATH, "%s", kPackageFileName);
        return true;
    }
    // The 1 counts the '\' separator. With MAX_PATH 260 and the 13-character file name, a
    // 245-character folder gives 259, plus the zero makes 260 and fits; 246 characters fail,
    // leaving path empty.
    const std::size_t joinedLength = std::strlen(argv[1]) + 1 + std::strlen(kPackageFileName);
    if (joinedLength + 1 > MAX_PATH)
        return false;
    std::snprintf(path, MAX_PATH, "%s\\%s", argv[1], kPackageFileName);
    return true;
}

uint32_t DriverInstaller::ReportInstallError(const char* packagePath)
{
    using namespace SetupCodes;
    const uint32_t code = setup.GetLastError();
    switch (code)
    {
    case ERROR_SUCCESS:
        std::printf("Driver Install Error: Specified driver no Better\n");
        break;
    case ERROR_FILE_NOT_FOUND:
        std::printf("Driver Install Error: File not found: %s\n", setup.ShownPath(packagePath).c_str());
        break;
    case ERROR_INVALID_FLAGS:
        std::printf("Driver Install Error: Invalid Flags\n");
        break;
    case ERROR_IN_WOW64:
        std::printf("Driver Install Error: non-64 bit app\n");
        break;
    // No message here: Run goes on to the bootloader or to pre-installing, but the pause below
    // still happens.
    case ERROR_NO_SUCH_DEVINST:
        break;
    default:
        PrintSystemFailure(code);
        break;
    }
    setup.Sleep(kReportPauseMs);
    return code;
}

void DriverInstaller::PrintSystemFailure(uint32_t code)
{
    const SetupFailure failure = setup.GetLastFailure();
    if (failure.path.empty())
    {
        // Printed as signed, so codes with the high bit set, such as ERROR_IN_WOW64, show as
        // negative numbers.
        std::printf("Driver Install Error: Unknown error [%d]\n",
                    static_cast<int>(static_cast<int32_t>(code)));
        return;
    }
    // Only a refused permission earns the hint to rerun as root with the retyped command line.
    const bool refused = failure.systemError == EACCES || failure.systemError == EPERM;
    std::printf("Driver Install Error: cannot write %s: %s%s%s\n", failure.path.c_str(),
                std::strerror(failure.systemError), refused ? ": run it as root, e.g. sudo " : "",
                refused ? commandLine.c_str() : "");
}

bool DriverInstaller::InstallFor(const char* hardwareId, const char* packagePath)
{
    // Success is exactly kResultTrue; any other result counts as a failure whose code
    // ReportInstallError reads.
    if (setup.UpdateDriverForPlugAndPlayDevicesA(nullptr, hardwareId, packagePath,
                                                 SetupCodes::INSTALLFLAG_FORCE,
                                                 nullptr) != SetupCodes::kResultTrue)
        return false;
    PrintNotice();
    return true;
}

bool DriverInstaller::PreInstall(const char* packagePath)
{
    if (!setup.SetupCopyOEMInfA(packagePath, nullptr, SetupCodes::SPOST_PATH, 0))
        return false;
    PrintNotice();
    return true;
}

void DriverInstaller::PrintNotice()
{
    const std::string notice = setup.GetLastNotice();
    if (!notice.empty())
        std::printf("%s\n", notice.c_str());
}

std::string DriverInstaller::HardwareId(UsbUnitId id)
{
    char text[32];
    // Each id is padded to four uppercase hex digits, 21 characters in all, well within the
    // buffer.
    std::snprintf(text, sizeof text, "USB\\Vid_%04X&PID_%04X", id.vendorId, id.productId);
    return text;
}

int DriverInstaller::Run(int argc, const char* const* argv)
{
    // Set before any failure can be printed, since PrintSystemFailure may quote it.
    commandLine = CommandLineOf(argc, argv);
    char packagePath[MAX_PATH];
    if (!BuildPackagePath(argc, argv, packagePath))
    {
        std::printf("Driver Install Error: Folder path too long\n");
        setup.Sleep(kReportPauseMs);
        std::printf("Phase 3\n");
        return kExitNotInstalled;
    }

    std::printf("Installing %s\n", setup.ShownPath(packagePath).c_str());
    // A failure with code 0 means the device already has a driver at least as good: done.
    bool installed = InstallFor(HardwareId(UsbUnitIds::kUnit).c_str(), packagePath) ||
                     ReportInstallError(packagePath) == SetupCodes::ERROR_SUCCESS;
    if (!installed)
    {
        installed = InstallFor(HardwareId(UsbUnitIds::kBootloader).c_str(), packagePath);
        // A successful bootloader install skips the report, so no pause follows it.
        const uint32_t code = installed ? SetupCodes::ERROR_SUCCESS : ReportInstallError(packagePath);
        installed = code == SetupCodes::ERROR_SUCCESS;
        if (code == SetupCodes::ERROR_NO_SUCH_DEVINST)
        {
            // Neither device is attached: leave the package where the system finds it on plug-in.
            installed = PreInstall(packagePath);
            if (!installed)
                ReportInstallError(packagePath);
        }
    }
    // Printed on every path, success or not, just before the exit code.
    std::printf("Phase 3\n");
    return installed ? kExitInstalled : kExitNotInstalled;
}
