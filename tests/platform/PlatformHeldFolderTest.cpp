/*
 * Tests PlatformHeldFolder on a real temporary tree: the fixture builds inside/, outside/ beside
 * it and a link inside/away pointing at outside/. One test opens and creates folders by absolute
 * and relative paths. It expects refusal with ELOOP at any link, EINVAL for relative or dot-dot
 * paths and ENOENT for missing ones, read back through FS::LastError. The other copies files
 * between two held folders. It checks that a link as source is refused and a link at the target is
 * replaced, that a read-only source gives a 0644 copy, and that failures leave no file behind.
 */
#include "platform/PlatformHeldFolder.h"

#include "platform/PlatformFileSystem.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace PlatformHeldFolderTests
{
using FS = PlatformFileSystem;

/** A folder with links: inside/ (a folder), outside/ (beside it), inside/away -> outside. */
class PlatformHeldFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::mkdir(inside.c_str(), 0755);
        ::mkdir(outside.c_str(), 0755);
        // The mkdir results are not checked, but a link made below a missing inside/ would fail
        // here.
        ASSERT_EQ(::symlink(outside.c_str(), (inside + "/away").c_str()), 0);
    }

    static void Write(const std::string& path, const std::string& text)
    {
        // Temporary stream: the file is flushed and closed at the end of the statement.
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream stream(path, std::ios::binary);
        std::stringstream text;
        text << stream.rdbuf();
        return text.str();
    }

    // Declared before the paths: members are initialised in declaration order, so root reads the
    // folder's path only after the folder exists.
    TestSupport::TempFolder folder;
    const std::string root = FS::ResolvedPath(folder.Path().c_str());
    const std::string inside = root + "/inside";
    const std::string outside = root + "/outside";
};

TEST_F(PlatformHeldFolderTest, FoldersAreOpenedNameByNameAndNeverThroughALink)
{
    EXPECT_TRUE(PlatformHeldFolder::Open(inside).IsHeld());
    const struct
    {
        const char* name;
        std::string absolute; // opened with Open when set, else relative below inside
        std::string relative;
        bool create;
        int error; // 0: opened
    } cases[] = {
        {"a link on the way", inside + "/away", "", false, ELOOP},
        {"a link on the way, made", inside + "/away/new", "", true, ELOOP},
        {"made from the root down", inside + "/from/root", "", true, 0},
        {"a relative path", "inside", "", false, EINVAL},
        {"made where missing", "", "made/deeper//below", true, 0},
        {"missing, not made", "", "missing", false, ENOENT},
        {"through a link", "", "away", false, ELOOP},
        {"through a link, made", "", "away/new", true, ELOOP},
        {"a dot-dot part", "", "made/../../outside", false, EINVAL},
    };
    // Relative cases all start from this one held folder; absolute ones open their own.
    const PlatformHeldFolder held = PlatformHeldFolder::Open(inside);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PlatformHeldFolder opened = c.absolute.empty() ? held.OpenBelow(c.relative, c.create)
                                                             : PlatformHeldFolder::Open(c.absolute, c.create);
        // A case counts as opened just when its error is 0.
        EXPECT_EQ(opened.IsHeld(), c.error == 0);
        if (c.error != 0)
        {
            EXPECT_EQ(FS::LastError(), c.error);
            // Only the link cases report that the failure met a link.
            EXPECT_EQ(FS::LastFailureMetALink(), c.error == ELOOP);
        }
    }
    struct stat info
    {
    };
    // The created cases left real folders; the doubled slash in made/deeper//below still gave
    // three levels.
    EXPECT_EQ(::stat((inside + "/made/deeper/below").c_str(), &info), 0);
    EXPECT_EQ(::stat((inside + "/from/root").c_str(), &info), 0);
    // The cases that create through away/ were refused before anything was made in outside/.
    EXPECT_EQ(::lstat((outside + "/new").c_str(), &info), -1) << "nothing made outside";
}

TEST_F(PlatformHeldFolderTest, ACopyReadsAndWritesOnlyTheNamesItIsGiven)
{
    Write(inside + "/a.txt", "ours");
    ::chmod((inside + "/a.txt").c_str(), 0444);
    Write(outside + "/theirs.txt", "theirs");
    ASSERT_EQ(::symlink((outside + "/theirs.txt").c_str(), (inside + "/link.txt").c_str()), 0);
    // A named pipe is not a regular file; copying from it fails with EINVAL.
    ASSERT_EQ(::mkfifo((inside + "/pipe").c_str(), 0644), 0);
    const PlatformHeldFolder from = PlatformHeldFolder::Open(inside);
    // Created on demand as inside/copies.
    const PlatformHeldFolder into = from.OpenBelow("copies", true);
    ASSERT_TRUE(into.IsHeld());

    // A link at the target's name is replaced, never written through.
    ASSERT_EQ(::symlink((outside + "/theirs.txt").c_str(), (inside + "/copies/b.txt").c_str()), 0);
    ASSERT_EQ(into.CopyFileIn(from, "a.txt", "b.txt", true), FS::kOk) << FS::LastErrorText();
    EXPECT_EQ(Read(inside + "/copies/b.txt"), "ours");
    struct stat info
    {
    };
    ASSERT_EQ(::lstat((inside + "/copies/b.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0644u) << "the source's permissions, writable by its owner";
    // The outside file is untouched, so the link at b.txt was replaced rather than followed.
    EXPECT_EQ(Read(outside + "/theirs.txt"), "theirs");

    const struct
    {
        const char* source;
        const char* target;
        int32_t result;
        int error;
    } failures[] = {
        {"link.txt", "c.txt", FS::kFailed, ELOOP},
        {"none.txt", "c.txt", FS::kSourceMissing, ENOENT},
        {"pipe", "c.txt", FS::kFailed, EINVAL},
        {"a.txt", "../c.txt", FS::kFailed, EINVAL},
        {"../inside/a.txt", "c.txt", FS::kFailed, EINVAL},
    };
    for (const auto& f : failures)
    {
        SCOPED_TRACE(f.source);
        // Each failure gives its result code and leaves its errno-style value in FS::LastError.
        EXPECT_EQ(into.CopyFileIn(from, f.source, f.target, false), f.result);
        EXPECT_EQ(FS::LastError(), f.error);
    }
    // Only the one copy: no temporary file left behind.
    std::vector<std::string> names;
    if (DIR* listing = ::opendir((inside + "/copies").c_str()))
    {
        while (const dirent* entry = ::readdir(listing))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.emplace_back(entry->d_name);
        ::closedir(listing);
    }
    // None of the failed copies to c.txt left a file, and the successful copy left nothing but
    // b.txt.
    EXPECT_EQ(names, std::vector<std::string>{"b.txt"});
}

} // namespace PlatformHeldFolderTests
