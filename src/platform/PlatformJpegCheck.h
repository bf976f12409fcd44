#pragma once

#include <cstddef>
#include <string>

/** Checks JPEG data from its markers alone, before any of it is decoded: the data must be whole (every
    segment whole, up to the end-of-picture marker), of a kind the decoder reads (sequential or
    progressive, Huffman or arithmetic coded), its frame must declare a size that PlatformImageDecoder
    allows, every colour of the frame must have its picture data, and every scan that codes the
    blocks' first coefficients must hold at least a bit per block, as every real picture's scans do,
    and the scans together may code the picture's blocks at most a dozen times over (each scan costs
    the decoder a pass over its blocks, however few bytes it holds).
    So neither a few bytes that declare a large picture (a progressive decoder allocates the whole
    picture's coefficients before it reads a scan) nor a file cut short cost a decoder's allocation.
    Stateless; any thread. */
class PlatformJpegCheck final
{
public:
    /** True when the data passes; else problem (when given) says why ("is cut short"). */
    static bool Check(const void* data, size_t size, std::string* problem = nullptr);

    PlatformJpegCheck() = delete;
};
