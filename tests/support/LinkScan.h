#pragma once

#include "device/UsbLinkManager.h"
#include "support/TestSupport.h"

/** Scans for units as the connection's reader does, until the link is connected: the pump of a unit
    that went may still be ending, and a scan meanwhile starts none. Whether it connected within
    timeoutMs. */
inline bool ScanUntilConnected(UsbLinkManager& link, int timeoutMs)
{
    return TestSupport::WaitUntil(
        [&]
        {
            if (!link.IsConnected())
                link.ScanDevices();
            return link.IsConnected();
        },
        timeoutMs);
}
