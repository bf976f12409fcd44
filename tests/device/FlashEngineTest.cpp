/*
 * Drives FlashEngine's upload, erase and leave-bootloader jobs against a bootloader played by the
 * test on a CFCPipeUSB, then checks what the unit stored, which bytes went out and which text the
 * link holds. Each case starts a job with one of the engine's Start calls, runs it with
 * RunFlashJob on a pipe and expects the engine idle afterwards. ScriptedBootloader answers inside
 * Write by queuing three-byte answers or page bytes, so the engine's next ReadOverlapped finds
 * them. Its fault fields pick one write, answer or verify read by running number. RandomPeer swaps
 * the script for seeded random replies to check that any reply ends the job.
 */
#include "device/FlashEngine.h"

#include "device/CFCPipeUSB.h"
#include "device/FirmwareImages.h"
#include "device/UsbLinkManager.h"
#include "platform/PlatformClock.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace FlashEngineTests
{
using Bytes = std::vector<uint8_t>;

// Reads four bytes at the offset as a little-endian value, the byte at the offset lowest: {0x0F,
// 0, 0, 0} gives 15; the script decodes sector and page numbers from the engine's headers this
// way.
int32_t Int32At(const Bytes& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[at + static_cast<size_t>(i)];
    return static_cast<int32_t>(value);
}

/** A bootloader played by the test on the engine's pipe: it keeps controller and serial-flash pages,
    answers every command byte, header and data block, records every write, and lets a test make a
    chosen write fail or replace a chosen three-byte answer (by its running number) with other
    bytes, including none (a silent unit). */
class ScriptedBootloader final : public CFCPipeUSB
{
public:
    // Every buffer the engine wrote, in order, including failed and short ones; an index into this
    // vector is the running write number that failWriteAt and shortWriteAt match.
    std::vector<Bytes> writes;
    // Controller pages by page number, stored exactly as the data block arrived, so any 0xFF
    // padding the tests find here was sent by the engine.
    std::map<int32_t, Bytes> controllerPages;
    // Unlike controller pages, these are padded by the script itself to a full page.
    std::map<std::pair<int32_t, int32_t>, Bytes> flashPages; // (sector, page)
    std::vector<int32_t> erasedSectors;
    int eraseAllCount = 0;

    // -1 matches no write number, since numbering starts at 0; the failed write is still recorded
    // but gets no answer.
    int failWriteAt = -1;
    // The short write reports one byte fewer and is not handled, so no answer is queued for it.
    int shortWriteAt = -1;
    std::map<int, std::string> answerAt; // replaces the answer with that running number; "" falls silent
    int silentVerifyAt = -1;             // verify reads (running number) that get no page bytes
    bool gone = false;                   // the bootloader has left the bus
    int corruptVerifyAt = -1;            // verify reads whose first byte is changed

    // Records the write first, then answers it at once; *written is zeroed before the failure
    // check so a failed write reports nothing sent.
    int Write(const void* buffer, int n, unsigned* written) override
    {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        const int index = static_cast<int>(writes.size());
        writes.emplace_back(bytes, bytes + n);
        if (written != nullptr)
            *written = 0;
        if (index == failWriteAt)
            return kSystemFailure;
        if (written != nullptr)
            *written = static_cast<unsigned>(index == shortWriteAt ? n - 1 : n);
        if (index != shortWriteAt)
            Handle(writes.back());
        return 0;
    }

    bool IsPeerGone() override { return gone; }

    // Reads are served only from bytes queued by earlier writes; a request larger than the queue
    // fails whole and takes nothing, so a partial or missing answer cannot be read.
    int ReadOverlapped(void* buffer, int n) override
    {
        if (outgoing.size() < static_cast<size_t>(n))
            return kSystemFailure; // what a silent unit gives after the read's time-out
        std::memcpy(buffer, outgoing.data(), static_cast<size_t>(n));
        outgoing.erase(outgoing.begin(), outgoing.begin() + n);
        return 0;
    }

private:
    // What the next write is taken to be; a command byte picks header, verifyHeader or sector, and
    // each of those returns to command afterwards.
    enum class Expect
    {
        command,
        header,
        data,
        verifyHeader,
        sector,
    };

    void Answer(const std::string& text)
    {
        // The running number counts every answer, including those left out, so answerAt keys stay
        // those of the plain script: four answers per written page, e.g. 6 is the data answer of
        // the second page.
        const int number = answers++;
        const auto replaced = answerAt.find(number);
        const std::string& sent = replaced == answerAt.end() ? text : replaced->second;
        // Silence is sticky: once an empty replacement is chosen, this answer and all later
        // answers and page reads are dropped.
        silent = silent || sent.empty();
        if (!silent)
            outgoing.insert(outgoing.end(), sent.begin(), sent.end());
    }

    void Handle(const Bytes& bytes)
    {
        switch (expect)
        {
        case Expect::command:
            command = bytes[0];
            Answer("ACK");
            // Write and verify commands expect a header next; erase-all is answered at once with
            // its command ACK and a status ACK; any other command byte gets one ACK and the script
            // waits for a new command.
            if (command == FlashEngine::kWriteController || command == FlashEngine::kWriteFlash)
                expect = Expect::header;
            else if (command == FlashEngine::kVerifyControllerPage ||
                     command == FlashEngine::kVerifyFlashPage)
                expect = Expect::verifyHeader;
            else if (command == FlashEngine::kEraseSector)
                expect = Expect::sector;
            else if (command == FlashEngine::kEraseAll)
            {
                ++eraseAllCount;
                Answer("ACK");
            }
            return;
        // The first four bytes name the controller page or the flash sector, the next four the
        // flash page.
        case Expect::header:
            first = Int32At(bytes, 0);
            second = Int32At(bytes, 4);
            Answer("ACK");
            expect = Expect::data;
            return;
        case Expect::data:
            if (command == FlashEngine::kWriteController)
                controllerPages[first] = bytes;
            else
            {
                // A shorter block is filled out with 0xFF and a longer one cut to the page; with
                // 256-byte pages a 148-byte block keeps 108 trailing 0xFF bytes.
                Bytes page(FlashEngine::kFlashPageSize, 0xFF);
                std::memcpy(page.data(), bytes.data(), std::min(bytes.size(), page.size()));
                flashPages[{first, second}] = page;
            }
            Answer("ACK");
            expect = Expect::command;
            return;
        // A verify header gets no ACK: the reply is the stored page itself.
        case Expect::verifyHeader:
            SendPage(bytes);
            expect = Expect::command;
            return;
        // A sector erase answers its header twice; the second answer is the status, answer number
        // 2 of that job.
        case Expect::sector:
            erasedSectors.push_back(Int32At(bytes, 0));
            Answer("ACK");
            Answer("ACK");
            expect = Expect::command;
            return;
        }
    }

    // Verify reads have their own running number, separate from answers; silentVerifyAt silences
    // that read and all that follow.
    void SendPage(const Bytes& header)
    {
        const int number = verifies++;
        silent = silent || number == silentVerifyAt;
        if (silent)
            return;
        // The last command byte decides which store is read; a corrupted read flips only the
        // lowest bit of the first byte, so exactly one byte differs.
        Bytes page = command == FlashEngine::kVerifyControllerPage
                         ? controllerPages[Int32At(header, 0)]
                         : flashPages[{Int32At(header, 0), Int32At(header, 4)}];
        if (number == corruptVerifyAt)
            page[0] ^= 0x01;
        outgoing.insert(outgoing.end(), page.begin(), page.end());
    }

    Bytes outgoing;
    Expect expect = Expect::command;
    uint8_t command = 0;
    int32_t first = 0;
    int32_t second = 0;
    int answers = 0;
    int verifies = 0;
    bool silent = false; // once one answer was left out, the unit stays silent
};

// Byte i is i*7 + i/256 + 1 cut to eight bits, so 256-byte pages differ: byte 0 is 1, byte 256 is
// (1792 + 1 + 1) mod 256 = 2, and a page stored in the wrong place fails the comparison.
Bytes Pattern(int size)
{
    Bytes bytes(static_cast<size_t>(size));
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 256 + 1);
    return bytes;
}

// Lets byte vectors go to the engine's char-pointer Start calls.
const char* AsChars(const Bytes& bytes)
{
    return reinterpret_cast<const char*>(bytes.data());
}

class FlashEngineTest : public ::testing::Test
{
protected:
    /** The verify waits and settle waits pass quickly. */
    static constexpr double kFastTimeScale = 1000.0;

    UsbLinkManager link;
    FlashEngine engine{link};
    ScriptedBootloader unit;
    // Read when the fixture is built, before SetUp changes the scale, so TearDown restores the
    // scale in force before the test.
    double savedTimeScale = PlatformClock::GetTimeScale();

    void SetUp() override { PlatformClock::SetTimeScale(kFastTimeScale); }
    void TearDown() override { PlatformClock::SetTimeScale(savedTimeScale); }

    // The link's message text, where the engine leaves its error text; an empty string means the
    // job reported nothing.
    std::string Text() const { return link.GetMessageText().CStr(); }
};

TEST_F(FlashEngineTest, ASerialFlashImageGoesOutAsFullPagesAndOnePartialPage)
{
    struct Case
    {
        int size;
        std::vector<int> sentSizes;
    };
    // A last partial page whose length is a multiple of 64 goes out with one spare byte: 320
    // leaves 64 and sends 65, 128 sends 129, 448 leaves 192 and sends 193; a full page of 256 and
    // a single byte go out unchanged.
    const Case cases[] = {
        {660, {256, 256, 148}}, {320, {256, 65}}, {256, {256}}, {128, {129}}, {448, {256, 193}}, {1, {1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        // A fresh peer per case keeps write and page records apart, while the one fixture engine
        // takes each new job after finishing the previous one.
        ScriptedBootloader peer;
        const Bytes image = Pattern(c.size);
        ASSERT_TRUE(engine.StartUploadAmplifierTable(AsChars(image), c.size));
        EXPECT_FALSE(engine.IsFlashJobIdle());
        EXPECT_TRUE(link.IsFlashMode());
        engine.RunFlashJob(peer);
        EXPECT_TRUE(engine.IsFlashJobIdle());
        EXPECT_EQ(Text(), "");
        EXPECT_TRUE(link.IsFlashMode()) << "only leaving the bootloader ends flash mode";

        std::vector<int> sent;
        // Each single-byte kWriteFlash write is followed by its header and data block; the header
        // must name the amplifier table sector and count pages from 0 upward.
        for (size_t i = 0; i + 2 < peer.writes.size(); ++i)
            if (peer.writes[i] == Bytes{FlashEngine::kWriteFlash})
            {
                EXPECT_EQ(Int32At(peer.writes[i + 1], 0), FlashEngine::kAmplifierTableSector);
                EXPECT_EQ(Int32At(peer.writes[i + 1], 4), static_cast<int32_t>(sent.size()));
                sent.push_back(static_cast<int>(peer.writes[i + 2].size()));
            }
        EXPECT_EQ(sent, c.sentSizes);
        // Only the spare-byte cases (65, 129, 193) qualify; writes[size - 3] is the last data
        // block, since a verify command and a verify header follow it.
        if (c.sentSizes.back() > 64 && c.sentSizes.back() % 64 == 1)
        {
            EXPECT_EQ(peer.writes[peer.writes.size() - 3].back(), 0xFF) << "the spare byte";
        }
        // The map iterates in (sector, page) order, so joining its pages rebuilds the image plus
        // 0xFF padding, which the resize cuts off.
        Bytes stored;
        for (const auto& entry : peer.flashPages)
            stored.insert(stored.end(), entry.second.begin(), entry.second.end());
        stored.resize(image.size());
        EXPECT_EQ(stored, image);
    }
}

TEST_F(FlashEngineTest, ALongImageMovesToTheNextSectorAfterPage255)
{
    const auto& dsp = FirmwareImages::DspProgram();
    ASSERT_TRUE(engine.StartUploadDsp(dsp.Data(), dsp.Size()));
    engine.RunFlashJob(unit);
    EXPECT_EQ(Text(), "");
    // 142,040 bytes: 554 full pages and 216 bytes, sectors 0..2.
    ASSERT_EQ(unit.flashPages.size(), 555u);
    EXPECT_EQ(unit.flashPages.begin()->first, std::make_pair(0, 0));
    // Page index 554 is 2 × 256 + 42, so each sector holds pages 0 to 255 and page index 256
    // becomes sector 1, page 0.
    EXPECT_EQ(unit.flashPages.rbegin()->first, std::make_pair(2, 42));
    EXPECT_EQ(unit.flashPages.count({1, 0}), 1u);
    EXPECT_EQ(unit.flashPages.count({0, 256}), 0u);
    // Sector 1, page 0 must hold the image from offset 256 × 256, its 257th page.
    EXPECT_EQ(std::memcmp(unit.flashPages[{1, 0}].data(), dsp.Bytes() + 256 * 256, 256), 0);
}

TEST_F(FlashEngineTest, TheControllerImageFillsPages54To509AndTooLargeImagesAreRefused)
{
    const auto& program = FirmwareImages::ControllerProgram();
    ASSERT_TRUE(engine.StartUploadAtmel(program.Data(), program.Size()));
    engine.RunFlashJob(unit);
    EXPECT_EQ(Text(), "");
    // Pages 54 to 509 are 456 pages, each padded to 128 bytes by the engine, as the script stores
    // controller data unchanged.
    ASSERT_EQ(unit.controllerPages.size(), 456u);
    EXPECT_EQ(unit.controllerPages.begin()->first, 54);
    EXPECT_EQ(unit.controllerPages.rbegin()->first, 509);
    for (const auto& [page, bytes] : unit.controllerPages)
        ASSERT_EQ(bytes.size(), 128u) << page;
    const Bytes& last = unit.controllerPages[509];
    const int rest = program.Size() - 455 * 128; // 96
    EXPECT_EQ(std::memcmp(last.data(), program.Bytes() + 455 * 128, static_cast<size_t>(rest)), 0);
    // The 32 bytes after the image's end on page 509 must all be 0xFF.
    EXPECT_EQ(Bytes(last.begin() + rest, last.end()), Bytes(128 - static_cast<size_t>(rest), 0xFF));

    // 58337 bytes need 456 pages (455 × 128 = 58240, plus 97), ending on page 509; 58496 is 457 ×
    // 128 and would need page 510.
    const Bytes big = Pattern(58496);
    EXPECT_TRUE(engine.StartUploadAtmel(AsChars(big), 58337)) << "510 pages still fit";
    // Right after a start, the job state is the first step's write command.
    EXPECT_EQ(engine.GetJobState(), FlashEngine::kWriteController);
    engine.RunFlashJob(unit);
    // The refusal sets its text at start time, without any RunFlashJob.
    EXPECT_FALSE(engine.StartUploadAtmel(AsChars(big), 58496));
    EXPECT_EQ(Text(), "The selected starting page is too high. Not enough room in flash.");
    EXPECT_TRUE(engine.IsFlashJobIdle()) << "a refused image posts nothing";
    // A null image is refused whatever length is given.
    EXPECT_FALSE(engine.StartUploadAtmel(nullptr, 10));
}

TEST_F(FlashEngineTest, EveryFailedPageStepStopsTheJobWithItsText)
{
    enum class Fault
    {
        writeFails,
        shortWrite,
        noAnswer,
        nak,
        noPageBytes,
        wrongPageByte,
    };
    struct Case
    {
        bool controller;
        Fault fault;
        int at; // write, answer or verify number
        const char* expected;
    };
    // Controller: a 200-byte image at page 54 (a full page and a partial page 55).
    // Serial flash: a 300-byte image in sector 15 (a full page 0 and a partial page 1 of 44 bytes).
    // Writes per page: command, header, data, verify command, verify header; answers: four.
    const Case cases[] = {
        {true, Fault::writeFails, 0, "Write cmd to USB failed. Page=54\n"},
        {true, Fault::noAnswer, 0, "USB response to write cmd failed. Page=54\n"},
        {true, Fault::nak, 0, "No ACK for write cmd. USB failed. Page=54\n"},
        {true, Fault::writeFails, 1, "Write page # to USB failed. Page=54\n"},
        {true, Fault::noAnswer, 1, "USB response to page # failed. Page=54\n"},
        {true, Fault::nak, 1, "No ACK for page #. USB failed. Page=54\n"},
        {true, Fault::shortWrite, 2, "Write page data to USB failed. Page=54\n"},
        {true, Fault::noAnswer, 2, "USB response to page data failed. Page=54\n"},
        {true, Fault::nak, 2, "No ACK for page data. USB failed. Page=54\n"},
        {true, Fault::writeFails, 3, "Verify cmd to USB failed. Page=54\n"},
        {true, Fault::noAnswer, 3, "USB response to verify cmd failed. Page=54\n"},
        {true, Fault::nak, 3, "Verify cmd not acknowledged. USB failed. Page=54\n"},
        {true, Fault::writeFails, 4, "Verify page # to USB failed. Page=54\n"},
        {true, Fault::noPageBytes, 0, "USB response to verify page # failed. Page=54\n"},
        {true, Fault::wrongPageByte, 1, "Flash data verification failed. Page=55\n"},
        {false, Fault::writeFails, 0, "Write cmd to USB failed. DSP Sector=15, Page=0\n"},
        {false, Fault::noAnswer, 0, "USB response to write cmd failed. DSP Sector=15, Page=0\n"},
        {false, Fault::nak, 0, "No ACK for write cmd. USB failed. DSP Sector=15, Page=0\n"},
        {false, Fault::writeFails, 1, "Write page # to USB failed. DSP Sector=15, Page=0\n"},
        {false, Fault::noAnswer, 1, "USB response to page # failed. DSP Sector=15, Page=0\n"},
        {false, Fault::nak, 1, "No ACK for page #. USB failed. DSP Sector=15, Page=0\n"},
        {false, Fault::writeFails, 2, "Write page data to USB failed. DSP Sector=15, Page=0\n"},
        {false, Fault::noAnswer, 2, "USB response to page data failed. DSP Sector=15, Page=0\n"},
        {false, Fault::nak, 2, "No ACK for page data. USB failed. DSP Sector=15, Page=0\n"},
        {false, Fault::writeFails, 3, "Verify cmd to USB failed. DSP Sector=15, Page=0\n"},
        {false, Fault::noAnswer, 3, "USB response to verify cmd failed. DSP Sector=15, Page=0\n"},
        {false, Fault::nak, 3, "Verify cmd not acknowledged. USB failed. DSP Sector=15, Page=0\n"},
        {false, Fault::shortWrite, 4, "Verify page # to USB failed. DSP Sector=15, Page=0\n"},
        {false, Fault::noPageBytes, 0, "USB response to verify page # failed. DSP Sector=15, Page=0\n"},
        {false, Fault::wrongPageByte, 0, "Flash data verification failed. DSP Sector=15, Page=0\n"},
        {false, Fault::writeFails, 8, "Verify cmd to USB failed. Page=1\n"},
        {false, Fault::nak, 6, "No ACK for page data. USB failed. DSP Sector=15, Page=1\n"},
        {false, Fault::wrongPageByte, 1, "Flash data verification failed. DSP Sector=15, Page=1 (partial)\n"},
    };
    // Numbers count from 0 across the whole job: in the serial flash image the second page's
    // writes are 5 to 9 and its answers 4 to 7, so write 8 is its verify command and answer 6 its
    // data answer; verify number 1 reads the second page.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        ScriptedBootloader peer;
        // Only the one chosen step misbehaves; the rest of the peer follows the plain script.
        switch (c.fault)
        {
        case Fault::writeFails:
            peer.failWriteAt = c.at;
            break;
        case Fault::shortWrite:
            peer.shortWriteAt = c.at;
            break;
        case Fault::noAnswer:
            peer.answerAt[c.at] = "";
            break;
        case Fault::nak:
            peer.answerAt[c.at] = "NAK";
            break;
        case Fault::noPageBytes:
            peer.silentVerifyAt = c.at;
            break;
        case Fault::wrongPageByte:
            peer.corruptVerifyAt = c.at;
            break;
        }
        // Stale text set first must be replaced by the job's text, not appended to.
        link.SetMessageText("left from before");
        const Bytes image = Pattern(c.controller ? 200 : 300);
        ASSERT_TRUE(c.controller ? engine.StartUploadAtmel(AsChars(image), 200)
                                 : engine.StartUploadAmplifierTable(AsChars(image), 300));
        engine.RunFlashJob(peer);
        EXPECT_EQ(Text(), c.expected);
        EXPECT_TRUE(engine.IsFlashJobIdle());
    }
}

TEST_F(FlashEngineTest, SerialFlashDataAnswersOtherThanAckOrNakAreReadPast)
{
    // Answer 2 is the page-data answer; the engine reads it three bytes at a time, passing BSY and
    // XYZ until the ACK.
    unit.answerAt[2] = "BSYXYZACK";
    const Bytes image = Pattern(256);
    ASSERT_TRUE(engine.StartUploadDsp(AsChars(image), 256));
    engine.RunFlashJob(unit);
    EXPECT_EQ(Text(), "");
    // One page takes five writes, so nothing was resent after the extra answers.
    EXPECT_EQ(unit.writes.size(), 5u);
}

TEST_F(FlashEngineTest, EraseAndLeaveAnswersDecideAsTheBootloaderSays)
{
    enum class Job
    {
        eraseAll,
        eraseSector,
        leave,
    };
    struct Case
    {
        Job job;
        int failWrite;
        std::map<int, std::string> answers;
        const char* expected;
        bool gone = false; // the bootloader has left the bus when its answer does not come
    };
    const Case cases[] = {
        {Job::eraseAll, -1, {}, ""},
        {Job::eraseAll, -1, {{1, "BSYXYZACK"}}, ""},
        {Job::eraseAll, 0, {}, "Write cmd to USB failed for EraseSPIFlash."},
        {Job::eraseAll, -1, {{0, ""}}, "USB response to EraseSPIFlash cmd failed."},
        {Job::eraseAll, -1, {{0, "XYZ"}}, "No ACK for EraseSPIFlash cmd."},
        {Job::eraseAll, -1, {{1, ""}}, "USB response to EraseSPIFlash status failed."},
        {Job::eraseAll, -1, {{1, "BSYNAK"}}, "EraseSPIFlash status: timed out."},
        {Job::eraseAll, -1, {{1, "FFF"}}, "EraseSPIFlash status: command failed immediately."},
        {Job::eraseSector, -1, {{0, "XYZ"}, {1, "XYZ"}}, ""},
        {Job::eraseSector, -1, {{0, "NAK"}}, "No ACK for EraseSPIFlash cmd."},
        {Job::eraseSector, 1, {}, "Write sector # to USB failed. Sector=0\n"},
        {Job::eraseSector, -1, {{1, ""}}, "USB response to sector # to USB failed. Sector=0\n"},
        {Job::eraseSector, -1, {{1, "NAK"}}, "No ACK for sector # to USB failed. Sector=0\n"},
        {Job::eraseSector, -1, {{2, "FFF"}}, "EraseSPIFlash status: command failed immediately."},
        {Job::leave, -1, {}, ""},
        {Job::leave, 0, {}, "Write cmd to USB failed for BootApplication."},
        {Job::leave, -1, {{0, ""}}, "USB response to BootApplication cmd failed."},
        {Job::leave, -1, {{0, ""}}, "", true}, // gone with its answer: it left as told
        {Job::leave, -1, {{0, "NAK"}}, "No ACK for BootApplication cmd."},
    };
    // For erase-all, answer 0 is the command ACK and 1 the status; for a sector erase, 0 answers
    // the command, 1 the sector number and 2 is the status. BSY then NAK counts as a time-out, FFF
    // as an immediate failure, and in a sector erase only NAK refuses the first two answers, as
    // the XYZ case succeeds.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.job) << " " << c.expected);
        ScriptedBootloader peer;
        peer.failWriteAt = c.failWrite;
        peer.answerAt = c.answers;
        peer.gone = c.gone;
        link.SetMessageText("left from before");
        switch (c.job)
        {
        case Job::eraseAll:
            ASSERT_TRUE(engine.StartEraseFlash());
            break;
        case Job::eraseSector:
            // Without a connected link the setter posts sector 0 and returns at once.
            EXPECT_FALSE(engine.StartEraseFlashKeepUserPresets());
            EXPECT_EQ(engine.GetJobState(), FlashEngine::kEraseSector);
            break;
        case Job::leave:
            ASSERT_TRUE(engine.StartExitBootloader());
            break;
        }
        EXPECT_TRUE(link.IsFlashMode());
        engine.RunFlashJob(peer);
        EXPECT_EQ(Text(), c.expected);
        EXPECT_TRUE(engine.IsFlashJobIdle());
        // An empty expected text marks a case that must succeed.
        const bool succeeded = *c.expected == '\0';
        // Flash mode ends only when leaving the bootloader succeeds, including the case where the
        // unit left the bus instead of answering.
        EXPECT_EQ(link.IsFlashMode(), !(c.job == Job::leave && succeeded));
        if (c.job == Job::eraseSector && succeeded)
        {
            EXPECT_EQ(peer.erasedSectors, std::vector<int32_t>{0});
        }
        if (c.job == Job::eraseAll && succeeded)
        {
            EXPECT_EQ(peer.eraseAllCount, 1);
        }
        // Cleared so that each case's Start call has to turn flash mode on again.
        link.SetFlashMode(false);
    }
}

/** A unit that answers every read with random bytes, mostly shaped like the bootloader's answers. */
class RandomPeer final : public CFCPipeUSB
{
public:
    // Seeded, so each seed replays the same answers and a failing seed can be rerun.
    explicit RandomPeer(uint32_t seed) : random(seed) {}

    // Every write claims its full length, but about one in 64 fails outright.
    int Write(const void*, int n, unsigned* written) override
    {
        if (written != nullptr)
            *written = static_cast<unsigned>(n);
        return random() % 64 == 0 ? kSystemFailure : 0;
    }

    // About one read in 200 fails; three-byte reads get a shaped answer seven times in eight, ACK
    // in half of those, and longer reads, such as a page read back for verify, get random bytes.
    int ReadOverlapped(void* buffer, int n) override
    {
        if (random() % 200 == 0)
            return kSystemFailure;
        auto* bytes = static_cast<uint8_t*>(buffer);
        static const char* const kAnswers[] = {"ACK", "ACK", "ACK", "NAK", "FFF", "BSY"};
        for (int i = 0; i < n; i += 3)
        {
            const bool shaped = n == 3 && random() % 8 != 0;
            const char* answer = kAnswers[random() % 6];
            for (int k = i; k < std::min(n, i + 3); ++k)
                bytes[k] = shaped ? static_cast<uint8_t>(answer[k - i]) : static_cast<uint8_t>(random());
        }
        return 0;
    }

private:
    std::mt19937 random;
};

TEST_F(FlashEngineTest, RandomAnswersAlwaysEndTheJobAndLeaveItIdle)
{
    // Sizes up to 700 bytes span up to three serial flash pages or six controller pages.
    const Bytes image = Pattern(700);
    for (uint32_t seed = 1; seed <= 300; ++seed)
    {
        RandomPeer peer(seed);
        // Seeds cycle through the jobs, residues 4 and 5 both leaving the bootloader; Start
        // results go unchecked, since only the idle state after the run is asserted.
        switch (seed % 6)
        {
        case 0:
            engine.StartUploadDsp(AsChars(image), static_cast<int>(seed % 700) + 1);
            break;
        case 1:
            engine.StartUploadAtmel(AsChars(image), static_cast<int>(seed % 700) + 1);
            break;
        case 2:
            engine.StartEraseFlash();
            break;
        case 3:
            engine.StartEraseFlashKeepUserPresets(); // posts sector 0 and returns: no link
            break;
        default:
            engine.StartExitBootloader();
            break;
        }
        engine.RunFlashJob(peer);
        ASSERT_TRUE(engine.IsFlashJobIdle()) << seed;
    }
}

} // namespace FlashEngineTests
