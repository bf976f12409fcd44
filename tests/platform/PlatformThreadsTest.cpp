/*
 * Checks that NiceValueFor maps system priorities to nice values in reverse order, clamped at 19
 * and -20, and that ListThreads replaces its list.
 */
#include "platform/PlatformThreads.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace PlatformThreadsTests
{
TEST(PlatformThreadsTest, SystemPrioritiesMapToNiceValuesInOrder)
{
    struct Case
    {
        int32_t systemPriority;
        int nice;
    };
    // Steps of one near zero move the nice value by 5 (1 gives -5, -2 gives 10), and both ends
    // clamp from ±14 outward.
    const Case cases[] = {{-15, 19}, {-14, 19}, {-2, 10},  {-1, 5},  {0, 0},
                          {1, -5},   {2, -10},  {14, -20}, {15, -20}};
    for (const Case& c : cases)
        EXPECT_EQ(PlatformThreads::NiceValueFor(c.systemPriority), c.nice) << c.systemPriority;
}

TEST(PlatformThreadsTest, ThreadListHoldsTheCallingThread)
{
    // Seeding -5 shows that the list is replaced rather than added to.
    std::vector<int32_t> ids{-5};
    ASSERT_TRUE(PlatformThreads::ListThreads(PlatformThreads::CurrentProcessId(), ids));
    EXPECT_NE(std::find(ids.begin(), ids.end(), PlatformThreads::CurrentThreadId()), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), -5), ids.end());
    // A process id of -1 fails and leaves the list empty.
    EXPECT_FALSE(PlatformThreads::ListThreads(-1, ids));
    EXPECT_TRUE(ids.empty());
}

} // namespace PlatformThreadsTests
