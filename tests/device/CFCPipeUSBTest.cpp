/*
 * Drives CFCPipeUSB against a UsbUnitPeer, which plays the unit's side in a folder that the
 * UsbDeviceFolderTest fixture provides. Each test opens the pipe on the unit's path and has the
 * peer connect its outgoing side before any bytes are sent. Write, Read, ReadOverlapped and
 * PollByte are checked for their results, their codes when the pipe is closed or the unit leaves,
 * and the time-out of a silent unit under a sped-up clock.
 */
#include "device/CFCPipeUSB.h"

#include "JoiningThread.h"
#include "UsbUnitPeer.h"
#include "device/UnitAnswerWait.h"
#include "support/UsbDeviceFolderTest.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace CFCPipeUSBTests
{
using Bytes = std::vector<uint8_t>;

class CFCPipeUSBTest : public UsbDeviceFolderTest
{
};

TEST_F(CFCPipeUSBTest, ClosedPipeAndBadArgumentsGiveTheLinkCodes)
{
    CFCPipeUSB pipe;
    uint8_t buffer[4] = {};
    // Set to 99 so the test can see Write reset it to 0 even when it fails.
    unsigned written = 99;
    EXPECT_EQ(pipe.ReadOverlapped(buffer, 3), CFCPipeUSB::kPipeNotOpen);
    EXPECT_EQ(pipe.Write(buffer, 3, &written), CFCPipeUSB::kPipeNotOpen);
    EXPECT_EQ(written, 0u);
    // Read reports a closed pipe, or bad arguments, as 0 bytes rather than as an error code.
    EXPECT_EQ(pipe.Read(buffer, sizeof buffer), 0);
    pipe.PollByte();
    EXPECT_EQ(pipe.Status(), 0);
    EXPECT_FALSE(pipe.IsPeerGone());

    UsbUnitPeer unit(folder.Path(), "unit0");
    ASSERT_EQ(pipe.Open(unit.Path().c_str()), 0);
    EXPECT_TRUE(pipe.IsOpen());
    EXPECT_EQ(pipe.ReadOverlapped(nullptr, 3), CFCPipeUSB::kBadArguments);
    EXPECT_EQ(pipe.ReadOverlapped(buffer, 0), CFCPipeUSB::kBadArguments);
    EXPECT_EQ(pipe.Write(nullptr, 3, &written), CFCPipeUSB::kBadArguments);
    EXPECT_EQ(pipe.Read(nullptr, 4), 0);
    EXPECT_EQ(pipe.Read(buffer, 0), 0);
    EXPECT_EQ(pipe.Close(), 0);
    EXPECT_FALSE(pipe.IsOpen());
}

TEST_F(CFCPipeUSBTest, OpenFailsWithTheSystemCodeAndLeavesBothPipesClosed)
{
    struct Case
    {
        const char* name;
        bool makeUnit;
        bool listening;
        int expected;
    };
    const Case cases[] = {
        {"absent", false, false, ENOENT},
        {"silent", true, false, ENXIO}, // the unit's side does not hold PIPE00: no reader
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<UsbUnitPeer> unit;
        if (c.makeUnit)
            unit = std::make_unique<UsbUnitPeer>(folder.Path(), c.name, c.listening);
        CFCPipeUSB pipe;
        // Both failures return the system's error number and leave the pipe closed.
        EXPECT_EQ(pipe.Open(folder.Child(c.name).c_str()), c.expected);
        EXPECT_FALSE(pipe.IsOpen());
    }
}

TEST_F(CFCPipeUSBTest, BytesTravelBothWaysAndPollByteKeepsTheLastByte)
{
    UsbUnitPeer unit(folder.Path(), "unit0");
    CFCPipeUSB pipe;
    ASSERT_EQ(pipe.Open(unit.Path().c_str()), 0);
    ASSERT_TRUE(unit.ConnectOutgoing());

    const Bytes out = {1, 2, 3, 4, 5};
    unsigned written = 0;
    EXPECT_EQ(pipe.Write(out.data(), static_cast<int>(out.size()), &written), 0);
    EXPECT_EQ(written, out.size());
    EXPECT_EQ(unit.Receive(out.size()), out);

    ASSERT_TRUE(unit.Send({0x41}));
    // PollByte is called inside the poll because the byte arrives asynchronously; each call takes
    // whatever byte is waiting, and Status keeps it.
    ASSERT_TRUE(TestSupport::WaitUntil(
        [&]
        {
            pipe.PollByte();
            return pipe.Status() == 0x41;
        },
        5000));
    pipe.PollByte(); // nothing there: the status stays
    EXPECT_EQ(pipe.Status(), 0x41);
    pipe.Close();
    // Closing clears the kept byte.
    EXPECT_EQ(pipe.Status(), 0);
}

TEST_F(CFCPipeUSBTest, ReadOverlappedReturnsOnlyOnceAllBytesCame)
{
    UsbUnitPeer unit(folder.Path(), "unit0");
    CFCPipeUSB pipe;
    ASSERT_EQ(pipe.Open(unit.Path().c_str()), 0);
    ASSERT_TRUE(unit.ConnectOutgoing());

    uint8_t buffer[3] = {};
    std::atomic<bool> done{false};
    std::atomic<int> result{1};
    // Reads three bytes on its own thread; the thread object is also given CancelReads, the call
    // that ends a blocked read.
    JoiningThread reader(
        [&]
        {
            result = pipe.ReadOverlapped(buffer, 3);
            done = true;
        },
        [&] { pipe.CancelReads(); });
    ASSERT_TRUE(unit.Send({'A'}));
    // 50 ms gives the reader time to return early with one byte, if it would.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load()) << "returned with one byte of three";
    ASSERT_TRUE(unit.Send({'C', 'K'}));
    reader.Join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "ACK");
}

TEST_F(CFCPipeUSBTest, ReadOverlappedFailsWhenTheUnitLeavesOrReadsAreCancelled)
{
    for (const bool cancel : {false, true})
    {
        SCOPED_TRACE(cancel ? "cancelled" : "unit left");
        // Each round uses its own unit name, so the second round does not meet what the first left
        // behind.
        UsbUnitPeer unit(folder.Path(), cancel ? "unit1" : "unit0");
        CFCPipeUSB pipe;
        ASSERT_EQ(pipe.Open(unit.Path().c_str()), 0);
        ASSERT_TRUE(unit.ConnectOutgoing());

        uint8_t buffer[3] = {};
        std::atomic<int> result{1};
        JoiningThread reader([&] { result = pipe.ReadOverlapped(buffer, 3); }, [&] { pipe.CancelReads(); });
        ASSERT_TRUE(unit.Send({'N'}));
        // One byte of three has arrived, so the read is blocked part-way when it is ended.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (cancel)
            pipe.CancelReads();
        else
            unit.CloseOutgoing();
        reader.Join();
        EXPECT_EQ(result.load(), CFCPipeUSB::kSystemFailure);
        // Only the unit leaving marks the peer gone; a cancelled read leaves it present.
        EXPECT_EQ(pipe.IsPeerGone(), !cancel);
    }
}

TEST_F(CFCPipeUSBTest, WritingToAUnitThatStoppedReadingFailsAndMarksItGone)
{
    UsbUnitPeer unit(folder.Path(), "unit0");
    CFCPipeUSB pipe;
    ASSERT_EQ(pipe.Open(unit.Path().c_str()), 0);
    EXPECT_FALSE(pipe.IsPeerGone());
    // Closing the unit's incoming side is noticed by IsPeerGone at once.
    unit.CloseIncoming();
    EXPECT_TRUE(pipe.IsPeerGone()) << "seen without writing";
    const uint8_t byte = 6;
    EXPECT_EQ(pipe.Write(&byte, 1, nullptr), CFCPipeUSB::kSystemFailure);
}

TEST_F(CFCPipeUSBTest, EnumeratesUnitFoldersSorted)
{
    // B is created before A, so a sorted result differs from the order of creation.
    UsbUnitPeer second(folder.Path(), "unitB", false);
    UsbUnitPeer first(folder.Path(), "unitA", false);
    CFCPipeUSB pipe;
    const auto paths = pipe.EnumerateDevices();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(std::string(paths[0].CStr()), first.Path());
    EXPECT_EQ(std::string(paths[1].CStr()), second.Path());
}

TEST_F(CFCPipeUSBTest, AUnitThatLeftIsGoneOnlyOnceItsLastBytesWereRead)
{
    UsbUnitPeer unit(folder.Path(), "unit0");
    CFCPipeUSB pipe;
    ASSERT_EQ(pipe.Open(unit.Path().c_str()), 0);
    ASSERT_TRUE(unit.ConnectOutgoing());
    ASSERT_TRUE(unit.Send({1, 2, 3}));
    unit.CloseOutgoing();
    EXPECT_FALSE(pipe.IsPeerGone()) << "bytes are still waiting";

    uint8_t buffer[8] = {};
    // The three bytes sent before the unit left are still delivered; only after they are read does
    // the pipe report the peer gone and Read return -1.
    EXPECT_EQ(pipe.Read(buffer, sizeof buffer), 3);
    EXPECT_TRUE(pipe.IsPeerGone());
    EXPECT_EQ(pipe.Read(buffer, sizeof buffer), -1);
}

TEST_F(CFCPipeUSBTest, ReadOverlappedGivesUpOnASilentUnitAfterItsTimeOut)
{
    UsbUnitPeer unit(folder.Path(), "unit0");
    CFCPipeUSB pipe;
    ASSERT_EQ(pipe.Open(unit.Path().c_str()), 0);
    ASSERT_TRUE(unit.ConnectOutgoing());

    PlatformClock::SetTimeScale(1000.0); // the time-out's clock passes in a few real milliseconds
    uint8_t buffer[3] = {};
    // One byte of three, so the read can only end by its time-out.
    ASSERT_TRUE(unit.Send({'A'}));
    const uint64_t start = PlatformClock::GetRealMicroseconds();
    EXPECT_EQ(pipe.ReadOverlapped(buffer, 3), CFCPipeUSB::kSystemFailure);
    EXPECT_GE((PlatformClock::GetRealMicroseconds() - start) / 1000, UnitAnswerWait::kRealFloorMs)
        << "however fast the clock, the silence lasts its real floor";
    EXPECT_FALSE(pipe.IsPeerGone()) << "a silent unit is still there";

    ASSERT_TRUE(unit.Send({'A', 'C', 'K'}));
    // The pipe stays open after a time-out, and the next full answer completes a read.
    EXPECT_EQ(pipe.ReadOverlapped(buffer, 3), 0) << "the pipe serves on after a time-out";
}

// A unit kept off the processors for longer than the fast clock's time-out (a loaded machine) is
// still read: its answer, a few real seconds late, ends the read.
TEST_F(CFCPipeUSBTest, ReadOverlappedWaitsForAUnitLateByMoreThanTheFastClocksTimeOut)
{
    UsbUnitPeer unit(folder.Path(), "unit0");
    CFCPipeUSB pipe;
    ASSERT_EQ(pipe.Open(unit.Path().c_str()), 0);
    ASSERT_TRUE(unit.ConnectOutgoing());

    PlatformClock::SetTimeScale(1000.0); // the time-out of clock is 30 real milliseconds
    // Two real seconds, far past the sped-up time-out, yet the test expects the read to end with
    // the answer rather than fail.
    constexpr uint32_t kLateMs = 2000;
    std::thread late(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(kLateMs));
            unit.Send({'A', 'C', 'K'});
        });
    uint8_t buffer[3] = {};
    EXPECT_EQ(pipe.ReadOverlapped(buffer, 3), 0);
    late.join();
    EXPECT_EQ(std::string(buffer, buffer + 3), "ACK");
}

} // namespace CFCPipeUSBTests
