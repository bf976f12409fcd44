#pragma once

#include "core/XString.h"

#include <cstddef>
#include <cstdint>
#include <juce_core/juce_core.h>
#include <string>

/** The one conversion each way between the framework's strings and JUCE's.

    Framework strings hold bytes, meant as UTF-8; text from outside (files, window descriptions, the
    unit) may hold anything. ToJuceString takes valid UTF-8 as it is and reads any other text as
    Windows-1252, one character per byte, so JUCE never decodes bytes that are not UTF-8 (its decoder
    steps over the bytes a lead byte announces, past the end of a cut sequence). Any thread. */

/** True when the bytes are well-formed UTF-8: no stray or missing continuation byte, no overlong
    form, no surrogate, nothing above U+10FFFF. */
bool IsValidUtf8(const char* bytes, size_t length);
/** Appends the UTF-8 form of a character (a Unicode scalar value: not a surrogate, at most
    U+10FFFF) to out. */
void AppendUtf8(std::string& out, char32_t code);
/** True for a byte that continues a UTF-8 sequence (10xxxxxx) rather than starting a character. */
bool IsUtf8Continuation(uint8_t byte);
/** Appends the bytes, read as Windows-1252 (one character per byte), to out as UTF-8. */
void AppendWindows1252(std::string& out, const char* bytes, size_t length);

/** The first length bytes (up to a zero byte, when one comes first), checked as above. */
juce::String ToJuceString(const char* bytes, size_t length);
/** The text up to its zero byte; null gives the empty string. */
juce::String ToJuceString(const char* text);
juce::String ToJuceString(const XString& text);

XString ToXString(const juce::String& text);
