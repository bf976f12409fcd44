/*
 * Tests the XMsgPort functions, which keep for each numbered port a first-in-first-out queue of
 * blocks, each a 32-bit code and a byte buffer, and support writing, reading with a timeout,
 * counting, removing by code range, naming and deleting. The second half tests XMessage's reply
 * duty as it crosses ports: a received message that expects a reply sends exactly one, by an
 * answer or automatically as kNoReply, however many copies share it. ScopedPort deletes a port at
 * the end of a scope. ReadInt reads one block holding an int32. ReceiveWithReplyPort and
 * DrainReplies set up and collect replies.
 */
#include "core/XMsgPort.h"

#include "core/XMemory.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XResult.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace XMsgPortTests
{
// Default capacity; the tests write more blocks than this (300 into 255, 6 into 4) and expect all
// of them kept and counted.
constexpr int32_t kLooperSlots = 255;

/** A port made for one test and deleted after it. */
class ScopedPort
{
public:
    explicit ScopedPort(const char* name, int32_t capacity = kLooperSlots) : id(CreatePort(name, capacity)) {}
    ~ScopedPort() { DeletePort(id); }
    // Not copyable, so each port is deleted by one object.
    ScopedPort(const ScopedPort&) = delete;
    ScopedPort& operator=(const ScopedPort&) = delete;

    const int32_t id;
};

// Returns the block's int32, or -1 when no block is read (empty port, timeout, deleted port);
// callers therefore write only nonnegative values. The copy goes through memcpy, making no
// assumption about the buffer's alignment.
int32_t ReadInt(int32_t port, uint32_t& code, uint32_t timeoutMs)
{
    XMemory buffer;
    if (ReadPort(port, &code, &buffer, timeoutMs) != 0)
        return -1;
    EXPECT_EQ(4, buffer.GetLength());
    int32_t v = -1;
    std::memcpy(&v, buffer.GetData(), sizeof v);
    return v;
}

// Codes 1000+i and values i let each block be checked for place; 300 blocks exceed the 255 slots,
// and a read after the last fails with timeout 0.
TEST(XMsgPort, MoreBlocksThanSlotsAreAllReadBackInOrder)
{
    ScopedPort port("LooperPort");
    ASSERT_GE(port.id, 0);
    for (int32_t i = 0; i < 300; ++i)
        ASSERT_EQ(0, WritePort(port.id, static_cast<uint32_t>(1000 + i), &i, sizeof i));
    EXPECT_EQ(300, CountPortBlocks(port.id));
    for (int32_t i = 0; i < 300; ++i)
    {
        uint32_t code = 0;
        ASSERT_EQ(i, ReadInt(port.id, code, 0));
        EXPECT_EQ(static_cast<uint32_t>(1000 + i), code);
    }
    uint32_t code = 0;
    EXPECT_EQ(XResult::kFailed, ReadPort(port.id, &code, nullptr, 0));
}

// Blocks taken off by their codes, wherever they stand: the others are read back in their order, and
// a block written afterwards comes last.
TEST(XMsgPort, BlocksRemovedByTheirCodesLeaveTheOthersInOrder)
{
    // first and last bound the removed codes inclusively: 3..4 removes blocks 3 and 4, 6..9
    // removes only block 6, 7..9 removes none.
    struct Case
    {
        const char* name;
        uint32_t first, last;
        std::vector<int32_t> left; // of blocks 1..6 (code = value)
    };
    const Case cases[] = {
        {"a run in the middle", 3, 4, {1, 2, 5, 6}}, {"the oldest", 1, 1, {2, 3, 4, 5, 6}},
        {"the newest", 6, 9, {1, 2, 3, 4, 5}},       {"every one", 0, 100, {}},
        {"none", 7, 9, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedPort port("removal", 4); // more blocks than slots
        for (int32_t i = 1; i <= 6; ++i)
            ASSERT_EQ(0, WritePort(port.id, static_cast<uint32_t>(i), &i, sizeof i));
        // The result is the number removed, e.g. "a run in the middle" leaves four of six, so 2.
        EXPECT_EQ(static_cast<int32_t>(6 - c.left.size()), RemovePortBlocks(port.id, c.first, c.last));
        EXPECT_EQ(static_cast<int32_t>(c.left.size()), CountPortBlocks(port.id));
        const int32_t later = 7;
        ASSERT_EQ(0, WritePort(port.id, 7, &later, sizeof later));
        std::vector<int32_t> expected = c.left;
        expected.push_back(later);
        std::vector<int32_t> read;
        uint32_t code = 0;
        // Reads until ReadInt's -1, which works because every value written is positive.
        for (int32_t value = ReadInt(port.id, code, 0); value >= 0; value = ReadInt(port.id, code, 0))
            read.push_back(value);
        EXPECT_EQ(read, expected);
    }
    // An invalid port id gives -1.
    EXPECT_EQ(-1, RemovePortBlocks(-5, 0, 1));
}

// A zero timeout on an empty port fails without waiting, and the code argument is left as it was.
TEST(XMsgPort, EmptyPortWithTimeoutZeroFailsAtOnce)
{
    ScopedPort port("empty");
    XMemory buffer;
    uint32_t code = 7;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(XResult::kFailed, ReadPort(port.id, &code, &buffer, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(7u, code);
}

// A 20 ms wait on an empty port fails; null code and buffer pointers are accepted.
TEST(XMsgPort, TimedReadRunsOut)
{
    ScopedPort port("timed");
    EXPECT_EQ(XResult::kFailed, ReadPort(port.id, nullptr, nullptr, 20));
}

// Null data with a length of 50 still writes a block; it reads back with length 0, cutting the
// 10-byte buffer, and with its code intact. A negative length is refused.
TEST(XMsgPort, NullDataReadsBackEmptyWithItsCode)
{
    ScopedPort port("null data");
    ASSERT_EQ(0, WritePort(port.id, 0x706D7367, nullptr, 50));
    XMemory buffer;
    buffer.SetSize(10);
    uint32_t code = 0;
    ASSERT_EQ(0, ReadPort(port.id, &code, &buffer, 0));
    EXPECT_EQ(0, buffer.GetLength());
    EXPECT_EQ(0x706D7367u, code);
    EXPECT_EQ(-1, WritePort(port.id, 1, "x", -1));
}

// Names longer than 31 characters are cut, and a null name reads back as empty.
TEST(XMsgPort, NamesAreCutTo31Characters)
{
    const std::string forty(40, 'p');
    ScopedPort port(forty.c_str());
    EXPECT_EQ(std::string(31, 'p'), GetPortName(port.id).CStr());
    ScopedPort unnamed(nullptr);
    EXPECT_STREQ("", GetPortName(unnamed.id).CStr());
}

// A deleted port fails every call and has an empty name; a second delete returns -1, and a port
// created later gets a larger id.
TEST(XMsgPort, DeletedPortsRefuseEverything)
{
    const int32_t port = CreatePort("short-lived", 4);
    ASSERT_EQ(0, WritePort(port, 1, "abc", 3));
    EXPECT_EQ(0, DeletePort(port));
    EXPECT_EQ(-1, DeletePort(port));
    EXPECT_EQ(-1, WritePort(port, 1, "abc", 3));
    EXPECT_EQ(XResult::kFailed, ReadPort(port, nullptr, nullptr, 0));
    EXPECT_EQ(-1, CountPortBlocks(port));
    EXPECT_STREQ("", GetPortName(port).CStr());

    const int32_t next = CreatePort("next", 4);
    EXPECT_GT(next, port); // ids are never reused
    DeletePort(next);
}

// DeleteAllPorts removes every port, blocks included, yet ids keep growing past those given
// before.
TEST(XMsgPort, DeleteAllPortsEmptiesTheTable)
{
    const int32_t first = CreatePort("a", 4);
    const int32_t second = CreatePort("b", 4);
    WritePort(first, 1, "x", 1);
    DeleteAllPorts();
    EXPECT_EQ(-1, CountPortBlocks(first));
    EXPECT_EQ(-1, DeletePort(second));
    const int32_t third = CreatePort("c", 4);
    EXPECT_GT(third, second);
    EXPECT_EQ(0, CountPortBlocks(third));
    DeletePort(third);
}

// A reader waiting without limit must return kFailed when its port is deleted; the 2 ms sleep on
// even rounds varies whether deletion comes before or after the reader starts waiting.
TEST(XMsgPort, ReaderWaitingOnADeletedPortWakesSafely)
{
    for (int round = 0; round < 20; ++round)
    {
        const int32_t port = CreatePort("deleted while read", 255);
        std::atomic<int32_t> result{0};
        std::atomic<bool> done{false};
        std::thread reader(
            [&]
            {
                XMemory buffer;
                uint32_t code = 0;
                result = ReadPort(port, &code, &buffer, kPortWaitForever);
                done = true;
            });
        if (round % 2 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(0, DeletePort(port));
        reader.join();
        EXPECT_TRUE(done);
        EXPECT_EQ(XResult::kFailed, result.load());
    }
}

TEST(XMsgPort, WaitingReaderGetsABlockWrittenLater)
{
    ScopedPort port("late");
    std::atomic<int32_t> received{-1};
    std::thread reader(
        [&]
        {
            uint32_t code = 0;
            received = ReadInt(port.id, code, kPortWaitForever);
        });
    // The pause lets the reader start waiting before the block is written.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const int32_t v = 31;
    ASSERT_EQ(0, WritePort(port.id, 3, &v, sizeof v));
    reader.join();
    EXPECT_EQ(31, received.load());
}

// Four writers push 500 blocks each into 16 slots while the main thread reads; the code names the
// writer, and each writer's values must arrive as 0, 1, 2 and so on. Order across writers is not
// checked.
TEST(XMsgPort, ManyWritersOneReaderEveryBlockExactlyOnceInWriterOrder)
{
    constexpr int kWriters = 4;
    constexpr int kBlocksPerWriter = 500;
    ScopedPort port("crowded", 16);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back(
            [&port, w]
            {
                for (int32_t i = 0; i < kBlocksPerWriter; ++i)
                    EXPECT_EQ(0, WritePort(port.id, static_cast<uint32_t>(w), &i, sizeof i));
            });

    std::vector<int32_t> nextExpected(kWriters, 0);
    for (int n = 0; n < kWriters * kBlocksPerWriter; ++n)
    {
        uint32_t code = 0;
        const int32_t v = ReadInt(port.id, code, 10000);
        ASSERT_LT(code, static_cast<uint32_t>(kWriters));
        ASSERT_EQ(nextExpected[code], v);
        ++nextExpected[code];
    }
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(0, CountPortBlocks(port.id));
}

TEST(XMsgPort, TwoReadersShareTheBlocks)
{
    constexpr int kBlocks = 400;
    ScopedPort port("two readers", 8);
    std::atomic<int> taken{0};
    std::vector<std::atomic<int>> seen(kBlocks);
    // Each reader polls with a 20 ms timeout and stops once all blocks are taken; seen counts each
    // value, so a block read twice or lost fails the test.
    auto read = [&]
    {
        while (taken < kBlocks)
        {
            uint32_t code = 0;
            const int32_t v = ReadInt(port.id, code, 20);
            if (v < 0)
                continue; // timed out: look again whether everything was taken
            seen[static_cast<size_t>(v)]++;
            taken++;
        }
    };
    std::thread first(read);
    std::thread second(read);
    for (int32_t i = 0; i < kBlocks; ++i)
        WritePort(port.id, 0, &i, sizeof i);
    first.join();
    second.join();
    EXPECT_EQ(kBlocks, taken.load());
    for (const auto& count : seen)
        EXPECT_EQ(1, count.load());
}

// Replies ----------------------------------------------------------------------------------------

/** Sends a message with a reply port through a port and rebuilds it as a receiver would. */
void ReceiveWithReplyPort(int32_t requestPort, int32_t replyPort, XMessage& received)
{
    // The request goes out with reply port and reply token 9, which the received copy must carry;
    // the sender's own message is left unflagged.
    XMessage request(FourCharCode("ask?"), 0);
    ASSERT_EQ(0, request.SendToPort(requestPort, 4, replyPort, 9));
    EXPECT_FALSE(request.IsReplyExpected()); // the flags went only to the flattened copy
    // Timeout 0 is enough, since the block was written just before.
    ASSERT_EQ(0, received.ReadFromPort(requestPort, 0));
}

// Reads blocks until the first failed read, so it returns everything queued at the time without
// waiting.
std::vector<XMessage> DrainReplies(int32_t port)
{
    std::vector<XMessage> replies;
    XMessage reply;
    while (reply.ReadFromPort(port, 0) == 0)
        replies.push_back(reply);
    return replies;
}

// While the copy lives, destroying the first message sends nothing; destroying the last holder
// sends a single kNoReply addressed to token 9, flagged as a reply and expecting none.
TEST(XMessageReply, UnansweredMessageSendsTheAutomaticReplyOnce)
{
    ScopedPort requests("requests");
    ScopedPort replies("app_reply");
    {
        auto received = std::make_unique<XMessage>();
        ReceiveWithReplyPort(requests.id, replies.id, *received);
        EXPECT_TRUE(received->IsReplyExpected());
        EXPECT_EQ(9, received->GetReplyToken());
        XMessage copy(*received); // a copy shares the duty
        received.reset();
        EXPECT_EQ(0, CountPortBlocks(replies.id));
    }
    const std::vector<XMessage> answers = DrainReplies(replies.id);
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(XMsgCode::kNoReply, answers[0].GetWhat());
    EXPECT_EQ(9, answers[0].GetTargetToken());
    EXPECT_TRUE((answers[0].GetFlags() & XMessage::kFlagIsReply) != 0);
    EXPECT_FALSE(answers[0].IsReplyExpected());
}

// After one answer the duty is gone from every copy: further replies give -1. The answer carries
// its own reply port 77 and token 3, and its reply flag is cleared again once sent.
TEST(XMessageReply, AnsweredOnceAcrossCopies)
{
    ScopedPort requests("requests");
    ScopedPort replies("app_reply");
    {
        XMessage received;
        ReceiveWithReplyPort(requests.id, replies.id, received);
        XMessage copy(received);
        XMessage answer(FourCharCode("ans!"), 1);
        EXPECT_EQ(0, copy.SendReply(&answer, 77, 3));
        EXPECT_FALSE(copy.IsReplyExpected());
        EXPECT_FALSE(received.IsReplyExpected());
        EXPECT_EQ(-1, received.SendReply(&answer));
        EXPECT_EQ(-1, copy.SendReplyCode(5));
        EXPECT_EQ(0u, answer.GetFlags() & XMessage::kFlagIsReply); // restored after the send
    }
    const std::vector<XMessage> answers = DrainReplies(replies.id);
    ASSERT_EQ(1u, answers.size());
    EXPECT_EQ(FourCharCode("ans!"), answers[0].GetWhat());
    EXPECT_EQ(77, answers[0].GetReplyPort());
    EXPECT_EQ(3, answers[0].GetReplyToken());
    EXPECT_TRUE(answers[0].IsReplyExpected()); // the answer itself may be answered
}

// Four copies are destroyed on four threads while the first sends kDocumentReply; across 20 rounds
// exactly one reply must reach the port each time.
TEST(XMessageReply, CopiesDestroyedOnManyThreadsReplyOnce)
{
    constexpr int kThreads = 4;
    ScopedPort requests("requests");
    ScopedPort replies("app_reply");
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::unique_ptr<XMessage>> copies;
        {
            XMessage received;
            ReceiveWithReplyPort(requests.id, replies.id, received);
            for (int i = 0; i < kThreads; ++i)
                copies.push_back(std::make_unique<XMessage>(received));
        }
        std::vector<std::thread> threads;
        for (auto& copy : copies)
            threads.emplace_back(
                [&copy, i = threads.size()]
                {
                    if (i == 0)
                        copy->SendReplyCode(XMsgCode::kDocumentReply);
                    copy.reset();
                });
        for (std::thread& t : threads)
            t.join();
        const std::vector<XMessage> answers = DrainReplies(replies.id);
        ASSERT_EQ(1u, answers.size());
    }
}

// With a reply sink, SendReply copies the answer into it with no port; a later null reply also
// succeeds and leaves the sink with no item bytes.
TEST(XMessageReply, ReplySinkTakesTheReplyWithoutAPort)
{
    XMessage sink;
    XMessage message(1, 0);
    message.SetReplySink(&sink);
    XMessage answer(2, 0);
    answer.AddInt32("result", 0x42);
    EXPECT_EQ(0, message.SendReply(&answer));
    EXPECT_EQ(2u, sink.GetWhat());
    EXPECT_EQ(0x42, sink.GetInt32("result"));
    EXPECT_EQ(0, message.SendReply(nullptr));
    EXPECT_EQ(0, sink.GetItemBytes());
}

// Without a reply port no reply is owed, before or after the message crosses a port, though the
// received copy is marked kFlagFromPort.
TEST(XMessageReply, NoReplyOwedWithoutAReplyPort)
{
    ScopedPort requests("requests");
    XMessage plain(1, 0);
    EXPECT_EQ(-1, plain.SendReplyCode(XMsgCode::kDocumentReply));
    ASSERT_EQ(0, plain.SendToPort(requests.id, -1, -1, -1));
    XMessage received;
    ASSERT_EQ(0, received.ReadFromPort(requests.id, 0));
    EXPECT_TRUE((received.GetFlags() & XMessage::kFlagFromPort) != 0);
    EXPECT_FALSE(received.IsReplyExpected());
    EXPECT_EQ(-1, received.SendReplyCode(XMsgCode::kDocumentReply));
}

// A reply to a deleted port fails but still ends the duty, so nothing is sent later.
TEST(XMessageReply, ReplyToADeletedPortFailsQuietly)
{
    ScopedPort requests("requests");
    const int32_t replies = CreatePort("tmp_reply_port", 255);
    XMessage received;
    ReceiveWithReplyPort(requests.id, replies, received);
    DeletePort(replies);
    EXPECT_EQ(XResult::kFailed, received.SendReplyCode(XMsgCode::kDocumentReply));
    EXPECT_FALSE(received.IsReplyExpected());
}

// A 5000-character string makes the flattened message over 128 bytes; it crosses as one block, and
// a second read finds nothing.
TEST(XMessageReply, LargeMessagesCrossAPort)
{
    ScopedPort port("large");
    XMessage big(3, 4);
    const std::string text(5000, 'z');
    big.AddString("text", text.c_str());
    ASSERT_GT(big.GetFlattenedSize(), 128);
    ASSERT_EQ(0, big.SendToPort(port.id, -1, -1, -1));
    XMessage received;
    ASSERT_EQ(0, received.ReadFromPort(port.id, 0));
    EXPECT_EQ(text, received.GetString("text"));
    EXPECT_EQ(XResult::kFailed, received.ReadFromPort(port.id, 0));
}

} // namespace XMsgPortTests
