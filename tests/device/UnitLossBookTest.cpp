// The loss book as the link keeps it: its openings, its losses and what the scans find on the
// bus, played as events without any device.

#include "device/UnitLossBook.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace UnitLossBookTests
{
constexpr int32_t kLimit = 3;

/** The book of a link serving two devices, a and b, as its scans find them, which plays the events of
    a case. A device that leaves the bus is back at the address it had: the link knows it by the same
    path. */
class LossBookPlayer
{
public:
    LossBookPlayer() { book.HoldBackAfter(kLimit); }

    /** Plays one event:
        'a', 'b'  the openings to come are of device a, of device b;
        'O'       the link opens the device (a new opening);
        'L'       it loses the unit of the opening served, the device still on the bus;
        'G'       it loses it as the device leaves the bus;
        'P'       it loses it, a device that may not be held back (a pipe folder's unit);
        'C'       it closes the opening served (no loss);
        'W'       the exchange of the opening served is whole;
        'w'       an exchange of the opening before it is told whole, too late;
        'x', 'y'  device a, device b leaves the bus and a scan finds the other one only;
        's'       a scan finds both devices on the bus.
        Whether a device was held back by the event. */
    bool Play(char event)
    {
        switch (event)
        {
        case 'a':
        case 'b':
            device = event - 'a';
            return false;
        case 'O':
            book.BeginOpening(++opening, paths[device], places[device]);
            return false;
        case 'L':
            return book.CountLostOpening(true, true);
        case 'G':
            return book.CountLostOpening(false, true);
        case 'P':
            return book.CountLostOpening(true, false);
        case 'C':
            book.EndOpening();
            return false;
        case 'W':
            book.NoteExchange(opening, true);
            return false;
        case 'w':
            book.NoteExchange(opening - 1, true);
            return false;
        case 's':
            book.ForgetDevicesNotAttached({paths[0], paths[1]});
            book.LetGoOfLeft(book.GetHeldPaths(), {paths[0], paths[1]});
            return false;
        default:
            Leave(event == 'x' ? 0 : 1);
            return false;
        }
    }

    /** Whether device (0: a, 1: b) is held back. */
    bool IsHeld(int which) const { return book.IsHeld(paths[which]); }

    UnitLossBook book;

private:
    /** A scan without the device, which lets go of it when it is held back. */
    void Leave(int which)
    {
        const std::vector<XString> attached{paths[1 - which]};
        book.ForgetDevicesNotAttached(attached);
        book.LetGoOfLeft(book.GetHeldPaths(), attached);
    }

    int device = 0;
    uint32_t opening = 0;
    XString paths[2] = {"usb:001:001", "usb:001:002"};
    XString places[2] = {"USB port 1-1", "USB port 1-2"};
};

// A device is held back only by kLimit openings in a row lost before their exchange was whole, at the
// loss that completes them; the count is each device's own, and starts anew when its exchange is
// whole or it leaves the bus. Held back, it stays so until it leaves, whatever others are held after.
TEST(UnitLossBook, ADeviceIsHeldBackOnlyAfterItsLimitOfOpeningsLostBeforeTheirExchangeWasWhole)
{
    struct Case
    {
        const char* name;
        const char* events;
        int heldAt;        // the event at which a device is first held back; -1: never
        size_t told;       // devices held back, as TakeNewlyHeldBack tells them
        bool heldA, heldB; // held back after the last event
    };
    const Case cases[] = {
        {"lost at each opening", "OLOLOL", 5, 1, true, false},
        {"an exchange whole between the losses", "OLOLOWOLOL", -1, 0, false, false},
        {"a loss after its exchange was whole", "OLOLOWLOLOL", -1, 0, false, false},
        {"a whole exchange told too late", "OLOLOwL", 6, 1, true, false},
        {"a loss seen twice in one opening", "OLLOLL", -1, 0, false, false},
        {"a loss after the opening was closed", "OLOLOCL", -1, 0, false, false},
        {"lost as it left the bus", "OLOLOGOLOL", -1, 0, false, false},
        {"a device that may not be held back", "OPOPOPOP", -1, 0, false, false},
        {"lost again after a whole exchange", "OWOLOLOL", 7, 1, true, false},
        {"a lost twice, b lost once", "OLOLbOL", -1, 0, false, false},
        {"a lost twice, b leaves the bus, a lost once more", "OLOLyOL", 6, 1, true, false},
        {"a lost twice, b lost once and leaves the bus, a lost once more", "OLOLbOLyaOL", 10, 1, true, false},
        {"a lost twice, a scan finds both, a lost once more", "OLOLsOL", 6, 1, true, false},
        {"a and b lost twice, a scan finds both, each lost once more", "OLOLbOLOLsOLaOL", 11, 2, true, true},
        {"a lost twice, then leaves the bus and is lost twice", "OLOLxOLOL", -1, 0, false, false},
        {"a held back, then leaves the bus", "OLOLOLx", 5, 1, false, false},
        {"a held back, b held back after it", "OLOLOLbOLOLOL", 5, 2, true, true},
        {"a and b held back, b leaves the bus", "OLOLOLbOLOLOLy", 5, 2, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LossBookPlayer player;
        int heldAt = -1;
        size_t told = 0;
        for (int event = 0; c.events[event] != '\0'; ++event)
        {
            const bool held = player.Play(c.events[event]);
            const size_t newlyHeld = player.book.TakeNewlyHeldBack().size();
            EXPECT_EQ(newlyHeld, held ? 1u : 0u) << "event " << event;
            told += newlyHeld;
            if (held && heldAt < 0)
                heldAt = event;
        }
        EXPECT_EQ(heldAt, c.heldAt);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(player.IsHeld(0), c.heldA);
        EXPECT_EQ(player.IsHeld(1), c.heldB);
        EXPECT_EQ(player.book.IsHoldingBack(), c.heldA || c.heldB);
    }
}

// The devices held back are known by their paths and by their places, in the order held back; the
// served device is the one of the opening begun last, also once it has ended.
TEST(UnitLossBook, TellsTheDevicesHeldBackAndTheDeviceServed)
{
    UnitLossBook book;
    book.HoldBackAfter(1);
    EXPECT_EQ(book.GetServed().opening, 0u);
    book.BeginOpening(7, "usb:001:002", "USB port 1-2");
    ASSERT_TRUE(book.CountLostOpening(true, true));
    book.BeginOpening(8, "usb:001:001", "USB port 1-1");
    ASSERT_TRUE(book.CountLostOpening(true, true));
    const UnitLossBook::ServedDevice served = book.GetServed();
    EXPECT_EQ(served.opening, 8u);
    EXPECT_STREQ(served.path.CStr(), "usb:001:001");
    EXPECT_STREQ(served.place.CStr(), "USB port 1-1");

    const std::vector<UnitLossBook::HeldDevice> told = book.TakeNewlyHeldBack();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_STREQ(told[0].path.CStr(), "usb:001:002");
    EXPECT_STREQ(told[1].place.CStr(), "USB port 1-1");
    EXPECT_TRUE(book.TakeNewlyHeldBack().empty()) << "each hold is told once";
    const std::vector<XString> places = book.GetHeldPlaces();
    ASSERT_EQ(places.size(), 2u);
    EXPECT_STREQ(places[0].CStr(), "USB port 1-2");
    EXPECT_TRUE(book.IsHeldAt("USB port 1-1"));
    EXPECT_FALSE(book.IsHeldAt("USB port 1-3"));
    EXPECT_FALSE(book.IsHeldAt("")) << "a device whose place cannot be told";

    // Only a device held back that is not attached is let go of.
    const std::vector<XString> letGo =
        book.LetGoOfLeft({"usb:001:001", "usb:001:002", "usb:001:009"}, {"usb:001:001"});
    ASSERT_EQ(letGo.size(), 1u);
    EXPECT_STREQ(letGo[0].CStr(), "usb:001:002");
    EXPECT_TRUE(book.IsHeld("usb:001:001"));
    EXPECT_FALSE(book.IsHeld("usb:001:002"));
}

} // namespace UnitLossBookTests
