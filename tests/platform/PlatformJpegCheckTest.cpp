/*
 * Tests the JPEG pre-check and the image decoder on pictures built in memory with libjpeg. Both
 * must refuse, with the same message, a frame header that declares a size out of bounds and a
 * progressive file whose scans pass over the blocks more than twelve times. ProgressiveGreyJpeg
 * encodes a 64 x 64 grey noise picture with a chosen scan script. WithDeclaredSize then rewrites
 * the width and height in its frame header, so any size can be declared without encoding it. Each
 * case runs Check and Decode on the same bytes and compares both the result and the problem text.
 */
#include "platform/PlatformJpegCheck.h"

#include "platform/PlatformImageDecoder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <random>
#include <string>
#include <vector>

namespace PlatformJpegCheckTests
{
// This is the side of every encoded picture. The "0 x 64" expected message depends on it.
constexpr int kSide = 64;

/** A grey picture of noise written progressively in the given number of scans: a DC scan, then AC
    scans of one coefficient each, the last one taking the rest of the band. Each scan is a pass of
    the decoder over every block. simple: the encoder's usual progressive script instead. */
std::vector<unsigned char> ProgressiveGreyJpeg(int scans, bool simple = false)
{
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    // jpeg_mem_dest allocates the output buffer and sets bytes and size by the time compression
    // finishes. The buffer is copied out and then released with free.
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &bytes, &size);
    encoder.image_width = kSide;
    encoder.image_height = kSide;
    encoder.input_components = 1;
    encoder.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&encoder);
    // The script must stay alive through jpeg_start_compress, because the encoder holds only a
    // pointer to it. With simple set, scans is 0 and the vector stays empty and unused.
    std::vector<jpeg_scan_info> script(static_cast<size_t>(scans));
    if (simple)
        jpeg_simple_progression(&encoder);
    else
    {
        constexpr int kLastCoefficient = 63;
        for (int i = 0; i < scans; ++i)
        {
            jpeg_scan_info& scan = script[static_cast<size_t>(i)];
            scan.comps_in_scan = 1;
            scan.component_index[0] = 0;
            // Scan 0 is DC only. A middle scan i covers coefficient i alone, and the last scan
            // runs from its index to 63. For 3 scans that gives [0,0], [1,1] and [2,63]. For 64
            // scans the last one is [63,63].
            scan.Ss = i;
            scan.Se = i == 0 ? 0 : i == scans - 1 ? kLastCoefficient : i;
        }
        encoder.scan_info = script.data();
        encoder.num_scans = scans;
    }
    jpeg_start_compress(&encoder, TRUE);
    // A fixed seed makes the picture the same on every run.
    std::mt19937 noise(7);
    std::vector<JSAMPLE> row(kSide);
    for (int y = 0; y < kSide; ++y)
    {
        for (JSAMPLE& sample : row)
            sample = static_cast<JSAMPLE>(noise());
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    std::vector<unsigned char> data(bytes, bytes + size);
    std::free(bytes);
    return data;
}

/** The data with the size in its frame header replaced. */
std::vector<unsigned char> WithDeclaredSize(std::vector<unsigned char> data, int width, int height)
{
    // The search starts after the two-byte start marker and looks for a baseline (C0) or
    // progressive (C2) frame marker. The bound keeps every index written below inside the data.
    for (size_t at = 2; at + 9 < data.size(); ++at)
    {
        if (data[at] == 0xFF && (data[at + 1] == 0xC0 || data[at + 1] == 0xC2)) // length, precision, size
        {
            // After the marker come a two-byte length and one precision byte. So the height is at
            // +5..+6 and the width at +7..+8, big-endian, and only the low 16 bits of each value
            // fit.
            data[at + 5] = static_cast<unsigned char>(height >> 8);
            data[at + 6] = static_cast<unsigned char>(height);
            data[at + 7] = static_cast<unsigned char>(width >> 8);
            data[at + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return data;
}

TEST(PlatformJpegCheckTest, AFrameOfASizeThatMayNotBeDecodedIsRefusedByItsHeader)
{
    // The check is the only place the size is bounded: the decoder reads the header it allowed.
    const std::string bounds = " pixels; a picture may have from 1 to 16384 on a side and 16777216 in all";
    // 4097 x 4096 stays under the 16384 limit on each side, but 4097 x 4096 = 16781312 exceeds the
    // 16777216 total by 4096. 0 is below the smallest side.
    const struct
    {
        int width;
        int height;
        std::string problem; // "" when it passes
    } cases[] = {
        {kSide, kSide, ""},
        {16385, 1, "declares 16385 x 1" + bounds},
        {4097, 4096, "declares 4097 x 4096" + bounds},
        {0, kSide, "declares 0 x 64" + bounds},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::vector<unsigned char> data =
            WithDeclaredSize(ProgressiveGreyJpeg(0, true), c.width, c.height);
        std::string problem;
        EXPECT_EQ(PlatformJpegCheck::Check(data.data(), data.size(), &problem), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
        // The text is cleared between calls so a message left over from the check cannot pass for
        // the decoder's.
        problem.clear();
        EXPECT_EQ(PlatformImageDecoder::Decode(data.data(), data.size(), &problem).isValid(),
                  c.problem.empty());
        EXPECT_EQ(problem, c.problem);
    }
}

TEST(PlatformJpegCheckTest, ScansThatCodeTheBlocksMoreThanADozenTimesOverAreRefused)
{
    const std::string refused =
        "has more scans than a picture needs (they code its blocks more than 12 times over)";
    // Each scan is one pass over every block. 12 scans give 12 passes and are allowed, 13 give 13
    // and are refused, and a scan per coefficient gives 64.
    const struct
    {
        const char* name;
        std::vector<unsigned char> data;
        std::string problem; // "" when it decodes
    } cases[] = {
        {"the encoder's usual script", ProgressiveGreyJpeg(0, true), ""},
        {"12 scans", ProgressiveGreyJpeg(12), ""},
        {"13 scans", ProgressiveGreyJpeg(13), refused},
        {"a scan per coefficient", ProgressiveGreyJpeg(64), refused},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_EQ(PlatformJpegCheck::Check(c.data.data(), c.data.size(), &problem), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
        problem.clear();
        // Decode must refuse the same cases, with the same text, as the check.
        const juce::Image picture = PlatformImageDecoder::Decode(c.data.data(), c.data.size(), &problem);
        EXPECT_EQ(picture.isValid(), c.problem.empty());
        EXPECT_EQ(problem, c.problem);
    }
}

} // namespace PlatformJpegCheckTests
