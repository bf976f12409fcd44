/*
 * Tests XFileBackup on real files. A test adds folder entries, runs a sizing job that totals the
 * bytes and finds the largest file, then runs an assembly job that packs the files onto disc
 * images for the chosen medium. RunJob starts a job, joins it and reports which of the two end
 * signals fired. Sizing must succeed before assembly can. The fixture points TMPDIR at a fresh
 * folder, and the test expects the image data files such as Backup_01.dat to appear there.
 */
#include "files/XFileBackup.h"

#include "../FileTestPaths.h"

#include "files/XFileEntry.h"
#include "platform/PlatformFileSystem.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace XFileBackupTests
{
using FileTestPaths::Backslashed;
// Sizes are compared as doubles, so 1100 * kMiB must equal the total exactly; integer MiB counts
// like this are exactly representable.
constexpr double kMiB = 1048576.0;
constexpr int kWaitMs = 20000;

/** A sparse file of that many bytes. */
void MakeSizedFile(const std::string& path, uint64_t bytes)
{
    // O_TRUNC empties a path that already exists, and ftruncate then extends the file to the size
    // without writing any data.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    // ASSERT in a void helper only returns from the helper, so the calling test keeps running with
    // whatever file exists.
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(bytes)), 0);
    ::close(fd);
}

/** Runs one job of the backup and tells which signal ended it. */
enum class Ended
{
    None,
    Finished,
    Failed
};
Ended RunJob(XFileBackup& backup, bool assembly)
{
    // Atomic, because the signal handlers may run on a thread other than the test body.
    std::atomic<Ended> ended{Ended::None};
    // The ids are kept so that both handlers can be removed before `ended`, which they capture by
    // reference, goes out of scope.
    const int32_t done = backup.finishedSignal.Connect([&] { ended.store(Ended::Finished); });
    const int32_t failed = backup.failedSignal.Connect([&] { ended.store(Ended::Failed); });
    TestSupport::RunWithin(
        [&]
        {
            if (assembly)
                backup.StartAssembly();
            else
                backup.StartSizing();
            // Join waits for the job, so the end signal has fired before `ended` is read.
            backup.Join();
        },
        kWaitMs);
    backup.finishedSignal.Disconnect(done);
    backup.failedSignal.Disconnect(failed);
    // None means that neither signal fired before Join returned.
    return ended.load();
}

// Names come out in GetFiles order, which the tests use to check the packing order on each image.
std::vector<std::string> FileNames(const XDiskImage& image)
{
    std::vector<std::string> names;
    for (const auto& file : image.GetFiles())
        names.emplace_back(file->GetName().CStr());
    return names;
}

class FileBackupTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: folder, then tempFiles inside it, then TMPDIR. SetUp
    // then creates that folder before any job runs.
    void SetUp() override { ::mkdir(tempFiles.c_str(), 0755); }

    TestSupport::TempFolder folder;
    const std::string tempFiles = folder.Child("tmp");
    ScopedEnvironment tmpdir{"TMPDIR", tempFiles};
};

TEST_F(FileBackupTest, FilesArePackedLargestFirstOntoAsFewDiscsAsFit)
{
    const std::string data = folder.Child("data");
    ::mkdir(data.c_str(), 0755);
    ::mkdir((data + "/sub").c_str(), 0755);
    // The sizes total 300 + 100 + 500 + 200 = 1100 MiB. The largest file lies in sub, so sizing
    // has to walk subfolders.
    MakeSizedFile(data + "/m300", 300 * 1048576ull);
    MakeSizedFile(data + "/m100", 100 * 1048576ull);
    MakeSizedFile(data + "/sub/m500", 500 * 1048576ull);
    MakeSizedFile(data + "/sub/m200", 200 * 1048576ull);

    XFileBackup backup(XString("Backup"));
    const XFileEntry entry(Backslashed(data).CStr());
    ASSERT_EQ(backup.AddEntry(&entry), 0);
    // A null entry is rejected with an error code and adds nothing.
    EXPECT_EQ(backup.AddEntry(nullptr), static_cast<int32_t>(0x80000001));
    double total = 0.0;
    // Before any sizing has run, the total is reported as an error rather than as zero.
    EXPECT_EQ(backup.GetTotalSize(total), static_cast<int32_t>(0x80000001)) << "stale before sizing";

    ASSERT_EQ(RunJob(backup, false), Ended::Finished);
    ASSERT_EQ(backup.GetTotalSize(total), 0);
    EXPECT_EQ(total, 1100 * kMiB);
    double largest = 0.0;
    ASSERT_EQ(backup.GetLargestFileSize(largest), 0);
    EXPECT_EQ(largest, 500 * kMiB);

    backup.SetMediaType(XDiskImage::kMediaCD700);
    ASSERT_EQ(RunJob(backup, true), Ended::Finished);
    uint32_t count = 0;
    ASSERT_EQ(backup.GetImageCount(count), 0);
    // Packing 1100 MiB takes two images, each holding a largest-first run of files.
    ASSERT_EQ(count, 2u);
    // After 500 the 200 MiB left take neither 300 nor 200 (not strictly less), but 100.
    EXPECT_EQ(FileNames(*backup.GetImages()[0]), (std::vector<std::string>{"m500", "m100"}));
    EXPECT_EQ(FileNames(*backup.GetImages()[1]), (std::vector<std::string>{"m300", "m200"}));
    for (int index = 0; index < 2; ++index)
    {
        XDiskImage read;
        // Every image writes an index that can be read back on its own. The index records the
        // image's place in the set and the set's size, 2 here.
        ASSERT_EQ(read.ReadIndex(backup.GetImages()[index]->GetIndexPath()), 0);
        EXPECT_EQ(read.GetIndexInSet(), index);
        EXPECT_EQ(read.GetNumDisks(), 2);
    }
    EXPECT_TRUE(PlatformFileSystem::FileExists((tempFiles + "/Backup_01.dat").c_str()));

    // Again on a DVD: the old images (and their second index) go first.
    backup.SetMediaType(XDiskImage::kMediaDVD);
    // Assembling again with another medium replaces the earlier set: all four files now fit on one
    // image, and the CD-era Backup_01.dat is removed.
    ASSERT_EQ(RunJob(backup, true), Ended::Finished);
    ASSERT_EQ(backup.GetImageCount(count), 0);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(FileNames(*backup.GetImages()[0]), (std::vector<std::string>{"m500", "m300", "m200", "m100"}));
    EXPECT_FALSE(PlatformFileSystem::FileExists((tempFiles + "/Backup_01.dat").c_str()));
}

TEST_F(FileBackupTest, SizingFailsWithoutFilesAndAssemblyWithoutRoom)
{
    const std::string empty = folder.Child("empty");
    ::mkdir(empty.c_str(), 0755);
    XFileBackup none(XString("None"));
    // Assembly refuses to run when no sizing has succeeded.
    EXPECT_EQ(RunJob(none, false), Ended::Failed) << "no entries";
    EXPECT_EQ(RunJob(none, true), Ended::Failed) << "nothing sized";

    XFileBackup hollow(XString("Hollow"));
    const XFileEntry emptyEntry(Backslashed(empty).CStr());
    hollow.AddEntry(&emptyEntry);
    // A folder entry with no files in it also makes sizing fail.
    EXPECT_EQ(RunJob(hollow, false), Ended::Failed) << "entries without files";

    // Exactly a CD's size, and a file beyond 4 GiB on a DVD: neither fits on an empty disc.
    const struct
    {
        const char* name;
        uint64_t bytes;
        int32_t medium;
    } cases[] = {{"cd", 734003200ull, XDiskImage::kMediaCD700}, {"huge", 5ull << 30, XDiskImage::kMediaDVD}};
    // Each case sizes a single file, which therefore is also the largest, and then expects
    // assembly to fail on an empty disc of that medium.
    for (const auto& c : cases)
    {
        const std::string path = folder.Child(c.name);
        MakeSizedFile(path, c.bytes);
        XFileBackup backup(XString(c.name));
        const XFileEntry entry(Backslashed(path).CStr());
        backup.AddEntry(&entry);
        ASSERT_EQ(RunJob(backup, false), Ended::Finished) << c.name;
        double largest = 0.0;
        ASSERT_EQ(backup.GetLargestFileSize(largest), 0);
        EXPECT_EQ(largest, static_cast<double>(c.bytes)) << c.name << ": the largest stands last";
        backup.SetMediaType(c.medium);
        EXPECT_EQ(RunJob(backup, true), Ended::Failed) << c.name;
    }
}

TEST_F(FileBackupTest, VerifyingReadsEveryIndexBackAndFailsOnOneThatDoesNotSayWhatWasMeant)
{
    const std::string data = folder.Child("data");
    ::mkdir(data.c_str(), 0755);
    MakeSizedFile(data + "/a.wav", 1000);
    MakeSizedFile(data + "/b.wav", 2000);
    // A name with a byte that is not text: the index cannot hold it as it is.
    const std::string odd = folder.Child("odd");
    ::mkdir(odd.c_str(), 0755);
    // The case table pairs this folder with and without verification to show that only
    // verification rejects the name.
    MakeSizedFile(odd + "/caf\xe9.wav", 1000);
    const struct
    {
        const char* name;
        std::string folder;
        bool verify;
        Ended ended;
    } cases[] = {
        {"verified", data, true, Ended::Finished},
        {"odd name, verified", odd, true, Ended::Failed},
        {"odd name, not verified", odd, false, Ended::Finished},
    };
    for (const auto& c : cases)
    {
        XFileBackup backup(XString("Set"));
        const XFileEntry entry(Backslashed(c.folder).CStr());
        backup.AddEntry(&entry);
        ASSERT_EQ(RunJob(backup, false), Ended::Finished) << c.name;
        backup.SetMediaType(XDiskImage::kMediaCD700);
        // With verify on, assembly reads each written index back and fails when it does not match
        // what was meant.
        backup.SetVerify(c.verify);
        std::vector<std::string> texts;
        const int32_t id =
            backup.textSignal.Connect([&texts](const char* text) { texts.emplace_back(text); });
        EXPECT_EQ(RunJob(backup, true), c.ended) << c.name;
        backup.textSignal.Disconnect(id);
        // Each folder fits on one CD image, so verifying announces disk 1 exactly once, and not
        // verifying never announces it.
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Verifying disk 1"), c.verify ? 1 : 0) << c.name;
    }
}

} // namespace XFileBackupTests
