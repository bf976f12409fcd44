/*
 * Pauses a send-all's thread at a chosen queued frame through the link's queue seam: HoldSendAllAt
 * arms a count, AtQueue blocks the thread on that frame, and Release wakes it.
 */
#include "WalkLink.h"

#include "StandInUnit.h"
#include "device/IPlayedUnit.h"

WalkLink::WalkLink()
{
    link.SetQueueSeam([this] { AtQueue(); });
}

WalkLink::~WalkLink()
{
    Release();
    link.SetQueueSeam(nullptr);
}

uint32_t WalkLink::Serve(IPlayedUnit& unit, bool bootloader)
{
    return link.ServePlayedUnit(unit, bootloader ? UsbLinkManager::DeviceKind::bootloader
                                                 : UsbLinkManager::DeviceKind::unit);
}

void WalkLink::HoldSendAllAt(int frame)
{
    std::lock_guard<std::mutex> hold(lock);
    holdAt = frame;
    framesCounted = 0;
    held = false;
}

void WalkLink::Release()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        holdAt = 0;
        held = false;
    }
    released.notify_all();
}

void WalkLink::AtQueue()
{
    // Frames queued by the walk's own thread or a reader thread are neither counted nor held.
    if (std::this_thread::get_id() == walkThread || StandInUnit::IsReaderThread())
        return;
    std::unique_lock<std::mutex> hold(lock);
    // With holdAt 3, the third counted frame waits and the earlier ones pass.
    if (holdAt == 0 || ++framesCounted != holdAt)
        return;
    held = true;
    released.wait(hold, [this] { return holdAt == 0; });
}
