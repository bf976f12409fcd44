/*
 * Checks the GIF decoder against pictures built byte by byte here. BitWriter packs codes,
 * CompressLzw turns colour indices into GIF LZW codes, and MakeGif wraps them in a header, a
 * four-entry colour table, an optional transparency block and one picture. The tests decode that
 * output and compare every pixel with IndexAt's pattern through kPalette. They then feed cut,
 * damaged and oversized files and expect either no image or a partial one, with a reason text
 * where one is asked for.
 */
#include "platform/PlatformGifDecoder.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace PlatformGifDecoderTests
{
/** Writes codes of growing width, least significant bit first, as GIF packs them. */
class BitWriter
{
public:
    // Appends the low bits of code one at a time. bitCount % 8 is the place inside the last byte,
    // and a new zero byte is added each time it comes back to 0. Writing 5 in 3 bits and then 1 in
    // 3 bits gives the single byte 0x0D.
    void Write(int code, int bits)
    {
        for (int i = 0; i < bits; ++i, ++bitCount)
        {
            if (bitCount % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= static_cast<uint8_t>(((code >> i) & 1) << (bitCount % 8));
        }
    }
    std::vector<uint8_t> bytes;

private:
    // Counts every bit written so far, across all bytes.
    size_t bitCount = 0;
};

/** GIF LZW compression of colour indices (small pictures only: the table never fills). */
std::vector<uint8_t> CompressLzw(const std::vector<uint8_t>& indices, int rootBits)
{
    // The clear code sits just above the root codes and the end-of-information code one above it,
    // so the first free table entry is clearCode + 2. Codes start one bit wider than the roots.
    const int clearCode = 1 << rootBits;
    // Keys are runs of indices held as strings of one char per index; the table starts with the
    // single-index runs.
    std::map<std::string, int> table;
    for (int i = 0; i < clearCode; ++i)
        table[std::string(1, static_cast<char>(i))] = i;
    int nextCode = clearCode + 2;
    int bits = rootBits + 1;
    BitWriter out;
    out.Write(clearCode, bits);
    std::string current;
    for (uint8_t index : indices)
    {
        const std::string extended = current + static_cast<char>(index);
        // Greedy LZW: the current run is extended while it is already in the table. When it is
        // not, the run's code is written and the longer run becomes a new entry.
        if (table.count(extended) != 0)
        {
            current = extended;
            continue;
        }
        out.Write(table[current], bits);
        table[extended] = nextCode++;
        // Widening one entry late matches a decoder, which adds each entry one code after the
        // encoder. With 2-bit roots the entries 6, 7 and 8 are added at 3 bits, and the code
        // written after entry 8 is the first one 4 bits wide.
        if (nextCode > (1 << bits))
            ++bits;
        current = std::string(1, static_cast<char>(index));
    }
    // Flushes the last run, then ends with the end-of-information code.
    out.Write(table[current], bits);
    out.Write(clearCode + 1, bits);
    return out.bytes;
}

/** A GIF of one picture with a four-colour global table (red, green, blue, white). */
std::vector<uint8_t> MakeGif(int width, int height, const std::vector<uint8_t>& storedIndices,
                             bool interlaced, int transparentIndex, int rootBits = 2)
{
    // GIF89a signature; put16 writes 16-bit values little-endian, as GIF stores them.
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    const auto put16 = [&gif](int value)
    {
        gif.push_back(static_cast<uint8_t>(value & 0xFF));
        gif.push_back(static_cast<uint8_t>(value >> 8));
    };
    put16(width);
    put16(height);
    // Screen descriptor flags announce a global colour table of four entries, followed by
    // background index and aspect ratio 0. The next 12 bytes are that table's RGB triples.
    gif.insert(gif.end(), {0x81, 0, 0});
    gif.insert(gif.end(), {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    // A graphic control extension with its transparency flag set makes transparentIndex the clear
    // colour; -1 leaves the block out.
    if (transparentIndex >= 0)
        gif.insert(gif.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(transparentIndex), 0});
    // Image descriptor at the origin covering the whole screen; its flags byte carries only the
    // interlace bit.
    gif.push_back(0x2C);
    put16(0);
    put16(0);
    put16(width);
    put16(height);
    gif.push_back(interlaced ? 0x40 : 0);
    // The declared LZW minimum code size. The data below is always compressed with 2-bit roots, so
    // a different rootBits makes only the header disagree with the data.
    gif.push_back(static_cast<uint8_t>(rootBits));
    const auto data = CompressLzw(storedIndices, 2);
    // Splits the codes into sub-blocks of at most 255 bytes, each led by its length.
    for (size_t start = 0; start < data.size(); start += 255)
    {
        const size_t length = std::min<size_t>(255, data.size() - start);
        gif.push_back(static_cast<uint8_t>(length));
        gif.insert(gif.end(), data.begin() + static_cast<long>(start),
                   data.begin() + static_cast<long>(start + length));
    }
    // A zero-length sub-block ends the picture data and 0x3B ends the file.
    gif.insert(gif.end(), {0, 0x3B});
    return gif;
}

const juce::Colour kPalette[] = {juce::Colour(0xFFFF0000), juce::Colour(0xFF00FF00), juce::Colour(0xFF0000FF),
                                 juce::Colour(0xFFFFFFFF)};

// Varies along both axes, so a row or column put in the wrong place shows the wrong colours: (5,
// 2) gives (10 + 1) % 4 = 3, white.
int IndexAt(int x, int y)
{
    return (x * y + x / 3) % 4;
}

TEST(PlatformGifDecoder, DecodesPicturesWhoseCodesGrowInOrderAndInterlaced)
{
    const int width = 40;
    const int height = 30;
    for (bool interlaced : {false, true})
    {
        // Rows are stored in the interlace order when interlaced.
        std::vector<int> order;
        // The four interlace passes store rows 0, 8, 16, 24, then 4, 12, 20, 28, then every fourth
        // row from 2, then every odd row. That is 4 + 4 + 7 + 15 = 30 rows for this height. Only
        // one of the two loops runs for each value of interlaced.
        for (int pass = 0, starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2}; pass < 4 && interlaced; ++pass)
            for (int y = starts[pass]; y < height; y += steps[pass])
                order.push_back(y);
        for (int y = 0; y < height && !interlaced; ++y)
            order.push_back(y);
        std::vector<uint8_t> stored;
        for (int y : order)
            for (int x = 0; x < width; ++x)
                stored.push_back(static_cast<uint8_t>(IndexAt(x, y)));

        const auto gif = MakeGif(width, height, stored, interlaced, -1);
        const juce::Image image = PlatformGifDecoder::Decode(gif.data(), gif.size());
        ASSERT_TRUE(image.isValid()) << interlaced;
        EXPECT_EQ(image.getWidth(), width);
        EXPECT_EQ(image.getHeight(), height);
        // No transparent index is declared, so the image has no alpha channel.
        EXPECT_EQ(image.getFormat(), juce::Image::RGB);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(image.getPixelAt(x, y), kPalette[IndexAt(x, y)])
                    << x << "," << y << " " << interlaced;
    }
}

TEST(PlatformGifDecoder, ATransparentColourGivesAnAlphaChannel)
{
    // Index 0 (red) is declared transparent, so the first pixel has zero alpha while the green one
    // stays opaque.
    const auto gif = MakeGif(2, 1, {0, 1}, false, 0);
    const juce::Image image = PlatformGifDecoder::Decode(gif.data(), gif.size());
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);
    EXPECT_EQ(image.getPixelAt(1, 0), kPalette[1]);
}

TEST(PlatformGifDecoder, DamagedDataGivesNoPictureOrAPartialOne)
{
    // 120 pixels cycling through all four colours.
    std::vector<uint8_t> stored(12 * 10);
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = static_cast<uint8_t>(i % 4);
    const auto good = MakeGif(12, 10, stored, false, -1);

    // An LZW code size beyond 8 bits (JUCE's loader overruns its tables on it).
    const auto wideCodes = MakeGif(12, 10, stored, false, -1, 92);
    EXPECT_FALSE(PlatformGifDecoder::Decode(wideCodes.data(), wideCodes.size()).isValid());
    // 6 bytes of signature, 7 of screen descriptor and 12 of colour table make 25, so the cut
    // falls just before the image descriptor.
    const auto noPicture = std::vector<uint8_t>(good.begin(), good.begin() + 25);
    EXPECT_FALSE(PlatformGifDecoder::Decode(noPicture.data(), noPicture.size()).isValid());
    // Shorter than the 6-byte signature.
    EXPECT_FALSE(PlatformGifDecoder::Decode("GIF87", 5).isValid());
    EXPECT_FALSE(PlatformGifDecoder::Decode(nullptr, 0).isValid());

    // Cut inside the picture data: what arrived is shown, the rest is black.
    const auto cut = std::vector<uint8_t>(good.begin(), good.end() - 12);
    const juce::Image partial = PlatformGifDecoder::Decode(cut.data(), cut.size());
    ASSERT_TRUE(partial.isValid());
    EXPECT_EQ(partial.getPixelAt(1, 0), kPalette[1]);
    EXPECT_EQ(partial.getPixelAt(11, 9), juce::Colour(0xFF000000));

    // Every prefix and random damage decode without reading outside the data.
    juce::Random random(0x61F);
    // Only a crash or an out-of-bounds read can fail here; the results are not checked.
    for (size_t length = 0; length <= good.size(); ++length)
        PlatformGifDecoder::Decode(good.data(), length);
    for (int round = 0; round < 500; ++round)
    {
        auto damaged = good;
        // One to four bytes are replaced at offsets 6 and above, so the signature stays intact and
        // the damage reaches the parser past it.
        for (int hits = 1 + random.nextInt(4); hits > 0; --hits)
            damaged[static_cast<size_t>(6 + random.nextInt(static_cast<int>(damaged.size()) - 6))] =
                static_cast<uint8_t>(random.nextInt(256));
        const juce::Image image = PlatformGifDecoder::Decode(damaged.data(), damaged.size());
        if (image.isValid())
        {
            EXPECT_GT(image.getWidth(), 0);
        }
    }
}

TEST(PlatformGifDecoder, PicturesLargerThanRealOrThanTheirDataAreRefusedBeforeTheirPixelsAreAllocated)
{
    // A fuzzer's 90 bytes that declare 14409 x 14662 pixels: the decoder allocated 210 MB and spent
    // 3 s on them before it read any data.
    const uint8_t tooBig[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x49, 0x38, 0x46, 0x39, 0x80, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x49, 0x38,
                              0x46, 0x39, 0x00, 0x02, 0x39, 0x84, 0x8F, 0xA9, 0xCB, 0xED, 0x0F, 0xA3, 0x9C,
                              0xB4, 0xDA, 0x8B, 0xB3, 0xDE, 0xBC, 0xFB, 0x0F, 0x86, 0xE2, 0x48, 0x96, 0xE6,
                              0x89, 0xA6, 0xEA, 0xCA, 0xB6, 0xEE, 0x0B, 0xC7, 0xF2, 0x4C, 0xD7, 0xF6, 0x8D,
                              0xE7, 0xFA, 0xCE, 0xF7, 0xFE, 0x0F, 0x0C, 0x0A, 0x87, 0xC4, 0xA2, 0xF1, 0x88,
                              0x4C, 0x2A, 0x97, 0xCC, 0xA6, 0xF3, 0x09, 0x8D, 0x4A, 0xA7, 0x00, 0x3B};
    // Guards the length the comment above gives.
    static_assert(sizeof(tooBig) == 90);
    // Within the size limits, but 1000 x 1000 pixels cannot come out of a few bytes of LZW data.
    auto thin = MakeGif(2, 2, {0, 1, 2, 3}, false, -1);
    thin[30] = thin[32] = 0xE8; // the picture's width and height: 1000 (0x03E8)
    thin[31] = thin[33] = 0x03;

    // Each case carries a text that must appear somewhere in the reason Decode writes through its
    // third argument.
    const struct
    {
        const char* name;
        std::vector<uint8_t> gif;
        const char* problem;
    } cases[] = {
        {"too big to be real",
         {std::begin(tooBig), std::end(tooBig)},
         "declares 14409 x 14662 pixels; a picture may"},
        {"larger than its data", thin,
         "declares 1000 x 1000 pixels, more than its 3 bytes of picture data can fill"},
        {"no picture", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}, "holds no picture"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_FALSE(PlatformGifDecoder::Decode(c.gif.data(), c.gif.size(), &problem).isValid());
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
}

} // namespace PlatformGifDecoderTests
