#include "LinuxDriverSetup.h"

#include "LastError.h"
#include "UdevRules.h"
#include "UsbDeviceLookup.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFileModes.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kSystemDriverStore = "/var/lib/krx640/driver-store";

/** A system error number as a last error. The numbers that mean something else to the caller
    (0 is success, 2 names the package file as missing) become EIO, so that a failure elsewhere
    is neither taken for success nor blamed on the package. */
uint32_t SystemErrorAsLastError(int number)
{
    if (number == 0 || static_cast<uint32_t>(number) == SetupCodes::ERROR_FILE_NOT_FOUND ||
        static_cast<uint32_t>(number) == SetupCodes::ERROR_INVALID_FLAGS)
        return EIO;
    return static_cast<uint32_t>(number);
}

bool PackageExists(const std::string& path)
{
    std::error_code error;
    return fs::is_regular_file(path, error);
}

/** The whole content of a file; false when it cannot be read. */
bool ReadWhole(const std::string& path, std::string& content)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    content = all.str();
    return in.good() || in.eof();
}
} // namespace

std::string LinuxDriverSetup::ToFileSystemPath(const char* packagePath)
{
    std::string path(packagePath != nullptr ? packagePath : "");
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

std::string LinuxDriverSetup::DriverStoreFolder()
{
    const char* folder = std::getenv("KRX640_DRIVER_STORE");
    return folder != nullptr && folder[0] != '\0' ? folder : kSystemDriverStore;
}

int LinuxDriverSetup::UpdateDriverForPlugAndPlayDevicesA(void* parentWindow, const char* hardwareId,
                                                         const char* fullInfPath, uint32_t installFlags,
                                                         int* rebootRequired)
{
    if (rebootRequired != nullptr)
        *rebootRequired = 0;
    if ((installFlags & ~SetupCodes::kValidInstallFlags) != 0)
        return FailWith(SetupCodes::ERROR_INVALID_FLAGS);
    if (fullInfPath == nullptr || !PackageExists(ToFileSystemPath(fullInfPath)))
        return FailWith(SetupCodes::ERROR_FILE_NOT_FOUND);

    uint16_t vendorId = 0;
    uint16_t productId = 0;
    if (!UsbDeviceLookup::ParseHardwareId(hardwareId, vendorId, productId))
        return FailWith(SetupCodes::ERROR_NO_SUCH_DEVINST);
    const std::string device = UsbDeviceLookup::FindDevice(vendorId, productId);
    if (device.empty())
        return FailWith(SetupCodes::ERROR_NO_SUCH_DEVINST);

    if (!WriteRuleOf({vendorId, productId}))
        return SetupCodes::kResultFalse;
    // A firmware update restarts the unit as its bootloader, which must be reachable then too:
    // without its rule the update would stop with the unit left in the bootloader.
    if (vendorId == UsbUnitIds::kUnit.vendorId && productId == UsbUnitIds::kUnit.productId &&
        !WriteRuleOf(UsbUnitIds::kBootloader))
        return SetupCodes::kResultFalse;
    Succeed(UdevRules::ApplyRules(device));
    return SetupCodes::kResultTrue;
}

bool LinuxDriverSetup::SetupCopyOEMInfA(const char* sourceInfFileName, const char* sourceMediaLocation,
                                        uint32_t sourceMediaType, uint32_t copyStyle)
{
    const std::string source = ToFileSystemPath(sourceInfFileName);
    if (!PackageExists(source))
    {
        FailWith(SetupCodes::ERROR_FILE_NOT_FOUND);
        return false;
    }
    const std::string store = DriverStoreFolder();
    std::string failedPath;
    if (const int failure =
            PlatformFileModes::CreateFolders(store, PlatformFileModes::kSharedFolderMode, failedPath))
        return FailAt(failedPath, failure);
    const std::string copy = (fs::path(store) / fs::path(source).filename()).string();
    // A package run from the store itself is already in place.
    std::error_code error;
    if (!fs::equivalent(source, copy, error))
    {
        std::string package;
        if (!ReadWhole(source, package))
            return FailAt(source, EIO);
        if (const int failure =
                PlatformFileModes::WriteFile(copy, package, PlatformFileModes::kSharedFileMode, failedPath))
            return FailAt(failedPath, failure);
    }
    // What lets the system find the driver when the unit is plugged in later is, here, the rules
    // in place: udev applies them to the unit and its bootloader as they arrive.
    for (const UsbUnitId& id : UsbUnitIds::kAll)
        if (!WriteRuleOf(id))
            return false;
    Succeed(UdevRules::ApplyRules({}));
    return true;
}

bool LinuxDriverSetup::WriteRuleOf(UsbUnitId id)
{
    std::string failedPath;
    if (const int failure = UdevRules::WriteRule(id.vendorId, id.productId, failedPath))
        return FailAt(failedPath, failure);
    return true;
}

int LinuxDriverSetup::FailWith(uint32_t code)
{
    LastError::Set(code);
    lastFailure = {};
    lastNotice.clear();
    return SetupCodes::kResultFalse;
}

bool LinuxDriverSetup::FailAt(const std::string& path, int systemError)
{
    LastError::Set(SystemErrorAsLastError(systemError));
    lastFailure = {path, systemError};
    lastNotice.clear();
    return false;
}

void LinuxDriverSetup::Succeed(const std::string& rulesNotApplied)
{
    LastError::Set(SetupCodes::ERROR_SUCCESS);
    lastFailure = {};
    lastNotice.clear();
    if (!rulesNotApplied.empty())
        lastNotice = "The udev rules were written to " + UdevRules::RulesFolder() + " but not applied (" +
                     rulesNotApplied + "): plug the unit in again before using it.";
}

SetupFailure LinuxDriverSetup::GetLastFailure()
{
    return lastFailure;
}

std::string LinuxDriverSetup::GetLastNotice()
{
    return lastNotice;
}

std::string LinuxDriverSetup::ShownPath(const char* path)
{
    return ToFileSystemPath(path);
}

uint32_t LinuxDriverSetup::GetLastError()
{
    return LastError::Get();
}

void LinuxDriverSetup::Sleep(uint32_t ms)
{
    PlatformClock::Sleep(ms);
}
