/*
 * Tests a lock that lets one holder at a time own a program's name in a shared folder. The lock is
 * kept in a file named after the program, and a FIFO beside it carries requests to the holder.
 * Held() points at the holder, and destroying the holder frees the name for a later object. A
 * folder that cannot take the lock file gives an error naming its path. A file or link planted
 * under the lock's or the FIFO's name is left unwritten.
 */
#include "platform/PlatformInstanceLock.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace PlatformInstanceLockTests
{
TEST(PlatformInstanceLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder)
{
    TestSupport::TempFolder folder;
    {
        PlatformInstanceLock first("editor", folder.Path());
        // first and second name the same program in the same folder, so they compete for one lock
        // file. other names a different program, so its lock file is separate and it is not
        // blocked.
        PlatformInstanceLock second("editor", folder.Path());
        PlatformInstanceLock other("another-program", folder.Path());
        ASSERT_TRUE(first.Acquire());
        EXPECT_EQ(PlatformInstanceLock::Held(), &first);
        // A second object for the same name is refused while first is alive, even inside one
        // process.
        EXPECT_FALSE(second.Acquire());
        // Held elsewhere is no error to report.
        EXPECT_TRUE(second.Error().empty());
        EXPECT_TRUE(other.Acquire());
        // Nobody listens for requests yet.
        EXPECT_FALSE(second.AskHolderToFront());
    }
    // The closing brace destroyed all three objects, so there is no holder left. A new object can
    // then take the name again.
    EXPECT_EQ(PlatformInstanceLock::Held(), nullptr);
    PlatformInstanceLock later("editor", folder.Path());
    EXPECT_TRUE(later.Acquire());
}

TEST(PlatformInstanceLockTest, AFolderThatCannotHoldTheLockIsReported)
{
    // The folder does not exist, so the lock file cannot be created. The error text must include
    // the full path, which is the folder, the name and ".lock".
    PlatformInstanceLock lock("editor", "/nonexistent-folder-of-no-one");
    EXPECT_FALSE(lock.Acquire());
    EXPECT_NE(lock.Error().find("/nonexistent-folder-of-no-one/editor.lock"), std::string::npos)
        << lock.Error();
}

TEST(PlatformInstanceLockTest, AFileOrALinkWhereTheLockFilesBelongIsNeverWrittenThrough)
{
    // The lock's folder is shared by every account: another may have put a file or a link there.
    struct Case
    {
        const char* name;
        const char* planted; // the name under which something is put in the folder
        bool asLink;
    };
    const Case cases[] = {{"a file for the FIFO", "editor.front", false},
                          {"a link for the FIFO", "editor.front", true},
                          {"a link for the lock file", "editor.lock", true}};
    // Each case gets a fresh folder with a victim file holding known text, plus the planted file
    // or link. A write through either one would change some text away from "kept".
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::TempFolder folder;
        const std::string victim = folder.Child("victim.txt");
        std::ofstream(victim) << "kept";
        if (c.asLink)
            std::filesystem::create_symlink(victim, folder.Child(c.planted));
        else
            std::ofstream(folder.Child(c.planted)) << "kept";
        PlatformInstanceLock lock("editor", folder.Path());
        // With a plain file or a link at the FIFO's name, the request must fail rather than write
        // into it.
        EXPECT_FALSE(lock.AskHolderToFront());
        // Acquire is checked only when the lock file's own name is taken. A plant at the FIFO name
        // leaves the lock file's name free.
        if (std::string(c.planted) == "editor.lock")
        {
            EXPECT_FALSE(lock.Acquire());
        }
        // An ifstream follows a link, so reading a planted link shows the victim's text. Both
        // reads catch a write through the link.
        for (const std::string& path : {victim, folder.Child(c.planted)})
        {
            std::ifstream in(path);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text, "kept") << path;
        }
    }
}

} // namespace PlatformInstanceLockTests
