/*
 * Loads a picture from a file, a stream or memory and keeps one juce::Image copy. LoadFromFile and
 * LoadFromStream gather the encoded bytes and pass them to LoadFromData, which decodes them and
 * hands the result to Keep. Every load first drops the held picture, so any failure leaves none
 * and the size queries then answer 0.
 */
#include "gui/XImage.h"

#include "core/Log.h"
#include "core/XResult.h"
#include "core/XString.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformImageDecoder.h"
#include "platform/PlatformPathResolver.h"

#include <string>

namespace
{
/** The reason given for a file beyond XImage::kMaxFileBytes. */
std::string TooLargeProblem()
{
    // Integer division: kMaxFileBytes of 1024 * 1024 divided by kMegabyte gives 1, so the text
    // reads "is larger than 1 MB".
    constexpr int64_t kMegabyte = 1024 * 1024;
    return "is larger than " + std::to_string(XImage::kMaxFileBytes / kMegabyte) + " MB";
}
} // namespace

XImage::XImage(const juce::Image& imageIn)
{
    Keep(imageIn);
}

XImage::XImage(const XString& path)
{
    LoadFromFile(path);
}

XImage::~XImage() = default;

int32_t XImage::Keep(const juce::Image& decoded)
{
    // An invalid decode clears the held picture, so a failed Keep never leaves an older picture
    // behind.
    if (!decoded.isValid())
    {
        image.reset();
        return XResult::kFailed;
    }
    image = std::make_unique<juce::Image>(decoded);
    return kResultOk;
}

int32_t XImage::LoadFromFile(const XString& path)
{
    // Reset before any check so every early return, including Missing, ends with no picture.
    image.reset();
    if (path.IsEmpty())
        return XResult::kFailed;
    std::string bytes;
    std::string problem;
    switch (PlatformFile::ReadRegularFile(PlatformPathResolver::ResolveIgnoringCase(path.CStr()),
                                          kMaxFileBytes, bytes))
    {
    case PlatformFile::WholeRead::Ok:
        // The path doubles as the name LoadFromData logs.
        return LoadFromData(bytes.data(), bytes.size(), path);
    case PlatformFile::WholeRead::Missing:
        // The skin looks for a picture under several names: a missing one is no fault.
        return XResult::kFailed;
    case PlatformFile::WholeRead::NotRegular:
        problem = "is not a plain file";
        break;
    case PlatformFile::WholeRead::TooLarge:
        problem = TooLargeProblem();
        break;
    case PlatformFile::WholeRead::Failed:
    case PlatformFile::WholeRead::Stopped: // no stop is asked
        problem = "cannot be read";
        break;
    }
    // Only the NotRegular, TooLarge, Failed and Stopped cases reach this log; Missing returned
    // silently above.
    LogFormatted(nullptr, "XImage: %s is not loaded: it %s", path.CStr(), problem.c_str());
    return XResult::kFailed;
}

int32_t XImage::LoadFromStream(juce::InputStream& stream, const XString& name)
{
    image.reset();
    juce::MemoryBlock data;
    // An empty stream gives size 0, which LoadFromData refuses with "is empty".
    stream.readIntoMemoryBlock(data);
    return LoadFromData(data.getData(), data.getSize(), name);
}

int32_t XImage::LoadFromData(const void* data, size_t size, const XString& name)
{
    image.reset();
    // Stays as the logged reason for null or zero-size data; the decoder may replace it.
    std::string problem = "is empty";
    const int32_t result = data != nullptr && size > 0
                               ? Keep(PlatformImageDecoder::Decode(data, size, &problem))
                               : XResult::kFailed;
    if (result != kResultOk)
        LogFormatted(nullptr, "XImage: %s is not loaded: it %s", name.IsEmpty() ? "an image" : name.CStr(),
                     problem.c_str());
    return result;
}

int XImage::GetWidth() const
{
    return image != nullptr ? image->getWidth() : 0;
}

int XImage::GetHeight() const
{
    return image != nullptr ? image->getHeight() : 0;
}

XRect XImage::GetBounds() const
{
    return XRect(0, 0, GetWidth(), GetHeight());
}

bool XImage::HasAlpha() const
{
    return image != nullptr && image->getFormat() != juce::Image::RGB;
}
