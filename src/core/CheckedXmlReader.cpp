#include "core/CheckedXmlReader.h"

#include "core/XString.h"
#include "core/XStringConversion.h"
#include "platform/PlatformFile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <juce_core/juce_core.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
constexpr const char* kDocTypeMark = "<!DOCTYPE";
constexpr const char* kCommentOpen = "<!--";
constexpr const char* kCommentClose = "-->";
constexpr const char* kInstructionOpen = "<?";
constexpr const char* kInstructionClose = "?>";
constexpr const char* kCharacterDataOpen = "<![CDATA[";
constexpr const char* kCharacterDataClose = "]]>";
constexpr unsigned char kUtf8ByteOrderMark[] = {0xEF, 0xBB, 0xBF};
/** The highest character a reference may name, and the surrogates it may not. */
constexpr long kLastCharacter = 0x10FFFF;
constexpr long kFirstSurrogate = 0xD800;
constexpr long kLastSurrogate = 0xDFFF;
/** Digits of a character number: enough for the highest character, in decimal and hexadecimal. */
constexpr size_t kMaxDecimalDigits = 7;
constexpr size_t kMaxHexDigits = 6;
constexpr size_t kPieceBytes = CheckedXmlReader::kStopCheckBytes;
/** UTF-16's surrogates, which pair up into the characters above U+FFFF, and the character that
    stands in for one without its pair. */
constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastLowSurrogate = 0xDFFF;
constexpr char32_t kFirstPairedCharacter = 0x10000;
constexpr int kSurrogateBits = 10;
constexpr char32_t kReplacementCharacter = 0xFFFD;

/** The reasons for files beyond the reader's bounds, which name the bound. */
const char* TooManyNames()
{
    static const std::string text = "has more than " + std::to_string(CheckedXmlReader::kMaxNames) +
                                    " different names of elements and attributes";
    return text.c_str();
}

const char* TooManyAttributes()
{
    static const std::string text =
        "has a tag with more than " + std::to_string(CheckedXmlReader::kMaxAttributesPerTag) + " attributes";
    return text.c_str();
}

const char* ValueTooLong()
{
    static const std::string text = "has an attribute value longer than " +
                                    std::to_string(CheckedXmlReader::kMaxValueBytes / 1024) + " KB";
    return text.c_str();
}

const char* TooManyReferences()
{
    static const std::string text = "has an attribute value with more than " +
                                    std::to_string(CheckedXmlReader::kMaxReferencesPerValue) + " references";
    return text.c_str();
}

bool IsXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/** The characters of element and attribute names: ASCII only, so that this scan and JUCE's reader,
    which judges other characters by their Unicode class, always agree where a name ends. */
bool IsNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == ':' || c == '.';
}

size_t Length(const char* mark)
{
    return std::char_traits<char>::length(mark);
}

bool StartsAt(const std::string& text, size_t pos, const char* mark)
{
    return text.compare(pos, Length(mark), mark) == 0;
}

/** Asks the caller's stop check, when there is one, between pieces of work, and keeps its answer. */
class Stopper final
{
public:
    explicit Stopper(const CheckedXmlReader::StopCheck* checkIn) : check(checkIn) {}

    /** True once the check said to stop; asks it unless it said so before. */
    bool Ask()
    {
        stopped = stopped || (check != nullptr && *check && (*check)());
        return stopped;
    }
    bool Stopped() const { return stopped; }

private:
    const CheckedXmlReader::StopCheck* check;
    bool stopped = false;
};

/** Where mark first starts in text at or after from, npos when nowhere or when the stopper stopped
    the search (asked before each piece but the first). */
size_t FindInPieces(const std::string& text, const char* mark, size_t from, Stopper& stopper)
{
    const std::string_view all(text);
    for (size_t start = from; start < text.size(); start += kPieceBytes)
    {
        if (start != from && stopper.Ask())
            return std::string::npos;
        // The piece, and as much after it as a mark that starts in it needs.
        const size_t found = all.substr(0, start + kPieceBytes + Length(mark) - 1).find(mark, start);
        if (found != std::string::npos)
            return found;
    }
    return std::string::npos;
}

/** True when a document type declaration ("<!DOCTYPE", any case) stands anywhere in the text. */
bool HasDocType(const std::string& text, Stopper& stopper)
{
    const size_t markLength = Length(kDocTypeMark);
    size_t nextAsk = kPieceBytes;
    for (size_t pos = FindInPieces(text, "<", 0, stopper); pos != std::string::npos;
         pos = FindInPieces(text, "<", pos + 1, stopper))
    {
        // Asked once a piece of text is behind, however many '<' it held.
        if (pos >= nextAsk)
        {
            if (stopper.Ask())
                return false;
            nextAsk = pos + kPieceBytes;
        }
        size_t matched = 1;
        while (matched < markLength && pos + matched < text.size() &&
               std::toupper(static_cast<unsigned char>(text[pos + matched])) == kDocTypeMark[matched])
            ++matched;
        if (matched == markLength)
            return true;
    }
    return false;
}

/** Where the root element starts: after the blanks, the declaration, the comments and the processing
    instructions of the prolog, skipped as JUCE's reader skips them. npos when one of them is not
    closed, or when the stopper stopped it. */
size_t RootStart(const std::string& text, Stopper& stopper)
{
    size_t pos = 0;
    for (size_t nextAsk = kPieceBytes;;)
    {
        if (pos >= nextAsk)
        {
            if (stopper.Ask())
                return std::string::npos;
            nextAsk = pos + kPieceBytes;
        }
        const size_t blanksEnd = std::min(text.size(), nextAsk);
        while (pos < blanksEnd && IsXmlBlank(text[pos]))
            ++pos;
        if (pos == nextAsk)
            continue;
        const char* open = StartsAt(text, pos, kCommentOpen)       ? kCommentOpen
                           : StartsAt(text, pos, kInstructionOpen) ? kInstructionOpen
                                                                   : nullptr;
        if (open == nullptr)
            return pos;
        const char* close = open == kCommentOpen ? kCommentClose : kInstructionClose;
        const size_t end = FindInPieces(text, close, pos + Length(open), stopper);
        if (end == std::string::npos)
            return std::string::npos;
        pos = end + Length(close);
    }
}

/** Walks the text from the root's start tag to its end as plain XML, element by element, keeping
    the names of the open elements, and holds it to the reader's bounds; Run gives the first reason to
    refuse the text, or null.

    It also decodes every attribute value itself, and makes the text that JUCE's reader gets with
    each value emptied: that reader appends each run and each reference of a value to a string that
    grows by a copy, which costs the square of the value's length, so the values are put into its
    tree afterwards (PutValues). */
class BodyScanner final
{
public:
    /** Without a visitor the scan makes the emptied text and keeps the values for PutValues; with
        one it hands each start tag to it and keeps nothing. stop, when given, is asked every
        kTurnsPerStopCheck turns and once a piece of text (kPieceBytes) is behind. */
    BodyScanner(const std::string& textIn, size_t start,
                const CheckedXmlReader::TagVisitor* visitorIn = nullptr,
                const CheckedXmlReader::StopCheck* stopIn = nullptr)
        : text(textIn), pos(start), visitor(visitorIn), stop(stopIn)
    {
    }

    const char* Run()
    {
        if (!StartsAt(text, pos, "<") || pos + 1 >= text.size() || !IsNameChar(text[pos + 1]))
            return "does not start with an element";
        bool rootClosed = false;
        // Asked every so many turns, and once a piece of text is behind: a turn may take a whole
        // attribute value of many kilobytes.
        size_t askAt = pos + kPieceBytes;
        for (uint32_t turn = 1; pos < text.size(); ++turn)
        {
            if (turn % kTurnsPerStopCheck == 0 || pos >= askAt)
            {
                if (stop != nullptr && *stop && (*stop)())
                    return CheckedXmlReader::kStoppedProblem;
                askAt = pos + kPieceBytes;
            }
            const char c = text[pos];
            if (rootClosed)
            {
                if (IsXmlBlank(c))
                    ++pos;
                else if (!StartsAt(text, pos, kCommentOpen))
                    return "has more after its root element";
                else if (const char* why = SkipPast(kCommentOpen, kCommentClose))
                    return why;
                continue;
            }
            char32_t ignored = 0;
            const char* why = c == '&' ? Reference(ignored) : c == '<' ? Markup() : Skip();
            if (why != nullptr)
                return why;
            rootClosed = open.empty();
        }
        if (!rootClosed)
            return kCutShort;
        if (visitor == nullptr)
            emptied.append(text, copiedUpTo, std::string::npos);
        return nullptr;
    }

    /** After a Run without a reason: the text with every attribute value emptied. */
    const std::string& EmptiedText() const { return emptied; }

    /** Gives the attributes of root and of every element below it, in the order of the text, the
        values that Run decoded; false when the tree does not hold the attributes Run read. */
    bool PutValues(juce::XmlElement& root) const
    {
        std::vector<juce::Identifier> identifiers;
        identifiers.reserve(names.size());
        for (const std::string_view name : names)
            identifiers.emplace_back(ToJuceString(name.data(), name.size()));
        size_t next = 0;
        std::vector<juce::XmlElement*> pending{&root};
        std::vector<juce::XmlElement*> children;
        while (!pending.empty())
        {
            juce::XmlElement* element = pending.back();
            pending.pop_back();
            if (element->isTextElement())
                continue;
            // The attributes are a list: counted once, and set by name, which finds them from the start.
            const int attributes = element->getNumAttributes();
            for (int index = 0; index < attributes; ++index, ++next)
            {
                if (next >= values.size())
                    return false;
                const juce::Identifier& name = identifiers[values[next].nameId];
                element->setAttribute(name, ToJuceString(values[next].text.data(), values[next].text.size()));
            }
            children.clear();
            for (juce::XmlElement* child : element->getChildIterator())
                children.push_back(child);
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
        return next == values.size();
    }

private:
    static constexpr const char* kCutShort = "is cut short";
    static constexpr uint32_t kNoTag = 0;
    /** A turn takes a character of text or a piece of markup: thousands of them take well under a
        millisecond. */
    static constexpr uint32_t kTurnsPerStopCheck = 4096;

    /** A decoded attribute value and the name it belongs to. */
    struct Value
    {
        uint32_t nameId;
        std::string text;
    };

    /** One character of text. */
    const char* Skip()
    {
        ++pos;
        return nullptr;
    }

    /** A comment, character data, a start tag or an end tag at pos (a '<'). */
    const char* Markup()
    {
        const char next = pos + 1 < text.size() ? text[pos + 1] : 0;
        if (IsNameChar(next))
            return StartTag();
        if (next == '/')
            return EndTag();
        if (StartsAt(text, pos, kCommentOpen))
            return SkipPast(kCommentOpen, kCommentClose);
        if (StartsAt(text, pos, kCharacterDataOpen))
            return SkipPast(kCharacterDataOpen, kCharacterDataClose);
        return pos + 1 < text.size() ? "has a '<' that starts no element" : kCutShort;
    }

    const char* SkipPast(const char* openMark, const char* closeMark)
    {
        const size_t end = text.find(closeMark, pos + Length(openMark));
        if (end == std::string::npos)
            return kCutShort;
        pos = end + Length(closeMark);
        return nullptr;
    }

    std::string_view ReadName()
    {
        const size_t start = pos;
        while (pos < text.size() && IsNameChar(text[pos]))
            ++pos;
        return std::string_view(text).substr(start, pos - start);
    }

    /** The number of a name among the distinct names read so far; null when it is one too many. */
    const char* NoteName(std::string_view name, uint32_t& id)
    {
        const auto found = nameIds.find(name);
        if (found != nameIds.end())
        {
            id = found->second;
            return nullptr;
        }
        if (names.size() >= static_cast<size_t>(CheckedXmlReader::kMaxNames))
            return TooManyNames();
        id = static_cast<uint32_t>(names.size());
        nameIds.emplace(name, id);
        names.push_back(name);
        lastTagOfName.push_back(kNoTag);
        return nullptr;
    }

    void SkipBlanks()
    {
        while (pos < text.size() && IsXmlBlank(text[pos]))
            ++pos;
    }

    const char* StartTag()
    {
        ++pos;
        const std::string_view name = ReadName();
        uint32_t id = 0;
        if (const char* why = NoteName(name, id))
            return why;
        ++tagNumber;
        tagAttributes.clear();
        for (int attributes = 0;; ++attributes)
        {
            SkipBlanks();
            if (pos >= text.size())
                return kCutShort;
            if (StartsAt(text, pos, "/>"))
            {
                pos += 2;
                Visit(name);
                return nullptr;
            }
            if (text[pos] == '>')
            {
                ++pos;
                Visit(name);
                open.push_back(name);
                return open.size() > static_cast<size_t>(CheckedXmlReader::kMaxDepth)
                           ? "nests its elements too deep"
                           : nullptr;
            }
            if (attributes == CheckedXmlReader::kMaxAttributesPerTag)
                return TooManyAttributes();
            if (const char* why = Attribute())
                return why;
        }
    }

    /** name = "value" (or 'value'), with blanks allowed around the '='. */
    const char* Attribute()
    {
        const std::string_view name = ReadName();
        if (name.empty())
            return "has a tag that holds more than attributes";
        uint32_t id = 0;
        if (const char* why = NoteName(name, id))
            return why;
        if (lastTagOfName[id] == tagNumber)
            return "has a tag that names an attribute twice";
        lastTagOfName[id] = tagNumber;
        SkipBlanks();
        if (pos >= text.size())
            return kCutShort;
        if (text[pos] != '=')
            return "has an attribute without a value";
        ++pos;
        SkipBlanks();
        if (pos >= text.size())
            return kCutShort;
        const char quote = text[pos];
        if (quote != '"' && quote != '\'')
            return "has an attribute value without quotes";
        const size_t valueStart = ++pos;
        Value value{id, std::string()};
        const char stops[] = {'<', '&', quote, 0};
        for (int references = 0;;)
        {
            const size_t stop = std::min(text.find_first_of(stops, pos), text.size());
            value.text.append(text, pos, stop - pos);
            pos = stop;
            if (pos - valueStart > static_cast<size_t>(CheckedXmlReader::kMaxValueBytes))
                return ValueTooLong();
            if (pos >= text.size())
                return kCutShort;
            if (text[pos] == quote)
                break;
            if (text[pos] == '<')
                return "has a '<' in an attribute value";
            if (++references > CheckedXmlReader::kMaxReferencesPerValue)
                return TooManyReferences();
            char32_t character = 0;
            if (const char* why = Reference(character))
                return why;
            AppendUtf8(value.text, character);
        }
        ++pos;
        if (visitor != nullptr)
        {
            tagAttributes.push_back({names[id], std::move(value.text)});
            return nullptr;
        }
        // JUCE's reader gets the value empty; the closing quote stays.
        emptied.append(text, copiedUpTo, valueStart - copiedUpTo);
        copiedUpTo = pos - 1;
        values.push_back(std::move(value));
        return nullptr;
    }

    /** Hands the start tag just read to the visitor, when there is one. */
    void Visit(std::string_view name) const
    {
        if (visitor != nullptr && *visitor)
            (*visitor)({static_cast<int>(open.size()), name, tagAttributes});
    }

    const char* EndTag()
    {
        pos += 2;
        const std::string_view name = ReadName();
        SkipBlanks();
        if (pos >= text.size())
            return kCutShort;
        if (text[pos] != '>')
            return "has an end tag that is not closed";
        ++pos;
        if (open.empty() || name != open.back())
            return "has an end tag that matches no start tag";
        open.pop_back();
        return nullptr;
    }

    /** A reference at pos (a '&') and the character it names: one of the five named ones (any case,
        as JUCE's reader takes them) or a character number ("&#N;", "&#xH;") of a character other
        than zero and the surrogates. */
    const char* Reference(char32_t& character)
    {
        static constexpr struct
        {
            const char* name;
            char32_t character;
        } kNamed[] = {{"amp;", '&'}, {"lt;", '<'}, {"gt;", '>'}, {"quot;", '"'}, {"apos;", '\''}};
        ++pos;
        for (const auto& named : kNamed)
        {
            if (MatchesNoCase(pos, named.name))
            {
                pos += Length(named.name);
                character = named.character;
                return nullptr;
            }
        }
        if (pos >= text.size() || text[pos] != '#')
            return pos >= text.size() ? kCutShort : "has a reference that is not one of XML's own";
        ++pos;
        const bool hex = pos < text.size() && (text[pos] == 'x' || text[pos] == 'X');
        pos += hex ? 1 : 0;
        const size_t start = pos;
        long value = 0;
        while (pos < text.size() && pos - start < (hex ? kMaxHexDigits : kMaxDecimalDigits) &&
               (hex ? std::isxdigit(static_cast<unsigned char>(text[pos])) != 0
                    : std::isdigit(static_cast<unsigned char>(text[pos])) != 0))
        {
            const char digit = text[pos++];
            value =
                value * (hex ? 16 : 10) + (std::isdigit(static_cast<unsigned char>(digit)) != 0
                                               ? digit - '0'
                                               : std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10);
        }
        if (pos >= text.size())
            return kCutShort;
        if (pos == start || text[pos] != ';' || value == 0 || value > kLastCharacter ||
            (value >= kFirstSurrogate && value <= kLastSurrogate))
            return "has a character number that names no character";
        ++pos;
        character = static_cast<char32_t>(value);
        return nullptr;
    }

    /** True when the text at at reads mark, ignoring the case of ASCII letters. */
    bool MatchesNoCase(size_t at, const char* mark) const
    {
        const size_t length = Length(mark);
        if (text.size() - at < length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<unsigned char>(text[at + i])) != mark[i])
                return false;
        return true;
    }

    const std::string& text;
    size_t pos;
    const CheckedXmlReader::TagVisitor* visitor;
    const CheckedXmlReader::StopCheck* stop;
    /** The attributes of the start tag being read, for the visitor. */
    std::vector<CheckedXmlReader::Attribute> tagAttributes;
    /** The names of the open elements, outermost first (views into text). */
    std::vector<std::string_view> open;
    /** Every distinct element and attribute name in the order met, and its number. */
    std::vector<std::string_view> names;
    std::unordered_map<std::string_view, uint32_t> nameIds;
    /** Per name: the number of the last start tag that had an attribute of that name. */
    std::vector<uint32_t> lastTagOfName;
    uint32_t tagNumber = kNoTag;
    /** The attribute values in the order of the text. */
    std::vector<Value> values;
    /** The text for JUCE's reader, up to copiedUpTo of text. */
    std::string emptied;
    size_t copiedUpTo = 0;
};

std::unique_ptr<juce::XmlElement> Refuse(XString* problem, const char* why)
{
    if (problem != nullptr)
        *problem = why;
    return nullptr;
}

/** A size as the user reads it: "16 MB", "256 KB", else its bytes. */
std::string SizeText(int64_t bytes)
{
    constexpr int64_t kKilobyte = 1024;
    if (bytes > 0 && bytes % (kKilobyte * kKilobyte) == 0)
        return std::to_string(bytes / (kKilobyte * kKilobyte)) + " MB";
    if (bytes > 0 && bytes % kKilobyte == 0)
        return std::to_string(bytes / kKilobyte) + " KB";
    return std::to_string(bytes) + " bytes";
}

/** True when the bytes from start to end are UTF-8 (IsValidUtf8), checked a piece at a time; false
    also when the stopper stopped it. */
bool IsUtf8InPieces(const std::string& bytes, size_t start, size_t end, Stopper& stopper)
{
    constexpr size_t kLongestSequence = 4;
    for (size_t pos = start; pos < end;)
    {
        if (pos != start && stopper.Ask())
            return false;
        // A piece ends where a character does: after the continuation bytes of one cut at its end.
        size_t pieceEnd = std::min(end, pos + kPieceBytes);
        for (size_t extra = 1; extra < kLongestSequence && pieceEnd < end &&
                               IsUtf8Continuation(static_cast<uint8_t>(bytes[pieceEnd]));
             ++extra)
            ++pieceEnd;
        if (!IsValidUtf8(bytes.data() + pos, pieceEnd - pos))
            return false;
        pos = pieceEnd;
    }
    return true;
}

/** UTF-16 bytes after their byte-order mark as UTF-8, up to a zero character (an odd last byte
    dropped): each surrogate pair one character, a surrogate without its pair U+FFFD. False when the
    stopper stopped it. */
bool DecodeUtf16(const std::string& bytes, bool bigEndian, Stopper& stopper, std::string& utf8)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t units = bytes.size() / 2;
    const auto unitAt = [data, bigEndian](size_t index)
    {
        const uint8_t first = data[2 * index];
        const uint8_t second = data[2 * index + 1];
        return static_cast<char32_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
    };
    utf8.reserve(bytes.size() * 3 / 2);
    for (size_t index = 1; index < units; ++index)
    {
        if (index % (kPieceBytes / 2) == 0 && stopper.Ask())
            return false;
        const char32_t unit = unitAt(index);
        if (unit == 0)
            break;
        const bool high = unit >= kFirstHighSurrogate && unit < kFirstLowSurrogate;
        const char32_t next = index + 1 < units ? unitAt(index + 1) : 0;
        if (high && next >= kFirstLowSurrogate && next <= kLastLowSurrogate)
        {
            AppendUtf8(utf8, kFirstPairedCharacter + ((unit - kFirstHighSurrogate) << kSurrogateBits) +
                                 (next - kFirstLowSurrogate));
            ++index;
        }
        else if (unit >= kFirstHighSurrogate && unit <= kLastLowSurrogate)
            AppendUtf8(utf8, kReplacementCharacter);
        else
            AppendUtf8(utf8, unit);
    }
    return true;
}

/** The text of a file's bytes as UTF-8, the bytes given up on the way: UTF-16 after its byte-order
    mark, else UTF-8 (a mark dropped) or, when the bytes are not UTF-8, Windows-1252; in each the
    text ends at a zero character. Done a piece at a time; false when the stopper stopped it. */
bool DecodeFileText(std::string& bytes, Stopper& stopper, std::string& utf8)
{
    const char* data = bytes.data();
    if (bytes.size() >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian(data) ||
                              juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(data)))
    {
        const bool decoded =
            DecodeUtf16(bytes, juce::CharPointer_UTF16::isByteOrderMarkBigEndian(data), stopper, utf8);
        std::string().swap(bytes);
        return decoded;
    }
    const size_t start = bytes.size() >= sizeof kUtf8ByteOrderMark &&
                                 std::memcmp(data, kUtf8ByteOrderMark, sizeof kUtf8ByteOrderMark) == 0
                             ? sizeof kUtf8ByteOrderMark
                             : 0;
    const size_t end = std::min(bytes.find('\0', start), bytes.size());
    if (IsUtf8InPieces(bytes, start, end, stopper))
    {
        // Already UTF-8: the bytes themselves become the text.
        bytes.resize(end);
        bytes.erase(0, start);
        utf8 = std::move(bytes);
        return true;
    }
    if (stopper.Stopped())
        return false;
    utf8.reserve((end - start) * 2);
    for (size_t pos = start; pos < end; pos += kPieceBytes)
    {
        if (pos != start && stopper.Ask())
            return false;
        AppendWindows1252(utf8, bytes.data() + pos, std::min(kPieceBytes, end - pos));
    }
    std::string().swap(bytes);
    return true;
}

/** The file's text as UTF-8 (DecodeFileText); false with problem set when it cannot be had. */
bool ReadFileText(const juce::File& file, int64_t maxBytes, const CheckedXmlReader::StopCheck& stop,
                  XString* problem, std::string& utf8)
{
    std::string bytes;
    const char* why = nullptr;
    switch (PlatformFile::ReadRegularFile(file.getFullPathName().toStdString(), maxBytes, bytes, stop))
    {
    case PlatformFile::WholeRead::Ok:
        break;
    case PlatformFile::WholeRead::Missing:
        why = "does not exist";
        break;
    case PlatformFile::WholeRead::NotRegular:
        // A pipe or a device would hold the reader until a writer came, or for ever.
        why = "is not a plain file";
        break;
    case PlatformFile::WholeRead::TooLarge:
        Refuse(problem, ("is larger than " + SizeText(maxBytes)).c_str());
        return false;
    case PlatformFile::WholeRead::Stopped:
        why = CheckedXmlReader::kStoppedProblem;
        break;
    case PlatformFile::WholeRead::Failed:
        why = "cannot be read";
        break;
    }
    if (why != nullptr)
    {
        Refuse(problem, why);
        return false;
    }
    // One copy at a time: the bytes go once decoded.
    Stopper stopper(&stop);
    if (!DecodeFileText(bytes, stopper, utf8))
    {
        Refuse(problem, CheckedXmlReader::kStoppedProblem);
        return false;
    }
    return true;
}

/** The checks of the text before its body is scanned: null with rootStart set when they pass. */
const char* CheckProlog(const std::string& utf8, size_t& rootStart, Stopper& stopper)
{
    if (utf8.empty())
        return "is empty";
    if (stopper.Ask())
        return CheckedXmlReader::kStoppedProblem;
    const bool docType = HasDocType(utf8, stopper);
    if (stopper.Stopped())
        return CheckedXmlReader::kStoppedProblem;
    if (docType)
        return "has a document type";
    rootStart = RootStart(utf8, stopper);
    if (stopper.Stopped())
        return CheckedXmlReader::kStoppedProblem;
    if (rootStart == std::string::npos)
        return "is cut short";
    const bool instruction = FindInPieces(utf8, kInstructionOpen, rootStart, stopper) != std::string::npos;
    if (stopper.Stopped())
        return CheckedXmlReader::kStoppedProblem;
    if (instruction)
        return "has a processing instruction after its root's start";
    return nullptr;
}

/** Parse on UTF-8 text. */
std::unique_ptr<juce::XmlElement> ParseText(const std::string& utf8, XString* problem)
{
    size_t rootStart = 0;
    Stopper never(nullptr);
    if (const char* why = CheckProlog(utf8, rootStart, never))
        return Refuse(problem, why);
    BodyScanner scanner(utf8, rootStart);
    if (const char* why = scanner.Run())
        return Refuse(problem, why);

    const std::string& emptied = scanner.EmptiedText();
    juce::XmlDocument document(ToJuceString(emptied.data(), emptied.size()));
    std::unique_ptr<juce::XmlElement> root = document.getDocumentElement();
    if (root == nullptr || !scanner.PutValues(*root))
        return Refuse(problem, "is not XML");
    return root;
}
} // namespace

std::unique_ptr<juce::XmlElement> CheckedXmlReader::Read(const juce::File& file, int64_t maxBytes,
                                                         XString* problem)
{
    std::string utf8;
    if (!ReadFileText(file, maxBytes, {}, problem, utf8))
        return nullptr;
    return ParseText(utf8, problem);
}

std::unique_ptr<juce::XmlElement> CheckedXmlReader::Parse(const juce::String& text, XString* problem)
{
    return ParseText(text.toStdString(), problem);
}

bool CheckedXmlReader::Walk(const juce::File& file, int64_t maxBytes, const TagVisitor& visitor,
                            const StopCheck& stop, XString* problem)
{
    std::string utf8;
    if (!ReadFileText(file, maxBytes, stop, problem, utf8))
        return false;
    size_t rootStart = 0;
    Stopper stopper(&stop);
    const char* why = CheckProlog(utf8, rootStart, stopper);
    if (why == nullptr)
        why = BodyScanner(utf8, rootStart, &visitor, &stop).Run();
    if (why != nullptr)
        Refuse(problem, why);
    return why == nullptr;
}
