/*
 * Tests PlatformImageDecoder on PNG, JPEG and GIF data made here. Encode writes JUCE images to
 * memory, EncodeProgressiveJpeg writes progressive JPEG through libjpeg, and Noise gives pictures
 * that compress badly. WithDeclaredSize and WithJpegFrameSize rewrite only the size in a header.
 * The tests compare decoded pixels and probe IsAllowedSize. Through ProblemOf they check that
 * oversized, underfilled and cut-short data is refused with a reason. Damaged and random data must
 * never crash and never yield a picture wider than kMaxSide.
 */
#include "platform/PlatformImageDecoder.h"

#include "PngChunks.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <iterator>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace PlatformImageDecoderTests
{
using PngChunks::Crc32;
using PngChunks::PngOf;
using PngChunks::PutBigEndian;

// Encodes with JUCE's own writer, so the test inputs are ordinary files of each format.
juce::MemoryBlock Encode(juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream out;
    format.writeImageToStream(image, out);
    return out.getMemoryBlock();
}

juce::Image Decode(const juce::MemoryBlock& bytes)
{
    return PlatformImageDecoder::Decode(bytes.getData(), bytes.getSize());
}

/** The data with the picture's size in its header (PNG's IHDR or JPEG's frame header) replaced. */
juce::MemoryBlock WithDeclaredSize(juce::MemoryBlock data, uint32_t width, uint32_t height)
{
    const auto* bytes = static_cast<const uint8_t*>(data.getData());
    if (PlatformImageDecoder::IsPng(bytes, data.getSize()))
    {
        // After the 8-byte signature and 4-byte length, IHDR's type starts at 12, width at 16 and
        // height at 20. The CRC covers the 4-byte type and 13 data bytes, 17 in all, and sits at
        // 29.
        constexpr size_t kIhdrType = 12; // the chunk's type, then width and height, then 5 bytes
        constexpr size_t kIhdrCovered = 17;
        PutBigEndian(data, kIhdrType + 4, width, 4);
        PutBigEndian(data, kIhdrType + 8, height, 4);
        // Recomputing the CRC keeps the chunk valid, so only the declared size is wrong.
        PutBigEndian(data, kIhdrType + kIhdrCovered,
                     Crc32(static_cast<const uint8_t*>(data.getData()) + kIhdrType, kIhdrCovered), 4);
        return data;
    }
    // Anything not PNG is scanned as JPEG from byte 2, after the start-of-image marker; at + 9 <
    // size keeps both writes inside the data.
    for (size_t at = 2; at + 9 < data.getSize(); ++at)
    {
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) // baseline frame: length, precision, height, width
        {
            // SOF0 first gives a 2-byte length and a 1-byte precision, so height is at at + 5 and
            // width at at + 7, big-endian. Only the first frame header found is changed.
            PutBigEndian(data, at + 5, height, 2);
            PutBigEndian(data, at + 7, width, 2);
            break;
        }
    }
    return data;
}

/** JPEG data of an RGB picture written progressively, as photo editors often save it. */
juce::MemoryBlock EncodeProgressiveJpeg(const juce::Image& picture)
{
    // libjpeg reports errors through the standard manager, which ends the process on a fatal error
    // instead of returning one.
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest writes into a buffer libjpeg allocates. bytes and size hold the result only
    // after jpeg_finish_compress, and the buffer is freed with std::free below.
    jpeg_mem_dest(&encoder, &bytes, &size);
    encoder.image_width = static_cast<JDIMENSION>(picture.getWidth());
    encoder.image_height = static_cast<JDIMENSION>(picture.getHeight());
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    // The colour space must be set before jpeg_set_defaults, which reads it;
    // jpeg_simple_progression then replaces the default baseline scan script.
    jpeg_set_defaults(&encoder);
    jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    // One interleaved RGB row, 3 samples per pixel, written a row at a time.
    std::vector<JSAMPLE> row(static_cast<size_t>(picture.getWidth()) * 3);
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const juce::Colour colour = picture.getPixelAt(x, y);
            row[static_cast<size_t>(x) * 3] = colour.getRed();
            row[static_cast<size_t>(x) * 3 + 1] = colour.getGreen();
            row[static_cast<size_t>(x) * 3 + 2] = colour.getBlue();
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    // Copied into the MemoryBlock before libjpeg's buffer is freed.
    juce::MemoryBlock data(bytes, size);
    std::free(bytes);
    return data;
}

/** A picture of noise, which compresses badly: its coded data is long. */
juce::Image Noise(int width, int height)
{
    // Seed 7 gives the same noise on each run; alpha is forced to 0xFF so every pixel is opaque.
    juce::Image picture(juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Random random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt(x, y, juce::Colour(static_cast<juce::uint32>(random.nextInt()) | 0xFF000000u));
    return picture;
}

/** The data with the size in a frame header (JPEG's SOF0 or SOF2) replaced. */
juce::MemoryBlock WithJpegFrameSize(juce::MemoryBlock data, uint32_t width, uint32_t height)
{
    // Like the JPEG branch of WithDeclaredSize, but it also matches SOF2, the progressive frame
    // header.
    const auto* bytes = static_cast<const uint8_t*>(data.getData());
    for (size_t at = 2; at + 9 < data.getSize(); ++at)
    {
        if (bytes[at] == 0xFF && (bytes[at + 1] == 0xC0 || bytes[at + 1] == 0xC2))
        {
            PutBigEndian(data, at + 5, height, 2);
            PutBigEndian(data, at + 7, width, 2);
            break;
        }
    }
    return data;
}

/** The first place of the two bytes in data, or the data's size. */
size_t Find(const juce::MemoryBlock& data, uint8_t first, uint8_t second)
{
    const auto* bytes = static_cast<const uint8_t*>(data.getData());
    // Returning the size when the pair is absent lets callers check the result against it.
    for (size_t at = 0; at + 1 < data.getSize(); ++at)
        if (bytes[at] == first && bytes[at + 1] == second)
            return at;
    return data.getSize();
}

std::string ProblemOf(const juce::MemoryBlock& data)
{
    std::string problem;
    if (PlatformImageDecoder::Decode(data.getData(), data.getSize(), &problem).isValid())
        return "";
    // A refusal with no reason still reads as non-empty, so callers can tell it from a success.
    return problem.empty() ? "refused without a reason" : problem;
}

/** A 1 x 1 GIF of one red pixel. */
const uint8_t kRedPixelGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

TEST(PlatformImageDecoder, DecodesPngWithAndWithoutTransparencyPixelForPixel)
{
    juce::Image argb(juce::Image::ARGB, 5, 3, true, juce::SoftwareImageType());
    argb.setPixelAt(0, 0, juce::Colour(0xFF102030));
    // Half-transparent red tests premultiplication: colour channels may shift by rounding, alpha
    // may not.
    argb.setPixelAt(4, 2, juce::Colour(0x80FF0000));
    juce::PNGImageFormat png;
    const juce::Image decoded = Decode(Encode(png, argb));
    ASSERT_TRUE(decoded.isValid());
    EXPECT_EQ(decoded.getFormat(), juce::Image::ARGB);
    EXPECT_EQ(decoded.getWidth(), 5);
    EXPECT_EQ(decoded.getHeight(), 3);
    // Equal up to the rounding of premultiplied alpha.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const juce::Colour got = decoded.getPixelAt(x, y);
            const juce::Colour wanted = argb.getPixelAt(x, y);
            EXPECT_EQ(got.getAlpha(), wanted.getAlpha()) << x << "," << y;
            EXPECT_NEAR(got.getRed(), wanted.getRed(), 3) << x << "," << y;
            EXPECT_NEAR(got.getGreen(), wanted.getGreen(), 3) << x << "," << y;
            EXPECT_NEAR(got.getBlue(), wanted.getBlue(), 3) << x << "," << y;
        }

    juce::Image rgb(juce::Image::RGB, 4, 4, true, juce::SoftwareImageType());
    rgb.clear(rgb.getBounds(), juce::Colour(0xFF336699));
    const juce::Image opaque = Decode(Encode(png, rgb));
    // An opaque PNG decodes without an alpha channel.
    EXPECT_EQ(opaque.getFormat(), juce::Image::RGB);
    EXPECT_EQ(opaque.getPixelAt(3, 3), juce::Colour(0xFF336699));
}

TEST(PlatformImageDecoder, DecodesJpegAndGifAndRefusesOtherData)
{
    juce::Image picture(juce::Image::RGB, 16, 8, true, juce::SoftwareImageType());
    picture.clear(picture.getBounds(), juce::Colour(0xFF808080));
    juce::JPEGImageFormat jpeg;
    const juce::Image fromJpeg = Decode(Encode(jpeg, picture));
    ASSERT_TRUE(fromJpeg.isValid());
    EXPECT_EQ(fromJpeg.getFormat(), juce::Image::RGB);
    EXPECT_EQ(fromJpeg.getWidth(), 16);
    // JPEG is lossy, so mid grey 0x80 is matched only within 3.
    EXPECT_NEAR(fromJpeg.getPixelAt(8, 4).getRed(), 128, 3);

    const juce::Image fromGif = PlatformImageDecoder::Decode(kRedPixelGif, sizeof(kRedPixelGif));
    ASSERT_TRUE(fromGif.isValid());
    EXPECT_EQ(fromGif.getPixelAt(0, 0), juce::Colour(0xFFFF0000));

    // Data in none of the three formats is refused, as is a null pointer with size 0.
    EXPECT_FALSE(PlatformImageDecoder::Decode("BM not an image", 15).isValid());
    EXPECT_FALSE(PlatformImageDecoder::Decode(nullptr, 0).isValid());
}

TEST(PlatformImageDecoder, PicturesTooBigToBeRealAreRefusedInEveryFormat)
{
    const struct
    {
        int64_t width;
        int64_t height;
        bool allowed;
    } sizes[] = {{1, 1, true},      {4096, 4096, true}, {4097, 4096, false}, {16384, 1, true},
                 {16385, 1, false}, {0, 5, false},      {5, -1, false},      {14409, 14662, false}};
    // 4097 x 4096 is refused though neither side reaches 16384, while 16384 x 1 passes, so the
    // pixel count is limited as well as each side. Zero and negative sides are refused.
    for (const auto& size : sizes)
        EXPECT_EQ(PlatformImageDecoder::IsAllowedSize(size.width, size.height), size.allowed)
            << size.width << " x " << size.height;

    // Whole, well-formed data whose header declares 5000 x 4000 pixels.
    juce::Image picture(juce::Image::RGB, 8, 8, true, juce::SoftwareImageType());
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    for (juce::ImageFileFormat* format :
         {static_cast<juce::ImageFileFormat*>(&png), static_cast<juce::ImageFileFormat*>(&jpeg)})
    {
        SCOPED_TRACE(format->getFormatName().toStdString());
        const juce::MemoryBlock whole = Encode(*format, picture);
        ASSERT_TRUE(Decode(whole).isValid()) << "the picture as written decodes";
        // 5000 x 4000 is 20 million pixels, above the 4096 x 4096 the checks above allow. The rest
        // of the file stays valid, so only the size can cause the refusal.
        const juce::MemoryBlock huge = WithDeclaredSize(whole, 5000, 4000);
        std::string problem;
        EXPECT_FALSE(PlatformImageDecoder::Decode(huge.getData(), huge.getSize(), &problem).isValid());
        EXPECT_NE(problem.find("declares 5000 x 4000 pixels"), std::string::npos) << problem;
    }
}

TEST(PlatformImageDecoder, PicturesLargerThanTheirDataCanFillAreRefusedBeforeTheyAreDecoded)
{
    // A few bytes declaring the largest allowed picture made the decoders allocate its pixels (a 69-byte
    // PNG 70 MB, a 523-byte progressive JPEG 152 MB) before they found the data missing.
    const std::vector<uint8_t> header4096 = {0, 0, 0x10, 0, 0, 0, 0x10, 0, 8, 6, 0, 0, 0}; // 4096 x 4096 RGBA
    // 8 signature bytes, an IHDR of 12 + 13, an IDAT of 12 + 12 and an empty IEND of 12 make the
    // 69 bytes checked below.
    const juce::MemoryBlock tinyPng =
        PngOf({{"IHDR", header4096},
               {"IDAT", {0x78, 0x9C, 0xED, 0xC1, 0x01, 0x0D, 0, 0, 0, 0xC2, 0xA0, 0xF7}},
               {"IEND", {}}});
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const juce::Image noise = Noise(32, 32);
    // 2048 x 2048 of one colour compresses to very little yet must still be read, so the check of
    // data against size cannot be too strict.
    juce::Image solid(juce::Image::RGB, 2048, 2048, true, juce::SoftwareImageType());
    solid.clear(solid.getBounds(), juce::Colour(0xFF336699));
    const struct
    {
        const char* name;
        juce::MemoryBlock data;
        std::string problem; // "" when the picture is read
    } cases[] = {
        {"a tiny PNG", tinyPng,
         "declares 4096 x 4096 pixels, more than its 12 bytes of picture data can fill"},
        {"a progressive JPEG", WithJpegFrameSize(EncodeProgressiveJpeg(noise), 4096, 4096),
         "declares 4096 x 4096 pixels, more than its "},
        {"a baseline JPEG", WithJpegFrameSize(Encode(jpeg, noise), 4096, 4096),
         "declares 4096 x 4096 pixels, more than its "},
        // As compressible as pictures come, and still read.
        {"a solid PNG", Encode(png, solid), ""},
        {"a solid JPEG", Encode(jpeg, solid), ""},
        {"a solid progressive JPEG", EncodeProgressiveJpeg(solid), ""},
        {"a progressive JPEG of noise", EncodeProgressiveJpeg(noise), ""},
    };
    EXPECT_EQ(tinyPng.getSize(), 69u);
    // A refusal must begin with the expected text, not just contain it; for the JPEG cases only
    // the start of the reason is fixed.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string problem = ProblemOf(c.data);
        if (c.problem.empty())
        {
            EXPECT_EQ(problem, "");
        }
        else
        {
            EXPECT_EQ(problem.find(c.problem), 0u) << problem;
        }
    }
}

TEST(PlatformImageDecoder, PngAndJpegDataCutShortIsRefusedWhereverItIsCut)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const juce::Image noise = Noise(24, 16);
    const struct
    {
        const char* name;
        juce::MemoryBlock whole;
    } samples[] = {
        {"PNG", Encode(png, noise)},
        {"JPEG", Encode(jpeg, noise)},
        {"progressive JPEG", EncodeProgressiveJpeg(noise)},
    };
    for (const auto& sample : samples)
    {
        SCOPED_TRACE(sample.name);
        ASSERT_EQ(ProblemOf(sample.whole), "");
        // Every cut from 8 bytes up to one short of whole must give exactly this reason.
        for (size_t length = 8; length < sample.whole.getSize(); ++length)
        {
            const juce::MemoryBlock cut(sample.whole.getData(), length);
            EXPECT_EQ(ProblemOf(cut), "is cut short") << "cut at byte " << length;
        }
    }

    // Cut inside the coded data with the end marker put back: the decoder warned and filled in the
    // rest, and the cut picture was shown as a whole one.
    for (const juce::MemoryBlock& whole : {Encode(jpeg, noise), EncodeProgressiveJpeg(noise)})
    {
        // The first start-of-scan marker; everything before it is headers.
        const size_t firstScan = Find(whole, 0xFF, 0xDA);
        ASSERT_LT(firstScan, whole.getSize());
        // Keeps the headers and three quarters of the coded data after them, then appends the
        // end-of-image marker so the file looks finished.
        juce::MemoryBlock cut(whole.getData(), firstScan + (whole.getSize() - firstScan) * 3 / 4);
        const uint8_t end[] = {0xFF, 0xD9};
        cut.append(end, sizeof(end));
        EXPECT_EQ(ProblemOf(cut), "is cut short");
    }
    // PNG data whose compressed picture data is cut, in chunks that are whole.
    const juce::MemoryBlock whole = Encode(png, noise);
    const auto* bytes = static_cast<const uint8_t*>(whole.getData());
    // Only the low two bytes of the chunk's big-endian length are read, enough for this small
    // picture.
    const size_t pictureData = Find(whole, 'I', 'D') + 4; // after the type of the first IDAT chunk
    const size_t length = static_cast<size_t>(bytes[pictureData - 6]) << 8 | bytes[pictureData - 5];
    // The original IHDR data (bytes 16 to 28) with half of the first IDAT's data, so only the
    // compressed stream is short.
    const juce::MemoryBlock shortPng =
        PngOf({{"IHDR", std::vector<uint8_t>(bytes + 16, bytes + 29)},
               {"IDAT", std::vector<uint8_t>(bytes + pictureData, bytes + pictureData + length / 2)},
               {"IEND", {}}});
    // Any reason is accepted here, not only "is cut short".
    EXPECT_NE(ProblemOf(shortPng), "");
}

TEST(PlatformImageDecoder, RandomAndDamagedDataNeverCrashesTheDecoders)
{
    // Whole images damaged in a few bytes or cut short, and signatures followed by random bytes,
    // as a damaged skin holds. JUCE's own loaders crash on many of these.
    juce::Image picture(juce::Image::ARGB, 12, 9, true, juce::SoftwareImageType());
    picture.clear({0, 0, 6, 9}, juce::Colour(0xFF2040FF));
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const juce::MemoryBlock samples[] = {Encode(png, picture), Encode(jpeg, picture),
                                         juce::MemoryBlock(kRedPixelGif, sizeof(kRedPixelGif)),
                                         EncodeProgressiveJpeg(picture)};
    constexpr int kSamples = static_cast<int>(std::size(samples));
    juce::Random random(0xDECAF);
    for (int round = 0; round < 800; ++round)
    {
        const juce::MemoryBlock& sample = samples[round % kSamples];
        juce::MemoryBlock data;
        // round % 4 picks the sample and round / 4 % 3 the damage, so each of the 12 pairings
        // recurs over the 800 rounds.
        switch (round / kSamples % 3)
        {
        case 0: // damaged in place
            data = sample;
            // One to six bytes anywhere, the signature included.
            for (int hits = 1 + random.nextInt(6); hits > 0; --hits)
                data[static_cast<size_t>(random.nextInt(static_cast<int>(data.getSize())))] =
                    static_cast<char>(random.nextInt(256));
            break;
        case 1: // cut short
            // A random length from 0 to one short of whole.
            data.append(sample.getData(),
                        static_cast<size_t>(random.nextInt(static_cast<int>(sample.getSize()))));
            break;
        default: // the signature, then noise
            // The first 6 bytes keep the format recognisable; up to 399 random bytes follow.
            data.append(sample.getData(), 6);
            for (int i = random.nextInt(400); i > 0; --i)
            {
                const auto byte = static_cast<char>(random.nextInt(256));
                data.append(&byte, 1);
            }
            break;
        }
        const juce::Image image = Decode(data);
        // A picture that does come out must have a width in range.
        if (image.isValid())
        {
            EXPECT_GT(image.getWidth(), 0);
            EXPECT_LE(image.getWidth(), PlatformImageDecoder::kMaxSide);
        }
    }
}

} // namespace PlatformImageDecoderTests
