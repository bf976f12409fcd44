#include "core/CheckedXmlReader.h"

#include "core/XString.h"
#include "core/XStringConversion.h"
#include "platform/PlatformFileSystem.h"

#include <cctype>
#include <cstring>
#include <juce_core/juce_core.h>
#include <string>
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

/** True when a document type declaration ("<!DOCTYPE", any case) stands anywhere in the text. */
bool HasDocType(const std::string& text)
{
    const size_t markLength = Length(kDocTypeMark);
    for (size_t pos = text.find('<'); pos != std::string::npos; pos = text.find('<', pos + 1))
    {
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
    closed. */
size_t RootStart(const std::string& text)
{
    size_t pos = 0;
    for (;;)
    {
        while (pos < text.size() && IsXmlBlank(text[pos]))
            ++pos;
        const char* open = StartsAt(text, pos, kCommentOpen)       ? kCommentOpen
                           : StartsAt(text, pos, kInstructionOpen) ? kInstructionOpen
                                                                   : nullptr;
        if (open == nullptr)
            return pos;
        const char* close = open == kCommentOpen ? kCommentClose : kInstructionClose;
        const size_t end = text.find(close, pos + Length(open));
        if (end == std::string::npos)
            return std::string::npos;
        pos = end + Length(close);
    }
}

/** Walks the text from the root's start tag to its end as plain XML, element by element, keeping
    the names of the open elements; Run gives the first reason to refuse the text, or null. */
class BodyScanner final
{
public:
    BodyScanner(const std::string& textIn, size_t start) : text(textIn), pos(start) {}

    const char* Run()
    {
        if (!StartsAt(text, pos, "<") || pos + 1 >= text.size() || !IsNameChar(text[pos + 1]))
            return "does not start with an element";
        bool rootClosed = false;
        while (pos < text.size())
        {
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
            const char* why = c == '&' ? Reference() : c == '<' ? Markup() : Skip();
            if (why != nullptr)
                return why;
            rootClosed = open.empty();
        }
        return rootClosed ? nullptr : kCutShort;
    }

private:
    static constexpr const char* kCutShort = "is cut short";

    /** One character of text. */
    const char* Skip()
    {
        ++pos;
        return nullptr;
    }

    /** A comment, character data, a start tag or an end tag at pos (a '<'). */
    const char* Markup()
    {
        if (StartsAt(text, pos, kCommentOpen))
            return SkipPast(kCommentOpen, kCommentClose);
        if (StartsAt(text, pos, kCharacterDataOpen))
            return SkipPast(kCharacterDataOpen, kCharacterDataClose);
        if (StartsAt(text, pos, "</"))
            return EndTag();
        if (pos + 1 < text.size() && IsNameChar(text[pos + 1]))
            return StartTag();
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

    std::string ReadName()
    {
        const size_t start = pos;
        while (pos < text.size() && IsNameChar(text[pos]))
            ++pos;
        return text.substr(start, pos - start);
    }

    void SkipBlanks()
    {
        while (pos < text.size() && IsXmlBlank(text[pos]))
            ++pos;
    }

    const char* StartTag()
    {
        ++pos;
        std::string name = ReadName();
        for (;;)
        {
            SkipBlanks();
            if (pos >= text.size())
                return kCutShort;
            if (StartsAt(text, pos, "/>"))
            {
                pos += 2;
                return nullptr;
            }
            if (text[pos] == '>')
            {
                ++pos;
                open.push_back(std::move(name));
                return open.size() > static_cast<size_t>(CheckedXmlReader::kMaxDepth)
                           ? "nests its elements too deep"
                           : nullptr;
            }
            if (const char* why = Attribute())
                return why;
        }
    }

    /** name = "value" (or 'value'), with blanks allowed around the '='. */
    const char* Attribute()
    {
        if (ReadName().empty())
            return "has a tag that holds more than attributes";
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
        for (++pos; pos < text.size() && text[pos] != quote;)
        {
            if (text[pos] == '<')
                return "has a '<' in an attribute value";
            if (const char* why = text[pos] == '&' ? Reference() : Skip())
                return why;
        }
        if (pos >= text.size())
            return kCutShort;
        ++pos;
        return nullptr;
    }

    const char* EndTag()
    {
        pos += 2;
        const std::string name = ReadName();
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

    /** A reference at pos (a '&'): one of the five named ones (any case, as JUCE's reader takes
        them) or a character number ("&#N;", "&#xH;") of a character other than zero and the
        surrogates. */
    const char* Reference()
    {
        static constexpr const char* kNamed[] = {"amp;", "lt;", "gt;", "quot;", "apos;"};
        ++pos;
        for (const char* named : kNamed)
        {
            const size_t length = Length(named);
            if (MatchesNoCase(pos, named))
            {
                pos += length;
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
    std::vector<std::string> open;
};

std::unique_ptr<juce::XmlElement> Refuse(XString* problem, const char* why)
{
    if (problem != nullptr)
        *problem = why;
    return nullptr;
}

/** The text of a file's bytes: UTF-16 after its byte-order mark, else UTF-8 (a mark dropped) or,
    when the bytes are not UTF-8, Windows-1252. */
juce::String DecodeFileText(const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*>(bytes.getData());
    size_t size = bytes.getSize();
    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian(data) ||
                      juce::CharPointer_UTF16::isByteOrderMarkLittleEndian(data)))
        return juce::String::createStringFromData(data, static_cast<int>(size));
    if (size >= sizeof kUtf8ByteOrderMark &&
        std::memcmp(data, kUtf8ByteOrderMark, sizeof kUtf8ByteOrderMark) == 0)
    {
        data += sizeof kUtf8ByteOrderMark;
        size -= sizeof kUtf8ByteOrderMark;
    }
    return ToJuceString(data, size);
}
} // namespace

std::unique_ptr<juce::XmlElement> CheckedXmlReader::Read(const juce::File& file, XString* problem)
{
    if (!file.existsAsFile())
        return Refuse(problem, "does not exist");
    // A pipe or a device would hold the reader until a writer came, or for ever.
    if (!PlatformFileSystem::IsRegularFile(file.getFullPathName().toRawUTF8()))
        return Refuse(problem, "is not a plain file");
    juce::FileInputStream in(file);
    if (!in.openedOk())
        return Refuse(problem, "cannot be opened");
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock(bytes, static_cast<ssize_t>(kMaxFileBytes + 1));
    if (static_cast<int64_t>(bytes.getSize()) > kMaxFileBytes)
        return Refuse(problem, "is larger than 16 MB");
    return Parse(DecodeFileText(bytes), problem);
}

std::unique_ptr<juce::XmlElement> CheckedXmlReader::Parse(const juce::String& text, XString* problem)
{
    const std::string utf8 = text.toStdString();
    if (utf8.empty())
        return Refuse(problem, "is empty");
    if (HasDocType(utf8))
        return Refuse(problem, "has a document type");
    const size_t rootStart = RootStart(utf8);
    if (rootStart == std::string::npos)
        return Refuse(problem, "is cut short");
    if (utf8.find(kInstructionOpen, rootStart) != std::string::npos)
        return Refuse(problem, "has a processing instruction after its root's start");
    if (const char* why = BodyScanner(utf8, rootStart).Run())
        return Refuse(problem, why);

    juce::XmlDocument document(text);
    std::unique_ptr<juce::XmlElement> root = document.getDocumentElement();
    if (root == nullptr)
        return Refuse(problem, "is not XML");
    return root;
}
