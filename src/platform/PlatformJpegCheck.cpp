#include "platform/PlatformJpegCheck.h"

#include "platform/PlatformImageDecoder.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t kMarkerByte = 0xFF;
constexpr uint8_t kStuffedZero = 0x00;
constexpr uint8_t kStartOfImage = 0xD8;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kStartOfScan = 0xDA;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;
constexpr uint8_t kTemporary = 0x01;
/** Frame markers run from 0xC0 to 0xCF, less these three, which mark other segments. */
constexpr uint8_t kFirstFrame = 0xC0;
constexpr uint8_t kLastFrame = 0xCF;
constexpr uint8_t kHuffmanTables = 0xC4;
constexpr uint8_t kReserved = 0xC8;
constexpr uint8_t kArithmeticConditions = 0xCC;
/** The frames the decoder reads: sequential (baseline, extended) and progressive, with Huffman or
    arithmetic coding; the others are lossless or hierarchical. */
constexpr uint8_t kReadFrames[] = {0xC0, 0xC1, 0xC2, 0xC9, 0xCA};
constexpr uint8_t kProgressiveFrames[] = {0xC2, 0xCA};
constexpr int kBlockSide = 8;
constexpr int kMostSampling = 4;
constexpr int kMostScanComponents = 4;
/** The scans may code the picture's blocks this many times over in all. Each scan costs the decoder
    a pass over the blocks it codes however few bytes it holds, so a file of small scans that each
    refine a little kept it busy for seconds. The usual progressive scripts code them about 5 times
    over (a DC scan, two or three AC bands and their refinements per colour); a sequential picture
    once. */
constexpr uint64_t kMostPasses = 12;

constexpr const char* kCutShort = "is cut short";

bool IsOneOf(uint8_t code, const uint8_t* codes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (codes[i] == code)
            return true;
    return false;
}

uint64_t DivideUp(uint64_t value, uint64_t by)
{
    return (value + by - 1) / by;
}

/** Walks the markers of JPEG data from its start-of-picture marker to its end-of-picture marker. */
class MarkerWalk final
{
public:
    MarkerWalk(const uint8_t* dataIn, size_t sizeIn) : data(dataIn), size(sizeIn) {}

    /** True when the data passes (see PlatformJpegCheck); else problem says why. */
    bool Run(std::string& problem)
    {
        pos = 2; // after the start-of-picture marker
        for (;;)
        {
            uint8_t code = 0;
            if (!NextMarker(code))
                return Fail(problem, kCutShort);
            if (code == kEndOfImage)
                return Finish(problem);
            if ((code >= kFirstRestart && code <= kLastRestart) || code == kTemporary ||
                code == kStartOfImage)
                continue; // markers without a segment
            if (size - pos < 2)
                return Fail(problem, kCutShort);
            const size_t length = static_cast<size_t>(data[pos]) << 8 | data[pos + 1];
            if (length < 2)
                return Fail(problem, "is damaged (a segment's length is too small)");
            if (size - pos < length)
                return Fail(problem, kCutShort);
            const uint8_t* segment = data + pos + 2;
            const size_t segmentBytes = length - 2;
            pos += length;
            const bool frame = code >= kFirstFrame && code <= kLastFrame && code != kHuffmanTables &&
                               code != kReserved && code != kArithmeticConditions;
            if (frame && !ReadFrame(code, segment, segmentBytes, problem))
                return false;
            if (code == kStartOfScan && !ReadScan(segment, segmentBytes, problem))
                return false;
        }
    }

private:
    struct Component
    {
        uint8_t id;
        int horizontal;
        int vertical;
        /** A scan has coded the first coefficient of each of its blocks. */
        bool coded = false;
    };

    static bool Fail(std::string& problem, const std::string& why)
    {
        problem = why;
        return false;
    }

    /** Moves past the next marker and gives its code; false when the data ends first. Bytes that
        are not a marker are skipped, as the decoder skips them. */
    bool NextMarker(uint8_t& code)
    {
        for (;;)
        {
            while (pos < size && data[pos] != kMarkerByte)
                ++pos;
            while (pos < size && data[pos] == kMarkerByte)
                ++pos;
            if (pos >= size)
                return false;
            code = data[pos++];
            if (code != kStuffedZero)
                return true;
        }
    }

    bool ReadFrame(uint8_t code, const uint8_t* segment, size_t bytes, std::string& problem)
    {
        if (!IsOneOf(code, kReadFrames, sizeof(kReadFrames)))
            return Fail(problem, "is a kind of JPEG that is not read (lossless or hierarchical)");
        if (!components.empty())
            return Fail(problem, "is damaged (it has two frames)");
        if (bytes < 6 || segment[5] == 0 || bytes != 6 + 3 * static_cast<size_t>(segment[5]))
            return Fail(problem, "is damaged (its frame is malformed)");
        height = static_cast<uint32_t>(segment[1]) << 8 | segment[2];
        width = static_cast<uint32_t>(segment[3]) << 8 | segment[4];
        if (!PlatformImageDecoder::IsAllowedSize(width, height, &problem))
            return false;
        progressive = IsOneOf(code, kProgressiveFrames, sizeof(kProgressiveFrames));
        for (size_t i = 0; i < segment[5]; ++i)
        {
            const uint8_t* entry = segment + 6 + 3 * i;
            const int horizontal = entry[1] >> 4;
            const int vertical = entry[1] & 0x0F;
            if (horizontal < 1 || horizontal > kMostSampling || vertical < 1 || vertical > kMostSampling)
                return Fail(problem, "is damaged (its frame is malformed)");
            components.push_back({entry[0], horizontal, vertical});
            mostHorizontal = std::max(mostHorizontal, horizontal);
            mostVertical = std::max(mostVertical, vertical);
        }
        return true;
    }

    /** A scan's header, then its coded data up to the next marker that is not a restart. */
    bool ReadScan(const uint8_t* segment, size_t bytes, std::string& problem)
    {
        if (components.empty())
            return Fail(problem, "is damaged (a scan comes before its frame)");
        const size_t count = bytes >= 1 ? segment[0] : 0;
        if (count < 1 || count > kMostScanComponents || bytes != 4 + 2 * count)
            return Fail(problem, "is damaged (a scan's header is malformed)");
        std::vector<Component*> scanned;
        for (size_t i = 0; i < count; ++i)
        {
            Component* found = nullptr;
            for (Component& component : components)
                found = component.id == segment[1 + 2 * i] ? &component : found;
            if (found == nullptr)
                return Fail(problem, "is damaged (a scan names a colour its frame does not have)");
            scanned.push_back(found);
        }
        const bool firstCoefficients = !progressive || segment[1 + 2 * count] == 0;
        blocksCoded += BlocksOf(scanned);
        if (blocksCoded > kMostPasses * PictureBlocks())
            return Fail(problem, "has more scans than a picture needs (they code its blocks more than " +
                                     std::to_string(kMostPasses) + " times over)");

        uint64_t codedBytes = 0;
        for (;;)
        {
            if (pos >= size)
                return Fail(problem, kCutShort);
            if (data[pos] != kMarkerByte)
            {
                ++codedBytes;
                ++pos;
                continue;
            }
            if (pos + 1 >= size)
                return Fail(problem, kCutShort);
            const uint8_t next = data[pos + 1];
            if (next == kMarkerByte)
            {
                ++pos; // a fill byte before a marker
                continue;
            }
            if (next == kStuffedZero)
                ++codedBytes;
            else if (next < kFirstRestart || next > kLastRestart)
                break; // the marker after the scan; the walk reads it
            pos += 2;
        }
        if (!firstCoefficients)
            return true;
        if (codedBytes * CHAR_BIT < BlocksOf(scanned))
            return Fail(problem, PlatformImageDecoder::MoreThanDataCanFill(width, height, codedBytes));
        for (Component* component : scanned)
            component->coded = true;
        return true;
    }

    /** The blocks of 8 x 8 samples that a scan of these colours codes. */
    uint64_t BlocksOf(const std::vector<Component*>& scanned) const
    {
        if (scanned.size() == 1)
            return BlocksOfOne(*scanned.front());
        // An interleaved scan codes whole units of every colour's blocks.
        const uint64_t units = DivideUp(width, uint64_t{kBlockSide} * mostHorizontal) *
                               DivideUp(height, uint64_t{kBlockSide} * mostVertical);
        uint64_t blocksPerUnit = 0;
        for (const Component* component : scanned)
            blocksPerUnit += static_cast<uint64_t>(component->horizontal) * component->vertical;
        return units * blocksPerUnit;
    }

    /** The blocks of one colour, as a scan of it alone codes them. */
    uint64_t BlocksOfOne(const Component& component) const
    {
        const uint64_t columns = DivideUp(uint64_t{width} * component.horizontal, mostHorizontal);
        const uint64_t rows = DivideUp(uint64_t{height} * component.vertical, mostVertical);
        return DivideUp(columns, kBlockSide) * DivideUp(rows, kBlockSide);
    }

    /** The blocks of every colour of the picture. */
    uint64_t PictureBlocks() const
    {
        uint64_t blocks = 0;
        for (const Component& component : components)
            blocks += BlocksOfOne(component);
        return blocks;
    }

    bool Finish(std::string& problem) const
    {
        if (components.empty())
            return Fail(problem, "is damaged (it holds no picture)");
        for (const Component& component : components)
            if (!component.coded)
                return Fail(problem, "is damaged (a colour of it has no picture data)");
        return true;
    }

    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool progressive = false;
    std::vector<Component> components;
    int mostHorizontal = 1;
    int mostVertical = 1;
    /** The blocks the scans so far code, each scan's counted. */
    uint64_t blocksCoded = 0;
};
} // namespace

bool PlatformJpegCheck::Check(const void* data, size_t size, std::string* problem)
{
    std::string why = "is not JPEG data";
    const bool passed = PlatformImageDecoder::IsJpeg(data, size) &&
                        MarkerWalk(static_cast<const uint8_t*>(data), size).Run(why);
    if (!passed && problem != nullptr)
        *problem = why;
    return passed;
}
