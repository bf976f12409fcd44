/*
 * Tests conversion from byte text to juce::String: bytes that form valid UTF-8 pass through
 * unchanged, and other input is read byte by byte as Windows-1252. Each case also checks that the
 * result's length agrees with a fresh UTF-8 parse, that the XString overload gives the same text,
 * and that IsValidUtf8 agrees with whether the bytes came through unchanged. Null input, an
 * embedded zero and the way back through ToXString are checked at the end.
 */
#include "core/XStringConversion.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace XStringConversionTests
{
TEST(XStringConversion, ValidUtf8PassesAndOtherBytesReadAsWindows1252)
{
    const struct
    {
        const char* name;
        std::string bytes;
        const char* utf8; // the JUCE string's text
    } cases[] = {
        {"ASCII", "Sub L", "Sub L"},
        {"two-byte", "Caf\xc3\xa9", "Caf\xc3\xa9"},
        {"three-byte", "\xe2\x82\xac 5", "\xe2\x82\xac 5"},
        {"four-byte", "\xf0\x9f\x8e\xb5", "\xf0\x9f\x8e\xb5"},
        {"lone C3", "Caf\xc3", "Caf\xc3\x83"},
        {"lone C3 inside", "\xc3x", "\xc3\x83x"},
        {"FF", "\xff", "\xc3\xbf"},
        {"cut three-byte sequence at the end", "ab\xe2\x82", "ab\xc3\xa2\xe2\x80\x9a"},
        {"Windows-1252 quotes", "\x93q\x94", "\xe2\x80\x9cq\xe2\x80\x9d"},
        {"a byte Windows-1252 leaves free", "\x81", "\xc2\x81"},
        {"overlong", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
        {"surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
        {"above U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xc2\x90\xe2\x82\xac\xe2\x82\xac"},
        {"stray continuation", "a\x80", "a\xe2\x82\xac"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The conversion gets a buffer holding only the case's bytes together with an explicit
        // byte count, so it is the count that bounds the read.
        const std::unique_ptr<char[]> exact = TestSupport::ExactCopy(c.bytes);
        const juce::String converted = ToJuceString(exact.get(), c.bytes.size());
        EXPECT_EQ(converted.toStdString(), c.utf8);
        // Every character the JUCE string holds walks and measures cleanly.
        EXPECT_EQ(converted.length(), juce::String::fromUTF8(c.utf8).length());
        EXPECT_EQ(ToJuceString(XString(c.bytes.c_str())).toStdString(), c.utf8);
        // Input counts as valid exactly when conversion leaves it unchanged, so the expected
        // validity is derived by comparing bytes with utf8 instead of being stored per case.
        EXPECT_EQ(IsValidUtf8(exact.get(), c.bytes.size()), c.bytes == c.utf8);
    }
    // A null pointer gives an empty juce::String instead of failing.
    EXPECT_EQ(ToJuceString(static_cast<const char*>(nullptr)), juce::String());
    EXPECT_EQ(ToJuceString(std::string("ab\0cd", 5).c_str(), 5), "ab") << "a zero byte ends the text";
    // The way back yields UTF-8 bytes, so a single byte read in as Windows-1252 comes out as its
    // two-byte UTF-8 form.
    EXPECT_STREQ(ToXString(ToJuceString("Caf\xe9")).CStr(), "Caf\xc3\xa9");
}

} // namespace XStringConversionTests
