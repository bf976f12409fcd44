/*
 * Tests XMemoryIO, a stream over a growable XMemory with separate or shared read and write
 * positions, and MemoryDataIO, a stream over a fixed byte array. The checks cover how the Write
 * and Read forms follow the set byte order while the Put and Get forms ignore it, what short reads
 * return and which error code they leave, how length-prefixed strings are stored, and which seeks
 * and writes each stream refuses. A seeded random run confirms that malformed input never yields a
 * string longer than the input.
 */
#include "core/MemoryDataIO.h"
#include "core/XMemory.h"
#include "core/XMemoryIO.h"
#include "core/XResult.h"
#include "core/XString.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace DataIOTests
{
std::vector<uint8_t> Bytes(const XMemory& memory)
{
    return std::vector<uint8_t>(memory.GetData(), memory.GetData() + memory.GetLength());
}

/** A buffer with a read/write stream over it, as the frame buffer uses it. */
struct Stream
{
    // memory is declared before io, so it already exists when io is handed its address.
    explicit Stream(int flags = XMemoryIO::kReadable | XMemoryIO::kWritable) : io(&memory, flags) {}
    XMemory memory;
    XMemoryIO io;
};

TEST(DataIOTest, ReadAndWriteFormsSwapByByteOrderGetAndPutNever)
{
    // Order 1 expects the first table and order 0 the second; the Put forms come out the same in
    // both, so only the bytes written by the Write forms differ.
    for (int order : {1, 0})
    {
        Stream s;
        s.io.SetByteOrder(order);
        // WriteInt8 keeps only the low byte of 0x1FF, which is why 0xFF is read back later.
        s.io.WriteInt32(0x01020304).WriteInt16(0x0A0B).WriteInt8(0x1FF).WriteFloat(1.0f);
        s.io.PutInt32(0x01020304);
        s.io.PutFloat(1.0f);
        const std::vector<uint8_t> little = {0x04, 0x03, 0x02, 0x01, 0x0B, 0x0A, 0xFF, 0x00, 0x00, 0x80,
                                             0x3F, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F};
        const std::vector<uint8_t> big = {0x01, 0x02, 0x03, 0x04, 0x0A, 0x0B, 0xFF, 0x3F, 0x80, 0x00,
                                          0x00, 0x04, 0x03, 0x02, 0x01, 0x00, 0x00, 0x80, 0x3F};
        EXPECT_EQ(Bytes(s.memory), order == 1 ? little : big) << "order " << order;

        int32_t value32 = 0;
        int16_t value16 = 0;
        s.io.ReadInt32(value32).ReadInt16(value16);
        EXPECT_EQ(value32, 0x01020304);
        EXPECT_EQ(value16, 0x0A0B);
        EXPECT_EQ(s.io.GetInt8(), 0xFF);
        // GetInt32 reads the float's bytes without swapping: it sees the bits of 1.0f unchanged in
        // order 1 and byte-reversed in order 0.
        EXPECT_EQ(static_cast<uint32_t>(s.io.GetInt32()), order == 1 ? 0x3F800000u : 0x0000803Fu);
        EXPECT_EQ(s.io.GetInt32(), 0x01020304);
        EXPECT_EQ(s.io.GetFloat(), 1.0f);
        EXPECT_EQ(s.io.GetLastError(), 0);
    }
}

TEST(DataIOTest, ShortReadsGiveAllOnesOrZeroAndTheShortReadCode)
{
    Stream s;
    EXPECT_EQ(s.io.GetInt8(), 0xFF);
    EXPECT_EQ(s.io.GetLastError(), XResult::kShortRead);
    s.io.WriteInt8(7);
    EXPECT_EQ(s.io.GetInt16(), 0xFFFF);
    EXPECT_EQ(s.io.GetInt32(), -1);
    uint32_t bits = 0;
    const float f = s.io.GetFloat();
    std::memcpy(&bits, &f, sizeof bits);
    EXPECT_EQ(bits, 0xFFFFFFFFu);
    int32_t value = 99;
    s.io.ReadInt32(value);
    EXPECT_EQ(value, 0);

    Stream five;
    five.io.Write("12345", 5);
    char buffer[8];
    // A partial read still returns the bytes it got, 5 of the 8 asked for, and flags kShortRead.
    EXPECT_EQ(five.io.Read(buffer, 8), 5);
    EXPECT_EQ(five.io.GetLastError(), XResult::kShortRead);
}

TEST(DataIOTest, StringFormsStoreTheirLengthsAsTheFormatSays)
{
    Stream s;
    s.io.WriteString("ab");
    // WriteString stores a 32-bit length that counts the terminating zero, so "ab" gives 3;
    // WriteString16 below stores a 16-bit length with no terminator.
    EXPECT_EQ(Bytes(s.memory), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 0}));
    // Clear empties the bytes; the stream's write position is reset on its own so that the next
    // string starts at offset 0.
    s.memory.Clear();
    s.io.SetWritePosition(0);
    s.io.WriteString16("ab");
    EXPECT_EQ(Bytes(s.memory), (std::vector<uint8_t>{2, 0, 'a', 'b'}));

    Stream round;
    round.io.SetByteOrder(0);
    round.io.WriteString("first").WriteString(nullptr).WriteString("").WriteString16("second").WriteString16(
        "");
    round.io.WriteInt32(0x55);
    XString text("stale");
    // Each ReadString replaces the old text; a null string and "" both read back as empty, and
    // text is set to "stale" again before the second one to show that.
    round.io.ReadString(text);
    EXPECT_EQ(text, "first");
    round.io.ReadString(text);
    EXPECT_TRUE(text.IsEmpty());
    text = "stale";
    round.io.ReadString(text);
    EXPECT_TRUE(text.IsEmpty());
    round.io.ReadString16(text);
    EXPECT_EQ(text, "second");
    round.io.ReadString16(text);
    EXPECT_TRUE(text.IsEmpty());
    int32_t tail = 0;
    round.io.ReadInt32(tail);
    EXPECT_EQ(tail, 0x55); // a length 0 reads nothing more
    EXPECT_EQ(round.io.GetLastError(), 0);
}

TEST(DataIOTest, StringLengthsBeyondTheStreamAreRefused)
{
    struct Case
    {
        std::vector<uint8_t> bytes;
        bool sixteen;
    };
    // The cases are a negative length, a huge length, a length of 5 followed by too few bytes in
    // both forms, and a 16-bit length cut off after one byte; each must leave text empty rather
    // than stale.
    const Case cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF, 'a'}, false}, // negative
        {{0x00, 0x00, 0x00, 0x7F, 'a'}, false}, // about 2 GB
        {{0x05, 0x00, 0x00, 0x00, 'a', 0}, false}, {{0x05, 0x00, 'a', 'b'}, true}, {{0x05}, true},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = c.bytes;
        MemoryDataIO io(bytes.data(), static_cast<int>(bytes.size()));
        XString text("stale");
        if (c.sixteen)
            io.ReadString16(text);
        else
            io.ReadString(text);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(io.GetLastError(), XResult::kShortRead);
    }
}

TEST(DataIOTest, RandomBytesNeverBreakTheReaders)
{
    // The fixed seed makes all 2000 rounds repeat exactly; streams run from 0 to 39 bytes long,
    // empty ones included.
    std::mt19937 random(640);
    for (int round = 0; round < 2000; ++round)
    {
        std::vector<uint8_t> bytes(random() % 40);
        for (uint8_t& b : bytes)
            b = static_cast<uint8_t>(random() % 4 == 0 ? random() % 8 : random());
        MemoryDataIO io(bytes.data(), static_cast<int>(bytes.size()));
        io.SetByteOrder(static_cast<int>(random() % 2));
        XString text;
        int32_t value = 0;
        for (int step = 0; step < 8; ++step)
        {
            switch (random() % 5)
            {
            case 0:
                io.ReadString(text);
                break;
            case 1:
                io.ReadString16(text);
                break;
            case 2:
                io.ReadInt32(value);
                break;
            case 3:
                io.GetInt8();
                break;
            default:
                // Offsets run from -10 to 39 and origins from 0 to 3, so many seeks fall outside
                // the stream or use an origin that is refused.
                io.Seek(static_cast<int>(random() % 50) - 10, static_cast<int>(random() % 4));
                break;
            }
            // ASSERT ends the whole test at the first string longer than its input.
            ASSERT_LE(text.Length(), static_cast<int>(bytes.size()));
        }
    }
}

TEST(DataIOTest, MemoryStreamSeeksWithinItsBytesOrGrowsWhenWritable)
{
    Stream readOnly(XMemoryIO::kReadable);
    readOnly.memory.Append("12345", 5);
    // A read-only stream cannot seek to its length; origin 1 moves from the current position (4 -
    // 2 = 2), origin 2 counts back from the length (5 - 2 = 3), and origin 3 is refused.
    EXPECT_EQ(readOnly.io.Seek(5, 0), -1);
    EXPECT_EQ(readOnly.io.GetLastError(), XResult::kBadSeek);
    EXPECT_EQ(readOnly.io.Seek(4, 0), 4);
    EXPECT_EQ(readOnly.io.Seek(-2, 1), 2);
    EXPECT_EQ(readOnly.io.Seek(2, 2), 3);
    EXPECT_EQ(readOnly.io.Seek(5, 2), -1);
    EXPECT_EQ(readOnly.io.Seek(-1, 0), -1);
    EXPECT_EQ(readOnly.io.Seek(0, 3), -1);
    EXPECT_EQ(readOnly.io.Write("x", 1), 0);
    EXPECT_EQ(readOnly.io.GetLastError(), XResult::kWriteRefused);

    Stream writable(XMemoryIO::kWritable);
    writable.memory.Append("12345", 5);
    EXPECT_EQ(writable.io.Seek(5, 0), 5);
    EXPECT_EQ(writable.memory.GetLength(), 5);
    EXPECT_EQ(writable.io.Seek(9, 0), 9);
    EXPECT_EQ(writable.memory.GetLength(), 10); // target + 1
    EXPECT_EQ(writable.io.GetPosition(), 9);
    EXPECT_EQ(writable.io.Write("ab", 2), 2);
    EXPECT_EQ(writable.memory.GetLength(), 11);
    EXPECT_EQ(std::memcmp(writable.memory.GetData(), "12345\0\0\0\0ab", 11), 0);
    char byte = 0;
    // Without kReadable, a read returns 0 and reports kShortRead.
    EXPECT_EQ(writable.io.Read(&byte, 1), 0);
    EXPECT_EQ(writable.io.GetLastError(), XResult::kShortRead);
}

TEST(DataIOTest, PositionsAreSeparateUnlessShared)
{
    Stream separate;
    // With separate positions, reading starts at 0 while writing continues at 4.
    separate.io.Write("abcd", 4);
    char out[2] = {};
    EXPECT_EQ(separate.io.Read(out, 2), 2);
    separate.io.Write("e", 1);
    EXPECT_EQ(std::memcmp(separate.memory.GetData(), "abcde", 5), 0);
    EXPECT_EQ(separate.io.GetPosition(), 2); // readable: the read position

    Stream shared(XMemoryIO::kSharedPosition);
    shared.io.Write("abcd", 4);
    // A shared position makes the seek move both: the write overwrites 'b' and 'c' in place, and
    // the read then continues at 'd'.
    EXPECT_EQ(shared.io.Seek(1, 0), 1);
    shared.io.Write("XY", 2);
    EXPECT_EQ(std::memcmp(shared.memory.GetData(), "aXYd", 4), 0);
    EXPECT_EQ(shared.io.Read(out, 1), 1);
    EXPECT_EQ(out[0], 'd');
    EXPECT_EQ(shared.io.GetSize(), 4);
    EXPECT_TRUE(shared.io.IsValid());
    EXPECT_EQ(shared.io.Close(), 0);

    // Writing the memory's own bytes survives the growth that moves them.
    Stream self;
    const char text[] = "0123456789012345678901234567890";
    self.io.Write(text, 30);
    // Thirty bytes in 32 of capacity means the second write of 30 must grow the buffer, so the
    // test really exercises the move.
    ASSERT_EQ(self.memory.GetCapacity(), 32);
    EXPECT_EQ(self.io.Write(self.memory.GetData(), 30), 30);
    EXPECT_EQ(std::memcmp(self.memory.GetData() + 30, text, 30), 0);
}

TEST(DataIOTest, FixedMemoryStreamStopsAtItsEnd)
{
    uint8_t bytes[10] = {};
    MemoryDataIO io(bytes, 10);
    // A fixed stream cannot grow, so 10 bytes allow positions 0 to 9 only; origin 2 counts back
    // from the length, 10 - 1 = 9, and an origin of 7 is refused.
    EXPECT_EQ(io.Seek(10, 0), -1);
    EXPECT_EQ(io.GetLastError(), XResult::kBadSeek);
    EXPECT_EQ(io.Seek(9, 0), 9);
    EXPECT_EQ(io.Seek(-4, 1), 5);
    EXPECT_EQ(io.Seek(1, 2), 9);
    EXPECT_EQ(io.Seek(0, 2), -1);
    EXPECT_EQ(io.Seek(1, 7), -1);
    EXPECT_EQ(io.Seek(6, 0), 6);
    // Only the 4 bytes left before the end are written; the count returned says so, and
    // kWriteRefused marks the rest.
    EXPECT_EQ(io.Write("abcdef", 6), 4);
    EXPECT_EQ(io.GetLastError(), XResult::kWriteRefused);
    EXPECT_EQ(std::memcmp(bytes + 6, "abcd", 4), 0);
    EXPECT_EQ(io.GetPosition(), 10);
    EXPECT_EQ(io.GetSize(), 10);
    io.Seek(8, 0);
    char out[4];
    EXPECT_EQ(io.Read(out, 4), 2);
    EXPECT_EQ(io.GetLastError(), XResult::kShortRead);
    EXPECT_TRUE(io.IsValid());
    // A stream over a null pointer reports itself invalid whatever length it is given.
    EXPECT_FALSE(MemoryDataIO(nullptr, 4).IsValid());
}

} // namespace DataIOTests
