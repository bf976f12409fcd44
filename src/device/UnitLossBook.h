#pragma once

#include "core/XMutex.h"
#include "core/XString.h"

#include <cstdint>
#include <vector>

/** The link's book of the units lost at every exchange: the opening the link serves now
    (which device, whether it has ended, whether the exchange with its unit was whole), each
    device's openings lost in a row before their exchange was whole, and the devices held back,
    which no scan opens again until one no longer finds them on the bus (back, a device is a new
    one).

    A device is held back at the loss that makes its count reach the limit (HoldBackAfter; 0, at
    first: never). Only the loss of the opening served counts, once, and only while its exchange was
    not whole; a loss of a device that has left the bus, or that may not be held back (a pipe
    folder's unit, lost only by leaving, or a bootloader), starts its count anew instead. A count
    also starts anew when an exchange with its device is whole, when the device is held back and
    when it leaves the bus. Each device held back stays so until it leaves, whatever others are held
    back after it.

    It knows devices by their paths and places alone: the link tells it what it opens, loses and
    finds on the bus. Any thread; its own lock is held only inside its calls, which call nothing
    outside it, so a caller may hold a lock of its own around them. */
class UnitLossBook final
{
public:
    /** A device held back: where the scans found it. */
    struct HeldDevice
    {
        XString path;
        XString place;
    };
    /** The device served now, or the last one served, with its opening (0: none opened yet). */
    struct ServedDevice
    {
        uint32_t opening = 0;
        XString path;
        XString place;
    };

    /** From now on a device is held back at its lostOpenings-th opening in a row lost before its
        exchange was whole; 0: never. */
    void HoldBackAfter(int32_t lostOpenings);

    /** The link opened the device at path (found at place) as its opening: the opening served now,
        its exchange not whole. */
    void BeginOpening(uint32_t opening, const XString& path, const XString& place);
    /** The opening served has ended (its device closed, or lost): nothing more is counted of it. */
    void EndOpening();
    /** The exchange with the unit of opening has begun (whole false) or is whole (true: its device's
        count starts anew). Nothing once that opening has ended, or for another one. */
    void NoteExchange(uint32_t opening, bool whole);
    /** The link lost the unit of the opening served, which has ended with it: counted towards its
        device's holding back when the opening had not ended and its exchange was not whole. stillAttached:
        the device is still on the bus; mayBeHeld: it is a unit that exchanges frames over USB.
        Whether the device is held back from now on (it was not before). */
    bool CountLostOpening(bool stillAttached, bool mayBeHeld);

    /** The devices at paths other than attached have left the bus: their counts start anew. */
    void ForgetDevicesNotAttached(const std::vector<XString>& attached);
    /** Lets go of each device held back at one of paths that is not among attached (it has left the
        bus): the paths let go of, in the order they were held back. */
    std::vector<XString> LetGoOfLeft(const std::vector<XString>& paths, const std::vector<XString>& attached);

    /** The devices held back since the last call, in the order held back. */
    std::vector<HeldDevice> TakeNewlyHeldBack();
    /** A device is held back. */
    bool IsHoldingBack() const;
    /** Whether the device at path is held back. */
    bool IsHeld(const XString& path) const;
    /** Whether the device held back at place (not empty) is held back. */
    bool IsHeldAt(const XString& place) const;
    /** The paths and the places of the devices held back, in the order they were held back. */
    std::vector<XString> GetHeldPaths() const;
    std::vector<XString> GetHeldPlaces() const;

    ServedDevice GetServed() const;

private:
    /** A device's openings lost in a row (not 0). */
    struct LostOpenings
    {
        XString path;
        int32_t count;
    };

    bool IsHeldLocked(const XString& path) const;
    void ForgetCountLocked(const XString& path);

    mutable XMutex lock;
    int32_t holdBackAfter = 0; // guarded by lock, as everything below
    ServedDevice served;
    bool servedEnded = true;
    bool servedExchangeWhole = false;
    std::vector<LostOpenings> counts;
    std::vector<HeldDevice> held;      // in the order held back
    std::vector<HeldDevice> newlyHeld; // not taken yet (TakeNewlyHeldBack)
};
