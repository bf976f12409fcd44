#include "platform/PlatformImageDecoder.h"

#include "platform/PlatformGifDecoder.h"
#include "platform/PlatformJpegCheck.h"
#include "platform/PlatformPngCheck.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
// after jpeglib.h, which it needs
#include <jerror.h>
#include <png.h>
#include <string>
#include <vector>

namespace
{
/** The leading bytes by which data counts as PNG or JPEG (as JUCE's format detection reads them). */
constexpr uint8_t kPngStart[] = {0x89, 'P', 'N', 'G'};
constexpr uint8_t kJpegStart[] = {0xFF, 0xD8};
constexpr int kRgbaBytes = 4;
constexpr int kRgbBytes = 3;

/** Decoded pixels, kept outside the frames that a library error jumps out of. */
struct DecodedPixels
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    /** RGBA rows for PNG, RGB rows for JPEG. */
    std::vector<uint8_t> bytes;
    std::vector<uint8_t*> rows;
};

/** Longest text kept of a library's error message. */
constexpr size_t kMaxErrorText = 200;

/** "is damaged", with the library's message when it gave one. */
std::string DamagedProblem(const char* message)
{
    return message[0] != 0 ? std::string("is damaged (") + message + ")" : std::string("is damaged");
}

juce::Image ToJuceImage(const DecodedPixels& pixels, int bytesPerPixel)
{
    const int width = static_cast<int>(pixels.width);
    const int height = static_cast<int>(pixels.height);
    juce::Image image(pixels.hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false,
                      juce::SoftwareImageType());
    const juce::Image::BitmapData target(image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* source = pixels.rows[static_cast<size_t>(y)];
        uint8_t* line = target.getLinePointer(y);
        for (int x = 0; x < width; ++x, source += bytesPerPixel, line += target.pixelStride)
        {
            const uint8_t alpha = bytesPerPixel == kRgbaBytes ? source[3] : 0xFF;
            if (pixels.hasAlpha)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*>(line);
                pixel->setARGB(alpha, source[0], source[1], source[2]);
                pixel->premultiply();
            }
            else
            {
                reinterpret_cast<juce::PixelRGB*>(line)->setARGB(0xFF, source[0], source[1], source[2]);
            }
        }
    }
    return image;
}

// PNG ------------------------------------------------------------------------------------------

struct PngInput
{
    const uint8_t* data;
    size_t size;
    size_t position;
    /** libpng's error message. */
    char error[kMaxErrorText];
};

void ReadPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > input->size - input->position)
        png_error(png, "truncated");
    std::memcpy(out, input->data + input->position, length);
    input->position += length;
}

/** libpng errors must not return: keep the message and leave through the jump buffer of ReadPng. */
[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    auto* input = static_cast<PngInput*>(png_get_error_ptr(png));
    std::snprintf(input->error, sizeof input->error, "%s", message != nullptr ? message : "");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

/** Everything between setjmp and a possible jump keeps its state outside this frame. */
bool ReadPng(png_structp png, png_infop info, PngInput& input, DecodedPixels& pixels)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;
    png_set_read_fn(png, &input, ReadPngBytes);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    // The header's size is the one PlatformPngCheck allowed before libpng saw the data.
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    pixels.width = width;
    pixels.height = height;
    pixels.hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;

    // Every layout becomes 8-bit RGBA.
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour)
        png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = static_cast<size_t>(width) * kRgbaBytes;
    if (png_get_rowbytes(png, info) != rowBytes)
        return false;

    pixels.bytes.resize(rowBytes * height);
    pixels.rows.resize(height);
    for (size_t y = 0; y < height; ++y)
        pixels.rows[y] = pixels.bytes.data() + y * rowBytes;
    png_read_image(png, pixels.rows.data());
    png_read_end(png, nullptr);
    return true;
}

// JPEG -----------------------------------------------------------------------------------------

struct JpegErrors
{
    jpeg_error_mgr manager; // first: libjpeg hands this pointer to the handlers
    std::jmp_buf jump;
    char error[JMSG_LENGTH_MAX];
    /** The first warning that pixels are missing (JWRN_*), 0 while none came. */
    int lostPixels;
};

/** libjpeg errors must not return: keep the message and leave through the jump buffer of ReadJpeg. */
[[noreturn]] void OnJpegError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    info->err->format_message(info, errors->error);
    std::longjmp(errors->jump, 1);
}

/** Warnings after which the decoder fills in pixels it did not read: coded data cut short or
    unreadable. */
bool LosesPixels(int warning)
{
    return warning == JWRN_JPEG_EOF || warning == JWRN_HIT_MARKER || warning == JWRN_HUFF_BAD_CODE ||
           warning == JWRN_ARITH_BAD_CODE || warning == JWRN_MUST_RESYNC || warning == JWRN_BOGUS_PROGRESSION;
}

/** Keeps the first warning that pixels are missing; libjpeg's traces and other warnings are
    dropped. */
void OnJpegMessage(j_common_ptr info, int level)
{
    constexpr int kWarning = -1;
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level != kWarning || errors->lostPixels != 0 || !LosesPixels(info->err->msg_code))
        return;
    errors->lostPixels = info->err->msg_code;
    info->err->format_message(info, errors->error);
}

bool ReadJpeg(jpeg_decompress_struct& decoder, JpegErrors& errors, const uint8_t* data, size_t size,
              DecodedPixels& pixels, std::string* problem)
{
    if (setjmp(errors.jump) != 0)
        return false;
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, data, static_cast<unsigned long>(size));
    jpeg_read_header(&decoder, TRUE);
    // PlatformJpegCheck allowed the frame's size before libjpeg saw the data, from a walk of the
    // markers of its own. This is the wall should the two parsers ever take different frames: the
    // size libjpeg read is held to the same bounds before it allocates anything for it (a progressive
    // picture's coefficients at the start, then the pixels).
    if (!PlatformImageDecoder::IsAllowedSize(decoder.image_width, decoder.image_height, problem))
        return false;
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    if (decoder.output_components != kRgbBytes)
        return false;

    pixels.width = decoder.output_width;
    pixels.height = decoder.output_height;
    pixels.hasAlpha = false;
    const size_t rowBytes = static_cast<size_t>(pixels.width) * kRgbBytes;
    pixels.bytes.resize(rowBytes * pixels.height);
    pixels.rows.resize(pixels.height);
    for (size_t y = 0; y < pixels.height; ++y)
        pixels.rows[y] = pixels.bytes.data() + y * rowBytes;
    while (decoder.output_scanline < decoder.output_height)
    {
        JSAMPROW row = pixels.rows[decoder.output_scanline];
        if (jpeg_read_scanlines(&decoder, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&decoder);
    return errors.lostPixels == 0;
}
} // namespace

bool PlatformImageDecoder::IsAllowedSize(int64_t width, int64_t height, std::string* problem)
{
    if (width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels)
        return true;
    SetProblem(problem, "declares " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels; a picture may have from 1 to " + std::to_string(kMaxSide) +
                            " on a side and " + std::to_string(kMaxPixels) + " in all");
    return false;
}

std::string PlatformImageDecoder::MoreThanDataCanFill(int64_t width, int64_t height, uint64_t bytes)
{
    return "declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than its " +
           std::to_string(bytes) + " bytes of picture data can fill";
}

void PlatformImageDecoder::SetProblem(std::string* problem, const std::string& text)
{
    if (problem != nullptr)
        *problem = text;
}

juce::Image PlatformImageDecoder::Decode(const void* data, size_t size, std::string* problem)
{
    if (IsPng(data, size))
        return DecodePng(data, size, problem);
    if (IsJpeg(data, size))
        return DecodeJpeg(data, size, problem);
    if (PlatformGifDecoder::IsGif(data, size))
        return PlatformGifDecoder::Decode(data, size, problem);
    SetProblem(problem, "is not PNG, JPEG or GIF data");
    return {};
}

bool PlatformImageDecoder::IsPng(const void* data, size_t size)
{
    return data != nullptr && size >= sizeof(kPngStart) &&
           std::memcmp(data, kPngStart, sizeof(kPngStart)) == 0;
}

bool PlatformImageDecoder::IsJpeg(const void* data, size_t size)
{
    return data != nullptr && size >= sizeof(kJpegStart) &&
           std::memcmp(data, kJpegStart, sizeof(kJpegStart)) == 0;
}

juce::Image PlatformImageDecoder::DecodePng(const void* data, size_t size, std::string* problem)
{
    if (!PlatformPngCheck::Check(data, size, problem))
        return {};
    PngInput input{static_cast<const uint8_t*>(data), size, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &input, OnPngError, OnPngWarning);
    if (png == nullptr)
    {
        SetProblem(problem, "cannot be decoded (no memory)");
        return {};
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SetProblem(problem, "cannot be decoded (no memory)");
        return {};
    }
    DecodedPixels pixels;
    const bool decoded = ReadPng(png, info, input, pixels);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
    {
        SetProblem(problem, DamagedProblem(input.error));
        return {};
    }
    return ToJuceImage(pixels, kRgbaBytes);
}

juce::Image PlatformImageDecoder::DecodeJpeg(const void* data, size_t size, std::string* problem)
{
    if (!PlatformJpegCheck::Check(data, size, problem))
        return {};
    jpeg_decompress_struct decoder;
    std::memset(&decoder, 0, sizeof(decoder));
    JpegErrors errors;
    errors.error[0] = 0;
    errors.lostPixels = 0;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.emit_message = OnJpegMessage;
    DecodedPixels pixels;
    std::string sizeProblem;
    const bool decoded =
        ReadJpeg(decoder, errors, static_cast<const uint8_t*>(data), size, pixels, &sizeProblem);
    jpeg_destroy_decompress(&decoder);
    if (!sizeProblem.empty())
    {
        SetProblem(problem, sizeProblem);
        return {};
    }
    if (!decoded)
    {
        const bool cutShort = errors.lostPixels == JWRN_JPEG_EOF || errors.lostPixels == JWRN_HIT_MARKER;
        SetProblem(problem, cutShort ? std::string("is cut short") : DamagedProblem(errors.error));
        return {};
    }
    return ToJuceImage(pixels, kRgbBytes);
}
