/*
 * Checks that MakeFolders creates every missing level with mode 0700 even under umask 0, accepts a
 * folder that already exists, and fails beneath a regular file or for an empty path.
 */
#include "platform/PlatformSystemInfo.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace PlatformSystemInfoTests
{
TEST(PlatformSystemInfo, MadeFoldersAreTheUsersOwnWhateverTheUmask)
{
    TestSupport::TempFolder root;
    // With the mask cleared, nothing the process sets removes any bits, so 0700 must come from
    // MakeFolders itself. The mask is restored before any assertion can end the test.
    const mode_t savedMask = ::umask(0);
    const bool made = PlatformSystemInfo::MakeFolders(root.Child("settings/logs/today"));
    ::umask(savedMask);
    ASSERT_TRUE(made);
    for (const char* level : {"settings", "settings/logs", "settings/logs/today"})
    {
        struct stat info = {};
        ASSERT_EQ(::stat(root.Child(level).c_str(), &info), 0) << level;
        EXPECT_EQ(info.st_mode & 0777, 0700u) << level << ": settings and logs are closed to others";
    }
    EXPECT_TRUE(PlatformSystemInfo::MakeFolders(root.Child("settings"))) << "a folder that exists is made";
    std::ofstream(root.Child("file")) << "x";
    EXPECT_FALSE(PlatformSystemInfo::MakeFolders(root.Child("file/below")));
    EXPECT_FALSE(PlatformSystemInfo::MakeFolders(""));
}

} // namespace PlatformSystemInfoTests
