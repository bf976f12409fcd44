// The exchange that follows a greeting, judged at each pulse from what the pulse sees, and what the
// link's loss book learns of it: an exchange told whole no longer counts its unit's loss.

#include "app/UnitExchange.h"

#include "device/UnitLossBook.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace UnitExchangeTests
{
constexpr uint32_t kOpening = 5;
constexpr uint32_t kFramesLostBefore = 2;

/** A moment at which the exchange of kOpening is whole: its unit served, nothing moving. */
UnitExchange::Moment Settled()
{
    UnitExchange::Moment now;
    now.connected = true;
    now.opening = kOpening;
    now.frames = LinkFrameCounts{40, 40, kFramesLostBefore};
    now.watcherThere = true;
    return now;
}

/** A loss book that holds a device back at its first opening lost before its exchange was whole, serving
    kOpening. */
struct HoldBackAtFirstLoss
{
    HoldBackAtFirstLoss()
    {
        book.HoldBackAfter(1);
        book.BeginOpening(kOpening, "usb:001:001", "USB port 1-1");
    }
    UnitLossBook book;
};

// Whole only once the unit of the greeted opening is still served, the hand-shake has ended, there is
// a watcher, no answer with every value comes, no send-all runs, and the link has written every frame
// and lost none since the greeting; the book then no longer counts that opening's loss. An exchange
// whose unit has gone ends unjudged: its loss was counted where the link saw it.
TEST(UnitExchange, IsWholeOnlyOnceItsUnitIsServedAndNothingItMovedMovesAnyMore)
{
    struct Case
    {
        const char* name;
        void (*change)(UnitExchange::Moment& now);
        bool whole;
        bool pending; // after the review
    };
    const Case cases[] = {
        {"nothing moves any more", [](UnitExchange::Moment&) {}, true, false},
        {"the hand-shake still runs", [](UnitExchange::Moment& now) { now.handshakeRunning = true; }, false,
         true},
        {"no device watcher", [](UnitExchange::Moment& now) { now.watcherThere = false; }, false, true},
        {"the answer with every value still comes",
         [](UnitExchange::Moment& now) { now.receivingAll = true; }, false, true},
        {"the send-all runs", [](UnitExchange::Moment& now) { now.sendAllRunning = true; }, false, true},
        {"a frame still waits to be written", [](UnitExchange::Moment& now) { ++now.frames.queued; }, false,
         true},
        {"a frame was lost since the greeting",
         [](UnitExchange::Moment& now)
         {
             ++now.frames.queued;
             ++now.frames.settled;
             ++now.frames.lost;
         },
         false, true},
        {"the link serves no unit", [](UnitExchange::Moment& now) { now.connected = false; }, false, false},
        {"another opening is served", [](UnitExchange::Moment& now) { ++now.opening; }, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HoldBackAtFirstLoss lost;
        UnitExchange exchange(lost.book);
        exchange.Begin(kOpening, kFramesLostBefore);
        EXPECT_TRUE(exchange.IsPending());
        UnitExchange::Moment now = Settled();
        c.change(now);
        EXPECT_EQ(exchange.Review(now), c.whole);
        EXPECT_EQ(exchange.IsPending(), c.pending);
        EXPECT_EQ(lost.book.CountLostOpening(true, true), !c.whole) << "the book counted the loss";
    }
}

// A unit greeted again in the same opening (after the firmware offer was declined, say) begins its
// exchange anew: its loss counts again until that one is whole. Before any greeting nothing is judged.
TEST(UnitExchange, AUnitGreetedAgainBeginsItsExchangeAnew)
{
    HoldBackAtFirstLoss lost;
    UnitExchange exchange(lost.book);
    EXPECT_FALSE(exchange.Review(Settled())) << "judged before a greeting";
    exchange.Begin(kOpening, kFramesLostBefore);
    ASSERT_TRUE(exchange.Review(Settled()));
    EXPECT_FALSE(exchange.Review(Settled())) << "judged twice";
    exchange.Begin(kOpening, kFramesLostBefore);
    EXPECT_TRUE(lost.book.CountLostOpening(true, true)) << "the loss of the exchange begun anew";
}

} // namespace UnitExchangeTests
