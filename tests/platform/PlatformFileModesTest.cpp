/*
 * Tests PlatformFileModes' folder creation and file writing. Every folder it makes and every file
 * it writes must carry exactly the mode asked for under any process umask, a folder that already
 * exists keeps its mode, and a failure reports both the error number and the path where it
 * happened. The helpers read a path's permission bits, its text and a folder's entry names
 * straight from the system, so the checks never go through the code under test. The last test
 * records sync calls through SyncSpy to check the order in which a written file reaches the disk.
 */
#include "platform/PlatformFileModes.h"

#include "support/SyncSpy.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace PlatformFileModesTests
{
using Modes = PlatformFileModes;

/** Sets the process's umask for the scope. */
class FileModesUmask final
{
public:
    // umask hands back the previous mask. Keeping it lets the destructor put it back even when an
    // ASSERT ends the test early, so later tests run under the usual mask.
    explicit FileModesUmask(mode_t mask) : saved(::umask(mask)) {}
    ~FileModesUmask() { ::umask(saved); }

private:
    const mode_t saved;
};

unsigned FileModesModeOf(const std::string& path)
{
    struct stat info = {};
    // Masking with 07777 keeps the permission bits together with the set-ID and sticky bits and
    // drops the file-type bits. A path that stat cannot reach gives 0.
    return ::stat(path.c_str(), &info) == 0 ? static_cast<unsigned>(info.st_mode & 07777) : 0u;
}

std::string FileModesTextOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the names in the order readdir gives them. Callers therefore only compare lists holding
// at most one name.
std::vector<std::string> FileModesNamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(listing))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(listing);
    }
    return names;
}

TEST(PlatformFileModes, FoldersAndFilesGetExactlyTheirModesWhateverTheUmask)
{
    // The masks run from clearing nothing to clearing every permission bit. Under 0777, a mode the
    // system had reduced by the mask would come out as 0, so matching modes show the modes are
    // applied whatever the umask.
    for (const mode_t mask : {000, 022, 077, 0777})
    {
        SCOPED_TRACE(mask);
        TestSupport::TempFolder root;
        const FileModesUmask umask(mask);
        // failedPath starts non-empty, so the check below shows that a success clears it instead
        // of leaving an old value.
        std::string failedPath = "stale";
        ASSERT_EQ(Modes::CreateFolders(root.Child("a/b/c"), Modes::kSharedFolderMode, failedPath), 0);
        EXPECT_EQ(failedPath, "");
        // Every level made on the way to a/b/c gets the asked mode, not just the last one.
        for (const char* level : {"a", "a/b", "a/b/c"})
            EXPECT_EQ(FileModesModeOf(root.Child(level)), Modes::kSharedFolderMode) << level;

        const std::string file = root.Child("a/b/c/rule");
        ASSERT_EQ(Modes::WriteFile(file, "first", Modes::kSharedFileMode, failedPath), 0);
        EXPECT_EQ(FileModesModeOf(file), Modes::kSharedFileMode);
        ASSERT_EQ(Modes::WriteFile(file, "second", 0600, failedPath), 0);
        EXPECT_EQ(FileModesTextOf(file), "second");
        EXPECT_EQ(FileModesModeOf(file), 0600u) << "a replaced file takes the new mode";
        EXPECT_EQ(FileModesNamesIn(root.Child("a/b/c")), std::vector<std::string>{"rule"})
            << "nothing but the file is left beside it";
    }
}

TEST(PlatformFileModes, AFolderThatExistsKeepsItsModeAndOnlyTheMissingOnesAreMade)
{
    TestSupport::TempFolder root;
    ASSERT_EQ(::mkdir(root.Child("kept").c_str(), 0700), 0);
    std::string failedPath;
    // The trailing slash must not change the outcome: only kept/made is created, and kept, made
    // earlier with 0700, stays as it is.
    ASSERT_EQ(Modes::CreateFolders(root.Child("kept/made/"), Modes::kSharedFolderMode, failedPath), 0);
    EXPECT_EQ(FileModesModeOf(root.Child("kept")), 0700u);
    EXPECT_EQ(FileModesModeOf(root.Child("kept/made")), Modes::kSharedFolderMode);
    // Asking for 0777 on a folder that already exists succeeds and leaves its mode alone. An empty
    // path is also taken as success.
    EXPECT_EQ(Modes::CreateFolders(root.Child("kept"), 0777, failedPath), 0);
    EXPECT_EQ(FileModesModeOf(root.Child("kept")), 0700u);
    EXPECT_EQ(Modes::CreateFolders("", 0777, failedPath), 0);
}

TEST(PlatformFileModes, FailuresGiveTheErrorNumberAndThePathThatMetIt)
{
    TestSupport::TempFolder root;
    std::string failedPath;
    ASSERT_EQ(Modes::WriteFile(root.Child("file"), "x", Modes::kSharedFileMode, failedPath), 0);

    // root/file is a regular file, so making a folder below it fails with ENOTDIR.
    EXPECT_EQ(Modes::CreateFolders(root.Child("file/below"), 0755, failedPath), ENOTDIR);
    EXPECT_EQ(failedPath, root.Child("file")) << "the level that could not be made";

    // The missing folder is not created for a file write. The reported path is the file's own
    // path, unlike the folder case above.
    EXPECT_EQ(Modes::WriteFile(root.Child("missing/file"), "x", 0644, failedPath), ENOENT);
    EXPECT_EQ(failedPath, root.Child("missing/file"));
    EXPECT_EQ(Modes::WriteFile(root.Path(), "x", 0644, failedPath), EISDIR) << "a folder is in the way";
    EXPECT_EQ(failedPath, root.Path());
    // After the two failed writes only the first file remains, so no temporary name was left
    // behind.
    EXPECT_EQ(FileModesNamesIn(root.Path()), std::vector<std::string>{"file"})
        << "a failed write leaves nothing";
}

TEST(PlatformFileModes, AFileReachesTheDiskUnderAnotherNameThenItsNameThenItsFolder)
{
    TestSupport::TempFolder folder;
    const std::string rule = folder.Child("60-unit.rules");
    // A umask of 077 would strip the group and other bits, so the mode check below shows WriteFile
    // sets the shared mode outright. The old mask is restored once the spy's scope ends.
    const mode_t mask = ::umask(077);
    std::string failedPath = "unset";
    int result = 0;
    std::vector<SyncSpy::Call> calls;
    {
        // The spy records sync calls that touch the rule's path while it is in scope. Take hands
        // them over, and FaultOfPlacing gives an empty text when they follow the order described
        // below.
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

} // namespace PlatformFileModesTests
