#include "e2e/E2EUnitLog.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
constexpr size_t kHeaderSize = 12;
constexpr size_t kCommandAt = 10;
constexpr uint8_t kMagic[] = {0xBB, 0x00, 0xAA, 0xFF};
} // namespace

int E2EUnitLog::Frame::WireId() const
{
    if (command != kSetParameterCommand || payload.size() < 2)
        return -1;
    return payload[0] | (payload[1] << 8);
}

std::vector<E2EUnitLog::Frame> E2EUnitLog::Frames() const
{
    std::vector<Frame> frames;
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const size_t lastLineEnd = text.rfind('\n');
    text.resize(lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        Frame frame;
        std::string direction;
        if (!(fields >> frame.ms >> direction) || (direction != "received" && direction != "sent"))
            continue;
        frame.received = direction == "received";
        std::vector<uint8_t> bytes;
        std::string hex;
        while (fields >> hex)
        {
            if (hex.size() != 2)
                break;
            bytes.push_back(static_cast<uint8_t>(std::stoi(hex, nullptr, 16)));
        }
        if (bytes.size() < kHeaderSize || !std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin()))
            continue;
        frame.command = bytes[kCommandAt];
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

int E2EUnitLog::CountReceivedWire(int wireId) const
{
    int count = 0;
    for (const Frame& frame : Received())
        count += frame.WireId() == wireId ? 1 : 0;
    return count;
}

std::vector<int> E2EUnitLog::WireIdsReceivedAfter(size_t skip) const
{
    std::vector<int> ids;
    const std::vector<Frame> received = Received();
    for (size_t index = skip; index < received.size(); ++index)
        if (received[index].WireId() >= 0)
            ids.push_back(received[index].WireId());
    return ids;
}
