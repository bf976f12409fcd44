#pragma once

#include "IDriverSetup.h"
#include "platform/UsbUnitIds.h"

#include <string>

/** The driver setup services on Linux. Installing for a hardware identifier checks that the
    package file exists (else ERROR_FILE_NOT_FOUND) and that a device with the identifier's vendor
    and product id is attached (else ERROR_NO_SUCH_DEVINST), then gives users access to it with a
    udev rule (for the unit, its bootloader's rule too, which a firmware update needs); a rule that
    cannot be written leaves the system's error number as the last error, and the rule's path with
    it as the last failure.
    Copying the package into the driver store (/var/lib/krx640/driver-store, or the folder named by
    KRX640_DRIVER_STORE) also writes the rules of the unit and of its bootloader and has udev reload
    them, so that a unit plugged in later is reachable at once. Files are made 0644 and folders
    0755 whatever the umask. Rules that udev could not be asked to apply leave a notice.
    Single-threaded use. */
class LinuxDriverSetup final : public IDriverSetup
{
public:
    int UpdateDriverForPlugAndPlayDevicesA(void* parentWindow, const char* hardwareId,
                                           const char* fullInfPath, uint32_t installFlags,
                                           int* rebootRequired) override;
    bool SetupCopyOEMInfA(const char* sourceInfFileName, const char* sourceMediaLocation,
                          uint32_t sourceMediaType, uint32_t copyStyle) override;
    uint32_t GetLastError() override;
    SetupFailure GetLastFailure() override;
    std::string GetLastNotice() override;
    std::string ShownPath(const char* path) override;
    void Sleep(uint32_t ms) override;

    /** A package path as given (with '\') in the form the file system takes. */
    static std::string ToFileSystemPath(const char* packagePath);

    static std::string DriverStoreFolder();

private:
    /** Fails with code as the last error and nothing more to say: kResultFalse. */
    int FailWith(uint32_t code);
    /** Fails with the system's error number met at path: the last error and the last failure. */
    bool FailAt(const std::string& path, int systemError);
    /** A successful call: the last error cleared, and the notice of rules not applied, if any. */
    void Succeed(const std::string& rulesNotApplied);
    /** Writes the rule for id; false, the failure set, when it cannot be written. */
    bool WriteRuleOf(UsbUnitId id);

    SetupFailure lastFailure;
    std::string lastNotice;
};
