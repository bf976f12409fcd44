#pragma once

#include <cstddef>
#include <string>

/** Checks PNG data from its chunks alone, before any of it is decoded: the data must be whole (every
    chunk whole, up to the end chunk), its header must declare a size that PlatformImageDecoder
    allows, and its compressed picture data must be able to fill that many pixels (deflate gives at
    most kMostBytesPerByte bytes for one). So neither a few bytes that declare a large picture nor a
    file cut short cost a decoder's allocation. Stateless; any thread. */
class PlatformPngCheck final
{
public:
    /** The most bytes one byte of deflate data can stand for: 258 bytes by a match of two 1-bit codes. */
    static constexpr size_t kMostBytesPerByte = 1032;

    /** True when the data passes; else problem (when given) says why ("is cut short"). */
    static bool Check(const void* data, size_t size, std::string* problem = nullptr);

    PlatformPngCheck() = delete;
};
