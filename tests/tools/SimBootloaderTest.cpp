/*
 * Tests a simulated unit's bootloader over named pipes in a temporary folder: erasing, controller
 * and serial-flash page writes with read-back, sector erases, injected faults, random input and
 * bad fault options. Each fixture test starts the simulator with a fast clock and a flash dump
 * file, and speaks to the application through SimTestClient. It enters the bootloader by sending
 * kEnterBootloader and waiting for PIPE00 to reappear with a new inode, then uses BootClient for
 * raw blocks answered with three bytes. LeaveBootloader reverses the switch, and TearDown closes
 * both clients before sending SIGTERM and expecting exit status 0.
 */
#include "SimProcess.h"
#include "SimTestClient.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SimBootloaderTests
{
using Bytes = std::vector<uint8_t>;

// Default wait in milliseconds for pipe opens, each poll, restarts and process exit; the fault
// cases use 300 or 2000 ms where silence is expected.
constexpr int kTimeoutMs = 10000;
/** The unit's restarts (3 s and 8 s of its clock) take a fraction of a second. */
constexpr const char* kFastClock = "KRX640_TIME_SCALE=20";
// Application commands, sent as frames through SimTestClient; they share values with the
// bootloader bytes below but go to a different client.
constexpr uint8_t kDeviceInfoRequest = 1, kDeviceInfo = 2, kStore = 10, kEnterBootloader = 11,
                  kPresetInfo = 13;
// Bootloader command bytes, each sent as a one-byte block and answered with three bytes such as
// "ACK" or "NAK".
constexpr uint8_t kVerifyController = 2, kWriteController = 3, kVerifyFlash = 5, kWriteFlash = 6,
                  kEraseAll = 8, kEraseSector = 9, kBootApplication = 10;
// kControllerBytes = 512 pages of 128 = 65536 bytes, which open the flash dump; serial-flash
// sectors of 256 pages of 256 bytes follow them.
constexpr size_t kControllerPage = 128, kFlashPage = 256, kControllerBytes = 512 * 128;
// kOldVersion is what "--firmware-version 42010300" makes the unit report; kCurrentVersion is
// reported after a verified controller update.
constexpr uint32_t kOldVersion = 0x42010300, kCurrentVersion = 0x42010400;

// Casts each value to uint32_t and packs it with SimBytes::PutU32, so {54, 128} becomes an 8-byte
// header.
Bytes Int32s(std::initializer_list<int32_t> values)
{
    Bytes bytes;
    for (const int32_t value : values)
        SimBytes::PutU32(bytes, static_cast<uint32_t>(value));
    return bytes;
}

// Byte i is the low 8 bits of i*13+seed; with seed 3 that is 3, 16, 29, and so on, so pages with
// different seeds differ.
Bytes Pattern(size_t size, uint8_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + seed);
    return bytes;
}

/** The editor's side of the bootloader, written for these tests: raw bytes on the unit's pipes. */
class BootClient final
{
public:
    ~BootClient() { Close(); }

    // Retries the nonblocking write open of PIPE00, which fails for a FIFO until the unit has it
    // open for reading. PIPE01 is opened only after that, once. It returns true only if both
    // opened; the leading Close keeps a reconnect from leaking descriptors.
    bool Connect(const std::string& unitFolder)
    {
        Close();
        TestSupport::WaitUntil(
            [&]
            {
                toUnit = ::open((unitFolder + "/PIPE00").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                return toUnit >= 0;
            },
            kTimeoutMs);
        if (toUnit >= 0)
            fromUnit = ::open((unitFolder + "/PIPE01").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return toUnit >= 0 && fromUnit >= 0;
    }

    void Close()
    {
        if (toUnit >= 0)
            ::close(toUnit);
        if (fromUnit >= 0)
            ::close(fromUnit);
        toUnit = fromUnit = -1;
    }

    bool Send(const Bytes& bytes)
    {
        // One write must take the whole block; a short or failed write returns false and is not
        // retried.
        return ::write(toUnit, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    }

    /** Exactly n bytes, or nothing when the unit stays silent for timeoutMs or leaves. */
    std::optional<Bytes> Read(size_t n, int timeoutMs = kTimeoutMs)
    {
        Bytes bytes;
        // The descriptor is nonblocking, so each read waits on poll first; timeoutMs applies to
        // each wait, not the whole call. Each read asks only for the bytes still missing, so
        // anything beyond n stays in the pipe for the next call, and a count of 0 (writer gone)
        // ends with nothing.
        while (bytes.size() < n)
        {
            pollfd watched{fromUnit, POLLIN, 0};
            if (::poll(&watched, 1, timeoutMs) <= 0)
                return std::nullopt;
            uint8_t buffer[512];
            const ssize_t count = ::read(fromUnit, buffer, std::min(sizeof buffer, n - bytes.size()));
            if (count <= 0)
                return std::nullopt;
            bytes.insert(bytes.end(), buffer, buffer + count);
        }
        return bytes;
    }

    /** Reads and forgets what the unit has sent so far. */
    void Drain()
    {
        pollfd watched{fromUnit, POLLIN, 0};
        uint8_t buffer[512];
        // Stops after 5 ms without data, or at end of file or an error.
        while (::poll(&watched, 1, 5) > 0 && ::read(fromUnit, buffer, sizeof buffer) > 0)
        {
        }
    }

    /** Sends a block and reads one three-byte answer ("" when none came). */
    std::string Ask(const Bytes& bytes, int timeoutMs = kTimeoutMs)
    {
        // Ask({}) writes zero bytes and just waits for the next answer, which is how later status
        // answers are collected.
        if (!Send(bytes))
            return "";
        const auto answer = Read(3, timeoutMs);
        return answer ? std::string(answer->begin(), answer->end()) : "";
    }

private:
    int toUnit = -1;
    int fromUnit = -1;
};

// 0 stands for a missing path; a recreated FIFO gets a new inode, which is how a restart is seen.
ino_t InodeOf(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class SimBootloaderTest : public ::testing::Test
{
protected:
    TestSupport::TempFolder folder;
    SimProcess sim;
    SimTestClient application;
    BootClient boot;

    std::string UnitFolder() const { return folder.Child("usb/unit0"); }
    std::string FlashDump() const { return folder.Child("flash.bin"); }

    void Start(std::vector<std::string> arguments = {})
    {
        // The folder and dump options go first and the test's own arguments follow; the
        // simulator's output goes to sim-output.txt, which RandomBytesNeverBreakTheBootloader
        // reads.
        arguments.insert(arguments.begin(), {"--dir", folder.Child("usb"), "--flash-dump", FlashDump()});
        ASSERT_TRUE(sim.Start(arguments, folder.Child("sim-output.txt"), {kFastClock}));
        ASSERT_TRUE(application.Connect(UnitFolder(), kTimeoutMs));
    }

    /** Waits until the unit's pipes were made anew (it restarted). */
    bool WaitForRestart(ino_t before)
    {
        // The pipe must exist (not 0) with an inode other than before; its mere removal does not
        // count.
        return TestSupport::WaitUntil(
            [&]
            {
                const ino_t now = InodeOf(UnitFolder() + "/PIPE00");
                return now != 0 && now != before;
            },
            kTimeoutMs);
    }

    void EnterBootloader()
    {
        // The inode is taken before the command; taken after a quick restart, it would already be
        // the new one and the wait would time out.
        const ino_t before = InodeOf(UnitFolder() + "/PIPE00");
        ASSERT_TRUE(application.Send(kEnterBootloader, {0}));
        ASSERT_TRUE(WaitForRestart(before)) << "the unit did not come back as its bootloader";
        application.Close();
        ASSERT_TRUE(boot.Connect(UnitFolder()));
    }

    void LeaveBootloader()
    {
        const ino_t before = InodeOf(UnitFolder() + "/PIPE00");
        ASSERT_EQ(boot.Ask({kBootApplication}), "ACK");
        ASSERT_TRUE(WaitForRestart(before)) << "the unit did not come back as the application";
        boot.Close();
        ASSERT_TRUE(application.Connect(UnitFolder(), kTimeoutMs));
    }

    uint32_t FirmwareVersion()
    {
        EXPECT_TRUE(application.Send(kDeviceInfoRequest));
        const auto reply = application.ReceiveCommand(kDeviceInfo, kTimeoutMs);
        // The version is the 32-bit value after the payload's first byte, so at least 5 bytes are
        // needed; 0 means no usable reply.
        return reply && reply->payload.size() >= 5 ? SimBytes::U32(reply->payload, 1) : 0;
    }

    /** Writes one serial-flash page as the editor does and reads it back. */
    std::optional<Bytes> WriteFlashPage(int32_t sector, int32_t page, const Bytes& data)
    {
        // Write command, a sector and page header, the data, then the verify command and the same
        // header; the verify reply is the full 256-byte page, not a three-byte answer, and nullopt
        // if it does not come.
        EXPECT_EQ(boot.Ask({kWriteFlash}), "ACK");
        EXPECT_EQ(boot.Ask(Int32s({sector, page})), "ACK");
        EXPECT_EQ(boot.Ask(data), "ACK");
        EXPECT_EQ(boot.Ask({kVerifyFlash}), "ACK");
        EXPECT_TRUE(boot.Send(Int32s({sector, page})));
        return boot.Read(kFlashPage);
    }

    Bytes ReadDump()
    {
        std::ifstream file(FlashDump(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), {});
    }

    void TearDown() override
    {
        // Clients are closed before the signal so the unit sees them go.
        boot.Close();
        application.Close();
        if (sim.IsRunning())
        {
            sim.Signal(SIGTERM);
            EXPECT_EQ(sim.WaitForExit(kTimeoutMs), 0);
        }
    }
};

TEST_F(SimBootloaderTest, AnUpdateWritesAndVerifiesBothMemoriesAndTheUnitComesBackUpdated)
{
    Start({"--firmware-version", "42010300"});
    EXPECT_EQ(FirmwareVersion(), kOldVersion);
    EnterBootloader();

    // Erase: the command's answer, then status answers ending in "ACK".
    ASSERT_TRUE(boot.Send({kEraseAll}));
    // Six bytes: the command's "ACK" and the first status answer.
    auto answers = boot.Read(6);
    ASSERT_TRUE(answers);
    EXPECT_EQ(std::string(answers->begin(), answers->begin() + 3), "ACK");
    std::string status(answers->begin() + 3, answers->end());
    // Further status answers are read until "ACK"; "" (silence) ends the loop too, so the test
    // fails instead of hanging.
    while (status != "ACK" && status != "")
        status = boot.Ask({});
    EXPECT_EQ(status, "ACK");

    // A controller page from page 54 on; below it the bootloader lives.
    const Bytes controllerPage = Pattern(kControllerPage, 3);
    EXPECT_EQ(boot.Ask({kWriteController}), "ACK");
    // The header is page number then length; after its "NAK" the command byte must be sent again.
    EXPECT_EQ(boot.Ask(Int32s({53, 128})), "NAK");
    EXPECT_EQ(boot.Ask({kWriteController}), "ACK");
    EXPECT_EQ(boot.Ask(Int32s({54, 128})), "ACK");
    EXPECT_EQ(boot.Ask(controllerPage), "ACK");
    EXPECT_EQ(boot.Ask({kVerifyController}), "ACK");
    // Verifying sends just the page number and gets back its 128 bytes.
    ASSERT_TRUE(boot.Send(Int32s({54})));
    EXPECT_EQ(boot.Read(kControllerPage), controllerPage);

    // Serial flash: a full page, and a partial page whose length is that of its single write.
    const Bytes full = Pattern(kFlashPage, 7);
    EXPECT_EQ(WriteFlashPage(15, 0, full), full);
    Bytes partial = Pattern(65, 9);
    Bytes expected = partial;
    // The 65 written bytes are followed by 191 bytes of 0xFF, the rest of the page.
    expected.resize(kFlashPage, 0xFF);
    EXPECT_EQ(WriteFlashPage(15, 1, partial), expected);
    EXPECT_EQ(boot.Ask({kWriteFlash}), "ACK");
    EXPECT_EQ(boot.Ask(Int32s({16, 0})), "NAK") << "no sector 16";
    EXPECT_EQ(boot.Ask({42}), "NAK") << "an unknown command";

    LeaveBootloader();
    EXPECT_EQ(FirmwareVersion(), kCurrentVersion)
        << "a verified controller update reports the current version";

    const Bytes dump = ReadDump();
    // 65536 controller bytes plus 16 sectors of 65536 = 1,114,112 bytes.
    ASSERT_EQ(dump.size(), kControllerBytes + 16u * 256 * 256);
    // Controller page 54 starts at 54*128 = 6912.
    EXPECT_EQ(Bytes(dump.begin() + 54 * kControllerPage, dump.begin() + 55 * kControllerPage),
              controllerPage);
    // 65536 + 15*65536 = 1,048,576, where sector 15 starts.
    const size_t sector15 = kControllerBytes + 15u * 256 * 256;
    EXPECT_EQ(Bytes(dump.begin() + sector15, dump.begin() + sector15 + kFlashPage), full);
    EXPECT_EQ(Bytes(dump.begin() + sector15 + kFlashPage, dump.begin() + sector15 + 2 * kFlashPage),
              expected);
}

TEST_F(SimBootloaderTest, SectorErasesSpareTheUserPresetsUnlessTheirSectorsGo)
{
    Start();
    ASSERT_TRUE(application.Send(kStore, {2})); // store the edit buffer as user preset 2
    const auto IsOccupied = [&]
    {
        EXPECT_TRUE(application.Send(kPresetInfo, {2}));
        const auto reply = application.ReceiveCommand(kPresetInfo, kTimeoutMs);
        if (!reply || reply->payload.size() < 3)
            return false;
        // A u16 name length sits at offset 1 and the name at 3; a name of "?" counts as empty.
        const size_t length = SimBytes::U16(reply->payload, 1);
        return std::string(reply->payload.begin() + 3, reply->payload.begin() + 3 + length) != "?";
    };
    ASSERT_TRUE(IsOccupied());

    // Sector 0 goes first because erasing it should keep preset 2; erasing sector 5 afterwards
    // should remove it.
    for (const int32_t sector : {0, 5})
    {
        SCOPED_TRACE(sector);
        EnterBootloader();
        EXPECT_EQ(boot.Ask({kEraseSector}), "ACK");
        ASSERT_TRUE(boot.Send(Int32s({sector})));
        // Nine bytes: "ACK" for the command, "BSY" while erasing, then "ACK" when done.
        const auto answers = boot.Read(9);
        ASSERT_TRUE(answers);
        EXPECT_EQ(std::string(answers->begin(), answers->end()), "ACKBSYACK");
        LeaveBootloader();
        EXPECT_EQ(IsOccupied(), sector == 0);
    }
}

TEST_F(SimBootloaderTest, InjectedFaultsReplaceTheChosenAnswer)
{
    struct Case
    {
        const char* fault;
        const char* expected; // answers to the first page write and its verify command
    };
    // A fault is kind:count:action and strikes the count-th event of that kind, e.g.
    // "command:2:fff" hits the second command byte, the verify, after three ACKs. "wrong" sends
    // "XYZ" followed by the usual answer, and "silent" leaves an empty answer after the space.
    const Case cases[] = {
        {"header:1:nak", "ACK NAK"},
        {"command:2:fff", "ACK ACK ACK FFF"},
        {"data:1:wrong", "ACK ACK XYZACK ACK"},
        {"header:1:silent", "ACK "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        SimProcess unit;
        BootClient client;
        TestSupport::TempFolder own;
        // Each case runs its own unit in its own folder, without a flash dump, so one case's fault
        // cannot touch another's session.
        ASSERT_TRUE(
            unit.Start({"--dir", own.Path(), "--fail-at", c.fault}, own.Child("out.txt"), {kFastClock}));
        SimTestClient frames;
        ASSERT_TRUE(frames.Connect(own.Child("unit0"), kTimeoutMs));
        const ino_t before = InodeOf(own.Child("unit0/PIPE00"));
        ASSERT_TRUE(frames.Send(kEnterBootloader, {0}));
        ASSERT_TRUE(TestSupport::WaitUntil(
            [&]
            {
                const ino_t now = InodeOf(own.Child("unit0/PIPE00"));
                return now != 0 && now != before;
            },
            kTimeoutMs));
        frames.Close();
        ASSERT_TRUE(client.Connect(own.Child("unit0")));

        std::string answers;
        const Bytes steps[] = {{kWriteFlash}, Int32s({0, 0}), Pattern(kFlashPage, 1), {kVerifyFlash}};
        for (const Bytes& step : steps)
        {
            // 300 ms is enough for a real answer and keeps the silent case short.
            const std::string answer = client.Ask(step, 300);
            if (!answers.empty())
                answers += " ";
            answers += answer;
            // After a missing or failing answer the unit is not fed further steps.
            if (answer.empty() || answer == "NAK" || answer == "FFF")
                break;
            if (answer == "XYZ")
                answers += client.Ask({}, 300);
        }
        EXPECT_EQ(answers, c.expected);
        client.Close();
        unit.Signal(SIGTERM);
        EXPECT_EQ(unit.WaitForExit(kTimeoutMs), 0);
    }
}

TEST_F(SimBootloaderTest, AWrongVerifyByteAndAVanishingUnit)
{
    // The first verify reply gets one wrong byte; the third command byte (write, verify, then
    // erase-all) makes the unit leave.
    Start({"--fail-at", "verify:1:wrong", "--fail-at", "command:3:vanish"});
    EnterBootloader();
    const Bytes data = Pattern(kFlashPage, 5);
    const auto page = WriteFlashPage(3, 7, data);
    ASSERT_TRUE(page);
    EXPECT_NE(*page, data);
    // Only the first byte of the page differs from what was written.
    EXPECT_EQ(Bytes(page->begin() + 1, page->end()), Bytes(data.begin() + 1, data.end()));

    EXPECT_EQ(boot.Ask({kEraseAll}, 2000), "") << "the third command: the unit goes";
    EXPECT_EQ(sim.WaitForExit(kTimeoutMs), 0);
    // A leaving unit removes its pipe, so the inode becomes 0.
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return InodeOf(UnitFolder() + "/PIPE00") == 0; }, kTimeoutMs));
}

TEST_F(SimBootloaderTest, ALateAnswerIsTheUsualOneAfterTheUnitWasBusy)
{
    /** How long the late kind of --fail-at holds the unit, in real time. */
    constexpr auto kLateAnswer = std::chrono::milliseconds(2000);
    Start({"--fail-at", "command:1:late"});
    EnterBootloader();
    // The late fault holds back the answer to the first command; the test measures real time, not
    // the scaled clock.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(boot.Ask({kVerifyController}), "ACK");
    EXPECT_GE(std::chrono::steady_clock::now() - asked, kLateAnswer);
    // The session goes on as usual.
    ASSERT_TRUE(boot.Send(Int32s({54})));
    EXPECT_TRUE(boot.Read(kControllerPage));
    EXPECT_EQ(boot.Ask({kVerifyController}), "ACK");
}

TEST_F(SimBootloaderTest, RandomBytesNeverBreakTheBootloader)
{
    Start();
    EnterBootloader();
    // A fixed seed makes every run send the same bytes.
    std::mt19937 random(0x626F6F74);
    for (int round = 0; round < 300; ++round)
    {
        // Chunks of 1 to 64 bytes.
        Bytes chunk(1 + random() % 64);
        for (auto& byte : chunk)
        {
            byte = static_cast<uint8_t>(random());
            if (byte == kBootApplication)
                byte = kEraseSector; // leaving the bootloader would end the session
        }
        ASSERT_TRUE(boot.Send(chunk)) << "round " << round;
        // Discarding answers each round keeps them from piling up in PIPE01.
        boot.Drain();
    }
    // A new connection starts at a command byte again, once the unit has seen the old one go.
    const auto Disconnects = [&]
    {
        // Counts "editor disconnected" lines in the simulator's output.
        std::ifstream output(folder.Child("sim-output.txt"));
        const std::string text{std::istreambuf_iterator<char>(output), {}};
        size_t count = 0;
        for (size_t at = text.find("editor disconnected"); at != std::string::npos;
             at = text.find("editor disconnected", at + 1))
            ++count;
        return count;
    };
    // The count is taken before closing; reconnecting only after it grows makes sure the unit
    // dropped the old connection, so the new one starts at a command byte.
    const size_t before = Disconnects();
    boot.Close();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return Disconnects() > before; }, kTimeoutMs));
    ASSERT_TRUE(boot.Connect(UnitFolder()));
    EXPECT_EQ(boot.Ask({kVerifyController}), "ACK");
    ASSERT_TRUE(boot.Send(Int32s({54})));
    EXPECT_TRUE(boot.Read(kControllerPage));
    EXPECT_TRUE(sim.IsRunning());
}

TEST(SimBootloaderOptions, BadFaultTextsAreRefused)
{
    // Missing action, zero count, unknown kind, unknown action, non-numeric count; each must end
    // the process with status 2 without a fast clock.
    for (const char* bad : {"header:1", "header:0:nak", "head:1:nak", "header:1:boom", "header:x:nak"})
    {
        SCOPED_TRACE(bad);
        SimProcess unit;
        TestSupport::TempFolder own;
        ASSERT_TRUE(unit.Start({"--dir", own.Path(), "--fail-at", bad}, own.Child("out.txt")));
        EXPECT_EQ(unit.WaitForExit(kTimeoutMs), 2);
    }
}

} // namespace SimBootloaderTests
