#pragma once

#include <cstdint>
#include <memory>

class XString;

namespace juce
{
class File;
class String;
class XmlElement;
} // namespace juce

/** The one reader of XML files that come from outside the program (preset files, disc indexes).

    The file is read as checked text (at most the bound its caller gives for its kind of file; a
    UTF-8 or UTF-16 byte-order mark is honoured; other bytes that are not UTF-8 are read as
    Windows-1252) and scanned before JUCE's XML reader sees it. Only plain, whole XML of the kind the
    program's own writer makes passes: a prolog of blanks, the declaration, comments and processing
    instructions; then one root element whose start tags hold quoted attribute values, whose end
    tags match their start tags, whose references are the five named ones or a character number,
    and which is closed before the end, with only blanks and comments after it; elements nested at
    most kMaxDepth deep.

    So a file is refused when it has a document type (its entities are not to be expanded), a
    processing instruction anywhere after the root's start (JUCE's reader loops for ever on one
    between an element's children), a '<' in an attribute value, an unknown reference, an attribute
    named twice in one tag, elements nested deeper than kMaxDepth (JUCE's reader recurses once per
    level and runs out of stack), or is cut short; and when it holds more than the bounds below
    allow. JUCE's reader keeps every name in one sorted list, and builds an attribute value by a copy
    per piece, so the scan decodes the values itself and JUCE's reader gets them empty. Within the
    bounds the time still grows with the size: a file built just inside all of them costs about a
    third of a second per MB (4 to 6 s for 16 MB). So each kind of file has a size bound well above
    what the program writes of it, and a kind that may be large is read off the message thread.
    Stateless; any thread. */
class CheckedXmlReader final
{
public:
    /** Deeper nesting is refused; the program's files nest three levels. */
    static constexpr int kMaxDepth = 256;
    /** What one file may hold, far above what the program's own files need: a preset names about 20
        elements and attributes, gives a tag at most 6 attributes and a value a few hundred bytes; a
        disc index holds paths, at most 4 KB, whose characters outside ASCII are written as
        references (so about 14 KB and 2048 references). */
    static constexpr int kMaxNames = 1024; // different element and attribute names in all
    static constexpr int kMaxAttributesPerTag = 32;
    static constexpr int kMaxValueBytes = 64 * 1024; // one attribute value as written
    static constexpr int kMaxReferencesPerValue = 8192;
    /** Files up to this size are read in a small part of a second even when built to cost the most
        (about 0.1 s): what the message thread may read while its windows wait. */
    static constexpr int64_t kQuickReadBytes = 256 * 1024;

    /** The root element of the file; null when it cannot be read, is not a regular file (a pipe or
        a device, which could block the read), is larger than maxBytes ("is larger than 256 KB") or
        is refused, and then problem (when given) says why in a few words ("has a document type"). */
    static std::unique_ptr<juce::XmlElement> Read(const juce::File& file, int64_t maxBytes,
                                                  XString* problem = nullptr);
    /** The same checks and parse on text already read. */
    static std::unique_ptr<juce::XmlElement> Parse(const juce::String& text, XString* problem = nullptr);

    CheckedXmlReader() = delete;
};
