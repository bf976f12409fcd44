#pragma once

#include <cstdint>

class DeviceCommWatcher;
class SendAllParamsJob;
class UsbLinkManager;

/** The exchange with a greeted unit: it begins at the greeting and is whole once the hand-shake has
    ended with the unit still served and nothing that it moved is moving any more: the take's answer
    is in, the send-all has ended, and the link has written every frame since the greeting and lost
    none (a unit that stopped taking frames, or lost one, has not taken the exchange whole). Whether
    it is whole is decided here alone, at the pulse, and told to the link, which counts the unit's
    openings lost before their exchange was whole towards its hold (HeldBackUnits). An exchange whose
    unit has gone ended with it: the link counted that loss where it saw it.

    Takes the link it tells; message thread only. */
class UnitExchange final
{
public:
    explicit UnitExchange(UsbLinkManager& link);

    /** The unit of the link's opening was greeted: its exchange begins (again, for a unit greeted a
        second time). */
    void Begin(uint32_t opening);
    /** At the pulse: whether the exchange has become whole, or ended with its unit. handshakeRunning:
        the hand-shake still runs; watcher and sendAll: the application's (null: none). */
    void Review(bool handshakeRunning, const DeviceCommWatcher* watcher, const SendAllParamsJob* sendAll);
    /** From a greeting until its exchange is whole or its unit has gone. */
    bool IsPending() const { return opening != 0; }

private:
    UsbLinkManager& link;
    /** The opening whose exchange is pending (0: none), and the link's lost frames when it began. */
    uint32_t opening = 0;
    uint32_t framesLostAtBegin = 0;
};
