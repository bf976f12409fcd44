#pragma once

#include <cstdint>
#include <string>

/** Gives the user at the seat (udev's uaccess tag) and the group plugdev, not every account, access
    to a USB device through a udev rule: writes one rule file per vendor and product id into the
    rules folder (/etc/udev/rules.d, or KRX640_UDEV_RULES_DIR), readable by all and writable by its
    owner alone (a folder it makes likewise), whatever the umask, and asks udev to reload its rules
    and apply them to the attached device. The program that asks is udevadm from the search path,
    or the one named by KRX640_UDEVADM (empty: none); without it, or when it fails, the rules are
    in place but not applied, and the unit must be plugged in again. */
class UdevRules final
{
public:
    /** Writes the rule for these ids, replacing an earlier one whole. Returns 0, or the system's
        error number with failedPath set to the file or folder that could not be written. */
    static int WriteRule(uint16_t vendorId, uint16_t productId, std::string& failedPath);

    /** Reloads the rules and re-announces the device at devicePath (when not empty) so the rule
        applies now. Returns "" when udev was asked and did so, else why the rules are not applied
        ("no udevadm was found", "udevadm failed"); the rules stay in place either way. */
    static std::string ApplyRules(const std::string& devicePath);

    static std::string RulesFolder();
    static std::string RuleFileName(uint16_t vendorId, uint16_t productId);
    static std::string RuleText(uint16_t vendorId, uint16_t productId);

    UdevRules() = delete;
};
