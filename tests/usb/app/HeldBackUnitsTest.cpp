// The count of a unit's openings lost before their exchange was whole, and its hold on the link: a
// unit attached to the test bed's bus, so that the link can hold it back.

#include "app/HeldBackUnits.h"

#include "device/UsbLinkManager.h"
#include "support/UsbDeviceFolderTest.h"
#include "support/usb/EmulatedUsbUnit.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace HeldBackUnitsTests
{
class HeldBackUnitsTest : public UsbDeviceFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EmulatedUsbUnit::RunsUnderTestBed()) << "run under LD_PRELOAD=libumockdev-preload.so.0";
        UsbDeviceFolderTest::SetUp();
        unit.Plug();
    }

    EmulatedUsbUnit unit;
};

// Each case plays its events ('G' a greeting, 'L' the greeted unit lost, 'W' its exchange whole) on
// a link of its own; the unit is held back only by kMaxLostOpenings losses in a row, each before its
// exchange was whole, and at the loss that completes them.
TEST_F(HeldBackUnitsTest, AUnitIsHeldBackOnlyAfterItsLimitOfOpeningsLostBeforeTheirExchangeWasWhole)
{
    struct Case
    {
        const char* name;
        const char* events;
        int heldAt; // the event at which the unit is held back; -1: never
    };
    static_assert(HeldBackUnits::kMaxLostOpenings == 3, "the cases lose three openings");
    const Case cases[] = {
        {"lost at each opening", "GLGLGL", 5},
        {"an exchange whole between the losses", "GLGLGWGLGL", -1},
        {"a loss after its exchange was whole", "GLGLGWLGL", -1},
        {"a loss told twice for one opening", "GLLGLL", -1},
        {"lost again after a whole exchange", "GWGLGLGL", 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UsbLinkManager link;
        const auto attached = link.ListAttached();
        ASSERT_EQ(attached.size(), 1u);
        const XString path = attached.front().path;
        HeldBackUnits held(link);
        int heldAt = -1;
        for (int event = 0; c.events[event] != '\0'; ++event)
        {
            if (c.events[event] == 'G')
                held.NoteGreeted(path, attached.front().place);
            else if (c.events[event] == 'W')
                held.NoteExchangeWhole();
            else if (held.NoteLoss())
                heldAt = heldAt < 0 ? event : heldAt;
        }
        EXPECT_EQ(heldAt, c.heldAt);
        EXPECT_EQ(link.IsHoldingBackDevice(path), c.heldAt >= 0);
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
