/*
 * Checks how XImage loads pictures and how it reports what it loaded or why it did not. Each test
 * writes its inputs into a TestSupport::TempFolder and reads them back through XImage's file,
 * stream, memory or juce::Image entry points. Loaded pictures are checked through the width,
 * height, bounds, alpha and pixel accessors. Failed loads are checked through the kFailed result,
 * HasPicture and lines seen by a LogCapture, which must be in place before the load it is meant to
 * observe.
 */
#include "gui/XImage.h"

#include "core/XResult.h"
#include "core/XString.h"
#include "gui/SkinTestFiles.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace XImageTests
{
/** A 1 x 1 GIF of one red pixel (global colour table red, black; one LZW-coded pixel 0). */
const uint8_t kRedPixelGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

TEST(XImage, LoadsEveryFormatByContentAndReportsItsSize)
{
    TestSupport::TempFolder folder;
    const auto png = SkinTestFiles::SolidImage(7, 5, juce::Colours::blue);
    SkinTestFiles::WritePng(folder.Child("a.png"), png);
    // A ".bmp" name that holds PNG bytes loads too: the content decides.
    SkinTestFiles::WritePng(folder.Child("b.bmp"), png);
    {
        // The inner scope destroys the stream, so the JPEG bytes are on disk before the loop below
        // reads c.jpg.
        juce::FileOutputStream out(juce::File(folder.Child("c.jpg")));
        juce::JPEGImageFormat().writeImageToStream(SkinTestFiles::SolidImage(9, 4, juce::Colours::green),
                                                   out);
    }
    SkinTestFiles::WriteFile(folder.Child("d.gif"), kRedPixelGif, sizeof(kRedPixelGif));

    struct Case
    {
        std::string name;
        int width;
        int height;
    };
    for (const Case& c : {Case{"a.png", 7, 5}, Case{"b.bmp", 7, 5}, Case{"c.jpg", 9, 4}, Case{"d.gif", 1, 1}})
    {
        XImage image;
        // Streaming c.name after each expectation names the failing case, since all four cases
        // share these lines.
        EXPECT_EQ(image.LoadFromFile(XString(folder.Child(c.name).c_str())), XImage::kResultOk) << c.name;
        EXPECT_TRUE(image.HasPicture()) << c.name;
        EXPECT_EQ(image.GetWidth(), c.width) << c.name;
        EXPECT_EQ(image.GetHeight(), c.height) << c.name;
        EXPECT_EQ(image.GetBounds(), XRect(0, 0, c.width, c.height)) << c.name;
    }
    XImage gif(XString(folder.Child("d.gif").c_str()));
    // 0xFFFF0000 in ARGB is opaque pure red, so this checks the decoded pixel and not only the
    // size.
    EXPECT_EQ(gif.GetJuceImage()->getPixelAt(0, 0).getARGB(), 0xFFFF0000u);
}

TEST(XImage, MissingOrUndecodableFilesLeaveNoPicture)
{
    TestSupport::TempFolder folder;
    SkinTestFiles::WritePng(folder.Child("Real.png"), SkinTestFiles::SolidImage(3, 3, juce::Colours::red));
    SkinTestFiles::WriteText(folder.Child("text.png"), "not an image");
    // The red pixel's picture, declaring 14409 x 14662 pixels.
    uint8_t huge[sizeof(kRedPixelGif)];
    std::copy(std::begin(kRedPixelGif), std::end(kRedPixelGif), huge);
    const uint8_t hugeSize[] = {0x49, 0x38, 0x46, 0x39};
    std::copy(std::begin(hugeSize), std::end(hugeSize), huge + 24);
    SkinTestFiles::WriteFile(folder.Child("huge.gif"), huge, sizeof(huge));
    // Whole pictures cut short, as a copy that stopped midway leaves them.
    const juce::MemoryBlock png =
        SkinTestFiles::EncodePng(SkinTestFiles::SolidImage(40, 30, juce::Colours::red));
    juce::MemoryOutputStream jpeg;
    juce::JPEGImageFormat().writeImageToStream(SkinTestFiles::SolidImage(40, 30, juce::Colours::red), jpeg);
    // Integer division keeps two thirds of each encoding, so a 300-byte PNG would leave 200 bytes
    // on disk.
    SkinTestFiles::WriteFile(folder.Child("cut.png"), png.getData(), png.getSize() * 2 / 3);
    SkinTestFiles::WriteFile(folder.Child("cut.jpg"), jpeg.getData(), jpeg.getDataSize() * 2 / 3);
    // Created here so that only the loads below are counted, not the file writing above.
    LogCapture log;

    XImage missing(XString(folder.Child("none.png").c_str()));
    EXPECT_FALSE(missing.HasPicture());
    EXPECT_EQ(missing.GetWidth(), 0);
    EXPECT_EQ(missing.GetHeight(), 0);
    EXPECT_FALSE(missing.HasAlpha());
    EXPECT_EQ(missing.GetJuceImage(), nullptr);

    // A failed load drops the picture held before.
    XImage image(XString(folder.Child("real.PNG").c_str()));
    // Real.png was written with other capitals than the name asked for here.
    ASSERT_TRUE(image.HasPicture()) << "names on disk are matched regardless of case";
    EXPECT_EQ(image.LoadFromFile(XString(folder.Child("none.png").c_str())), XResult::kFailed);
    EXPECT_FALSE(image.HasPicture());
    EXPECT_EQ(image.LoadFromFile(XString(folder.Child("text.png").c_str())), XResult::kFailed);
    // Passing the folder itself exercises the check that the path is a plain file.
    EXPECT_EQ(image.LoadFromFile(XString(folder.Path().c_str())), XResult::kFailed) << "a folder";
    // An empty name fails without a log line, like the missing file.
    EXPECT_EQ(image.LoadFromFile(XString()), XResult::kFailed);
    EXPECT_EQ(image.LoadFromFile(XString(folder.Child("huge.gif").c_str())), XResult::kFailed);
    EXPECT_EQ(image.LoadFromFile(XString(folder.Child("cut.png").c_str())), XResult::kFailed);
    EXPECT_EQ(image.LoadFromFile(XString(folder.Child("cut.jpg").c_str())), XResult::kFailed);
    EXPECT_FALSE(image.HasPicture());

    // Data that is there but gives no picture is logged with its name; a missing file is not.
    EXPECT_EQ(log.CountLinesWith("XImage: "), 5) << log.Text();
    EXPECT_EQ(log.CountLinesWith(folder.Path() + " is not loaded: it is not a plain file"), 1);
    EXPECT_EQ(log.CountLinesWith("cut.png is not loaded: it is cut short"), 1);
    EXPECT_EQ(log.CountLinesWith("cut.jpg is not loaded: it is cut short"), 1);
    EXPECT_EQ(log.CountLinesWith("text.png is not loaded: it is not PNG, JPEG or GIF data"), 1);
    EXPECT_EQ(log.CountLinesWith("huge.gif is not loaded: it declares 14409 x 14662 pixels"), 1);
}

TEST(XImage, LoadsFromStreamsAndMemory)
{
    const auto bytes = SkinTestFiles::EncodePng(SkinTestFiles::SolidImage(4, 2, juce::Colours::white));
    // Passing false makes the stream read bytes in place, so bytes must outlive it.
    juce::MemoryInputStream stream(bytes, false);
    XImage fromStream;
    EXPECT_EQ(fromStream.LoadFromStream(stream, "stream.png"), XImage::kResultOk);
    EXPECT_EQ(fromStream.GetWidth(), 4);

    XImage fromMemory;
    EXPECT_EQ(fromMemory.LoadFromData(bytes.getData(), bytes.getSize(), "memory.png"), XImage::kResultOk);
    EXPECT_EQ(fromMemory.GetHeight(), 2);
    LogCapture log;
    // Unlike a missing file, an empty buffer is logged, naming the label given to LoadFromData.
    EXPECT_EQ(fromMemory.LoadFromData(nullptr, 0, "memory.png"), XResult::kFailed);
    EXPECT_EQ(log.CountLinesWith("XImage: memory.png is not loaded: it is empty"), 1) << log.Text();
}

TEST(XImage, ReportsAnAlphaChannelForEveryFormatButRgb)
{
    // A single-channel image counts as having alpha, and only RGB does not.
    EXPECT_TRUE(
        XImage(SkinTestFiles::SolidImage(2, 2, juce::Colours::grey, juce::Image::SingleChannel)).HasAlpha());
    EXPECT_TRUE(XImage(SkinTestFiles::SolidImage(2, 2, juce::Colours::grey, juce::Image::ARGB)).HasAlpha());
    EXPECT_FALSE(XImage(SkinTestFiles::SolidImage(2, 2, juce::Colours::grey, juce::Image::RGB)).HasAlpha());
    // A null juce::Image gives an XImage with no picture rather than a zero-sized one.
    EXPECT_FALSE(XImage(juce::Image()).HasPicture());
}

TEST(XImage, APipeOrAFileBeyondTheBoundIsNeitherWaitedOnNorRead)
{
    // Opened by path and read whole, a pipe at a picture's path held the start-up for good, and a
    // file of gigabytes was read before any check of its picture.
    constexpr int kHangTimeoutMs = 120000;
    TestSupport::TempFolder folder;
    // A named pipe blocks a reader until a writer opens it, so a load that opened it would wait
    // for good.
    ASSERT_EQ(::mkfifo(folder.Child("pipe.png").c_str(), 0600), 0);
    {
        // The scope closes the stream before truncate resizes the file.
        juce::FileOutputStream huge(juce::File(folder.Child("huge.png")));
        const juce::MemoryBlock png =
            SkinTestFiles::EncodePng(SkinTestFiles::SolidImage(3, 3, juce::Colours::red));
        huge.write(png.getData(), png.getSize());
    }
    // Truncating to one byte past kMaxFileBytes grows the file with zero bytes, putting its size
    // just beyond the bound while the PNG start is kept.
    ASSERT_EQ(::truncate(folder.Child("huge.png").c_str(), static_cast<off_t>(XImage::kMaxFileBytes + 1)), 0);
    const struct
    {
        const char* name;
        std::string why;
    } cases[] = {
        {"pipe.png", "is not a plain file"},
        {"huge.png", "is larger than " + std::to_string(XImage::kMaxFileBytes >> 20) + " MB"},
    };
    for (const auto& c : cases)
    {
        // Labels every failure in this iteration with the file name.
        SCOPED_TRACE(c.name);
        // A fresh capture per case keeps each count to that case's own log lines.
        LogCapture log;
        XImage image;
        // Starting from kResultOk makes the check below fail if the load never returns and never
        // assigns a result.
        int32_t result = XImage::kResultOk;
        // The load runs through TestSupport::RunWithin with kHangTimeoutMs, so a hang on the pipe
        // is bounded rather than stalling the test run.
        TestSupport::RunWithin([&] { result = image.LoadFromFile(XString(folder.Child(c.name).c_str())); },
                               kHangTimeoutMs);
        EXPECT_EQ(result, XResult::kFailed);
        EXPECT_FALSE(image.HasPicture());
        EXPECT_EQ(log.CountLinesWith(std::string(c.name) + " is not loaded: it " + c.why), 1) << log.Text();
    }
}

} // namespace XImageTests
