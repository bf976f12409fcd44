#pragma once

#include <cstddef>
#include <cstdint>
#include <juce_graphics/juce_graphics.h>
#include <string>

/** Decodes the image formats that JUCE reads on this system (PNG, JPEG, GIF), recognised by their
    content, in place of JUCE's loaders, which crash on damaged data here: built against the system's
    libpng and libjpeg they let the libraries' error handlers return, which the libraries do not
    allow, and their GIF reader trusts the data's code sizes. PNG and JPEG go through the system
    libraries with handlers that jump out on every error, GIF through PlatformGifDecoder; damaged
    data gives a null image. A picture is refused before any pixel is allocated when its header
    declares more than kMaxSide pixels on a side or more than kMaxPixels in all, or more than its
    compressed data could fill (PlatformPngCheck, PlatformJpegCheck, PlatformGifDecoder): a few bytes
    could otherwise make a decoder allocate and clear hundreds of megabytes. PNG and JPEG data cut
    short is refused, also when a decoder would fill in what is missing; so is JPEG data whose
    decoder reports coded data it could not read.

    The result has JUCE's layout: ARGB (premultiplied) when the picture has transparency, else RGB.
    Every decoder says in problem (when given) why it gave a null image. Thread-safe (no shared
    state). */
class PlatformImageDecoder final
{
public:
    static constexpr int kMaxSide = 16384;
    /** 4096 x 4096: far above any picture of the skin (the largest is under 1024 x 768). */
    static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

    /** Whether a picture of width x height may be decoded: both sides from 1 to kMaxSide and at most
        kMaxPixels in all. When not, problem (when given) says why. */
    static bool IsAllowedSize(int64_t width, int64_t height, std::string* problem = nullptr);

    /** The reason given for a picture that declares width x height pixels, more than its bytes of
        compressed picture data can fill. */
    static std::string MoreThanDataCanFill(int64_t width, int64_t height, uint64_t bytes);

    /** Puts the reason a picture is refused into problem, when given: for the decoders and checks. */
    static void SetProblem(std::string* problem, const std::string& text);

    /** The picture of PNG, JPEG or GIF data, by content; a null image for anything else and for data
        that does not decode. */
    static juce::Image Decode(const void* data, size_t size, std::string* problem = nullptr);

    /** Whether data starts as PNG or JPEG data does; the decoders check the rest. */
    static bool IsPng(const void* data, size_t size);
    static bool IsJpeg(const void* data, size_t size);

    /** The decoded picture, or a null image when the data does not decode. */
    static juce::Image DecodePng(const void* data, size_t size, std::string* problem = nullptr);
    static juce::Image DecodeJpeg(const void* data, size_t size, std::string* problem = nullptr);

    PlatformImageDecoder() = delete;
};
