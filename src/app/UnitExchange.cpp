#include "app/UnitExchange.h"

#include "core/MessageThreadCheck.h"
#include "device/DeviceCommWatcher.h"
#include "device/LinkFrameCounts.h"
#include "device/SendAllParamsJob.h"
#include "device/UsbLinkManager.h"

UnitExchange::UnitExchange(UsbLinkManager& usbLink) : link(usbLink) {}

void UnitExchange::Begin(uint32_t greetedOpening)
{
    KRX_ASSERT_MESSAGE_THREAD;
    opening = greetedOpening;
    framesLostAtBegin = link.GetFrameCounts().lost;
    link.NoteExchange(opening, false);
}

void UnitExchange::Review(bool handshakeRunning, const DeviceCommWatcher* watcher,
                          const SendAllParamsJob* sendAll)
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (opening == 0)
        return;
    if (!link.IsConnected() || link.GetOpenCount() != opening)
    {
        opening = 0;
        return;
    }
    if (handshakeRunning || watcher == nullptr || watcher->IsReceivingAll() ||
        (sendAll != nullptr && sendAll->IsRunning()))
        return;
    const LinkFrameCounts counts = link.GetFrameCounts();
    if (counts.Pending() != 0 || counts.lost != framesLostAtBegin)
        return;
    // Refused by the link when the opening has ended meanwhile: its loss was counted.
    link.NoteExchange(opening, true);
    opening = 0;
}
