/*
 * Parses the simulated unit's frame log into frames and answers counting and filtering questions
 * about them. Each reader reads the whole file again through Frames or the same newline cut, so it
 * sees the log as it stands at that call, and a later call may see more. Received narrows Frames
 * to what the editor sent, and the count and wire-id readers build on it. The Frame accessors
 * decode set-parameter payloads.
 */
#include "e2e/E2EUnitLog.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace
{
// The four magic bytes, the four-byte length, the version and the zero byte put the command at
// offset 10. With the payload's length byte, the header ends at 12, where the payload starts.
constexpr size_t kHeaderSize = 12;
constexpr size_t kCommandAt = 10;
constexpr uint8_t kMagic[] = {0xBB, 0x00, 0xAA, 0xFF};
} // namespace

int E2EUnitLog::Frame::WireId() const
{
    if (command != kSetParameterCommand || payload.size() < 2)
        return -1;
    // Little-endian: payload bytes 31 01 give 0x31 | 0x01 << 8 = 305, the first output's mute.
    return payload[0] | (payload[1] << 8);
}

double E2EUnitLog::Frame::Value() const
{
    constexpr size_t kKindAt = 2;
    constexpr size_t kBitsAt = 3;
    constexpr uint8_t kFloatKind = 1;
    // Needs the two id bytes, the kind byte and four value bytes, so a set-parameter payload
    // shorter than 7 bytes gives NaN.
    if (WireId() < 0 || payload.size() < kBitsAt + sizeof(uint32_t))
        return std::numeric_limits<double>::quiet_NaN();
    uint32_t bits = 0;
    for (size_t byte = 0; byte < sizeof bits; ++byte)
        bits |= static_cast<uint32_t>(payload[kBitsAt + byte]) << (8 * byte);
    // Any kind other than 1 is read as a signed integer: value bytes FF FF FF FF give -1, not
    // 4294967295.
    if (payload[kKindAt] != kFloatKind)
        return static_cast<int32_t>(bits);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int E2EUnitLog::Frame::Flags() const
{
    constexpr size_t kFlagsAt = 7;
    return WireId() >= 0 && payload.size() > kFlagsAt ? payload[kFlagsAt] : -1;
}

std::vector<E2EUnitLog::Frame> E2EUnitLog::Frames() const
{
    std::vector<Frame> frames;
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const size_t lastLineEnd = text.rfind('\n');
    // Dropping everything after the last newline skips a line the unit is still writing; a log
    // with no newline yet gives no frames.
    text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        Frame frame;
        std::string direction;
        // Lines that don't start with a time and a direction, such as the unit's refusals, are
        // skipped.
        if (!(fields >> frame.ms >> direction) || (direction != "received" && direction != "sent"))
            continue;
        frame.received = direction == "received";
        std::vector<uint8_t> bytes;
        std::string hex;
        while (fields >> hex)
        {
            // The first token that isn't two characters long ends the bytes; the rest of the line
            // is ignored.
            if (hex.size() != 2)
                break;
            bytes.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
        }
        // The size test comes first, so the magic comparison never reads past a short line's
        // bytes.
        if (bytes.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
            continue;
        frame.command = bytes[kCommandAt];
        // The payload is every byte after the header; the payload-length byte is not checked
        // against it.
        frame.payload.assign(bytes.begin() + kHeaderSize, bytes.end());
        frames.push_back(std::move(frame));
    }
    return frames;
}

std::vector<E2EUnitLog::Frame> E2EUnitLog::Received() const
{
    std::vector<Frame> received;
    for (Frame& frame : Frames())
        if (frame.received)
            received.push_back(std::move(frame));
    return received;
}

int E2EUnitLog::CountReceived(int command) const
{
    int count = 0;
    for (const Frame& frame : Received())
        count += frame.command == command ? 1 : 0;
    return count;
}

int E2EUnitLog::CountSent(int command) const
{
    int count = 0;
    for (const Frame& frame : Frames())
        count += !frame.received && frame.command == command ? 1 : 0;
    return count;
}

int E2EUnitLog::CountNotes(const std::string& note) const
{
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const size_t lastLineEnd = text.rfind('\n');
    text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
    {
        const size_t afterStamp = line.find(' ');
        // Counts a line only when everything after its first space equals the note exactly, e.g.
        // "1234 interface claimed".
        if (afterStamp != std::string::npos && line.compare(afterStamp + 1, std::string::npos, note) == 0)
            ++count;
    }
    return count;
}

int E2EUnitLog::CountReceivedWire(int wireId) const
{
    int count = 0;
    for (const Frame& frame : Received())
        count += frame.WireId() == wireId ? 1 : 0;
    return count;
}

std::vector<E2EUnitLog::Frame> E2EUnitLog::ReceivedWire(int wireId) const
{
    std::vector<Frame> frames;
    for (Frame& frame : Received())
        if (frame.WireId() == wireId)
            frames.push_back(std::move(frame));
    return frames;
}

std::vector<int> E2EUnitLog::WireIdsReceivedAfter(size_t skip) const
{
    std::vector<int> ids;
    const std::vector<Frame> received = Received();
    // skip counts every received frame, set-parameter or not; a skip at or past the count gives no
    // ids.
    for (size_t index = skip; index < received.size(); ++index)
        if (received[index].WireId() >= 0)
            ids.push_back(received[index].WireId());
    return ids;
}
