/*
 * Walks the chunk structure of PNG data from just after the signature, without inflating anything.
 * Each chunk must fit wholly within the data. The first chunk must be a 13-byte IHDR whose size
 * PlatformImageDecoder allows and whose colour type and bit depth give a pixel width. IDAT lengths
 * are summed until IEND, and other chunk types are skipped. The bits the header demands are then
 * compared with the most that the summed compressed bytes could inflate to.
 */
#include "platform/PlatformPngCheck.h"

#include "platform/PlatformImageDecoder.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace
{
constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
/** A chunk: its data's length and its type, the data, then a check sum. */
constexpr size_t kChunkHead = 8;
constexpr size_t kChunkTail = 4;
// Lengths above 2^31-1 are rejected, which also keeps length plus kChunkTail within a 32-bit
// size_t.
constexpr uint32_t kLongestChunk = 0x7FFFFFFF;
// The IHDR data as read below: width at 0, height at 4, bit depth at 8 and colour type at 9.
constexpr size_t kHeaderLength = 13;

// Reads the most significant byte first, as PNG stores its integers; 00 00 01 00 gives 256.
uint32_t BigEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

/** The bits of one pixel of the colour type at the bit depth; 0 for a combination PNG does not
    have. */
int BitsPerPixel(uint8_t colourType, uint8_t bitDepth)
{
    // For example, RGB at depth 8 gives 24 bits, RGBA at 16 gives 64, and a palette at 16 gives 0.
    const bool byteDepth = bitDepth == 8 || bitDepth == 16;
    const bool smallDepth = bitDepth == 1 || bitDepth == 2 || bitDepth == 4;
    switch (colourType)
    {
    case 0: // grey
        return byteDepth || smallDepth ? bitDepth : 0;
    case 3: // palette
        return smallDepth || bitDepth == 8 ? bitDepth : 0;
    case 2: // RGB
        return byteDepth ? 3 * bitDepth : 0;
    case 4: // grey and alpha
        return byteDepth ? 2 * bitDepth : 0;
    case 6: // RGBA
        return byteDepth ? 4 * bitDepth : 0;
    default:
        return 0;
    }
}
} // namespace

bool PlatformPngCheck::Check(const void* data, size_t size, std::string* problem)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (bytes == nullptr || size < sizeof(kSignature) ||
        std::memcmp(bytes, kSignature, sizeof(kSignature)) != 0)
    {
        // Data shorter than the signature that PlatformImageDecoder::IsPng still accepts is
        // reported as cut short rather than as not PNG.
        PlatformImageDecoder::SetProblem(problem,
                                         size < sizeof(kSignature) && PlatformImageDecoder::IsPng(data, size)
                                             ? "is cut short"
                                             : "is not PNG data");
        return false;
    }
    uint32_t width = 0;
    uint32_t height = 0;
    int bitsPerPixel = 0;
    uint64_t pictureBytes = 0;
    // The loop ends only at IEND or at a failed check.
    for (size_t pos = sizeof(kSignature);;)
    {
        // The check at the chunk's end keeps pos at or below size, so this subtraction cannot
        // wrap.
        if (size - pos < kChunkHead)
        {
            PlatformImageDecoder::SetProblem(problem, "is cut short");
            return false;
        }
        const uint32_t length = BigEndian32(bytes + pos);
        const uint8_t* type = bytes + pos + 4;
        if (length > kLongestChunk)
        {
            PlatformImageDecoder::SetProblem(problem, "is damaged (a chunk's length is too large)");
            return false;
        }
        // Compared by subtraction, so no pos-plus-length sum can overflow. With size 100, pos 8
        // and length 90, 84 left is less than the 94 needed, so the data is cut short.
        if (size - pos - kChunkHead < static_cast<size_t>(length) + kChunkTail)
        {
            PlatformImageDecoder::SetProblem(problem, "is cut short");
            return false;
        }
        const uint8_t* chunk = bytes + pos + kChunkHead;
        // The first chunk is known by its position alone.
        const bool first = pos == sizeof(kSignature);
        pos += kChunkHead + length + kChunkTail;
        if (first)
        {
            // Any other chunk type or data length here fails, so width, height and bitsPerPixel
            // are set before any IDAT is counted.
            if (std::memcmp(type, "IHDR", 4) != 0 || length != kHeaderLength)
            {
                PlatformImageDecoder::SetProblem(problem, "is damaged (it does not start with its header)");
                return false;
            }
            width = BigEndian32(chunk);
            height = BigEndian32(chunk + 4);
            if (!PlatformImageDecoder::IsAllowedSize(width, height, problem))
                return false;
            bitsPerPixel = BitsPerPixel(chunk[9], chunk[8]);
            if (bitsPerPixel == 0)
            {
                PlatformImageDecoder::SetProblem(problem, "is damaged (its header names no pixel format)");
                return false;
            }
        }
        else if (std::memcmp(type, "IDAT", 4) == 0)
            pictureBytes += length;
        else if (std::memcmp(type, "IEND", 4) == 0)
            break;
    }
    // Every pixel's bits are in the inflated data (the filter byte of each row comes on top).
    const uint64_t neededBits = static_cast<uint64_t>(width) * height * static_cast<uint64_t>(bitsPerPixel);
    // Every IDAT byte may stand for at most 1032 bytes, or 8256 bits. A 1000x1000 RGBA picture at
    // depth 8 needs 32,000,000 bits: 3875 IDAT bytes allow 31,992,000 and fail, while 3876 pass.
    // With no IDAT at all, any picture that needs bits fails.
    if (neededBits > pictureBytes * kMostBytesPerByte * CHAR_BIT)
    {
        PlatformImageDecoder::SetProblem(
            problem, PlatformImageDecoder::MoreThanDataCanFill(width, height, pictureBytes));
        return false;
    }
    return true;
}
