#pragma once

#include "device/LinkFrameCounts.h"

#include <cstdint>

class DeviceCommWatcher;
class SendAllParamsJob;
class UnitLossBook;
class UsbLinkManager;

/** The exchange with a greeted unit: it begins at the greeting and is whole once the hand-shake has
    ended with the unit still served and nothing that it moved is moving any more: the take's answer
    is in, the send-all has ended, and the link has written every frame since the greeting and lost
    none (a unit that stopped taking frames, or lost one, has not taken the exchange whole). Whether
    it is whole is decided here alone, at the pulse, and told to the link's loss book (UnitLossBook),
    which counts the unit's openings lost before their exchange was whole (HeldBackUnits). An
    exchange whose unit has gone ended with it: the link counted that loss where it saw it.

    Takes the book it tells; message thread only. */
class UnitExchange final
{
public:
    /** What the pulse sees of the link and of the editor's work with the unit. */
    struct Moment
    {
        /** The link serves a unit, and the opening that serves it (UsbLinkManager::GetOpenCount). */
        bool connected = false;
        uint32_t opening = 0;
        LinkFrameCounts frames;
        bool handshakeRunning = false;
        /** The application has a device watcher, which is taking an answer with every value. */
        bool watcherThere = false;
        bool receivingAll = false;
        bool sendAllRunning = false;
    };

    /** What the pulse sees: of link, and of the hand-shake, the watcher and the send-all (null:
        none). */
    static Moment Observe(const UsbLinkManager& link, bool handshakeRunning, const DeviceCommWatcher* watcher,
                          const SendAllParamsJob* sendAll);

    explicit UnitExchange(UnitLossBook& lossBook);

    /** The unit of the link's opening was greeted, the link having lost framesLost frames so far: its
        exchange begins (again, for a unit greeted a second time). */
    void Begin(uint32_t opening, uint32_t framesLost);
    /** At the pulse: whether the exchange has become whole (told to the book: true), or ended with
        its unit. */
    bool Review(const Moment& now);
    /** From a greeting until its exchange is whole or its unit has gone. */
    bool IsPending() const { return opening != 0; }

private:
    UnitLossBook& lossBook;
    /** The opening whose exchange is pending (0: none), and the link's lost frames when it began. */
    uint32_t opening = 0;
    uint32_t framesLostAtBegin = 0;
};
