#include "UdevRules.h"

#include "ShellWords.h"
#include "platform/PlatformFileModes.h"
#include "platform/UsbUnitIds.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{
namespace fs = std::filesystem;

constexpr const char* kUdevadmName = "udevadm";
// udevadm lives in an sbin folder that a user's search path may lack.
constexpr const char* kSystemProgramFolders[] = {"/usr/sbin", "/sbin", "/usr/bin", "/bin"};

std::string FourHexDigits(uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", id);
    return text;
}

std::string FindUdevadm()
{
    if (const char* named = std::getenv("KRX640_UDEVADM"))
        return named;
    std::error_code error;
    if (const char* searchPath = std::getenv("PATH"))
    {
        std::string folders(searchPath);
        std::size_t start = 0;
        while (start <= folders.size())
        {
            std::size_t end = folders.find(':', start);
            if (end == std::string::npos)
                end = folders.size();
            const fs::path candidate = fs::path(folders.substr(start, end - start)) / kUdevadmName;
            if (end > start && fs::is_regular_file(candidate, error))
                return candidate.string();
            start = end + 1;
        }
    }
    for (const char* folder : kSystemProgramFolders)
    {
        const fs::path candidate = fs::path(folder) / kUdevadmName;
        if (fs::is_regular_file(candidate, error))
            return candidate.string();
    }
    return {};
}

/** Runs the command line without its output; whether it ran and succeeded. */
bool RunQuietly(const std::string& commandLine)
{
    const std::string quiet = commandLine + " >/dev/null 2>&1";
    return std::system(quiet.c_str()) == 0;
}
} // namespace

std::string UdevRules::RulesFolder()
{
    const char* folder = std::getenv("KRX640_UDEV_RULES_DIR");
    return folder != nullptr && folder[0] != '\0' ? folder : UsbUnitIds::kSystemUdevRulesFolder;
}

std::string UdevRules::RuleFileName(uint16_t vendorId, uint16_t productId)
{
    return UsbUnitIds::UdevRuleFileName({vendorId, productId});
}

std::string UdevRules::RuleText(uint16_t vendorId, uint16_t productId)
{
    // The person at the seat gets access through logind's uaccess tag; on a machine without seats,
    // members of plugdev do. Nobody else may drive or reflash the unit.
    return "# Gives the user at this computer's seat, and the group plugdev, access to the KRX-640 USB "
           "device " +
           FourHexDigits(vendorId) + ":" + FourHexDigits(productId) +
           ". Written by KRX640DriverInstaller.\n" + "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"" +
           FourHexDigits(vendorId) + "\", ATTR{idProduct}==\"" + FourHexDigits(productId) +
           "\", TAG+=\"uaccess\", GROUP=\"plugdev\", MODE=\"0660\"\n";
}

int UdevRules::WriteRule(uint16_t vendorId, uint16_t productId, std::string& failedPath)
{
    // A rule runs what it names as root: nobody but root may write it, or the folder it is in.
    const std::string folder = RulesFolder();
    if (const int failure =
            PlatformFileModes::CreateFolders(folder, PlatformFileModes::kSharedFolderMode, failedPath))
        return failure;
    return PlatformFileModes::WriteFile((fs::path(folder) / RuleFileName(vendorId, productId)).string(),
                                        RuleText(vendorId, productId), PlatformFileModes::kSharedFileMode,
                                        failedPath);
}

std::string UdevRules::ApplyRules(const std::string& devicePath)
{
    const std::string udevadm = FindUdevadm();
    if (udevadm.empty())
        return "no udevadm was found";
    bool applied = RunQuietly(ShellWords::Quoted(udevadm) + " control --reload-rules");
    if (applied && !devicePath.empty())
        applied = RunQuietly(ShellWords::Quoted(udevadm) + " trigger --action=add " +
                             ShellWords::Quoted(devicePath));
    return applied ? std::string() : udevadm + " failed";
}
