#pragma once

#include <cstdint>
#include <cstring>
#include <juce_core/juce_core.h>
#include <string>
#include <utility>
#include <vector>

/** PNG data made chunk by chunk for the tests of the PNG check and the image decoder. */
namespace PngChunks
{
inline void PutBigEndian(juce::MemoryBlock& data, size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        data[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * (bytes - 1 - i)));
}

/** PNG's CRC-32 of the bytes. */
inline uint32_t Crc32(const uint8_t* bytes, size_t size)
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

using Chunks = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

/** PNG data of chunks: the signature, then each chunk with its length and check sum. */
inline juce::MemoryBlock PngOf(const Chunks& chunks)
{
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    juce::MemoryBlock data(signature, sizeof(signature));
    for (const auto& [type, bytes] : chunks)
    {
        juce::MemoryBlock chunk(12 + bytes.size());
        PutBigEndian(chunk, 0, static_cast<uint32_t>(bytes.size()), 4);
        std::memcpy(static_cast<char*>(chunk.getData()) + 4, type.data(), 4);
        if (!bytes.empty())
            std::memcpy(static_cast<char*>(chunk.getData()) + 8, bytes.data(), bytes.size());
        PutBigEndian(chunk, 8 + bytes.size(),
                     Crc32(static_cast<const uint8_t*>(chunk.getData()) + 4, 4 + bytes.size()), 4);
        data.append(chunk.getData(), chunk.getSize());
    }
    return data;
}

/** The 13 bytes of a header chunk (IHDR): the size, the bit depth, the colour type, then zeros. */
inline std::vector<uint8_t> HeaderOf(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType)
{
    std::vector<uint8_t> header(13, 0);
    for (int i = 0; i < 4; ++i)
    {
        header[static_cast<size_t>(i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
        header[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    header[8] = bitDepth;
    header[9] = colourType;
    return header;
}
} // namespace PngChunks
