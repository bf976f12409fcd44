/*
 * Exercises the file helpers and the change-listener registry against real trees built in a
 * temporary folder with POSIX calls. Each test builds a layout, calls a helper with backslashed
 * paths, then compares the return code, a snapshot of the tree and the changes heard. Notices
 * hears changes only between its construction and destruction, and Take drains what it heard, so
 * each check covers just the calls since the previous Take. MakeSourceTree puts a symlink to a
 * sibling folder inside source, which lets copy, move, delete and collect checks confirm that the
 * link's target is never touched.
 */
#include "files/FileOperations.h"

#include "core/XResult.h"
#include "files/XFileEntry.h"
#include "platform/PlatformFileSystem.h"
#include "support/TestSupport.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace FileOperationsTests
{
using FS = PlatformFileSystem;
using Snapshot = std::map<std::string, std::string>;
// Time limit in milliseconds given to every wait helper in this file.
constexpr int kWaitMs = 20000;

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode writes the text byte for byte, and the temporary stream is closed at the end of
    // this statement, so the file is complete before the caller snapshots it.
    std::ofstream(path, std::ios::binary) << text;
}

// Turns "/tmp/x/a.txt" into "\tmp\x\a.txt", the form in which the helpers report paths, so
// expected notices can be compared directly.
std::string Backslashed(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

/** Records every change the helpers report, as "path" or "path/" for a folder, while it lives. */
class Notices final
{
public:
    // The object itself is the callback context, so each Notices records into its own list and
    // removal matches this exact pair.
    Notices() { XFileEntry::AddNotifyCallback(&Record, this); }
    // Removal must happen before heard is destroyed, or a later notification would push into a
    // dead object.
    ~Notices() { XFileEntry::RemoveNotifyCallback(&Record, this); }

    // Swapping hands back everything heard so far and leaves heard empty, so no notice is returned
    // twice.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(heard);
        return taken;
    }

private:
    // Folder entries get a trailing "/", which lets a check tell a folder report from a file
    // report at the same path.
    static int32_t Record(const XFileEntry& changed, void* self)
    {
        static_cast<Notices*>(self)->heard.push_back(std::string(changed.GetPath().CStr()) +
                                                     (changed.IsFolder() ? "/" : ""));
        return 0;
    }

    // Paths in the order the listeners were called.
    std::vector<std::string> heard;
};

/** source/ with files, a sub-folder and a link to a folder outside it. */
void MakeSourceTree(const TestSupport::TempFolder& folder)
{
    ::mkdir(folder.Child("source").c_str(), 0755);
    ::mkdir(folder.Child("source/sub").c_str(), 0755);
    ::mkdir(folder.Child("outside").c_str(), 0755);
    // "new a" differs from the "old a" written into the merge target later, so a snapshot shows
    // which copy won.
    WriteText(folder.Child("source/a.txt"), "new a");
    WriteText(folder.Child("source/sub/b.txt"), "b");
    // Reached only through the link; it must survive every copy, move and delete of source.
    WriteText(folder.Child("outside/precious.txt"), "keep me");
    ::symlink(folder.Child("outside").c_str(), folder.Child("source/sub/outsidelink").c_str());
}

TEST(FileListenersTest, ListenersAreCalledInOrderAndRemovedOnce)
{
    std::vector<std::string> calls;
    // The two listeners differ only in their prefix, so the recorded order shows the call order.
    const auto first = [](const XFileEntry& changed, void* calls) -> int32_t
    {
        static_cast<std::vector<std::string>*>(calls)->push_back(std::string("first ") +
                                                                 changed.GetPath().CStr());
        return 0;
    };
    const auto second = [](const XFileEntry& changed, void* calls) -> int32_t
    {
        static_cast<std::vector<std::string>*>(calls)->push_back(std::string("second ") +
                                                                 changed.GetPath().CStr());
        return 0;
    };
    // A second context address, used to show that removal needs both the function and its context
    // to match.
    int other = 0;
    ASSERT_EQ(XFileEntry::AddNotifyCallback(first, &calls), XFileEntry::kOk);
    ASSERT_EQ(XFileEntry::AddNotifyCallback(second, &calls), XFileEntry::kOk);
    // A null function is rejected.
    EXPECT_EQ(XFileEntry::AddNotifyCallback(nullptr, &calls), XResult::kFailed);
    NotifyFileChanged(XFileEntry("/x/y"));
    // Listeners run in the order they were added, and "/x/y" is reported backslashed.
    EXPECT_EQ(calls, (std::vector<std::string>{"first \\x\\y", "second \\x\\y"}));

    // The function is registered, but with &calls, so this pair was never added.
    EXPECT_EQ(XFileEntry::RemoveNotifyCallback(first, &other), XResult::kFailed) << "never registered";
    EXPECT_EQ(XFileEntry::RemoveNotifyCallback(first, &calls), XFileEntry::kOk);
    // A pair is removed only once; the second removal finds nothing.
    EXPECT_EQ(XFileEntry::RemoveNotifyCallback(first, &calls), XResult::kFailed);
    calls.clear();
    NotifyFileChanged(XFileEntry("/z"));
    EXPECT_EQ(calls, (std::vector<std::string>{"second \\z"}));
    // Without this, later notifications in other tests would call a lambda that writes into this
    // test's destroyed vector.
    EXPECT_EQ(XFileEntry::RemoveNotifyCallback(second, &calls), XFileEntry::kOk);
}

TEST(FileListenersTest, AListenerRemovedWhileAnotherThreadCallsItIsNeverCalledAfterwards)
{
    // Atomics, because the copier thread writes these while the main and remover threads read
    // them.
    struct Shared
    {
        std::atomic<bool> inside{false};
        std::atomic<bool> release{false};
        std::atomic<int> calls{0};
    } shared;
    // Counts the call, then holds the notifying thread inside the listener until release is set.
    const auto slow = [](const XFileEntry&, void* data) -> int32_t
    {
        auto* state = static_cast<Shared*>(data);
        state->calls++;
        state->inside = true;
        TestSupport::WaitUntil([state] { return state->release.load(); }, kWaitMs);
        state->inside = false;
        return 0;
    };
    ASSERT_EQ(XFileEntry::AddNotifyCallback(slow, &shared), XFileEntry::kOk);
    // The notification runs on its own thread so it can stall inside slow while removal is tried.
    std::thread copier([] { NotifyFileChanged(XFileEntry("/copied")); });
    // Removal must start only after the listener call is under way.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return shared.inside.load(); }, kWaitMs));

    // Starts true so the final check fails if the remover never records a value.
    std::atomic<bool> insideWhenRemoved{true};
    std::atomic<int> removerId{0};
    std::thread remover(
        [&]
        {
            // Published so the main thread can see when this thread blocks.
            removerId = TestSupport::CurrentThreadId();
            XFileEntry::RemoveNotifyCallback(slow, &shared);
            // Read right after removal returns; false means removal waited for the running call to
            // leave slow.
            insideWhenRemoved = shared.inside.load();
        });
    // The remover has reached the list and waits there for the call to end.
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return removerId.load() != 0; }, kWaitMs));
    // Release comes only once the remover is blocked, so the check proves removal waited rather
    // than just raced ahead.
    EXPECT_TRUE(TestSupport::WaitUntilThreadBlocks(removerId.load(), kWaitMs));
    shared.release = true;
    remover.join();
    copier.join();
    EXPECT_FALSE(insideWhenRemoved.load());
    // A notification after removal must not reach slow, so calls stays at 1.
    NotifyFileChanged(XFileEntry("/again"));
    EXPECT_EQ(shared.calls.load(), 1);
}

TEST(FileListenersTest, CollectFilesGathersFilesDepthFirstWithoutFollowingLinks)
{
    TestSupport::TempFolder folder;
    MakeSourceTree(folder);
    // Hidden names are collected like any other.
    WriteText(folder.Child("source/.hidden"), "h");
    ::mkdir(folder.Child("source/sub/deeper").c_str(), 0755);
    WriteText(folder.Child("source/sub/deeper/c.txt"), "c");
    const std::string source = Backslashed(folder.Child("source"));

    XList<XFileEntry> files;
    std::vector<std::string> folders;
    // Called once for each folder visited, including the starting folder.
    const auto onFolder = [](const XString& path, void* folders)
    { static_cast<std::vector<std::string>*>(folders)->push_back(path.CStr()); };
    CollectFiles(XFileEntry(source.c_str()), files, onFolder, &folders, true);
    // A set, because the order among siblings is not fixed.
    std::set<std::string> collected;
    for (auto* link = files.GetHead(); link != nullptr; link = link->next)
        collected.insert(XList<XFileEntry>::ItemOf(link)->GetPath().CStr());
    // Neither outsidelink nor outside/precious.txt appears, so the link is not followed.
    EXPECT_EQ(collected, (std::set<std::string>{source + "\\a.txt", source + "\\.hidden",
                                                source + "\\sub\\b.txt", source + "\\sub\\deeper\\c.txt"}));
    // Three folders: source comes first, then sub and deeper in either order.
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], source);
    EXPECT_EQ(std::set<std::string>(folders.begin() + 1, folders.end()),
              (std::set<std::string>{source + "\\sub", source + "\\sub\\deeper"}));
    // Frees the entries and empties the list, so it can be reused below.
    FreeFileEntryList(files);
    EXPECT_EQ(files.GetCount(), 0);

    // With recursion off, a folder adds nothing.
    CollectFiles(XFileEntry(source.c_str()), files, nullptr, nullptr, false);
    EXPECT_EQ(files.GetCount(), 0) << "a folder adds nothing without recursing";
    // A file path adds that file itself.
    CollectFiles(XFileEntry((source + "\\a.txt").c_str()), files, nullptr, nullptr, false);
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_STREQ(files.GetAt(0)->GetPath().CStr(), (source + "\\a.txt").c_str());
    FreeFileEntryList(files);
}

TEST(FileOperationsTest, SingleFileHelpersReportWhatTheyChanged)
{
    TestSupport::TempFolder folder;
    Notices notices;
    const std::string a = Backslashed(folder.Child("a.txt"));
    const std::string b = Backslashed(folder.Child("b.txt"));
    const std::string sub = Backslashed(folder.Child("sub"));
    WriteText(folder.Child("a.txt"), "a");
    ::mkdir(folder.Child("sub").c_str(), 0755);

    // A successful copy reports the source first, then the target.
    EXPECT_EQ(CopyOrMoveFile(a.c_str(), b.c_str(), true, false), FS::kOk);
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{a, b}));
    // The same copy with the last flag set returns kFailed now that b exists.
    EXPECT_EQ(CopyOrMoveFile(a.c_str(), b.c_str(), true, true), FS::kFailed);
    // A folder given as the source counts as no source file.
    EXPECT_EQ(CopyOrMoveFile(sub.c_str(), b.c_str(), true, false), FS::kSourceMissing);
    EXPECT_EQ(CopyOrMoveFile(nullptr, b.c_str(), true, false), FS::kNullArgument);
    EXPECT_TRUE(notices.Take().empty()) << "failures change nothing and tell nobody";

    EXPECT_EQ(DeleteFileAtPath(b.c_str()), FS::kOk);
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{b}));
    // A folder path returns kOk here, yet the folder stays (see below) and nothing is reported.
    EXPECT_EQ(DeleteFileAtPath(sub.c_str()), FS::kOk);
    // b was deleted just above, so there is nothing left to delete.
    EXPECT_EQ(DeleteFileAtPath(b.c_str()), FS::kFailed);
    EXPECT_EQ(DeleteFileAtPath(nullptr), FS::kNullArgument);
    EXPECT_TRUE(FS::PathIsFolder(sub.c_str()));
    EXPECT_TRUE(notices.Take().empty());

    // Renaming a file replaces the target only when asked; the listeners hear of both either way.
    WriteText(folder.Child("c.txt"), "c");
    const std::string c = Backslashed(folder.Child("c.txt"));
    // c already exists and replacing was not asked for, yet both paths are still reported.
    EXPECT_EQ(MoveFileOrFolder(a.c_str(), c.c_str(), false), FS::kFailed);
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{a, c}));
    EXPECT_EQ(MoveFileOrFolder(a.c_str(), c.c_str(), true), FS::kOk);
    // Other notices may come first, so only the last two are checked.
    const std::vector<std::string> moved = notices.Take();
    ASSERT_GE(moved.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(moved.end() - 2, moved.end()), (std::vector<std::string>{a, c}));
    // c now holds a's content and a is gone.
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Path()), (Snapshot{{"c.txt", "file:a"}, {"sub", "folder"}}));
    EXPECT_EQ(MoveFileOrFolder(a.c_str(), c.c_str(), true), FS::kFailed) << "nothing at the source";
}

TEST(FileOperationsTest, MovingFoldersRenamesOrRefusesAnExistingTarget)
{
    TestSupport::TempFolder folder;
    MakeSourceTree(folder);
    ::mkdir(folder.Child("taken").c_str(), 0755);
    Notices notices;
    const std::string source = Backslashed(folder.Child("source"));
    const std::string renamed = Backslashed(folder.Child("renamed"));
    const Snapshot tree = TestSupport::TreeSnapshot(folder.Child("source"));

    // The target folder exists and replacing was not asked for.
    EXPECT_EQ(MoveFolder(source.c_str(), folder.Child("taken").c_str(), false, false), FS::kFailed);
    // A file is not accepted as the folder to move.
    EXPECT_EQ(MoveFolder(folder.Child("source/a.txt").c_str(), renamed.c_str(), true, false), FS::kFailed);
    EXPECT_EQ(MoveFolder(source.c_str(), nullptr, true, false), FS::kFailed);
    EXPECT_TRUE(notices.Take().empty());
    // A free target name lets the whole folder be renamed.
    EXPECT_EQ(MoveFileOrFolder(source.c_str(), renamed.c_str(), false), FS::kOk);
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{source, renamed + "/"}))
        << "the source is gone, so it reads as a file";
    // The renamed tree, link included, matches the original.
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("renamed")), tree);
}

TEST(FileOperationsTest, ShellCopyMergesIntoTheTargetFolderAndMoveDeletesTheSource)
{
    TestSupport::TempFolder folder;
    MakeSourceTree(folder);
    ::mkdir(folder.Child("target").c_str(), 0755);
    ::mkdir(folder.Child("target/source").c_str(), 0755);
    // target/source already exists with an older a.txt and a file source lacks, so the copy must
    // merge.
    WriteText(folder.Child("target/source/a.txt"), "old a");
    WriteText(folder.Child("target/source/keep.txt"), "kept");
    Notices notices;
    const std::string source = Backslashed(folder.Child("source"));
    const std::string target = Backslashed(folder.Child("target"));
    const Snapshot tree = TestSupport::TreeSnapshot(folder.Child("source"));

    // The third argument true asks for a copy.
    ASSERT_EQ(ShellCopyOrMove(source.c_str(), target.c_str(), true, false), FS::kOk);
    // Only the target folder is reported, not each copied file.
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{target + "/"}));
    // Merge result: a.txt carries "new a" from source, keep.txt stays.
    Snapshot merged = tree;
    merged["keep.txt"] = "file:kept";
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("target/source")), merged);
    // Copying leaves the source as it was.
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("source")), tree);
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("outside")),
              (Snapshot{{"precious.txt", "file:keep me"}}));

    // To a name that does not exist yet: the copy takes that name.
    ASSERT_EQ(ShellCopyOrMove(source.c_str(), (target + "\\copy").c_str(), true, false), FS::kOk);
    // Copying to a name that does not exist gives exactly the source tree.
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("target/copy")), tree);
    // Discards that copy's notices so the move below is checked alone.
    notices.Take();

    // The third argument false asks for a move into the same target.
    ASSERT_EQ(ShellCopyOrMove(source.c_str(), target.c_str(), false, false), FS::kOk);
    // A move reports the source it removed, then the target folder.
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{source, target + "/"}));
    EXPECT_FALSE(FS::PathIsFolder(source.c_str()));
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("target/source")), merged);
    EXPECT_EQ(ShellCopyOrMove(nullptr, target.c_str(), true, false), FS::kNullArgument);
    // The source was removed by the move above.
    EXPECT_EQ(ShellCopyOrMove(source.c_str(), target.c_str(), true, false), FS::kFailed)
        << "the source is gone";
}

TEST(FileOperationsTest, ShellCopyOrMoveNeverGoesIntoItselfAndAFailureKeepsTheSource)
{
    TestSupport::TempFolder folder;
    MakeSourceTree(folder);
    ::mkdir(folder.Child("blocked").c_str(), 0755);
    ::mkdir(folder.Child("blocked/source").c_str(), 0755);
    // A file stands where the copy of folder sub must go, so the merge into blocked cannot finish.
    WriteText(folder.Child("blocked/source/sub"), "a file where a folder must go");
    Notices notices;
    const std::string source = Backslashed(folder.Child("source"));
    const Snapshot tree = TestSupport::TreeSnapshot(folder.Child("source"));

    // The source itself, places inside it, its parent (where the result would land on source
    // itself) and the blocked folder.
    const std::string targets[] = {source, source + "\\sub", source + "\\sub\\new",
                                   Backslashed(folder.Path()), Backslashed(folder.Child("blocked"))};
    for (const std::string& target : targets)
        for (bool copy : {true, false})
        {
            SCOPED_TRACE(target + (copy ? " copy" : " move"));
            // Every target fails for both copy and move, and the source tree is unchanged after
            // each attempt.
            EXPECT_EQ(ShellCopyOrMove(source.c_str(), target.c_str(), copy, false), FS::kFailed);
            EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("source")), tree);
        }
    // The refused copy into sub\new created nothing.
    EXPECT_FALSE(FS::PathIsFolder(folder.Child("source/sub/new").c_str()));
    EXPECT_TRUE(notices.Take().empty());
}

TEST(FileOperationsTest, AMoveToAnotherVolumeCopiesThenDeletes)
{
    TestSupport::TempFolder folder;
    // An empty result means there is no second writable volume.
    const std::string otherVolume = TestSupport::FolderOnAnotherVolume(folder.Path());
    if (otherVolume.empty())
        GTEST_SKIP() << "no second writable volume";
    MakeSourceTree(folder);
    // The process id keeps the folder name apart from other runs.
    const std::string away = otherVolume + "/krx640-files-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(away.c_str(), 0755), 0);
    const Snapshot tree = TestSupport::TreeSnapshot(folder.Child("source"));
    Notices notices;

    // Forward-slash paths are accepted too.
    ASSERT_EQ(ShellCopyOrMove(folder.Child("source").c_str(), away.c_str(), false, false), FS::kOk);
    EXPECT_FALSE(FS::PathIsFolder(folder.Child("source").c_str()));
    EXPECT_EQ(TestSupport::TreeSnapshot(away + "/source"), tree);
    // The notices still use the backslashed form.
    EXPECT_EQ(notices.Take(),
              (std::vector<std::string>{Backslashed(folder.Child("source")), Backslashed(away) + "/"}));
    // Removes what was placed on the other volume.
    EXPECT_EQ(ShellDelete(away.c_str()), FS::kOk);
}

TEST(FileOperationsTest, ShellDeleteRemovesATreeButNeverALinkedFolderOrADrive)
{
    TestSupport::TempFolder folder;
    MakeSourceTree(folder);
    Notices notices;
    const std::string source = Backslashed(folder.Child("source"));
    // Deleting a tree reports only its top folder.
    ASSERT_EQ(ShellDelete(source.c_str()), FS::kOk);
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{source}));
    EXPECT_FALSE(FS::PathIsFolder(source.c_str()));
    // The link was removed without deleting the folder it pointed to.
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("outside")),
              (Snapshot{{"precious.txt", "file:keep me"}}));
    EXPECT_EQ(ShellDelete(source.c_str()), FS::kFailed);
    EXPECT_EQ(ShellDelete(nullptr), FS::kNullArgument);

    // A mounted volume's root is never deleted, whatever a caller asks.
    ::mkdir(folder.Child("stick").c_str(), 0755);
    WriteText(folder.Child("stick/song.wav"), "la");
    // One mount-table line makes stick a mounted vfat volume, and the lambda classifies every
    // mount as an external-bus drive.
    FS::ReplaceVolumes("/dev/sdb1 " + folder.Child("stick") + " vfat rw 0 0\n",
                       [](const FS::MountEntry&) -> FS::VolumeInfo {
                           return {FS::kDriveExternalBus, ""};
                       });
    // The mount root with a trailing slash is refused.
    EXPECT_EQ(ShellDelete((folder.Child("stick") + "/").c_str()), FS::kFailed);
    // Restored straight away so later tests see the real volumes.
    FS::RestoreVolumes();
    EXPECT_TRUE(FS::FileExists(folder.Child("stick/song.wav").c_str()));
    EXPECT_TRUE(notices.Take().empty());
}

TEST(FileOperationsTest, CreateFolderPathMakesEveryLevelWithoutMovingTheCurrentFolder)
{
    TestSupport::TempFolder folder;
    Notices notices;
    // Kept to show that folder creation never changes the process's current folder.
    const std::string current = FS::CurrentFolder();
    // With umask 027, folders created with full permissions end up 0750, which the stat check
    // below expects.
    const mode_t mask = ::umask(027);
    const std::string deep = Backslashed(folder.Child("a/b/c"));
    EXPECT_EQ(CreateFolderPath(deep.c_str()), FS::kOk);
    ::umask(mask);
    EXPECT_TRUE(FS::PathIsFolder(deep.c_str()));
    // The one notice names a/b as a folder.
    EXPECT_EQ(notices.Take(), (std::vector<std::string>{Backslashed(folder.Child("a/b")) + "/"}));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(folder.Child("a/b").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0750u);
    EXPECT_EQ(FS::CurrentFolder(), current);

    // The one notice counted below comes from this call; the EnsureFolder call adds none.
    EXPECT_EQ(CreateFolderPath((deep + "\\").c_str()), FS::kOk) << "existing folders are no error";
    EXPECT_EQ(EnsureFolder(deep.c_str()), FS::kOk);
    EXPECT_EQ(notices.Take().size(), 1u) << "EnsureFolder of an existing folder makes and tells nothing";
    // EnsureFolder also creates each missing level of a forward-slash path.
    EXPECT_EQ(EnsureFolder(folder.Child("x/y").c_str()), FS::kOk);
    EXPECT_TRUE(FS::PathIsFolder(folder.Child("x/y").c_str()));

    WriteText(folder.Child("file"), "in the way");
    notices.Take();
    // A level that would sit under a file, a relative path and a drive-letter path are all
    // refused.
    const std::string refused[] = {Backslashed(folder.Child("file/below")), "relative\\path", "C:\\folder"};
    for (const std::string& path : refused)
        EXPECT_EQ(CreateFolderPath(path.c_str()), FS::kFailed) << path;
    // A null path gives kFailed here, not kNullArgument.
    EXPECT_EQ(CreateFolderPath(nullptr), FS::kFailed);
    EXPECT_TRUE(notices.Take().empty());
    // Even failed calls leave the current folder where it was.
    EXPECT_EQ(FS::CurrentFolder(), current);
}

} // namespace FileOperationsTests
