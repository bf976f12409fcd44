/*
 * Keeps at most one pending exchange, keyed by its opening number, where 0 means none. Begin
 * records the opening and the lost frames, and tells the book the exchange is not yet whole.
 * Review, fed an Observe snapshot at each pulse, decides whether the exchange has ended, is still
 * moving or has become whole.
 */
#include "app/UnitExchange.h"

#include "core/MessageThreadCheck.h"
#include "device/DeviceCommWatcher.h"
#include "device/SendAllParamsJob.h"
#include "device/UnitLossBook.h"
#include "device/UsbLinkManager.h"

UnitExchange::Moment UnitExchange::Observe(const UsbLinkManager& link, bool handshakeRunning,
                                           const DeviceCommWatcher* watcher, const SendAllParamsJob* sendAll)
{
    Moment now;
    now.connected = link.IsConnected();
    now.opening = link.GetOpenCount();
    now.frames = link.GetFrameCounts();
    now.handshakeRunning = handshakeRunning;
    now.watcherThere = watcher != nullptr;
    now.receivingAll = watcher != nullptr && watcher->IsReceivingAll();
    now.sendAllRunning = sendAll != nullptr && sendAll->IsRunning();
    return now;
}

UnitExchange::UnitExchange(UnitLossBook& book) : lossBook(book) {}

void UnitExchange::Begin(uint32_t greetedOpening, uint32_t framesLost)
{
    KRX_ASSERT_MESSAGE_THREAD;
    opening = greetedOpening;
    framesLostAtBegin = framesLost;
    lossBook.NoteExchange(opening, false);
}

bool UnitExchange::Review(const Moment& now)
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (opening == 0)
        return false;
    // A different opening number means the link reopened, so the exchange is dropped without being
    // reported whole.
    if (!now.connected || now.opening != opening)
    {
        opening = 0;
        return false;
    }
    if (now.handshakeRunning || !now.watcherThere || now.receivingAll || now.sendAllRunning)
        return false;
    // A pending frame, or a lost count unlike Begin's (3 then, 4 now), keeps it pending.
    if (now.frames.Pending() != 0 || now.frames.lost != framesLostAtBegin)
        return false;
    // Refused by the book when the opening has ended meanwhile: its loss was counted.
    lossBook.NoteExchange(opening, true);
    opening = 0;
    return true;
}
