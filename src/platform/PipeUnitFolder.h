#pragma once

#include <string>
#include <vector>

/** The folder of pipe units: units (the simulated unit, say) that appear as sub-folders of one
    device folder, named by KRX640_USB_DIR (default $XDG_RUNTIME_DIR/krx640-usb, or
    /tmp/krx640-usb-<uid> when XDG_RUNTIME_DIR is unset). A sub-folder that holds both FIFOs
    "PIPE00" (editor to unit) and "PIPE01" (unit to editor) is one unit's device path; the unit's
    side creates them. Units on USB are listed by PlatformUsbHost, not here. */
class PipeUnitFolder final
{
public:
    /** The device folder in force now (read from the environment at each call). */
    static std::string Path();

    /** Device paths of the units present in it, sorted by name, at most maxPaths of them. */
    static std::vector<std::string> EnumerateUnitPaths(size_t maxPaths);

    PipeUnitFolder() = delete;
};
