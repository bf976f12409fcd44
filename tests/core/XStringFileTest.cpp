/*
 * Tests XString file input and output inside a temporary folder: SaveToFile writes the text
 * without a terminating zero and replaces the target through a separate file, and LoadFromFile
 * reads only a regular file no larger than the given bound. Put and Contents write and read raw
 * bytes with standard streams, so expectations never pass through XString itself. Failures are
 * checked for what they leave in the string: a failed open or a refused file empties it, while an
 * empty file leaves it untouched. A named pipe shows that a load never waits, and random bytes
 * show that loading stops at the first zero.
 */
#include "core/XString.h"
#include "support/SyncSpy.h"
#include "support/TestSupport.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace XStringFileTests
{
/** A size bound for files whose size is not what a case is about. */
constexpr int64_t kBound = 1 << 20;
/** Far beyond any read: reaching it means the load hangs. */
constexpr int kHangTimeoutMs = 120000;
class XStringFileTest : public ::testing::Test
{
protected:
    // A fixture member, so gtest creates a new one for each test.
    TestSupport::TempFolder folder;

    std::string Path(const std::string& name) const { return folder.Child(name); }
    void Put(const std::string& name, const std::string& content)
    {
        // Binary mode keeps each \r\n pair unchanged on disk on every platform.
        std::ofstream(Path(name), std::ios::binary) << content;
    }
    std::string Contents(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

TEST_F(XStringFileTest, SaveThenLoadGivesTheTextBack)
{
    const XString text("line one\r\nline two\r\n");
    ASSERT_TRUE(text.SaveToFile(Path("t.txt").c_str()));
    EXPECT_EQ(Contents("t.txt"), "line one\r\nline two\r\n") << "no terminating zero";

    XString loaded("something else");
    // Loading over a different text checks that the load replaces it rather than appending to it.
    ASSERT_TRUE(loaded.LoadFromFile(Path("t.txt").c_str(), kBound));
    EXPECT_STREQ(loaded.CStr(), text.CStr());

    ASSERT_TRUE(XString("short").SaveToFile(Path("t.txt").c_str()));
    EXPECT_EQ(Contents("t.txt"), "short") << "saving empties the old, longer file";
}

TEST_F(XStringFileTest, LoadFailures)
{
    XString text("kept");
    EXPECT_FALSE(text.LoadFromFile(Path("missing.txt").c_str(), kBound));
    EXPECT_TRUE(text.IsEmpty()) << "a failed open empties the text";

    Put("empty.txt", "");
    text = "kept";
    EXPECT_FALSE(text.LoadFromFile(Path("empty.txt").c_str(), kBound));
    EXPECT_STREQ(text.CStr(), "kept") << "an empty file leaves the text as it was";

    text = "kept";
    EXPECT_FALSE(text.LoadFromFile(folder.Path().c_str(), kBound)) << "a folder";
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(XStringFileTest, OnlyARegularFileWithinTheBoundIsLoadedAndNothingIsWaitedOn)
{
    // A pipe at the path held the load (and the start-up reading the skin) until a writer came.
    Put("bound.txt", std::string(100, 'x'));
    // One byte over the bound of 100 passed below: 100 bytes load and 101 do not, so the bound is
    // inclusive.
    Put("over.txt", std::string(101, 'x'));
    // Opening a FIFO for reading blocks until a writer appears, so this case only finishes because
    // the load refuses the pipe; kHangTimeoutMs limits the wait.
    ASSERT_EQ(::mkfifo(Path("pipe.txt").c_str(), 0600), 0);
    const struct
    {
        const char* name;
        bool loaded;
    } cases[] = {{"bound.txt", true}, {"over.txt", false}, {"pipe.txt", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XString text("kept");
        bool loaded = false;
        TestSupport::RunWithin([&] { loaded = text.LoadFromFile(Path(c.name).c_str(), 100); },
                               kHangTimeoutMs);
        EXPECT_EQ(loaded, c.loaded);
        // A refused file leaves the text empty rather than kept, unlike the empty-file case in
        // LoadFailures.
        EXPECT_EQ(std::string(text.CStr()), c.loaded ? std::string(100, 'x') : std::string());
    }
}

TEST_F(XStringFileTest, LoadingIntoASharedStringLeavesTheCopyAlone)
{
    Put("t.txt", "from the file");
    // The original is longer than the file content, so a load written into the shared block in
    // place would fit and change both strings; the copy must get its own block first.
    XString original("a text long enough to hold the file content");
    XString copy = original;
    ASSERT_TRUE(copy.LoadFromFile(Path("t.txt").c_str(), kBound));
    EXPECT_STREQ(copy.CStr(), "from the file");
    EXPECT_STREQ(original.CStr(), "a text long enough to hold the file content");
}

TEST_F(XStringFileTest, SaveFailures)
{
    EXPECT_FALSE(XString().SaveToFile(Path("empty.txt").c_str()));
    EXPECT_FALSE(std::ifstream(Path("empty.txt")).good()) << "nothing is created for an empty text";
    EXPECT_FALSE(XString("x").SaveToFile(Path("no/folder/x.txt").c_str()));
}

TEST_F(XStringFileTest, SavingNeverCutsTheOldFileInPlace)
{
    // The new text is on disk under another name before it replaces the old file, so a crash in
    // between leaves the old file whole; a save that fails leaves it as it was.
    Put("prefs.txt", "[VERSION]=2\r\nthe old content\r\n");
    // The old file's inode; a replacement that puts a new file in place gives a different inode,
    // which the check near the end expects.
    const ino_t old = SyncSpy::InodeOf(Path("prefs.txt"));
    SyncSpy spy({Path("prefs.txt")});
    EXPECT_TRUE(XString("new").SaveToFile(Path("prefs.txt").c_str()));
    EXPECT_EQ(SyncSpy::FaultOfPlacing(spy.Take(), Path("prefs.txt"), 0), "");
    // Saving onto the folder path must fail before anything is placed, which the loop below checks
    // among the recorded calls.
    EXPECT_FALSE(XString("new").SaveToFile(folder.Path().c_str())) << "a folder is never replaced";
    for (const SyncSpy::Call& call : spy.Take())
        EXPECT_NE(call.kind, SyncSpy::Call::Kind::kFolder) << "a refused save places nothing";
    EXPECT_NE(SyncSpy::InodeOf(Path("prefs.txt")), old);
    EXPECT_EQ(Contents("prefs.txt"), "new");
}

TEST_F(XStringFileTest, RandomBytesLoadUpToTheirFirstZero)
{
    // A fixed seed makes every run use the same bytes, so a failure repeats.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round)
    {
        // Lengths run from 1 to 3000 bytes, and any byte may be zero, so a round may cut the text
        // early.
        std::string bytes(1 + random() % 3000, '\0');
        for (auto& b : bytes)
            b = static_cast<char>(random() % 256);
        Put("r.bin", bytes);
        XString text;
        ASSERT_TRUE(text.LoadFromFile(Path("r.bin").c_str(), kBound));
        // find returns npos when there is no zero, and substr then keeps the whole string.
        EXPECT_EQ(std::string(text.CStr()), bytes.substr(0, bytes.find('\0')));
    }
}

} // namespace XStringFileTests
