// The unit session as the watcher's sender plays it: begun at an answered opening, its unit there
// only while the link is up at that opening, ended once, without a watcher or a link.

#include "device/UnitSession.h"

#include <gtest/gtest.h>
#include <string>

namespace UnitSessionTests
{
constexpr uint32_t kAnswered = 3;

// The unit of the answered opening is there only while the link is up at that opening; otherwise
// the session has lost it, and says how.
TEST(UnitSession, ItsUnitIsThereOnlyWhileTheLinkIsUpAtTheAnsweredOpening)
{
    struct Case
    {
        const char* name;
        bool begun;
        bool linkUp;
        uint32_t linkOpening;
        bool unitThere;
        const char* whyLost; // null: not lost
    };
    const Case cases[] = {
        {"answered, served", true, true, kAnswered, true, nullptr},
        {"answered, another unit in its place", true, true, kAnswered + 1, false,
         "another unit came in its unit's place"},
        {"answered, the link down", true, false, kAnswered, false, "its unit went"},
        {"answered, the link down at another opening", true, false, kAnswered + 1, false, "its unit went"},
        {"never answered, a unit served", false, true, kAnswered, false, nullptr},
        {"never answered, the link down", false, false, 0, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UnitSession session;
        if (c.begun)
            session.Begin(kAnswered);
        EXPECT_EQ(session.IsUnderWay(), c.begun);
        EXPECT_EQ(session.IsUnitThere(c.linkUp, c.linkOpening), c.unitThere);
        const char* why = session.WhyUnitLost(c.linkUp, c.linkOpening);
        EXPECT_EQ(why == nullptr, c.whyLost == nullptr);
        if (why != nullptr && c.whyLost != nullptr)
        {
            EXPECT_EQ(std::string(why), c.whyLost);
        }
    }
}

// A session ends once: a second end finds none under way, and its unit is no longer there. The
// opening 0 is an opening like any other.
TEST(UnitSession, EndsOnceAndTheFirstOpeningCounts)
{
    UnitSession session;
    EXPECT_FALSE(session.End()) << "none was under way";
    session.Begin(0);
    EXPECT_TRUE(session.IsUnitThere(true, 0));
    EXPECT_TRUE(session.End());
    EXPECT_FALSE(session.End()) << "ended twice";
    EXPECT_FALSE(session.IsUnitThere(true, 0));
    EXPECT_EQ(session.WhyUnitLost(false, 0), nullptr) << "an ended session loses nothing";
}
} // namespace UnitSessionTests
