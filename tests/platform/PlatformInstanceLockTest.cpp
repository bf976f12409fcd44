#include "platform/PlatformInstanceLock.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

TEST(PlatformInstanceLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder)
{
    TestSupport::TempFolder folder;
    {
        PlatformInstanceLock first("editor", folder.Path());
        PlatformInstanceLock second("editor", folder.Path());
        PlatformInstanceLock other("another-program", folder.Path());
        ASSERT_TRUE(first.Acquire());
        EXPECT_EQ(PlatformInstanceLock::Held(), &first);
        EXPECT_FALSE(second.Acquire());
        // Held elsewhere is no error to report.
        EXPECT_TRUE(second.Error().empty());
        EXPECT_TRUE(other.Acquire());
        // Nobody listens for requests yet.
        EXPECT_FALSE(second.AskHolderToFront());
    }
    EXPECT_EQ(PlatformInstanceLock::Held(), nullptr);
    PlatformInstanceLock later("editor", folder.Path());
    EXPECT_TRUE(later.Acquire());
}

TEST(PlatformInstanceLockTest, AFolderThatCannotHoldTheLockIsReported)
{
    PlatformInstanceLock lock("editor", "/nonexistent-folder-of-no-one");
    EXPECT_FALSE(lock.Acquire());
    EXPECT_NE(lock.Error().find("/nonexistent-folder-of-no-one/editor.lock"), std::string::npos)
        << lock.Error();
}
