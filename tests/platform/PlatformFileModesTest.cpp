#include "platform/PlatformFileModes.h"

#include "support/SyncSpy.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

TEST(PlatformFileModesTest, AFileTakesItsModeAndNameOnDiskWhateverTheMask)
{
    TestSupport::TempFolder folder;
    const std::string rule = folder.Child("60-unit.rules");
    const mode_t mask = ::umask(077);
    std::string failedPath = "unset";
    int result = 0;
    std::vector<SyncSpy::Call> calls;
    {
        SyncSpy spy({rule});
        result = PlatformFileModes::WriteFile(rule, "rule\n", PlatformFileModes::kSharedFileMode, failedPath);
        calls = spy.Take();
    }
    ::umask(mask);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(failedPath, "");
    // Its data under another name, then its name, then the folder that holds the name.
    EXPECT_EQ(SyncSpy::FaultOfPlacing(calls, rule, 0), "");
    struct stat info
    {
    };
    ASSERT_EQ(::stat(rule.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, PlatformFileModes::kSharedFileMode);
    std::stringstream text;
    text << std::ifstream(rule).rdbuf();
    EXPECT_EQ(text.str(), "rule\n");

    const std::string nowhere = folder.Child("missing/60-unit.rules");
    EXPECT_EQ(PlatformFileModes::WriteFile(nowhere, "rule\n", PlatformFileModes::kSharedFileMode, failedPath),
              ENOENT);
    EXPECT_EQ(failedPath, nowhere);
}
