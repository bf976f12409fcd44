// The unit session as the watcher's sender plays it, over a recording connection that plays the
// link's openings: greeted, begun for the answered opening while the link serves it, its unit there
// only while the link is up at that opening, ended once.

#include "device/UnitSession.h"

#include "support/WatcherTestRig.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace UnitSessionTests
{
using WatcherRig::RecordingConnection;

// The session of the answered opening has its unit there only while the link is up at that opening;
// otherwise it has lost it, and says how. A question answered for a unit the link no longer serves
// (another came in its place, or none) begins no session.
TEST(UnitSession, ItsUnitIsThereOnlyWhileTheLinkServesTheAnsweredOpening)
{
    struct Case
    {
        const char* name;
        std::function<void(RecordingConnection&)> beforeTheAnswer;
        std::function<void(RecordingConnection&)> afterTheAnswer;
        bool begun;
        bool served;
        const char* whyLost; // null: not lost
    };
    const auto nothing = [](RecordingConnection&) {};
    const auto swapped = [](RecordingConnection& link) { link.OpenAnew(); };
    const auto lost = [](RecordingConnection& link) { link.Lose(); };
    const Case cases[] = {
        {"answered, served", nothing, nothing, true, true, nullptr},
        {"answered, another unit in its place", nothing, swapped, true, false,
         "another unit came in its unit's place"},
        {"answered, the link down", nothing, lost, true, false, "its unit went"},
        {"answered, the link down, then another unit", nothing,
         [](RecordingConnection& link)
         {
             link.Lose();
             link.OpenAnew();
         },
         true, false, "another unit came in its unit's place"},
        {"another unit came before the answer", swapped, nothing, false, false, nullptr},
        {"the link went before the answer", lost, nothing, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingConnection link;
        UnitSession session(&link);
        const uint32_t answered = link.GetLinkOpenCount();
        c.beforeTheAnswer(link);
        EXPECT_EQ(session.Begin(answered), c.begun);
        c.afterTheAnswer(link);
        EXPECT_EQ(session.IsUnderWay(), c.begun);
        EXPECT_EQ(session.IsServed(), c.served);
        EXPECT_EQ(session.ServedOpening(), c.served ? int64_t{answered} : UnitSession::kNoSession);
        const char* why = session.WhyUnitLost();
        EXPECT_EQ(why == nullptr, c.whyLost == nullptr);
        if (why != nullptr && c.whyLost != nullptr)
        {
            EXPECT_EQ(std::string(why), c.whyLost);
        }
    }
}

// The unit greeted is there while the link serves its opening; a greeting begins no session.
TEST(UnitSession, TheUnitGreetedIsThereWhileTheLinkServesItsOpening)
{
    RecordingConnection link;
    UnitSession session(&link);
    EXPECT_EQ(session.GetGreetedOpening(), UnitSession::kNoSession);
    EXPECT_FALSE(session.IsGreetedServed());
    session.Greet(link.GetLinkOpenCount());
    EXPECT_TRUE(session.IsGreetedServed());
    EXPECT_FALSE(session.IsUnderWay()) << "greeted, not answered";
    link.OpenAnew();
    EXPECT_FALSE(session.IsGreetedServed());
    EXPECT_EQ(session.GetGreetedOpening(), 0) << "the unit greeted last is still the one greeted";
}

// A session ends once: a second end finds none under way, and its unit is no longer there. The
// opening 0 is an opening like any other; without a link nothing is served.
TEST(UnitSession, EndsOnceAndTheFirstOpeningCounts)
{
    RecordingConnection link;
    UnitSession session(&link);
    EXPECT_FALSE(session.End()) << "none was under way";
    ASSERT_TRUE(session.Begin(0));
    EXPECT_TRUE(session.IsServed());
    EXPECT_TRUE(session.End());
    EXPECT_FALSE(session.End()) << "ended twice";
    EXPECT_FALSE(session.IsServed());
    EXPECT_EQ(session.WhyUnitLost(), nullptr) << "an ended session loses nothing";

    UnitSession withoutLink(nullptr);
    EXPECT_FALSE(withoutLink.Begin(0));
    EXPECT_FALSE(withoutLink.IsConnected());
}
} // namespace UnitSessionTests
