// The hold on units lost at every exchange: the link counts each unit's openings lost before their
// exchange was whole and holds it back at the limit HeldBackUnits sets, and HeldBackUnits learns of
// each hold once, to tell its advice. Units attached to the test bed's bus, whose OUT endpoint halts
// every frame, so that the link loses the unit served at the first frame written to it.

#include "app/HeldBackUnits.h"

#include "device/UsbLinkManager.h"
#include "support/TestSupport.h"
#include "support/usb/EmulatedUsbUnit.h"
#include "support/usb/UsbTestBedTest.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace HeldBackUnitsTests
{
/** The link's scan and its loss of a unit: milliseconds of work on the fixture's fast clock. */
constexpr int kWaitMs = 10000;

class HeldBackUnitsTest : public UsbTestBedTest
{
protected:
    /** Made before any link, so that the test bed is there before libusb starts. */
    EmulatedUsbUnit unit;
};

// Each case plays its events on a link of its own, with unit A plugged in: 'O' the unit plugged in
// opened anew (the link closed first when it serves one; none while a unit is held back), 'L' a
// frame queued, which loses the unit served (nothing when none is), 'W' the exchange with the unit
// served whole, 'X' A unplugged and B plugged in, 'R' A unplugged and plugged in again, 'S' A
// unplugged, the bus scanned without it and A plugged in again at the address it had (the link knows
// it by the same path). A unit is held back only by kMaxLostOpenings losses in a row, each before its
// exchange was whole, and at the loss that completes them; the count is each unit's own and starts
// anew when it leaves the bus.
TEST_F(HeldBackUnitsTest, AUnitIsHeldBackOnlyAfterItsLimitOfOpeningsLostBeforeTheirExchangeWasWhole)
{
    struct Case
    {
        const char* name;
        const char* events;
        int heldAt;        // the event at which a unit is held back; -1: never
        bool servedAtLast; // the unit plugged in is served after the last event
    };
    static_assert(HeldBackUnits::kMaxLostOpenings == 3, "the cases lose three openings");
    const Case cases[] = {
        {"lost at each opening, and not opened again", "OLOLOLO", 5, false},
        {"an exchange whole between the losses", "OLOLOWOLOLO", -1, true},
        {"a loss after its exchange was whole", "OLOLOWLOLO", -1, true},
        {"a loss seen twice in one opening", "OLLOLLO", -1, true},
        {"lost again after a whole exchange", "OWOLOLOLO", 7, false},
        {"A lost twice, B lost once: B opened again", "OLOLXOLO", -1, true},
        {"A lost twice, plugged in again and lost twice: opened again", "OLOLROLOLO", -1, true},
        {"A lost twice, back at its address and lost twice: opened again", "OLOLSOLOLO", -1, true},
        {"plugged in again, then lost at each opening: held back", "OROLOLOLO", 7, false},
    };
    const uint8_t frame[] = {0x55, 0x01, 0x03, 0x00, 0x00};
    EmulatedUsbUnit::Faults halting;
    halting.haltOutInEditorFrame = 1; // the first frame of each plug, never taken: every frame
    halting.outHalts = 1000000;
    EmulatedUsbUnit& unitA = unit;
    EmulatedUsbUnit unitB(unitA, 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        unitA.faults = halting;
        unitB.faults = halting;
        unitA.Plug();
        const UnplugAtExit unplugA(unitA);
        const UnplugAtExit unplugB(unitB);
        UsbLinkManager link;
        HeldBackUnits held(link);
        int heldAt = -1;
        size_t told = 0;
        for (int event = 0; c.events[event] != '\0'; ++event)
        {
            switch (c.events[event])
            {
            case 'O':
                if (link.IsConnected())
                    link.Close();
                link.ScanDevices();
                // A unit not held back is opened, however late a loaded machine runs the open or
                // lists a unit just plugged in (scanned again until it is).
                if (!link.GetLossBook().IsHoldingBack())
                {
                    ASSERT_TRUE(TestSupport::WaitUntil(
                        [&]
                        {
                            if (!link.IsConnected())
                                link.ScanDevices();
                            return link.IsServing();
                        },
                        kWaitMs))
                        << "event " << event << ": no unit was opened";
                }
                break;
            case 'L':
                if (link.IsConnected())
                {
                    ASSERT_EQ(link.QueueFrame(frame, sizeof frame), 0);
                    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !link.IsConnected(); }, kWaitMs))
                        << "event " << event << ": the link kept the unit";
                }
                break;
            case 'W':
                link.GetLossBook().NoteExchange(link.GetServedDevice().opening, true);
                break;
            case 'X':
                unitA.Unplug();
                unitB.Plug();
                break;
            case 'S':
                unitA.Unplug();
                link.ScanDevices();
                unitA.PlugAtItsLastAddress();
                break;
            default:
                unitA.Unplug();
                unitA.Plug();
                break;
            }
            const size_t newlyHeld = held.TakeNewlyHeldBack();
            told += newlyHeld;
            if (newlyHeld > 0 && heldAt < 0)
                heldAt = event;
        }
        EXPECT_EQ(heldAt, c.heldAt);
        EXPECT_EQ(told, c.heldAt >= 0 ? 1u : 0u) << "each hold is told once";
        EXPECT_EQ(link.GetLossBook().IsHoldingBack(), c.heldAt >= 0);
        EXPECT_EQ(link.IsConnected(), c.servedAtLast);
        link.Close();
    }
}

// The advice names the unit's place when the link can tell it, and keeps the text whole when not.
TEST(HeldBackUnitsTextTest, TheAdviceNamesThePlaceOfTheUnitWhenItIsKnown)
{
    const std::string plain = HeldBackUnits::AdviceText("").CStr();
    const std::string placed = HeldBackUnits::AdviceText("USB port 2-1").CStr();
    EXPECT_EQ(plain.rfind("The unit is lost each time the editor exchanges data with it.", 0), 0u);
    EXPECT_EQ(placed, "The unit at USB port 2-1" + plain.substr(std::string("The unit").size()));
}

} // namespace HeldBackUnitsTests
