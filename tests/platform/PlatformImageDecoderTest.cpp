#include "platform/PlatformImageDecoder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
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

void PutBigEndian(juce::MemoryBlock& data, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

/** PNG's CRC-32 of the bytes. */
uint32_t Crc32(const uint8_t* bytes, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

/** The data with the picture's size in its header (PNG's IHDR or JPEG's frame header) replaced. */
juce::MemoryBlock WithDeclaredSize(juce::MemoryBlock data, uint32_t width, uint32_t height)
{
    const auto* bytes = static_cast<const uint8_t*>(data.getData());
    if (PlatformImageDecoder::IsPng(bytes, data.getSize()))
    {
        constexpr size_t kIhdrType = 12; // the chunk's type, then width and height, then 5 bytes
        constexpr size_t kIhdrCovered = 17;
        PutBigEndian(data, kIhdrType + 4, width, 4);
        PutBigEndian(data, kIhdrType + 8, height, 4);
        PutBigEndian(data, kIhdrType + kIhdrCovered,
                     Crc32(static_cast<const uint8_t*>(data.getData()) + kIhdrType, kIhdrCovered), 4);
        return data;
    }
    for (size_t at = 2; at + 9 < data.getSize(); ++at)
    {
        if (bytes[at] == 0xFF && bytes[at + 1] == 0xC0) // baseline frame: length, precision, height, width
        {
            PutBigEndian(data, at + 5, height, 2);
            PutBigEndian(data, at + 7, width, 2);
            break;
        }
    }
    return data;
}

/** A 1 x 1 GIF of one red pixel. */
const uint8_t kRedPixelGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
} // namespace

TEST(PlatformImageDecoder, DecodesPngWithAndWithoutTransparencyPixelForPixel)
{
    juce::Image argb(juce::Image::ARGB, 5, 3, true, juce::SoftwareImageType());
    argb.setPixelAt(0, 0, juce::Colour(0xFF102030));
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
    EXPECT_NEAR(fromJpeg.getPixelAt(8, 4).getRed(), 128, 3);

    const juce::Image fromGif = PlatformImageDecoder::Decode(kRedPixelGif, sizeof(kRedPixelGif));
    ASSERT_TRUE(fromGif.isValid());
    EXPECT_EQ(fromGif.getPixelAt(0, 0), juce::Colour(0xFFFF0000));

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
        const juce::MemoryBlock huge = WithDeclaredSize(whole, 5000, 4000);
        std::string problem;
        EXPECT_FALSE(PlatformImageDecoder::Decode(huge.getData(), huge.getSize(), &problem).isValid());
        EXPECT_NE(problem.find("declares 5000 x 4000 pixels"), std::string::npos) << problem;
    }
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
                                         juce::MemoryBlock(kRedPixelGif, sizeof(kRedPixelGif))};
    juce::Random random(0xDECAF);
    for (int round = 0; round < 600; ++round)
    {
        const juce::MemoryBlock& sample = samples[round % 3];
        juce::MemoryBlock data;
        switch (round / 3 % 3)
        {
        case 0: // damaged in place
            data = sample;
            for (int hits = 1 + random.nextInt(6); hits > 0; --hits)
                data[static_cast<size_t>(random.nextInt(static_cast<int>(data.getSize())))] =
                    static_cast<char>(random.nextInt(256));
            break;
        case 1: // cut short
            data.append(sample.getData(),
                        static_cast<size_t>(random.nextInt(static_cast<int>(sample.getSize()))));
            break;
        default: // the signature, then noise
            data.append(sample.getData(), 6);
            for (int i = random.nextInt(400); i > 0; --i)
            {
                const auto byte = static_cast<char>(random.nextInt(256));
                data.append(&byte, 1);
            }
            break;
        }
        const juce::Image image = Decode(data);
        if (image.isValid())
        {
            EXPECT_GT(image.getWidth(), 0);
            EXPECT_LE(image.getWidth(), PlatformImageDecoder::kMaxSide);
        }
    }
}
