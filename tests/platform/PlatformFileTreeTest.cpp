/*
 * Checks PlatformFileTree's copy, move, delete, folder, listing and link calls on real trees in a
 * temporary folder. Each result is compared with TreeSnapshot, a map from relative path to
 * "file:<text>", "folder" or "link:<target>". MakeSourceTree builds the shared input: a file, a
 * read-only file, a sub-folder and relative links to a file and to a folder. The tests expect
 * copies and moves to merge into existing folders and to copy links as links. Refused calls must
 * leave the source untouched, and a move without replace must fail with EEXIST on any existing
 * target. Tests that need a second volume skip, or run on one volume only, when
 * FolderOnAnotherVolume returns an empty path.
 */
#include "platform/PlatformFileTree.h"

#include "NameRace.h"
#include "platform/PlatformFileSystem.h"
#include "support/SyncSpy.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace PlatformFileTreeTests
{
using FS = PlatformFileSystem;
using Tree = PlatformFileTree;
using Snapshot = std::map<std::string, std::string>;

// Binary mode keeps the text byte for byte, and an existing file is truncated, so snapshots read
// back exactly this text.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/** source/ with a file, a read-only file, a sub-folder, a link to a file and a link to a folder. */
void MakeSourceTree(const std::string& source)
{
    ::mkdir(source.c_str(), 0755);
    ::mkdir((source + "/sub").c_str(), 0755);
    // The links are relative ("a.txt", "sub"), so they resolve inside the tree and a copy shows
    // the same link text.
    WriteText(source + "/a.txt", "new a");
    WriteText(source + "/sub/b.txt", "b");
    WriteText(source + "/sub/readonly.txt", "r");
    ::chmod((source + "/sub/readonly.txt").c_str(), 0444);
    ::symlink("a.txt", (source + "/filelink").c_str());
    ::symlink("sub", (source + "/folderlink").c_str());
}

TEST(PlatformFileTreeTest, CopyMergesIntoAnExistingFolderAndCopiesLinksAsLinks)
{
    TestSupport::TempFolder folder;
    const std::string source = folder.Child("source");
    const std::string target = folder.Child("target");
    MakeSourceTree(source);
    ::mkdir(target.c_str(), 0755);
    ::mkdir((target + "/sub").c_str(), 0755);
    // The target already holds an older a.txt and two entries the source lacks. The merge must
    // overwrite a.txt with the new text and keep the other two.
    WriteText(target + "/a.txt", "old a");
    WriteText(target + "/keep.txt", "kept");
    WriteText(target + "/sub/other.txt", "other");
    const Snapshot before = TestSupport::TreeSnapshot(source);

    // The target is spelled with a backslash separator, and the copy must still reach the same
    // folder.
    ASSERT_EQ(Tree::CopyTree(source.c_str(), (folder.Path() + "\\target").c_str()), FS::kOk);
    const Snapshot expected = {
        {"a.txt", "file:new a"},    {"keep.txt", "file:kept"},       {"sub", "folder"},
        {"sub/b.txt", "file:b"},    {"sub/other.txt", "file:other"}, {"sub/readonly.txt", "file:r"},
        {"filelink", "link:a.txt"}, {"folderlink", "link:sub"},
    };
    // The links appear as "link:..." entries, so they were copied as links and not followed into
    // their targets.
    EXPECT_EQ(TestSupport::TreeSnapshot(target), expected);
    EXPECT_EQ(TestSupport::TreeSnapshot(source), before);

    // A fresh target is made whole, and copying again over it changes nothing.
    ASSERT_EQ(Tree::CopyTree(source.c_str(), folder.Child("fresh").c_str()), FS::kOk);
    // The second copy runs over a complete copy that already holds sub/readonly.txt, and it must
    // still succeed and leave the tree equal to the source.
    ASSERT_EQ(Tree::CopyTree(source.c_str(), folder.Child("fresh").c_str()), FS::kOk);
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("fresh")), before);
}

TEST(PlatformFileTreeTest, RefusedCopiesAndMovesLeaveTheSourceAsItWas)
{
    TestSupport::TempFolder folder;
    const std::string source = folder.Child("source");
    MakeSourceTree(source);
    // A target whose "sub" is a file: the merge must stop there.
    const std::string blocked = folder.Child("blocked");
    ::mkdir(blocked.c_str(), 0755);
    // blocked/sub is a file, so merging the source's sub folder into it cannot go on.
    WriteText(blocked + "/sub", "a file where a folder must go");
    WriteText(folder.Child("plain.txt"), "plain");
    ::mkfifo(folder.Child("pipe").c_str(), 0600);
    const std::string withPipe = folder.Child("withpipe");
    ::mkdir(withPipe.c_str(), 0755);
    ::mkfifo((withPipe + "/pipe").c_str(), 0600);
    const Snapshot before = TestSupport::TreeSnapshot(source);

    struct Case
    {
        std::string from;
        std::string to;
    };
    // The "/./" path still lies below source, so the self-nesting check must see through the "."
    // part. The pipe case holds a FIFO, and opening one for reading could block.
    const Case cases[] = {
        {source, source},                      // onto itself
        {source, source + "/inside"},          // into itself
        {source, source + "/sub/deeper/copy"}, // below itself
        {source, folder.Path() + "/./source/x"},
        {source, blocked},                    // a file where a folder must go
        {source, folder.Child("plain.txt")},  // a folder onto a file
        {withPipe, folder.Child("pipecopy")}, // a pipe is never opened
        {folder.Child("missing"), folder.Child("anything")},
    };
    // Each pair is tried both as a copy and as a move with the third argument true. After every
    // attempt the source snapshot must be unchanged.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from + " -> " + c.to);
        EXPECT_EQ(Tree::CopyTree(c.from.c_str(), c.to.c_str()), FS::kFailed);
        EXPECT_EQ(Tree::MoveTree(c.from.c_str(), c.to.c_str(), true, false), FS::kFailed);
        EXPECT_EQ(TestSupport::TreeSnapshot(source), before);
    }
    // The refused copy "into itself" must not leave behind a partly made inside folder.
    EXPECT_FALSE(Tree::PathExists((source + "/inside").c_str()));
    EXPECT_EQ(TestSupport::TreeSnapshot(blocked).count("sub"), 1u);
    // A null source or target is reported as kNullArgument, not as kFailed.
    EXPECT_EQ(Tree::CopyTree(nullptr, blocked.c_str()), FS::kNullArgument);
    EXPECT_EQ(Tree::MoveTree(source.c_str(), nullptr, true, false), FS::kNullArgument);
}

TEST(PlatformFileTreeTest, MoveRenamesOrMergesAndCopiesAcrossVolumes)
{
    TestSupport::TempFolder folder;
    const std::string source = folder.Child("source");
    MakeSourceTree(source);
    const Snapshot tree = TestSupport::TreeSnapshot(source);

    // On one volume, a move to a free name leaves the source gone and the same tree under the new
    // name.
    ASSERT_EQ(Tree::MoveTree(source.c_str(), folder.Child("renamed").c_str(), true, true), FS::kOk);
    EXPECT_FALSE(Tree::PathExists(source.c_str()));
    EXPECT_EQ(TestSupport::TreeSnapshot(folder.Child("renamed")), tree);

    // Into an existing folder: merged, then the source goes.
    const std::string merged = folder.Child("merged");
    ::mkdir(merged.c_str(), 0755);
    WriteText(merged + "/keep.txt", "kept");
    // The target already exists, so the trees are merged. The result is the moved tree plus
    // keep.txt, and the source folder is removed.
    ASSERT_EQ(Tree::MoveTree(folder.Child("renamed").c_str(), merged.c_str(), true, false), FS::kOk);
    EXPECT_FALSE(Tree::PathExists(folder.Child("renamed").c_str()));
    Snapshot expected = tree;
    expected["keep.txt"] = "file:kept";
    EXPECT_EQ(TestSupport::TreeSnapshot(merged), expected);

    const std::string otherVolume = TestSupport::FolderOnAnotherVolume(folder.Path());
    if (otherVolume.empty())
        GTEST_SKIP() << "no second writable volume";
    const std::string away = otherVolume + "/krx640-tree-" + std::to_string(::getpid());
    // The spy watches the source and the copy, in that order, for this cross-volume move, which
    // the test expects to be done as a copy.
    SyncSpy spy({merged, away});
    ASSERT_EQ(Tree::MoveTree(merged.c_str(), away.c_str(), true, false), FS::kOk);
    EXPECT_FALSE(Tree::PathExists(merged.c_str()));
    // The copy's volume reached the disk while the source was still there.
    bool syncedBeforeDelete = false;
    // The check passes only if some volume-kind sync call has nonzero watched entries for both
    // paths, matching the comment above.
    for (const SyncSpy::Call& call : spy.Take())
        syncedBeforeDelete = syncedBeforeDelete || (call.kind == SyncSpy::Call::Kind::kVolume &&
                                                    call.watched[0] != 0 && call.watched[1] != 0);
    EXPECT_TRUE(syncedBeforeDelete);
    EXPECT_EQ(TestSupport::TreeSnapshot(away), expected);
    EXPECT_EQ(Tree::DeleteTree(away.c_str()), FS::kOk);
}

TEST(PlatformFileTreeTest, DeleteRemovesATreeAndItsLinksButNeverWhatTheyPointAt)
{
    TestSupport::TempFolder folder;
    const std::string outside = folder.Child("outside");
    ::mkdir(outside.c_str(), 0755);
    WriteText(outside + "/precious.txt", "keep me");
    const std::string doomed = folder.Child("doomed");
    MakeSourceTree(doomed);
    ::symlink(outside.c_str(), (doomed + "/sub/outsidefolder").c_str());
    ::symlink((outside + "/precious.txt").c_str(), (doomed + "/outsidefile").c_str());
    ::chmod((doomed + "/sub").c_str(), 0555); // a folder that denies writing

    // Backslashes and a trailing separator are accepted. The delete must get past the read-only
    // sub folder.
    EXPECT_EQ(Tree::DeleteTree((folder.Path() + "\\doomed\\").c_str()), FS::kOk);
    EXPECT_FALSE(Tree::PathExists(doomed.c_str()));
    // The outside file survives, so the links were removed and not followed.
    EXPECT_EQ(TestSupport::TreeSnapshot(outside), (Snapshot{{"precious.txt", "file:keep me"}}));

    // A link to a folder goes alone; a file goes; nothing there fails.
    ::symlink(outside.c_str(), folder.Child("link").c_str());
    EXPECT_EQ(Tree::DeleteTree(folder.Child("link").c_str()), FS::kOk);
    EXPECT_TRUE(Tree::PathExists((outside + "/precious.txt").c_str()));
    EXPECT_EQ(Tree::DeleteTree((outside + "/precious.txt").c_str()), FS::kOk);
    // A missing path is a failure, not a success.
    EXPECT_EQ(Tree::DeleteTree(folder.Child("missing").c_str()), FS::kFailed);
    EXPECT_EQ(Tree::DeleteTree(nullptr), FS::kNullArgument);
}

TEST(PlatformFileTreeTest, FoldersLinksAndPermissions)
{
    TestSupport::TempFolder folder;
    // A fixed umask of 022 makes the expected mode certain: 0777 & ~022 = 0755. The old mask is
    // restored after the check.
    const mode_t mask = ::umask(022);
    const std::string made = folder.Child("made");
    EXPECT_EQ(Tree::MakeFolder(made.c_str()), FS::kOk);
    // Making a folder that already exists is expected to succeed.
    EXPECT_EQ(Tree::MakeFolder(made.c_str()), FS::kOk) << "an existing folder is no error";
    struct stat info
    {
    };
    ASSERT_EQ(::stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u) << "the usual mode less the mask";
    ::umask(mask);
    WriteText(folder.Child("file"), "x");
    // A name taken by a file fails. A missing parent also fails, so MakeFolder is expected not to
    // create parents.
    EXPECT_EQ(Tree::MakeFolder(folder.Child("file").c_str()), FS::kFailed);
    EXPECT_EQ(Tree::MakeFolder(folder.Child("no/parent").c_str()), FS::kFailed);

    ::chmod(folder.Child("file").c_str(), 0444);
    // 0444 becomes 0644: the owner gains write and the other bits stay as they were.
    EXPECT_EQ(Tree::MakeWritable(folder.Child("file").c_str()), FS::kOk);
    ASSERT_EQ(::stat(folder.Child("file").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(Tree::MakeWritable(folder.Child("missing").c_str()), FS::kFailed);

    ::symlink("nowhere", folder.Child("dangling").c_str());
    ::symlink("made", folder.Child("folderlink").c_str());
    std::vector<Tree::FolderItem> items;
    ASSERT_TRUE(Tree::ListFolder(folder.Path().c_str(), items));
    std::map<std::string, bool> listed;
    for (const auto& item : items)
        listed[item.name] = item.isFolder;
    // Links are classed by what they point at. The dangling link is listed as not a folder, and
    // the link to made is listed as a folder.
    EXPECT_EQ(listed, (std::map<std::string, bool>{
                          {"made", true}, {"file", false}, {"dangling", false}, {"folderlink", true}}));
    // A dangling link still counts as existing, so PathExists looks at the link itself.
    EXPECT_TRUE(Tree::PathExists(folder.Child("dangling").c_str()));
    // The trailing backslash must not make the call look through the link to the folder it names.
    EXPECT_TRUE(Tree::IsSymbolicLink((folder.Path() + "\\folderlink\\").c_str()));
    EXPECT_FALSE(Tree::IsSymbolicLink(made.c_str()));
    EXPECT_FALSE(Tree::ListFolder(folder.Child("missing").c_str(), items));
}

TEST(PlatformFileTreeTest, AMoveWithoutReplaceLeavesEveryExistingTargetAsItIs)
{
    TestSupport::TempFolder folder;
    const std::string source = folder.Child("source");
    MakeSourceTree(source);
    WriteText(folder.Child("file.txt"), "a file");
    ::mkdir(folder.Child("empty").c_str(), 0755);
    ::symlink("nowhere", folder.Child("dangling").c_str());
    // The same targets on another volume, where a move is a copy that must claim the name first.
    const std::string otherVolume = TestSupport::FolderOnAnotherVolume(folder.Path());
    // When there is no other volume, away names a path that was never made, and its snapshot stays
    // the same throughout.
    const std::string away = otherVolume + "/krx640-targets-" + std::to_string(::getpid());
    if (!otherVolume.empty())
    {
        ::mkdir(away.c_str(), 0755);
        WriteText(away + "/file.txt", "a file");
        ::mkdir((away + "/empty").c_str(), 0755);
        ::symlink("nowhere", (away + "/dangling").c_str());
    }
    const Snapshot before = TestSupport::TreeSnapshot(folder.Path());
    const Snapshot awayBefore = TestSupport::TreeSnapshot(away);
    // With no second volume, the same folder's targets are simply tried twice.
    for (const std::string& targets : {folder.Path(), otherVolume.empty() ? folder.Path() : away})
    {
        for (const std::string& from : {source, source + "/a.txt", source + "/filelink"})
        {
            // A file, an empty folder and a dangling link each count as taken. Every move from a
            // folder, a file or a link is refused with EEXIST, and nothing changes on either side.
            for (const char* target : {"file.txt", "empty", "dangling"})
            {
                SCOPED_TRACE(from + " -> " + targets + "/" + target);
                EXPECT_EQ(Tree::MoveTree(from.c_str(), (targets + "/" + target).c_str(), false, false),
                          FS::kFailed);
                EXPECT_EQ(FS::LastError(), EEXIST);
                EXPECT_EQ(TestSupport::TreeSnapshot(folder.Path()), before);
                EXPECT_EQ(TestSupport::TreeSnapshot(away), awayBefore);
            }
        }
    }
    if (!otherVolume.empty())
    {
        // Without replace, a link moved to a free name on the other volume arrives as a link with
        // its text unchanged, and the source link is gone.
        ASSERT_EQ(Tree::MoveTree((source + "/filelink").c_str(), (away + "/link").c_str(), false, false),
                  FS::kOk);
        EXPECT_EQ(TestSupport::TreeSnapshot(away)["link"], "link:a.txt");
        EXPECT_FALSE(Tree::PathExists((source + "/filelink").c_str()));
        EXPECT_EQ(Tree::DeleteTree(away.c_str()), FS::kOk);
    }
    // The same move to a free name on one volume succeeds and takes the whole tree along.
    ASSERT_EQ(Tree::MoveTree(source.c_str(), folder.Child("free").c_str(), false, false), FS::kOk);
    EXPECT_TRUE(FS::PathIsFolder(folder.Child("free/sub").c_str()));
}

TEST(PlatformFileTreeTest, ALinkMovedToAnotherVolumeWithoutReplaceNeverReplacesAFileThatAppearsMeanwhile)
{
    // Another writer creates the target (exclusively) while the link is moved: whatever the order,
    // one of the two fails and neither's entry is lost.
    TestSupport::TempFolder folder;
    const std::string otherVolume = TestSupport::FolderOnAnotherVolume(folder.Path());
    if (otherVolume.empty())
        GTEST_SKIP() << "no second writable volume";
    const std::string away = otherVolume + "/krx640-race-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(away.c_str(), 0755), 0);
    // Many rounds give the two writers many chances to interleave in different orders.
    constexpr int kRounds = 300;
    for (int round = 0; round < kRounds; ++round)
    {
        const std::string source = folder.Child("link" + std::to_string(round));
        const std::string target = away + "/target" + std::to_string(round);
        ASSERT_EQ(::symlink("somewhere", source.c_str()), 0);
        // The pair holds the move's result and whether the rival's exclusive create won. The check
        // below requires that exactly one of them succeeded.
        const auto [moved, theirsCreated] = RaceForTheName(
            target, [&] { return Tree::MoveTree(source.c_str(), target.c_str(), false, false); });
        SCOPED_TRACE(round);
        EXPECT_NE(moved == FS::kOk, theirsCreated) << "exactly one of the two got the name";
        // The target's content shows the winner: the moved link's text, or the rival's "theirs"
        // file.
        EXPECT_EQ(TestSupport::TreeSnapshot(away)["target" + std::to_string(round)],
                  moved == FS::kOk ? "link:somewhere" : "file:theirs");
        // The source link remains exactly when the move was refused.
        EXPECT_EQ(Tree::IsSymbolicLink(source.c_str()), moved != FS::kOk)
            << "a refused move keeps its source";
    }
    EXPECT_EQ(Tree::DeleteTree(away.c_str()), FS::kOk);
}

} // namespace PlatformFileTreeTests
