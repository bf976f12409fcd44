#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

/** A USB device's vendor and product id. */
struct UsbUnitId
{
    uint16_t vendorId;
    uint16_t productId;
};

/** The ids under which the unit shows itself on USB: its application, and its bootloader after the
    unit was restarted into it. The driver installer's udev rules name the same ids. */
namespace UsbUnitIds
{
constexpr UsbUnitId kUnit{0x7B3D, 0xA701};
constexpr UsbUnitId kBootloader{0x03EB, 0x6124};
constexpr UsbUnitId kAll[] = {kUnit, kBootloader};

/** Where the driver installer puts the udev rule that gives access to a device with this id. */
constexpr const char* kSystemUdevRulesFolder = "/etc/udev/rules.d";

/** The file name of that rule: "60-krx640-7b3d-a701.rules" for the unit. */
inline std::string UdevRuleFileName(UsbUnitId id)
{
    char name[32];
    std::snprintf(name, sizeof name, "60-krx640-%04x-%04x.rules", id.vendorId, id.productId);
    return name;
}
} // namespace UsbUnitIds
