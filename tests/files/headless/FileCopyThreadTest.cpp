/*
 * Runs FileCopyThread over lists of items and checks what its signals report and what ends up on
 * disk. CopyItems connects every signal to a CopyRun record, starts the thread and joins it within
 * kWaitMs, then reads the failure. One test copies into a folder with existing contents; the other
 * moves items where the second fails.
 */
#include "files/FileCopyThread.h"

#include "../FileTestPaths.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <string>
#include <utility>
#include <vector>

namespace FileCopyThreadTests
{
using FileTestPaths::Backslashed;
using FileTestPaths::At;
// Time allowed, in milliseconds, for one start-and-join of the thread.
constexpr int kWaitMs = 20000;

// What one run reported: each current path, each (done, total) pair, whether done or failed fired,
// and the failure read at the end.
struct CopyRun
{
    std::vector<std::string> files;
    std::vector<std::pair<uint32_t, uint32_t>> progress;
    bool done = false;
    bool failed = false;
    FileCopyThread::Failure failure;
};

CopyRun CopyItems(std::vector<FileCopyThread::Item> items, const std::string& target, bool move)
{
    CopyRun run;
    FileCopyThread thread(std::move(items), Backslashed(target), move);
    // The handlers capture run by reference, which is safe because the thread is joined before run
    // is returned.
    thread.currentFileSignal.Connect([&run](const char* path) { run.files.emplace_back(path); });
    thread.progressSignal.Connect([&run](uint32_t done, uint32_t total)
                                  { run.progress.emplace_back(done, total); });
    thread.doneSignal.Connect([&run] { run.done = true; });
    thread.failedSignal.Connect([&run] { run.failed = true; });
    TestSupport::RunWithin(
        [&]
        {
            thread.Start(3, nullptr, nullptr);
            // Join blocks until the thread ends, so every signal has been handled before the
            // failure is read.
            thread.Join();
        },
        kWaitMs);
    run.failure = thread.GetFailure();
    return run;
}

FileCopyThread::Item ItemOf(const std::string& path, const char* name)
{
    // The third field is true here; an item with false fails as "not a file or folder", as the
    // second test shows.
    return {Backslashed(path), XString(name), true};
}

TEST(FileCopyThreadTest, ProgressCountsEachItemOfNPlusOneAndEndsFull)
{
    TestSupport::TempFolder folder;
    At(folder.Child("src/sub/deep.txt")).create();
    At(folder.Child("src/sub/deep.txt")).replaceWithText("deep");
    At(folder.Child("src/a.txt")).replaceWithText("a");
    At(folder.Child("dst/sub/kept.txt")).create();
    // An existing a.txt with other content, and a sub folder holding a file the copy must keep.
    At(folder.Child("dst/a.txt")).replaceWithText("old");

    const CopyRun run =
        CopyItems({ItemOf(folder.Child("src/a.txt"), "a.txt"), ItemOf(folder.Child("src/sub"), "sub"),
                   ItemOf(folder.Child("dst/a.txt"), "a.txt")},
                  folder.Child("dst"), false);
    EXPECT_TRUE(run.done);
    EXPECT_FALSE(run.failed);
    EXPECT_FALSE(run.failure.failed);
    // Three items give a total of 4, reported once per step up to 4 of 4.
    EXPECT_EQ(run.progress, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));
    // Each item's source path is named once, in order; files inside sub are not reported
    // separately.
    EXPECT_EQ(run.files, (std::vector<std::string>{Backslashed(folder.Child("src/a.txt")).CStr(),
                                                   Backslashed(folder.Child("src/sub")).CStr(),
                                                   Backslashed(folder.Child("dst/a.txt")).CStr()}));
    EXPECT_EQ(At(folder.Child("dst/a.txt")).loadFileAsString(), "a")
        << "replaced; the copy onto itself skipped";
    EXPECT_EQ(At(folder.Child("dst/sub/deep.txt")).loadFileAsString(), "deep") << "merged";
    EXPECT_TRUE(At(folder.Child("dst/sub/kept.txt")).existsAsFile());
    EXPECT_TRUE(At(folder.Child("src/sub/deep.txt")).existsAsFile()) << "a copy keeps its source";
}

TEST(FileCopyThreadTest, AFailingItemStopsTheRestAndKeepsWhatWasDone)
{
    TestSupport::TempFolder folder;
    At(folder.Child("src")).createDirectory();
    At(folder.Child("src/a.txt")).replaceWithText("a");
    At(folder.Child("src/c.txt")).replaceWithText("c");
    At(folder.Child("dst")).createDirectory();
    At(folder.Child("src/b.txt")).replaceWithText("b");
    // A folder named b.txt in the target blocks moving src/b.txt there.
    At(folder.Child("dst/b.txt")).createDirectory();
    // Each failure names the item, the system's reason and how many of the three were done.
    const struct
    {
        const char* name;
        FileCopyThread::Item second;
        const char* reason;
    } cases[] = {{"missing source", ItemOf(folder.Child("src/none"), "none"), "No such file or directory"},
                 {"a folder in the way", ItemOf(folder.Child("src/b.txt"), "b.txt"), "Is a directory"},
                 {"not a file row", {XString(), XString(), false}, "It is not a file or folder"}};
    for (const auto& c : cases)
    {
        // Each case moves three items, and only the second one fails.
        const CopyRun run = CopyItems({ItemOf(folder.Child("src/a.txt"), "a.txt"), c.second,
                                   ItemOf(folder.Child("src/c.txt"), "c.txt")},
                                  folder.Child("dst"), true);
        EXPECT_TRUE(run.failed) << c.name;
        EXPECT_TRUE(run.failure.failed) << c.name;
        EXPECT_STREQ(run.failure.item.CStr(), c.second.path.CStr()) << c.name;
        EXPECT_EQ(run.failure.reason, c.reason) << c.name;
        // The count is 1 of a total of 3, not 4 as in the copy test, because the run stopped after
        // the first item.
        EXPECT_EQ(run.failure.done, 1u) << c.name;
        EXPECT_EQ(run.failure.total, 3u) << c.name;
        EXPECT_FALSE(run.done) << c.name;
        EXPECT_FALSE(At(folder.Child("dst/c.txt")).exists()) << c.name;
        EXPECT_TRUE(At(folder.Child("dst/a.txt")).existsAsFile()) << c.name << ": the first item stays moved";
        // Moves a.txt back into src so the next case starts from the same files.
        At(folder.Child("dst/a.txt")).moveFileTo(At(folder.Child("src/a.txt")));
    }
    // No case reaches the third item, so c.txt stays in the source.
    EXPECT_TRUE(At(folder.Child("src/c.txt")).existsAsFile());
}

} // namespace FileCopyThreadTests
