// The changes the sender keeps while sending is held, played as the sender plays it (changes
// kept, changed again while sending was off, sending released), with a book of what the unit holds
// and a link that records or refuses, without a watcher.

#include "device/KeptChanges.h"

#include "core/FloatParam.h"
#include "core/XParamDesc.h"
#include "device/UnitValueBook.h"
#include "platform/PlatformClock.h"
#include "support/LogCapture.h"
#include "support/ParamTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <utility>
#include <vector>

namespace KeptChangesTests
{
using ParamTest::Desc;

constexpr int kDelayWire = 311;
constexpr int kMuteWire = 305;

class KeptChangesTest : public ::testing::Test
{
protected:
    /** The user's change: a stamp of its own. */
    static void Change(FloatParam& param, double value)
    {
        PlatformClock::Sleep(2);
        param.SetValue(value, true);
    }
    /** Sending released as the sender plays it; the wire ids and values the link took. */
    std::vector<std::pair<int, double>> SendKept(std::vector<ParamReading>* handledOut = nullptr)
    {
        std::vector<std::pair<int, double>> sent;
        KeptChanges::Outlet outlet{[&](int wireId) -> XParam* { return Live(wireId); },
                                   [&](const ParamReading& reading, int wireId)
                                   {
                                       if (refusing)
                                           return false;
                                       sent.emplace_back(wireId, reading.value);
                                       return true;
                                   }};
        std::vector<ParamReading> handled;
        kept.SendKept(book, outlet, handled);
        if (handledOut != nullptr)
            *handledOut = handled;
        return sent;
    }
    XParam* Live(int wireId)
    {
        if (wireId == kDelayWire)
            return delayMapped ? &delay : nullptr;
        return wireId == kMuteWire ? &mute : nullptr;
    }

    FloatParam delay{Desc(0, 0, 100, 0, 201)};
    FloatParam mute{Desc(2, 0, 1, 0, 2)};
    UnitValueBook book;
    KeptChanges kept;
    bool refusing = false;
    bool delayMapped = true;
};

// Each kept change goes once with its value at the end of the hold on sending, unless the unit
// holds that value (and those flags) already; a change kept again replaces the one before; one made
// again while sending was off stays home, but not the change kept at that very stamp; a parameter no
// longer mapped is left alone.
TEST_F(KeptChangesTest, EachKeptChangeGoesOnceWithItsValueAtTheEndUnlessTheUnitHoldsIt)
{
    struct Case
    {
        const char* name;
        std::function<void()> meanwhile;
        std::vector<std::pair<int, double>> sent;
    };
    const auto keep = [&](FloatParam& param, int wireId)
    { kept.Keep(&param, wireId, param.GetLastChangeTick()); };
    const Case cases[] = {
        {"nothing kept", [] {}, {}},
        {"one change",
         [&]
         {
             Change(delay, 3.0);
             keep(delay, kDelayWire);
         },
         {{kDelayWire, 3.0}}},
        {"changed again after it was kept: the value then",
         [&]
         {
             Change(delay, 3.0);
             keep(delay, kDelayWire);
             Change(delay, 4.0);
         },
         {{kDelayWire, 4.0}}},
        {"kept twice, two parameters",
         [&]
         {
             Change(delay, 3.0);
             keep(delay, kDelayWire);
             Change(mute, 1.0);
             keep(mute, kMuteWire);
             Change(delay, 5.0);
             keep(delay, kDelayWire);
         },
         {{kMuteWire, 1.0}, {kDelayWire, 5.0}}},
        {"the unit holds the value: the send-all carried it",
         [&]
         {
             Change(delay, 3.0);
             keep(delay, kDelayWire);
             book.NoteSent(&delay, 3.0, 0);
         },
         {}},
        {"the unit holds the value with other flags",
         [&]
         {
             Change(delay, 3.0);
             keep(delay, kDelayWire);
             book.NoteSent(&delay, 3.0, XParamDesc::kFlagDevice4);
         },
         {{kDelayWire, 3.0}}},
        {"the unit set it itself since",
         [&]
         {
             Change(delay, 3.0);
             keep(delay, kDelayWire);
             delay.SetChangeTracking(false);
             delay.SetValue(7.0, true);
             delay.SetChangeTracking(true);
             book.NoteFromUnit(&delay, 7.0, 0, true);
         },
         {}},
        {"changed again while sending was off",
         [&]
         {
             Change(delay, 3.0);
             keep(delay, kDelayWire);
             Change(delay, 6.0);
             kept.ForgetChangedAgain(kDelayWire, delay.GetLastChangeTick());
         },
         {}},
        {"collected again at the stamp it was kept with",
         [&]
         {
             Change(delay, 3.0);
             keep(delay, kDelayWire);
             kept.ForgetChangedAgain(kDelayWire, delay.GetLastChangeTick());
         },
         {{kDelayWire, 3.0}}},
        {"no longer mapped",
         [&]
         {
             Change(delay, 3.0);
             keep(delay, kDelayWire);
             delayMapped = false;
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (FloatParam* param : {&delay, &mute})
        {
            param->SetChangeTracking(false);
            param->SetValue(0.0, true);
            param->SetChangeTracking(true);
        }
        book.ForUnit(0);
        book.ForUnit(1); // empty
        delayMapped = true;
        kept.StartKeeping();
        c.meanwhile();
        kept.StopKeeping();
        EXPECT_EQ(SendKept(), c.sent);
        EXPECT_FALSE(kept.HasKept());
        EXPECT_TRUE(SendKept().empty()) << "sent again";
    }
}

// What the sender left alone for the book or sent is handed to the pass that follows, with the
// reading it had: that pass does not send it again.
TEST_F(KeptChangesTest, WhatTheEndHandledIsHandedOnWithItsReading)
{
    Change(delay, 3.0);
    kept.Keep(&delay, kDelayWire, delay.GetLastChangeTick());
    Change(mute, 1.0);
    kept.Keep(&mute, kMuteWire, mute.GetLastChangeTick());
    book.NoteSent(&mute, 1.0, 0);
    std::vector<ParamReading> handled;
    EXPECT_EQ(SendKept(&handled), (std::vector<std::pair<int, double>>{{kDelayWire, 3.0}}));
    EXPECT_EQ(handled,
              (std::vector<ParamReading>{KeptChanges::ReadNow(&mute), KeptChanges::ReadNow(&delay)}));
}

// A kept change the link refuses is dropped, not kept for later, and the log says so.
TEST_F(KeptChangesTest, AKeptChangeTheLinkRefusesIsDroppedAndLogged)
{
    LogCapture log;
    Change(delay, 3.0);
    kept.Keep(&delay, kDelayWire, delay.GetLastChangeTick());
    Change(mute, 1.0);
    kept.Keep(&mute, kMuteWire, mute.GetLastChangeTick());
    refusing = true;
    EXPECT_TRUE(SendKept().empty());
    EXPECT_EQ(
        log.CountLinesWith("the link refused 2 changes kept while a send-all ran (the first of wire id 305)"),
        1)
        << log.Text();
    refusing = false;
    EXPECT_TRUE(SendKept().empty()) << "kept after the refusal";
}

TEST_F(KeptChangesTest, DroppingTellsWhichChangesWentAndKeepsNone)
{
    Change(delay, 3.0);
    kept.Keep(&delay, kDelayWire, delay.GetLastChangeTick());
    Change(mute, 1.0);
    kept.Keep(&mute, kMuteWire, mute.GetLastChangeTick());
    std::set<int> dropped{kMuteWire, 64};
    kept.DropAll(dropped);
    EXPECT_EQ(dropped, (std::set<int>{64, kMuteWire, kDelayWire}));
    EXPECT_FALSE(kept.HasKept());
    EXPECT_TRUE(SendKept().empty());
}

} // namespace KeptChangesTests
