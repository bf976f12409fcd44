/*
 * Turns byte text into juce::String. Bytes up to the first zero byte pass through unchanged when
 * they are valid UTF-8; otherwise each byte is read as one Windows-1252 character and written as
 * UTF-8 before JUCE sees it. IsValidUtf8 checks one sequence at a time with SequenceLength, and
 * AppendWindows1252 hands each byte's character to AppendUtf8. ToXString goes the other way
 * through JUCE's UTF-8 form.
 */
#include "core/XStringConversion.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{
/** The characters of Windows-1252's bytes 0x80..0x9F; the five bytes it leaves free keep their own
    code, as in Latin-1. Every other byte is its own code. */
constexpr char32_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

/** The length of the sequence that starts at bytes[0], or 0 when none starts there. */
size_t SequenceLength(const uint8_t* bytes, size_t available)
{
    const uint8_t lead = bytes[0];
    if (lead < 0x80)
        return 1;
    size_t length = 0;
    uint8_t low = 0x80; // the range of the second byte, narrowed where a lead allows less
    uint8_t high = 0xBF;
    // Leads 0x80..0xC1 and 0xF5..0xFF leave length 0: a continuation byte cannot start a sequence,
    // and 0xC0 and 0xC1 could only begin overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // For example E0 80 80 would spell U+0000 in three bytes; its second byte lies below 0xA0,
        // so it is rejected.
        low = lead == 0xE0 ? 0xA0 : low;   // overlong below U+0800
        high = lead == 0xED ? 0x9F : high; // surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;   // overlong below U+10000
        high = lead == 0xF4 ? 0x8F : high; // above U+10FFFF
    }
    // The narrowed range also proves the second byte a continuation byte. The length test comes
    // first, so no byte past available is read.
    if (length == 0 || length > available || bytes[1] < low || bytes[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (!IsUtf8Continuation(bytes[i]))
            return 0;
    return length;
}

} // namespace

void AppendWindows1252(std::string& out, const char* bytes, size_t length)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
    {
        const uint8_t byte = data[i];
        // A byte outside 0x80..0x9F is its own code, so 0xE9 becomes U+00E9.
        AppendUtf8(out, byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : byte);
    }
}

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        // Worked for U+00E9: 0xC0 | (0xE9 >> 6) gives 0xC3, and 0x80 | (0xE9 & 0x3F) gives 0xA9.
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsUtf8Continuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

bool IsValidUtf8(const char* bytes, size_t length)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes);
    for (size_t pos = 0; pos < length;)
    {
        const size_t sequence = SequenceLength(data + pos, length - pos);
        if (sequence == 0)
            return false;
        pos += sequence;
    }
    return true;
}

juce::String ToJuceString(const char* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return {};
    const void* zero = std::memchr(bytes, 0, length);
    // The text ends at its first zero byte, so a zero at the start gives the empty string.
    if (zero != nullptr)
        length = static_cast<size_t>(static_cast<const char*>(zero) - bytes);
    if (length == 0)
        return {};
    if (IsValidUtf8(bytes, length))
        return juce::String::fromUTF8(bytes, static_cast<int>(length));
    std::string utf8;
    // A starting capacity only; the string grows when characters need more bytes.
    utf8.reserve(length * 2);
    AppendWindows1252(utf8, bytes, length);
    return juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size()));
}

juce::String ToJuceString(const char* text)
{
    return text != nullptr ? ToJuceString(text, std::strlen(text)) : juce::String();
}

juce::String ToJuceString(const XString& text)
{
    return ToJuceString(text.CStr(), static_cast<size_t>(text.Length()));
}

XString ToXString(const juce::String& text)
{
    return XString(text.toRawUTF8());
}
