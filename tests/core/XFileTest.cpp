/*
 * Tests XFile, a file handle bound to a path, against a fresh temporary folder per test. The tests
 * cover opening under each flag mix, a refused second open, reads and writes without the needed
 * access, size from the path, close and reopen, seek origins and bounds, positioned and typed
 * reads and writes, and SetPath. Seed files are written with Put and checked with Contents and
 * Exists through std streams, so what is on disk is checked without using XFile itself.
 */
#include "core/XFile.h"

#include "core/XResult.h"
#include "support/TestSupport.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace XFileTests
{

// Each test gets its own TempFolder, so paths such as "a.txt" never collide between tests.
class XFileTest : public ::testing::Test
{
protected:
    TestSupport::TempFolder folder;

    std::string Put(const std::string& name, const std::string& content)
    {
        // The temporary ofstream is flushed and closed at the end of this statement, so the file
        // is complete before its path is returned.
        std::ofstream(folder.Child(name), std::ios::binary) << content;
        return folder.Child(name);
    }
    std::string Contents(const std::string& name)
    {
        std::ifstream in(folder.Child(name), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    // The "sub" row expects true for a folder, so this only checks that the path can be opened for
    // reading.
    bool Exists(const std::string& name) { return std::ifstream(folder.Child(name)).good(); }
};

TEST_F(XFileTest, OpenResultsFollowFlagsAndWhatIsOnDisk)
{
    Put("there.txt", "old content");
    ::mkdir(folder.Child("sub").c_str(), 0700);
    struct Case
    {
        const char* name;
        int flags;
        int32_t expected;
        bool existsAfter;
    };
    // A missing parent folder fails with kOpenFailed even with create flags. A folder fails to
    // open but stays on disk. Flags 0 on an existing file still opens it.
    const Case cases[] = {
        {"missing.txt", XFile::kRead, XResult::kFileNotFound, false},
        {"created.txt", XFile::kReadWriteCreate, 0, true},
        {"openedAlways.txt", XFile::kRead | XFile::kOpenAlways, 0, true},
        {"createdBy20.txt", XFile::kWrite | XFile::kCreateAlways, 0, true},
        {"no/such/folder.txt", XFile::kRead, XResult::kOpenFailed, false},
        {"no/such/folder.txt", XFile::kReadWriteCreate, XResult::kOpenFailed, false},
        {"sub", XFile::kRead, XResult::kOpenFailed, true},
        {"there.txt", XFile::kWrite, 0, true},
        {"there.txt", 0, 0, true},
    };
    for (const auto& c : cases)
    {
        XFile file(folder.Child(c.name).c_str());
        // Open returns the same code it stores as the last error, and the flags are recorded even
        // when opening fails.
        EXPECT_EQ(file.Open(c.flags), c.expected) << c.name << " flags " << c.flags;
        EXPECT_EQ(file.GetLastError(), c.expected) << c.name;
        EXPECT_EQ(file.IsOpen(), c.expected == 0) << c.name;
        EXPECT_EQ(file.GetOpenFlags(), c.flags) << c.name;
        file.Close();
        EXPECT_EQ(Exists(c.name), c.existsAfter) << c.name;
    }
    // there.txt was opened with kWrite and with 0, and neither emptied it.
    EXPECT_EQ(Contents("there.txt"), "old content") << "opening existing never empties";
    // An empty path gives kOpenFailed, not kFileNotFound.
    EXPECT_EQ(XFile("").Open(XFile::kRead), XResult::kOpenFailed);
}

TEST_F(XFileTest, CreateAlwaysEmptiesAndOpenAlwaysKeeps)
{
    Put("a.txt", "0123456789");
    XFile keep(folder.Child("a.txt").c_str());
    ASSERT_EQ(keep.Open(XFile::kReadWriteOpenAlways), 0);
    EXPECT_EQ(keep.GetSize(), 10);
    keep.Close();

    XFile fresh(folder.Child("a.txt").c_str());
    ASSERT_EQ(fresh.Open(XFile::kReadWriteCreate), 0);
    EXPECT_EQ(fresh.GetSize(), 0);
}

TEST_F(XFileTest, SecondOpenIsRefusedAndKeepsTheFirst)
{
    Put("a.txt", "abc");
    XFile file(folder.Child("a.txt").c_str());
    ASSERT_EQ(file.Open(XFile::kRead), 0);
    // The refused Open returns kFailed but leaves the first handle, its flags and its read
    // position at 0 untouched.
    EXPECT_EQ(file.Open(XFile::kWrite), XResult::kFailed);
    EXPECT_EQ(file.GetOpenFlags(), XFile::kRead);
    char text[4] = {};
    EXPECT_EQ(file.Read(text, 3), 3);
    EXPECT_STREQ(text, "abc");
}

TEST_F(XFileTest, ReadAndWriteNeedTheirAccessAndNeverSetTheLastError)
{
    Put("a.txt", "abc");
    XFile writeOnly(folder.Child("a.txt").c_str());
    ASSERT_EQ(writeOnly.Open(XFile::kWrite), 0);
    char buffer[4] = {'x', 'x', 'x', 0};
    // Reading a write-only file returns 0 and leaves the buffer as it was.
    EXPECT_EQ(writeOnly.Read(buffer, 3), 0);
    EXPECT_STREQ(buffer, "xxx");
    EXPECT_EQ(writeOnly.Write(nullptr, 3), 0);
    writeOnly.Close();

    XFile readOnly(folder.Child("a.txt").c_str());
    ASSERT_EQ(readOnly.Open(XFile::kRead), 0);
    EXPECT_EQ(readOnly.Write("zz", 2), 0);
    EXPECT_EQ(readOnly.Read(nullptr, 3), 0);
    // Asking for 10 bytes from a 3-byte file returns 3, and the next read at the end returns 0.
    // None of these failures sets the last error.
    EXPECT_EQ(readOnly.Read(buffer, 10), 3) << "a short read returns what there was";
    EXPECT_EQ(readOnly.Read(buffer, 10), 0);
    EXPECT_EQ(readOnly.GetLastError(), 0);

    XFile closed(folder.Child("a.txt").c_str());
    // A never-opened file reads and writes nothing and reports position 0, so the content stays
    // "abc".
    EXPECT_EQ(closed.Read(buffer, 3), 0);
    EXPECT_EQ(closed.Write("zz", 2), 0);
    EXPECT_EQ(closed.GetPosition(), 0);
    EXPECT_EQ(Contents("a.txt"), "abc");
}

TEST_F(XFileTest, SizeOfAClosedFileComesFromThePath)
{
    Put("ten.bin", "0123456789");
    EXPECT_EQ(XFile(folder.Child("ten.bin").c_str()).GetSize(), 10);
    EXPECT_EQ(XFile(folder.Child("missing.bin").c_str()).GetSize(), 0);
    EXPECT_EQ(XFile(folder.Path().c_str()).GetSize(), 0) << "a folder";

    XFile growing(folder.Child("grow.bin").c_str());
    ASSERT_EQ(growing.Open(XFile::kReadWriteCreate), 0);
    EXPECT_EQ(growing.Write("12345", 5), 5);
    // An open file's size counts bytes written before Close.
    EXPECT_EQ(growing.GetSize(), 5);
}

TEST_F(XFileTest, CloseTwiceAndCheckOpen)
{
    XFile file(folder.Child("a.txt").c_str());
    EXPECT_EQ(file.CheckOpen(), XResult::kFailed);
    ASSERT_EQ(file.Open(XFile::kReadWriteCreate), 0);
    EXPECT_EQ(file.CheckOpen(), 0);
    EXPECT_EQ(file.Close(), 0);
    // The second Close both returns and stores kFailed.
    EXPECT_EQ(file.Close(), XResult::kFailed);
    EXPECT_EQ(file.GetLastError(), XResult::kFailed);
    EXPECT_EQ(file.Open(XFile::kRead), 0) << "a closed file opens again, clearing the last error";
    EXPECT_EQ(file.GetLastError(), 0);
}

TEST_F(XFileTest, SeekOrigins)
{
    Put("ten.bin", "0123456789");
    XFile file(folder.Child("ten.bin").c_str());
    EXPECT_EQ(file.Seek(0, 0), XResult::kBadSeek) << "closed";
    ASSERT_EQ(file.Open(XFile::kRead), 0);
    struct Case
    {
        int64_t offset;
        int whence;
        int64_t expectedResult;
        int32_t expectedPosition;
    };
    // The rows trace a 10-byte file: 3 from the start is 3, then 2 from the current position is 5.
    // Unknown whence 7 acts as from the start. Offset 4 with whence 2 counts back from the end to
    // 6. A negative result such as -1, or 10-20, is refused and leaves the position at 10. Seeking
    // past the end, to 25, succeeds.
    const Case cases[] = {
        {3, 0, 0, 3},
        {2, 1, 0, 5},
        {7, 7, 0, 7},
        {-2, 1, 0, 5},
        {4, 2, 0, 6},
        {0, 2, 0, 10},
        {-1, 0, XResult::kBadSeek, 10},
        {20, 2, XResult::kBadSeek, 10},
        {25, 0, 0, 25},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(file.Seek(c.offset, c.whence), c.expectedResult) << c.offset << " whence " << c.whence;
        EXPECT_EQ(file.GetPosition(), c.expectedPosition) << c.offset << " whence " << c.whence;
    }
    // The later successful seek to 25 did not clear the error from the refused ones.
    EXPECT_EQ(file.GetLastError(), XResult::kBadSeek);
    EXPECT_EQ(file.Seek(INT64_MAX, 1), XResult::kBadSeek) << "no overflow";

    char digit = 0;
    // ReadAt uses the absolute offset 8, whatever the current position (25).
    EXPECT_EQ(file.ReadAt(8, &digit, 1), 1);
    EXPECT_EQ(digit, '8');
    EXPECT_EQ(file.ReadAt(-1, &digit, 1), 0);
}

TEST_F(XFileTest, WriteAtPlacesBytesAndBackslashPathsReachTheFile)
{
    Put("ten.bin", "0123456789");
    // The path uses a backslash before the file name, yet it must reach the same file.
    const std::string windowsStyle = folder.Path() + "\\ten.bin";
    XFile file(windowsStyle.c_str());
    ASSERT_EQ(file.Open(XFile::kRead | XFile::kWrite), 0);
    EXPECT_EQ(file.WriteAt(2, "ab", 2), 2);
    // The position ends after the written bytes: 2 + 2 = 4. A negative offset writes nothing.
    EXPECT_EQ(file.GetPosition(), 4);
    EXPECT_EQ(file.WriteAt(-5, "zz", 2), 0);
    file.Close();
    EXPECT_EQ(Contents("ten.bin"), "01ab456789");
}

TEST_F(XFileTest, TypedValuesRoundTripThroughAFile)
{
    XFile out(folder.Child("typed.bin").c_str());
    ASSERT_EQ(out.Open(XFile::kReadWriteCreate), 0);
    // Each typed writer returns the file, so calls chain in order. The test expects 13 bytes in
    // all, 7 of them for the string.
    out.WriteInt32(0x01020304).WriteString("ab").WriteInt16(-2);
    out.Close();

    XFile in(folder.Child("typed.bin").c_str());
    ASSERT_EQ(in.Open(XFile::kRead), 0);
    EXPECT_EQ(in.GetSize(), 4 + 7 + 2);
    int32_t value = 0;
    XString text;
    int16_t small = 0;
    in.ReadInt32(value).ReadString(text).ReadInt16(small);
    EXPECT_EQ(value, 0x01020304);
    EXPECT_STREQ(text.CStr(), "ab");
    EXPECT_EQ(small, -2);
    // A read past the end gives 255 and stores the code checked on the next line.
    EXPECT_EQ(in.GetInt8(), 255) << "past the end";
    EXPECT_EQ(in.GetLastError(), static_cast<int32_t>(0x80000007));
}

TEST_F(XFileTest, SetPathClosesTheOpenFile)
{
    XFile file(folder.Child("a.txt").c_str());
    ASSERT_EQ(file.Open(XFile::kReadWriteCreate), 0);
    // Changing the path closes the open handle first.
    file.SetPath(XString(folder.Child("b.txt").c_str()));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_STREQ(file.GetPath().CStr(), folder.Child("b.txt").c_str());
}

} // namespace XFileTests
