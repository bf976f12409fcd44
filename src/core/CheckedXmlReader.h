#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    bounds JUCE's tree still costs time and memory that grow with the size: up to about half a second
    and twenty times the file's size per MB, for a file built just inside all of them. So Read is for
    small files (a preset's bound is kQuickReadBytes); a large file is walked instead (Walk): the same
    checks, each start tag handed to the caller as it comes and no tree, so that it costs a few times
    its size in memory and can be stopped between pieces.

    The file is opened once, without waiting, and what was opened is checked and read (links
    followed), so that nothing put at its path after a check is read in its place.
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

    /** One attribute of a start tag: its name and its value with the references decoded (UTF-8). */
    struct Attribute
    {
        std::string_view name;
        std::string value;
    };
    /** One start tag as Walk meets it: depth 0 for the root, 1 for its children and so on. The
        views last as long as the call. */
    struct StartTag
    {
        int depth;
        std::string_view name;
        const std::vector<Attribute>& attributes;
    };
    /** Told of each start tag in the order of the file. */
    using TagVisitor = std::function<void(const StartTag& tag)>;
    /** Asked between pieces of the work; true stops it. */
    using StopCheck = std::function<bool()>;
    /** The problem of a read that its stop check ended. */
    static constexpr const char* kStoppedProblem = "was not read to its end";
    /** The most text between two asks of the stop check before the walk: the file is read, decoded
        and its prolog checked a piece of this many bytes at a time, a few milliseconds each. */
    static constexpr size_t kStopCheckBytes = 256 * 1024;

    /** Reads the file as Read does and hands visitor each start tag, without building a tree;
        true when the whole file passed. A file refused part way has told visitor its tags up to
        there: a caller keeps what it gathers only on true. stop, when given, is asked between
        pieces of the read, of the decoding and checks before the walk (kStopCheckBytes) and of the
        walk; true ends it (false, kStoppedProblem). */
    static bool Walk(const juce::File& file, int64_t maxBytes, const TagVisitor& visitor,
                     const StopCheck& stop = {}, XString* problem = nullptr);

    CheckedXmlReader() = delete;
};
