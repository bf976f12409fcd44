#include "platform/PlatformUsbHost.h"

#include <gtest/gtest.h>
#include <string>

// The host's libusb side (listing, opening, hot-plug) and its channels are tested over an emulated
// unit in tests/usb; here, what its paths say.

namespace PlatformUsbHostTests
{
TEST(PlatformUsbHost, APathSaysWhetherItIsOnUsbAndWhetherItIsABootloader)
{
    struct Case
    {
        const char* path;
        bool usb;
        bool bootloader;
    };
    const Case cases[] = {
        {"usb:1:5:7b3d:a701", true, false},
        {"usb:1:6:3eb:6124", true, true},
        {"usb:003:012:03EB:6124", true, true},
        {"usb:1:6:3eb:6125", true, false},
        {"usb:1:6:7b3d:6124", true, false},
        {"usb:1:6:3eb", true, false},
        {"usb:", true, false},
        {"/dev/ttyACM0", false, false},
        {"USB:1:6:3eb:6124", false, false},
        {"", false, false},
        {"x usb:1:6:3eb:6124", false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PlatformUsbHost::IsUsbPath(c.path), c.usb) << c.path;
        EXPECT_EQ(PlatformUsbHost::IsBootloaderPath(c.path), c.bootloader) << c.path;
    }
}

} // namespace PlatformUsbHostTests
