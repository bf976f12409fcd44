/*
 * Tests the PNG pre-check on files built chunk by chunk with PngChunks. It must allow exactly the
 * sizes the image decoder allows, refuse pictures whose compressed data is too small to fill them,
 * and say why data that is not a whole, well-formed PNG is refused. The size limits and messages
 * come from PlatformImageDecoder itself, so the check is held to the decoder's rules rather than
 * to fixed numbers. The picture data is zero bytes that are only counted.
 */
#include "platform/PlatformPngCheck.h"

#include "PngChunks.h"
#include "platform/PlatformImageDecoder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace PlatformPngCheckTests
{
using PngChunks::HeaderOf;
using PngChunks::PngOf;

// These are PNG colour types: 0 is greyscale, and 6 is RGBA, which is four bytes per pixel at a
// depth of 8.
constexpr uint8_t kGrey = 0;
constexpr uint8_t kRgba = 6;

/** Compressed picture data of count bytes: the check counts them and never inflates them. */
std::vector<uint8_t> PictureBytes(size_t count)
{
    return std::vector<uint8_t>(count, 0);
}

/** The fewest picture bytes that can fill width x height pixels of bitsPerPixel. */
size_t FewestBytesFor(uint64_t width, uint64_t height, uint64_t bitsPerPixel)
{
    // One compressed byte stands for at most kMostBytesPerByte bytes, that is 8 times as many
    // bits. The division rounds up, so a partly covered unit still counts.
    const uint64_t bitsPerByte = 8 * PlatformPngCheck::kMostBytesPerByte;
    return static_cast<size_t>((width * height * bitsPerPixel + bitsPerByte - 1) / bitsPerByte);
}

std::string CheckProblemOf(const juce::MemoryBlock& data)
{
    std::string problem;
    // The result is "" on success or the problem text, so each case compares a single string.
    return PlatformPngCheck::Check(data.getData(), data.getSize(), &problem) ? "" : problem;
}

/** A picture of width x height 8-bit grey pixels with pictureBytes of picture data, whole. */
juce::MemoryBlock GreyPicture(uint32_t width, uint32_t height, size_t pictureBytes)
{
    return PngOf(
        {{"IHDR", HeaderOf(width, height, 8, kGrey)}, {"IDAT", PictureBytes(pictureBytes)}, {"IEND", {}}});
}

TEST(PlatformPngCheck, AllowsExactlyTheSizesTheDecoderAllowsBeforeAnyDecoding)
{
    constexpr uint32_t kSide = PlatformImageDecoder::kMaxSide;
    // 4096 x 4096 equals kMaxPixels exactly. One more column goes over the total while each side
    // stays under kMaxSide.
    constexpr uint32_t kSquareSide = 4096; // kMaxPixels in all
    static_assert(int64_t{kSquareSide} * kSquareSide == PlatformImageDecoder::kMaxPixels);
    struct Case
    {
        uint32_t width;
        uint32_t height;
        bool allowed;
    };
    // The 0xFFFFFFFF square has a pixel count far beyond 32 bits, and it still must be refused.
    const Case cases[] = {
        {1, 1, true},
        {kSide, 1, true},
        {1, kSide, true},
        {kSquareSide, kSquareSide, true},
        {0, 1, false},
        {1, 0, false},
        {kSide + 1, 1, false},
        {1, kSide + 1, false},
        {kSquareSide + 1, kSquareSide, false},
        {0xFFFFFFFFu, 0xFFFFFFFFu, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Enough picture data for the allowed sizes, so that only the size can refuse a picture.
        const size_t pictureBytes = c.allowed ? FewestBytesFor(c.width, c.height, 8) : 1;
        std::string expected;
        // IsAllowedSize leaves expected empty for an allowed size and otherwise fills it with its
        // refusal. The check must give the same text.
        EXPECT_EQ(PlatformImageDecoder::IsAllowedSize(c.width, c.height, &expected), c.allowed);
        EXPECT_EQ(CheckProblemOf(GreyPicture(c.width, c.height, pictureBytes)), expected);
    }
}

TEST(PlatformPngCheck, RefusesPicturesTheirDataCannotFill)
{
    // 1000 x 1000 RGBA is 32,000,000 bits of pixels. fewest is the least data that could fill it.
    const size_t fewest = FewestBytesFor(1000, 1000, 32);
    const juce::MemoryBlock enough =
        PngOf({{"IHDR", HeaderOf(1000, 1000, 8, kRgba)}, {"IDAT", PictureBytes(fewest)}, {"IEND", {}}});
    EXPECT_EQ(CheckProblemOf(enough), "");
    // The picture data may come in several chunks; they count together.
    const juce::MemoryBlock split = PngOf({{"IHDR", HeaderOf(1000, 1000, 8, kRgba)},
                                           {"IDAT", PictureBytes(fewest / 2)},
                                           {"IDAT", PictureBytes(fewest - fewest / 2)},
                                           {"IEND", {}}});
    EXPECT_EQ(CheckProblemOf(split), "");
    const juce::MemoryBlock tooFew =
        PngOf({{"IHDR", HeaderOf(1000, 1000, 8, kRgba)}, {"IDAT", PictureBytes(fewest - 1)}, {"IEND", {}}});
    // One byte fewer cannot fill the picture. The expected text is the decoder's own wording for
    // that byte count.
    EXPECT_EQ(CheckProblemOf(tooFew), PlatformImageDecoder::MoreThanDataCanFill(1000, 1000, fewest - 1));
}

TEST(PlatformPngCheck, SaysWhyDataThatIsNotAWholePngIsRefused)
{
    const juce::MemoryBlock whole = GreyPicture(2, 2, 1);
    const auto cut = [&](size_t size) { return juce::MemoryBlock(whole.getData(), size); };
    juce::MemoryBlock hugeChunk = whole;
    // Offset 8 is the first chunk's four-byte length, right after the signature. 0x80000000 is one
    // more than the largest chunk length PNG allows.
    PngChunks::PutBigEndian(hugeChunk, 8, 0x80000000u, 4);
    struct Case
    {
        const char* name;
        juce::MemoryBlock data;
        std::string problem;
    };
    // Twenty bytes stop inside the IHDR chunk: 8 for the signature, 8 for the length and type,
    // then 4 of the 13 data bytes. Removing 12 bytes drops the whole data-less IEND chunk. The
    // short header has 12 of the 13 bytes, and grey allows no depth of 3.
    const Case cases[] = {
        {"not PNG", juce::MemoryBlock("GIF89a....", 10), "is not PNG data"},
        {"half a signature", cut(4), "is cut short"},
        {"the signature alone", cut(8), "is cut short"},
        {"half the header", cut(20), "is cut short"},
        {"no end chunk", cut(whole.getSize() - 12), "is cut short"},
        {"a chunk longer than PNG allows", hugeChunk, "is damaged (a chunk's length is too large)"},
        {"picture data first", PngOf({{"IDAT", PictureBytes(1)}, {"IEND", {}}}),
         "is damaged (it does not start with its header)"},
        {"a short header", PngOf({{"IHDR", std::vector<uint8_t>(12, 1)}, {"IEND", {}}}),
         "is damaged (it does not start with its header)"},
        {"grey of 3 bits",
         PngOf({{"IHDR", HeaderOf(1, 1, 3, kGrey)}, {"IDAT", PictureBytes(1)}, {"IEND", {}}}),
         "is damaged (its header names no pixel format)"},
        {"colour type 5", PngOf({{"IHDR", HeaderOf(1, 1, 8, 5)}, {"IDAT", PictureBytes(1)}, {"IEND", {}}}),
         "is damaged (its header names no pixel format)"},
    };
    EXPECT_EQ(CheckProblemOf(whole), "");
    for (const Case& c : cases)
        EXPECT_EQ(CheckProblemOf(c.data), c.problem) << c.name;
    // A null pointer with size 0 is refused, and the problem argument can be left out.
    EXPECT_FALSE(PlatformPngCheck::Check(nullptr, 0));
}

} // namespace PlatformPngCheckTests
