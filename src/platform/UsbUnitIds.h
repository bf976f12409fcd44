#pragma once

#include <cstdint>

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
} // namespace UsbUnitIds
