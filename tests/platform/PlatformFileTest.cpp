/*
 * Checks PlatformFile against real files in a temporary folder. Open must tell a missing name in
 * an existing folder (NotFound) apart from an unreachable path or a folder (Failed). The static
 * CanWrite and SizeOfPath are run over a table of paths. ReadRegularFile reads in pieces of
 * kReadPieceBytes, asks its stop callback before each piece, and refuses a file larger than the
 * bound it is given.
 */
#include "platform/PlatformFile.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace PlatformFileTests
{
TEST(PlatformFileTest, NotFoundOnlyWhenTheFolderExists)
{
    TestSupport::TempFolder folder;
    PlatformFile file;
    using Result = PlatformFile::OpenResult;
    // Only the name is missing here, so the result is NotFound; when the parent folder is missing
    // too, the next call expects Failed.
    EXPECT_EQ(file.Open(folder.Child("missing"), PlatformFile::Access::Read,
                        PlatformFile::Disposition::OpenExisting, false),
              Result::NotFound);
    EXPECT_EQ(file.Open(folder.Child("gone/missing"), PlatformFile::Access::Read,
                        PlatformFile::Disposition::OpenExisting, false),
              Result::Failed);
    // A folder is refused even with the last argument set to true.
    EXPECT_EQ(
        file.Open(folder.Path(), PlatformFile::Access::Read, PlatformFile::Disposition::OpenExisting, true),
        Result::Failed)
        << "folders are refused";
    // None of the three opens succeeded, so the object must still be closed.
    EXPECT_FALSE(file.IsOpen());
}

TEST(PlatformFileTest, CanWriteAndSizeOfPath)
{
    TestSupport::TempFolder folder;
    std::ofstream(folder.Child("five")) << "12345";
    ::mkdir(folder.Child("sub").c_str(), 0700);
    struct Case
    {
        std::string path;
        bool canWrite;
        int64_t size;
    };
    // A new name in a writable folder can be written but has no size (-1). The folder itself is
    // not writable, and its size is expected to be 0. A path under missing folders, and the empty
    // path, give false and -1.
    const Case cases[] = {
        {folder.Child("five"), true, 5},
        {folder.Child("new"), true, -1},
        {folder.Child("sub"), false, 0},
        {folder.Child("no/such/file"), false, -1},
        {"", false, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(PlatformFile::CanWrite(c.path), c.canWrite) << c.path;
        EXPECT_EQ(PlatformFile::SizeOfPath(c.path), c.size) << c.path;
    }
}

TEST(PlatformFileTest, AWholeReadAsksItsStopBeforeEachPieceAndEndsAtTheFirstYes)
{
    // A stop asked while the windows wait on the reader must end the read within one piece.
    TestSupport::TempFolder folder;
    const std::string path = folder.Child("index.xml");
    constexpr size_t kPieces = 3;
    constexpr size_t kTail = 100;
    // Three full pieces plus a 100-byte tail, so a whole read takes four pieces and asks four
    // times.
    std::string written(kPieces * PlatformFile::kReadPieceBytes + kTail, 'x');
    // Every seventh byte is a letter that depends on its offset, so a piece placed at the wrong
    // offset changes the bytes and fails the compare.
    for (size_t index = 0; index < written.size(); index += 7)
        written[index] = static_cast<char>('a' + index % 26);
    std::ofstream(path, std::ios::binary) << written;
    constexpr int kAsksOfAWholeRead = static_cast<int>(kPieces) + 1; // the tail is the last piece

    std::string bytes;
    int asks = 0;
    ASSERT_EQ(PlatformFile::ReadRegularFile(path, static_cast<int64_t>(written.size()), bytes,
                                            [&asks]
                                            {
                                                ++asks;
                                                return false;
                                            }),
              PlatformFile::WholeRead::Ok);
    EXPECT_TRUE(bytes == written) << "read " << bytes.size() << " of " << written.size() << " bytes";
    EXPECT_EQ(asks, kAsksOfAWholeRead);

    // The callback says yes on its stopAt-th call. For example, with stopAt 2 the first piece is
    // read, the second ask stops the read, asks ends at 2, and the bytes already read are dropped,
    // leaving the buffer empty.
    for (int stopAt = 1; stopAt <= kAsksOfAWholeRead; ++stopAt)
    {
        asks = 0;
        EXPECT_EQ(PlatformFile::ReadRegularFile(path, static_cast<int64_t>(written.size()), bytes,
                                                [&asks, stopAt] { return ++asks >= stopAt; }),
                  PlatformFile::WholeRead::Stopped)
            << stopAt;
        EXPECT_EQ(asks, stopAt) << "the read went on after its stop said yes";
        EXPECT_TRUE(bytes.empty()) << stopAt;
    }
    // The bound holds as before: one byte over it is refused.
    EXPECT_EQ(PlatformFile::ReadRegularFile(path, static_cast<int64_t>(written.size()) - 1, bytes),
              PlatformFile::WholeRead::TooLarge);
}

} // namespace PlatformFileTests
