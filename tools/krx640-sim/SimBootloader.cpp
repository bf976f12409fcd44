/*
 * Simulates the unit's bootloader over a byte stream. Receive buffers what arrives, cuts it into
 * the blocks that the Expect state calls for and hands each to HandleBlock, which runs commands,
 * controller pages, serial-flash pages and sector erases, appending the text answers and page
 * read-backs to answer. Every answer that can be faulted goes through Answer or SendPage, which
 * count answers per step and apply the planned SimFlashFault that matches, recording notes and
 * flags on the Outcome. The memory is two byte vectors, controller and serial, which start erased
 * and which SaveFlash writes out one after the other.
 */
#include "SimBootloader.h"

#include "SimArguments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace
{
constexpr uint8_t kVerifyControllerPage = 2;
constexpr uint8_t kWriteControllerPage = 3;
constexpr uint8_t kVerifyFlashPage = 5;
constexpr uint8_t kWriteFlashPage = 6;
constexpr uint8_t kEraseAll = 8;
constexpr uint8_t kEraseSector = 9;
constexpr uint8_t kBootApplication = 10;

constexpr size_t kInt32Size = 4;
constexpr const char* kAck = "ACK";
constexpr const char* kNak = "NAK";
constexpr const char* kBusy = "BSY"; // an erase in progress; the editor reads past it
constexpr const char* kUnknownAnswer = "XYZ";

// Reads four bytes as a little-endian number, starting from the highest byte and shifting it left:
// the bytes 01 00 00 00 give 1, and 00 01 00 00 give 256.
int32_t Int32At(const uint8_t* bytes)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return static_cast<int32_t>(value);
}

void Append(std::vector<uint8_t>& answer, const char* text)
{
    answer.insert(answer.end(), text, text + std::strlen(text));
}
} // namespace

using SimArguments::Fail;

bool SimFlashFault::Parse(const std::string& text, SimFlashFault& fault, std::string& error)
{
    std::string step;
    std::string number;
    std::string kind;
    if (!SimArguments::SplitThree(text, step, number, kind))
        return Fail(error, "--fail-at needs STEP:N:KIND, not \"" + text + "\"");

    // Step and kind names are matched whole and case-sensitively against these tables.
    static const std::pair<const char*, Step> kSteps[] = {{"command", Step::command},
                                                          {"header", Step::header},
                                                          {"data", Step::data},
                                                          {"verify", Step::verify},
                                                          {"status", Step::status}};
    static const std::pair<const char*, Kind> kKinds[] = {{"nak", Kind::nak},       {"fff", Kind::fff},
                                                          {"wrong", Kind::wrong},   {"silent", Kind::silent},
                                                          {"vanish", Kind::vanish}, {"late", Kind::late}};
    // The step is checked first, then the kind, then the number, so text with several errors
    // reports the first of these.
    const auto stepAt = std::find_if(std::begin(kSteps), std::end(kSteps),
                                     [&step](const auto& entry) { return step == entry.first; });
    if (stepAt == std::end(kSteps))
        return Fail(error,
                    "--fail-at step must be command, header, data, verify or status, not \"" + step + "\"");
    const auto kindAt = std::find_if(std::begin(kKinds), std::end(kKinds),
                                     [&kind](const auto& entry) { return kind == entry.first; });
    if (kindAt == std::end(kKinds))
        return Fail(error,
                    "--fail-at kind must be nak, fff, wrong, silent, vanish or late, not \"" + kind + "\"");
    // The answer number counts from 1, because NextFault increments its count before comparing it.
    constexpr int kMostAnswers = 999999999;
    int occurrence = 0;
    if (!SimArguments::ParseDecimal(number, 1, kMostAnswers, occurrence))
        return Fail(error, "--fail-at needs an answer number from 1, not \"" + number + "\"");

    // The fault is changed only after all three fields have parsed.
    fault.step = stepAt->second;
    fault.occurrence = occurrence;
    fault.kind = kindAt->second;
    return true;
}

// Both memories start filled with kErased, sized as whole pages: the controller by its page count,
// the serial flash by its sectors times pages per sector.
SimBootloader::SimBootloader(std::vector<SimFlashFault> plannedFaults)
    : faults(std::move(plannedFaults)),
      controller(static_cast<size_t>(kControllerPageCount) * kControllerPageSize, kErased),
      serial(static_cast<size_t>(kSectorCount) * kPagesPerSector * kFlashPageSize, kErased)
{
}

// A new session clears the buffered input, the written flag and the record of unverified pages,
// but keeps the memory contents and answersOfStep, so fault occurrences keep counting across
// sessions.
void SimBootloader::BeginSession()
{
    ResetInput();
    controllerWritten = false;
    unverifiedPages.clear();
}

void SimBootloader::ResetInput()
{
    pending.clear();
    expect = Expect::command;
}

// The size of the next block: one byte for a command, two 32-bit numbers for a write header or a
// flash verify header, one for a controller verify header or a sector, and a whole page for
// controller data. Zero marks flash data, whose length is taken from what arrives.
size_t SimBootloader::ExpectedSize() const
{
    switch (expect)
    {
    case Expect::command:
        return 1;
    case Expect::controllerHeader:
    case Expect::flashHeader:
    case Expect::flashVerifyHeader:
        return 2 * kInt32Size;
    case Expect::controllerData:
        return kControllerPageSize;
    case Expect::controllerVerifyHeader:
    case Expect::sector:
        return kInt32Size;
    case Expect::flashData:
        return 0;
    }
    // Reached only for a value outside the enumeration; it is read as a command byte.
    return 1;
}

void SimBootloader::Receive(const uint8_t* bytes, size_t count, std::vector<uint8_t>& answer,
                            Outcome& outcome)
{
    // When flash data is due and nothing is buffered, up to a page of this write is taken directly
    // as the page; any bytes after it go through the buffer as the next blocks.
    if (expect == Expect::flashData && pending.empty() && count > 0)
    {
        // The page data is the whole of the write that follows the header's answer.
        const size_t size = std::min(count, static_cast<size_t>(kFlashPageSize));
        HandleBlock(bytes, size, answer, outcome);
        bytes += size;
        count -= size;
    }
    pending.insert(pending.end(), bytes, bytes + count);
    size_t used = 0;
    // Handling stops once a fault has made the unit vanish; bytes not yet handled stay in pending.
    while (!outcome.vanish)
    {
        const size_t needed = ExpectedSize();
        const size_t available = pending.size() - used;
        if (needed == 0)
        {
            // Flash data taken from the buffer is whatever is available, up to one page, so a
            // shorter remainder is taken as the whole page.
            if (available == 0)
                break;
            const size_t size = std::min(available, static_cast<size_t>(kFlashPageSize));
            HandleBlock(pending.data() + used, size, answer, outcome);
            used += size;
            continue;
        }
        // An incomplete block waits in pending for the next Receive.
        if (available < needed)
            break;
        HandleBlock(pending.data() + used, needed, answer, outcome);
        used += needed;
    }
    // Only the bytes that were handled are dropped; the min keeps the erase inside the buffer.
    pending.erase(pending.begin(),
                  pending.begin() + static_cast<std::ptrdiff_t>(std::min(used, pending.size())));
}

// Every call counts one more answer of the step, so the first call for a step sees 1. The first
// planned fault with that step and count wins, and a count that no fault names returns null.
const SimFlashFault* SimBootloader::NextFault(SimFlashFault::Step step)
{
    const int number = ++answersOfStep[static_cast<int>(step)];
    for (const SimFlashFault& fault : faults)
        if (fault.step == step && fault.occurrence == number)
            return &fault;
    return nullptr;
}

// Returns whether the exchange goes on: with no fault, true only when text is "ACK"; each fault
// kind has its own result and note.
bool SimBootloader::Answer(SimFlashFault::Step step, const char* text, std::vector<uint8_t>& answer,
                           Outcome& outcome)
{
    const SimFlashFault* fault = NextFault(step);
    if (fault == nullptr)
    {
        Append(answer, text);
        return std::strcmp(text, kAck) == 0;
    }
    using Kind = SimFlashFault::Kind;
    switch (fault->kind)
    {
    case Kind::nak:
        outcome.notes.push_back("bootloader: injected NAK");
        Append(answer, kNak);
        return false;
    case Kind::fff:
        outcome.notes.push_back("bootloader: injected FFF");
        Append(answer, "FFF");
        return false;
    case Kind::wrong:
        outcome.notes.push_back("bootloader: injected an unknown answer");
        Append(answer, kUnknownAnswer);
        // The editor reads past unknown page-data and erase-status answers, and accepts any answer
        // but "NAK" to a sector erase; elsewhere the unknown answer ends its job.
        if (step == SimFlashFault::Step::data || step == SimFlashFault::Step::status)
        {
            Append(answer, text);
            return std::strcmp(text, kAck) == 0;
        }
        // The current command is kEraseSector both when it is first answered and while its sector
        // block is answered, so a wrong answer then still moves the exchange on.
        return command == kEraseSector;
    // Silence appends nothing and stops the exchange.
    case Kind::silent:
        outcome.notes.push_back("bootloader: injected silence");
        return false;
    case Kind::vanish:
        outcome.notes.push_back("bootloader: injected the unit's departure");
        outcome.vanish = true;
        return false;
    // A late answer is the normal answer, only flagged on the outcome.
    case Kind::late:
        outcome.notes.push_back("bootloader: injected a late answer");
        outcome.late = true;
        Append(answer, text);
        return std::strcmp(text, kAck) == 0;
    }
    return false;
}

// A verify's answer is the page itself. It counts as one verify-step answer, so faults at the
// verify step act here rather than in Answer.
void SimBootloader::SendPage(const uint8_t* page, size_t size, std::vector<uint8_t>& answer, Outcome& outcome)
{
    const SimFlashFault* fault = NextFault(SimFlashFault::Step::verify);
    // The page's first byte is found from the size before the insert, so the flip below hits the
    // page and not an earlier answer in the same buffer.
    const size_t start = answer.size();
    if (fault == nullptr || fault->kind == SimFlashFault::Kind::wrong ||
        fault->kind == SimFlashFault::Kind::late)
        answer.insert(answer.end(), page, page + size);
    if (fault == nullptr)
        return;
    switch (fault->kind)
    {
    case SimFlashFault::Kind::wrong:
        answer[start] ^= 0x01;
        outcome.notes.push_back("bootloader: injected a wrong verify byte");
        break;
    case SimFlashFault::Kind::vanish:
        outcome.vanish = true;
        outcome.notes.push_back("bootloader: injected the unit's departure");
        break;
    case SimFlashFault::Kind::late:
        outcome.late = true;
        outcome.notes.push_back("bootloader: injected a late answer");
        break;
    // Any other kind, such as nak, fff or silent, sends no page and is logged as silence.
    default:
        outcome.notes.push_back("bootloader: injected silence");
        break;
    }
}

// Erases the inclusive sector range first..last back to kErased. userPresetsErased is set when
// that range overlaps the user-preset sectors at all.
void SimBootloader::EraseSectors(int first, int last, Outcome& outcome)
{
    const size_t sectorBytes = static_cast<size_t>(kPagesPerSector) * kFlashPageSize;
    std::fill(serial.begin() + static_cast<std::ptrdiff_t>(first * sectorBytes),
              serial.begin() + static_cast<std::ptrdiff_t>((last + 1) * sectorBytes), kErased);
    if (first <= kLastUserPresetSector && last >= kFirstUserPresetSector)
        outcome.userPresetsErased = true;
}

// The command is kept for Answer's later choices. On an accepted write, verify or erase-sector
// command, the next block to read is set; on a refusal, expect stays at command, as HandleBlock
// left it.
void SimBootloader::HandleCommand(uint8_t received, std::vector<uint8_t>& answer, Outcome& outcome)
{
    using Step = SimFlashFault::Step;
    command = received;
    switch (command)
    {
    case kVerifyControllerPage:
        if (Answer(Step::command, kAck, answer, outcome))
            expect = Expect::controllerVerifyHeader;
        return;
    case kWriteControllerPage:
        if (Answer(Step::command, kAck, answer, outcome))
            expect = Expect::controllerHeader;
        return;
    case kVerifyFlashPage:
        if (Answer(Step::command, kAck, answer, outcome))
            expect = Expect::flashVerifyHeader;
        return;
    case kWriteFlashPage:
        if (Answer(Step::command, kAck, answer, outcome))
            expect = Expect::flashHeader;
        return;
    // An erase-all answers "ACK", then "BSY", then a status answer, and erases only when that
    // status answer is "ACK"; the status is counted as a step of its own.
    case kEraseAll:
        if (!Answer(Step::command, kAck, answer, outcome))
            return;
        Append(answer, kBusy);
        if (Answer(Step::status, kAck, answer, outcome))
        {
            EraseSectors(0, kSectorCount - 1, outcome);
            outcome.notes.push_back("bootloader: serial flash erased");
        }
        return;
    case kEraseSector:
        if (Answer(Step::command, kAck, answer, outcome))
            expect = Expect::sector;
        return;
    case kBootApplication:
        if (Answer(Step::command, kAck, answer, outcome))
            outcome.leave = true;
        return;
    // An unknown command is refused with "NAK" without counting an answer of any step, so it does
    // not shift fault occurrences.
    default:
        Append(answer, kNak);
        outcome.notes.push_back("bootloader: unknown command " + std::to_string(command));
        return;
    }
}

void SimBootloader::HandleBlock(const uint8_t* block, size_t size, std::vector<uint8_t>& answer,
                                Outcome& outcome)
{
    const Expect was = expect;
    // With expect reset before the handlers run, any branch that sets no new expectation,
    // including every refusal, returns to reading a command.
    expect = Expect::command; // also after every refusal
    switch (was)
    {
    case Expect::command:
        HandleCommand(block[0], answer, outcome);
        return;
    case Expect::controllerHeader:
    case Expect::controllerData:
    case Expect::controllerVerifyHeader:
        HandleControllerBlock(was, block, size, answer, outcome);
        return;
    case Expect::flashHeader:
    case Expect::flashData:
    case Expect::flashVerifyHeader:
        HandleFlashBlock(was, block, size, answer, outcome);
        return;
    case Expect::sector:
        HandleEraseBlock(block, answer, outcome);
        return;
    }
}

void SimBootloader::HandleControllerBlock(Expect was, const uint8_t* block, size_t size,
                                          std::vector<uint8_t>& answer, Outcome& outcome)
{
    using Step = SimFlashFault::Step;
    switch (was)
    {
    case Expect::controllerHeader:
        // The header's first number is the page and its second must equal the page size; pages
        // below kFirstWritableControllerPage or past the last one are refused with "NAK" without
        // consuming a header-step answer.
        headerFirst = Int32At(block);
        if (headerFirst < kFirstWritableControllerPage || headerFirst >= kControllerPageCount ||
            Int32At(block + kInt32Size) != kControllerPageSize)
            Append(answer, kNak);
        else if (Answer(Step::header, kAck, answer, outcome))
            expect = Expect::controllerData;
        return;
    case Expect::controllerData:
        // The data block is a full controller page, placed at the page that the preceding header
        // named.
        std::memcpy(controller.data() + static_cast<size_t>(headerFirst) * kControllerPageSize, block, size);
        controllerWritten = true;
        // Pages written but not yet read back stay in unverifiedPages until a verify of that page
        // removes them.
        unverifiedPages.insert(headerFirst);
        Answer(Step::data, kAck, answer, outcome);
        return;
    case Expect::controllerVerifyHeader:
    {
        const int32_t page = Int32At(block);
        if (page < 0 || page >= kControllerPageCount)
        {
            Append(answer, kNak);
            return;
        }
        // A verify removes the page from the set even if it was never written, and the page is
        // sent in either case.
        unverifiedPages.erase(page);
        SendPage(controller.data() + static_cast<size_t>(page) * kControllerPageSize, kControllerPageSize,
                 answer, outcome);
        return;
    }
    default:
        return;
    }
}

void SimBootloader::HandleFlashBlock(Expect was, const uint8_t* block, size_t size,
                                     std::vector<uint8_t>& answer, Outcome& outcome)
{
    using Step = SimFlashFault::Step;
    switch (was)
    {
    case Expect::flashHeader:
        headerFirst = Int32At(block);
        headerSecond = Int32At(block + kInt32Size);
        // Both the sector and the page within it must be in range, or the header is refused with
        // "NAK".
        if (headerFirst < 0 || headerFirst >= kSectorCount || headerSecond < 0 ||
            headerSecond >= kPagesPerSector)
            Append(answer, kNak);
        else if (Answer(Step::header, kAck, answer, outcome))
            expect = Expect::flashData;
        return;
    case Expect::flashData:
    {
        // The log shows an upload's progress, a line per sector.
        if (headerSecond == 0)
            outcome.notes.push_back("bootloader: writing sector " + std::to_string(headerFirst));
        // The page's offset is (sector times pages per sector plus page) times the page size: page
        // 3 of sector 2 starts at (2 * kPagesPerSector + 3) * kFlashPageSize.
        uint8_t* page = serial.data() + (static_cast<size_t>(headerFirst) * kPagesPerSector +
                                         static_cast<size_t>(headerSecond)) *
                                            kFlashPageSize;
        for (size_t i = 0; i < size; ++i)
            page[i] &= block[i]; // programming clears bits only
        // A block shorter than a page is programmed only over its own length, and is still
        // answered as page data.
        Answer(Step::data, kAck, answer, outcome);
        return;
    }
    case Expect::flashVerifyHeader:
    {
        const int32_t sector = Int32At(block);
        const int32_t page = Int32At(block + kInt32Size);
        if (sector < 0 || sector >= kSectorCount || page < 0 || page >= kPagesPerSector)
        {
            Append(answer, kNak);
            return;
        }
        SendPage(serial.data() + (static_cast<size_t>(sector) * kPagesPerSector + static_cast<size_t>(page)) *
                                     kFlashPageSize,
                 kFlashPageSize, answer, outcome);
        return;
    }
    default:
        return;
    }
}

// The sector number's answer is counted under the header step and is followed by "BSY" and a
// status answer; the sector is erased only when that status answer is "ACK".
void SimBootloader::HandleEraseBlock(const uint8_t* block, std::vector<uint8_t>& answer, Outcome& outcome)
{
    using Step = SimFlashFault::Step;
    const int32_t sector = Int32At(block);
    if (sector < 0 || sector >= kSectorCount)
    {
        Append(answer, kNak);
        return;
    }
    if (!Answer(Step::header, kAck, answer, outcome))
        return;
    Append(answer, kBusy);
    if (Answer(Step::status, kAck, answer, outcome))
    {
        EraseSectors(sector, sector, outcome);
        outcome.notes.push_back("bootloader: sector " + std::to_string(sector) + " erased");
    }
}

// The file holds the controller memory followed by the serial flash, with no header between them.
bool SimBootloader::SaveFlash(const std::string& path, std::string& error) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return Fail(error, "cannot write the flash to " + path);
    // The serial flash is not written when the controller write comes up short; a failed write or
    // close gives the same error.
    const bool written = std::fwrite(controller.data(), 1, controller.size(), file) == controller.size() &&
                         std::fwrite(serial.data(), 1, serial.size(), file) == serial.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        return Fail(error, "cannot write the flash to " + path);
    return true;
}
