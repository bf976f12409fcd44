/*
 * Checks that FatalError ends the process with a non-zero exit code and writes its message where
 * the death test can read it.
 */
#include "core/ProcessState.h"

#include <gtest/gtest.h>

namespace ProcessStateTests
{
TEST(ProcessStateDeathTest, FatalErrorEndsTheProcessWithANonZeroCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FatalError("CreateSemaphore() failed"), testing::ExitedWithCode(kFatalErrorExitCode),
                "CreateSemaphore\\(\\) failed");
    EXPECT_NE(kFatalErrorExitCode, 0);
}

} // namespace ProcessStateTests
