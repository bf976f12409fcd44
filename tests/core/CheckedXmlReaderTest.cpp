#include "core/CheckedXmlReader.h"

#include "core/XString.h"
#include "core/XStringConversion.h"
#include "platform/PlatformFile.h"
#include "support/HostileXml.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <juce_core/juce_core.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace CheckedXmlReaderTests
{
/** Far beyond any read: reaching it means the reader hangs. */
constexpr int kHangTimeoutMs = 120000;
/** A size bound for files whose size is not what a case is about. */
constexpr int64_t kBound = 1 << 20;
/** The same for files of several megabytes. */
constexpr int64_t kLargeBound = 16 << 20;

const std::string kGood =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<root name=\"a &amp; b\" c='&#1052;x&apos;'>\n  <group a=\"1\" b=\"&lt;2&gt;\"><param pid=\"1\" "
    "val=\"2\"/>text &amp; more<e/></group>\n</root>\n";

std::string Nested(int depth)
{
    std::string text;
    for (int level = 0; level < depth; ++level)
        text += "<a>";
    for (int level = 0; level < depth; ++level)
        text += "</a>";
    return text;
}

/** The reason Parse gives for text, "" when it reads it; under a time bound. */
std::string ProblemOf(const std::string& text)
{
    std::string problem = "not run";
    TestSupport::RunWithin(
        [&]
        {
            XString why;
            const auto root = CheckedXmlReader::Parse(
                juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), &why);
            problem = root != nullptr ? std::string() : std::string(why.CStr());
            if (root == nullptr && problem.empty())
                problem = "refused without a reason";
        },
        kHangTimeoutMs);
    return problem;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(CheckedXmlReader, RefusesTextsThatAreNotWholePlainXml)
{
    const struct
    {
        const char* name;
        std::string text;
        const char* problem;
    } cases[] = {
        {"empty", "", "is empty"},
        {"blanks", "  \n", "does not start with an element"},
        {"not xml", "root group 1 2 3", "does not start with an element"},
        {"document type", "<!DOCTYPE r [<!ENTITY a \"&a;&a;\">]><r>&a;</r>", "has a document type"},
        {"document type in lower case", "<r><!doctype r></r>", "has a document type"},
        {"prolog comment left open", "<!-- <r></r>", "is cut short"},
        // JUCE's reader loops for ever on a processing instruction between an element's children.
        {"instruction in the body", "<r><?a?>x</r>", "processing instruction"},
        {"instruction inside a comment of the body", "<r><!-- <?a?> --></r>", "processing instruction"},
        {"instruction after the root", "<r></r><?a?>", "processing instruction"},
        {"'<' in an attribute value", "<r a=\"<b>\"></r>", "'<' in an attribute value"},
        {"unquoted attribute", "<r a=1></r>", "without quotes"},
        {"attribute without a value", "<r a></r>", "without a value"},
        {"junk in a tag", "<r \"a\"></r>", "holds more than attributes"},
        {"unknown reference", "<r>&nbsp;</r>", "not one of XML's own"},
        {"reference spanning markup", "<r>&<a><a>;</a></a></r>", "not one of XML's own"},
        {"character number zero", "<r>&#0;</r>", "names no character"},
        {"character number of a surrogate", "<r a=\"&#xD800;\"/>", "names no character"},
        {"character number too large", "<r>&#1114112;</r>", "names no character"},
        {"character number without digits", "<r>&#x;</r>", "names no character"},
        {"character number without ';'", "<r>&#65 </r>", "names no character"},
        {"end tag of another element", "<r><a></b></r>", "matches no start tag"},
        {"'<' that starts nothing", "<r>< a/></r>", "starts no element"},
        {"declaration in the body", "<r><!ELEMENT r></r>", "starts no element"},
        {"text after the root", "<r></r>x", "more after its root"},
        {"second root", "<r/><r/>", "more after its root"},
        {"nested too deep", Nested(CheckedXmlReader::kMaxDepth + 1), "too deep"},
        // JUCE's reader recursed once per level and ran out of stack on this 250 KB text.
        {"nested far too deep", Nested(50000), "too deep"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NE(ProblemOf(c.text).find(c.problem), std::string::npos) << ProblemOf(c.text);
    }
    for (const auto& instruction : HostileXml::InstructionsInAPresetsBody())
    {
        SCOPED_TRACE(instruction.name);
        EXPECT_NE(ProblemOf(instruction.text).find("processing instruction"), std::string::npos)
            << ProblemOf(instruction.text);
    }
}

TEST(CheckedXmlReader, HoldsWhatAFileMayHoldToItsBounds)
{
    // Each bound is met and then passed by one: the names of elements and attributes together, the
    // attributes of one tag, the bytes of one value as written and the references in it.
    const auto manyNames = [](int count)
    {
        std::string text = "<r>";
        for (int i = 1; i < count; ++i)
            text += "<n" + std::to_string(i) + "/>";
        return text + "</r>";
    };
    const auto manyAttributes = [](int count)
    {
        std::string text = "<r";
        for (int i = 0; i < count; ++i)
            text += " a" + std::to_string(i) + "='1'";
        return text + "/>";
    };
    // Tags "e" of 32 attributes each, in a root "r": count attribute names and two element names.
    const auto manyAttributeNames = [](int count)
    {
        std::string text = "<r>";
        for (int i = 0; i < count; ++i)
            text += (i % 32 == 0 ? "<e" : "") + std::string(" a") + std::to_string(i) + "=''" +
                    (i % 32 == 31 || i == count - 1 ? "/>" : "");
        return text + "</r>";
    };
    const auto value = [](const std::string& written) { return "<r a=\"" + written + "\"/>"; };
    const auto references = [](int count)
    {
        std::string written;
        for (int i = 0; i < count; ++i)
            written += i % 2 == 0 ? "&amp;" : "&#1052;";
        return written;
    };
    const int maxValue = CheckedXmlReader::kMaxValueBytes;
    const std::string moreThan = "more than ";
    const struct
    {
        const char* name;
        std::string text;
        std::string problem; // "" when read
    } cases[] = {
        {"the most names", manyNames(CheckedXmlReader::kMaxNames), ""},
        {"a name too many", manyNames(CheckedXmlReader::kMaxNames + 1),
         "has " + moreThan + std::to_string(CheckedXmlReader::kMaxNames) +
             " different names of elements and attributes"},
        {"attribute names count", manyAttributeNames(CheckedXmlReader::kMaxNames - 1), "different names"},
        {"the most attributes in a tag", manyAttributes(CheckedXmlReader::kMaxAttributesPerTag), ""},
        {"an attribute too many", manyAttributes(CheckedXmlReader::kMaxAttributesPerTag + 1),
         "has a tag with " + moreThan + std::to_string(CheckedXmlReader::kMaxAttributesPerTag) +
             " attributes"},
        {"an attribute twice", "<r a='1' b='2' a='3'/>", "has a tag that names an attribute twice"},
        {"the same attribute in two tags", "<r a='1'><s a='2'/></r>", ""},
        {"the longest value", value(std::string(static_cast<size_t>(maxValue), 'x')), ""},
        {"a value a byte too long", value(std::string(static_cast<size_t>(maxValue) + 1, 'x')),
         "has an attribute value longer than " + std::to_string(maxValue / 1024) + " KB"},
        {"a value too long in references",
         value(std::string(static_cast<size_t>(maxValue) - 3, 'x') + "&lt;"),
         "has an attribute value longer than"},
        {"the most references", value(references(CheckedXmlReader::kMaxReferencesPerValue)), ""},
        {"a reference too many", value(references(CheckedXmlReader::kMaxReferencesPerValue + 1)),
         "has an attribute value with " + moreThan +
             std::to_string(CheckedXmlReader::kMaxReferencesPerValue) + " references"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string problem = ProblemOf(c.text);
        if (c.problem.empty())
        {
            EXPECT_EQ(problem, "");
        }
        else
        {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

TEST(CheckedXmlReader, RefusesEveryCutOfAWholeDocument)
{
    juce::XmlElement root("QM-Seven");
    root.setAttribute("name", "Caf\xc3\xa9 <1> & \"2\"\nline");
    for (int group = 0; group < 3; ++group)
    {
        auto* element = root.createNewChildElement("Group" + juce::String(group));
        element->createNewChildElement("param")->setAttribute("val", group * 1.5);
        element->addTextElement("text & more");
    }
    const std::string whole = root.toString().toStdString();
    ASSERT_EQ(ProblemOf(whole), "");
    const size_t rootEnd = whole.rfind("</QM-Seven>") + std::string("</QM-Seven>").size();
    for (size_t length = 0; length < whole.size(); ++length)
    {
        const std::string problem = ProblemOf(whole.substr(0, length));
        // Only the line end after the root's end tag may go.
        if (length >= rootEnd)
        {
            EXPECT_EQ(problem, "") << length;
        }
        else
        {
            EXPECT_NE(problem, "") << "the cut at byte " << length << " was read";
        }
    }
}

TEST(CheckedXmlReader, ReadsPlainXmlAsJuceDoes)
{
    juce::XmlElement written("backup");
    written.setAttribute("name", "a<b>&\"c\" \xc3\xa9\t\r\n");
    written.createNewChildElement("group")->createNewChildElement("file")->setAttribute("relPath", "x/y.wav");
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"the program's own writing", written.toString().toStdString()},
        {"prolog with comments and instructions",
         "\n<!-- a -->\n<?xml version=\"1.0\"?><?pi x?><!--b--><r/>"},
        {"comments, character data and a trailing comment",
         "<r><!-- <a> --><![CDATA[<b>&]]>t</r>\n<!-- after -->\n"},
        {"references in any case", "<r a='&AMP;&Lt;&#65;&#x10FFFF;&quot;'>&apos;&gt;</r>"},
        {"values of references and runs around other markup",
         "<r a=\"&#1052;x&#12354;&amp;&lt;/&gt;&#10;&#13;&#9;&#128512;\" b='\"&apos;' c=\"'&quot;\" d=''>"
         "<s a=\"1\"/>t&amp;u<!-- <s a='2'/> --><s b=\"&lt;!--\" a=\"2\"/><![CDATA[<s a=\"3\"/>]]></r>"},
        {"blanks around '=' and before '>'", "<r a = \"1\"\n\tb='2' ></r >"},
        {"deepest nesting", Nested(CheckedXmlReader::kMaxDepth)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XString problem;
        const juce::String text = juce::String::fromUTF8(c.text.data(), static_cast<int>(c.text.size()));
        const auto root = CheckedXmlReader::Parse(text, &problem);
        ASSERT_NE(root, nullptr) << problem.CStr();
        EXPECT_TRUE(root->isEquivalentTo(juce::XmlDocument::parse(text).get(), false));
    }
}

TEST(CheckedXmlReader, ReadsFilesAsCheckedText)
{
    TestSupport::TempFolder folder;
    const std::string body = "<r a=\"Caf\xe9 \x93q\x94\"/>"; // Windows-1252, not UTF-8
    const struct
    {
        const char* name;
        std::string bytes;
        const char* value; // of attribute a, as UTF-8
    } cases[] = {
        {"bytes that are not UTF-8", body, "Caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d"},
        {"UTF-8 with its mark", "\xef\xbb\xbf<r a=\"Caf\xc3\xa9\"/>", "Caf\xc3\xa9"},
        {"UTF-16 with its mark", std::string("\xff\xfe<\0r\0 \0a\0=\0\"\0\xe9\0\"\0/\0>\0", 22), "\xc3\xa9"},
        // Read as raw bytes, a lead byte at the end of an attribute ran past the buffer.
        {"a lead byte at the end", "<r a=\"\xfd\"/>", "\xc3\xbd"},
        // Each surrogate was written as a character of its own, which is no UTF-8.
        {"UTF-16 with a character above U+FFFF",
         std::string("\xff\xfe<\0r\0 \0a\0=\0\"\0\x3d\xd8\x00\xde\"\0/\0>\0", 24), "\xf0\x9f\x98\x80"},
        {"UTF-16 with a surrogate without its pair",
         std::string("\xfe\xff\0<\0r\0 \0a\0=\0\"\xdc\x00\0x\0\"\0/\0>", 24), "\xef\xbf\xbdx"},
        {"bytes after a zero byte", std::string("<r a=\"x\"/>\0<", 12), "x"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Child("file.xml");
        WriteBytes(path, c.bytes);
        const auto root = CheckedXmlReader::Read(juce::File(path), kBound);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getStringAttribute("a").toStdString(), c.value);
    }

    XString problem;
    EXPECT_EQ(CheckedXmlReader::Read(juce::File(folder.Child("missing.xml")), kBound, &problem), nullptr);
    EXPECT_STREQ(problem.CStr(), "does not exist");
    // The caller's bound, at its size and a byte over, named as the user reads it.
    const struct
    {
        int64_t bound;
        int64_t size;
        const char* problem; // "" when read
    } sizes[] = {{1024, 1024, ""},
                 {1024, 1025, "is larger than 1 KB"},
                 {1000, 1001, "is larger than 1000 bytes"},
                 {3 << 20, 3 << 20, ""},
                 {3 << 20, (3 << 20) + 1, "is larger than 3 MB"}};
    for (const auto& s : sizes)
    {
        SCOPED_TRACE(s.size);
        const std::string sized = folder.Child("sized.xml");
        WriteBytes(sized, "<r>" + std::string(static_cast<size_t>(s.size) - 7, ' ') + "</r>");
        problem = "";
        EXPECT_EQ(CheckedXmlReader::Read(juce::File(sized), s.bound, &problem) != nullptr, *s.problem == 0);
        EXPECT_STREQ(problem.CStr(), s.problem);
    }

    // A pipe named as a preset or index would hold the reader until something wrote to it.
    const std::string pipe = folder.Child("pipe.qm7");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    TestSupport::RunWithin(
        [&] { EXPECT_EQ(CheckedXmlReader::Read(juce::File(pipe), kBound, &problem), nullptr); },
        kHangTimeoutMs);
    EXPECT_STREQ(problem.CStr(), "is not a plain file");
}

TEST(CheckedXmlReader, AFileIsOpenedOnceAndWhatWasOpenedIsRead)
{
    // Checked by path and then opened by path, a pipe put in between held the reader for good.
    TestSupport::TempFolder folder;
    const std::string path = folder.Child("preset.qm7");
    const std::string chosen = folder.Child("chosen.qm7");
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> afterOpen; // lands between the open and what follows it
        std::string read;                // attribute a; "" when refused
        const char* problem;
    } cases[] = {
        {"a plain file", [&] { WriteBytes(path, "<r a=\"plain\"/>"); }, {}, "plain", ""},
        {"a link the user chose",
         [&] { WriteBytes(chosen, "<r a=\"linked\"/>"), ::symlink(chosen.c_str(), path.c_str()); },
         {},
         "linked",
         ""},
        {"a pipe put at the path once it is open", [&] { WriteBytes(path, "<r a=\"opened\"/>"); },
         [&]
         {
             std::rename(path.c_str(), (path + ".old").c_str());
             ::mkfifo(path.c_str(), 0600);
         },
         "opened", ""},
        {"a pipe", [&] { ::mkfifo(path.c_str(), 0600); }, {}, "", "is not a plain file"},
        {"a folder", [&] { ::mkdir(path.c_str(), 0700); }, {}, "", "is not a plain file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& old : {path, path + ".old", chosen})
            ::unlink(old.c_str()), ::rmdir(old.c_str());
        c.prepare();
        PlatformFile::afterOpen = [&c](const std::string&)
        {
            if (c.afterOpen)
                c.afterOpen();
        };
        XString problem;
        std::string value;
        TestSupport::RunWithin(
            [&]
            {
                const auto root = CheckedXmlReader::Read(juce::File(path), kBound, &problem);
                value = root != nullptr ? root->getStringAttribute("a").toStdString() : std::string();
            },
            kHangTimeoutMs);
        PlatformFile::afterOpen = nullptr;
        EXPECT_EQ(value, c.read);
        EXPECT_STREQ(problem.CStr(), c.problem);
    }
}

/** Every start tag of the tree, as Walk tells them: depth, name and attributes. */
void TagsOf(const juce::XmlElement& element, int depth, std::vector<std::string>& tags)
{
    if (element.isTextElement())
        return;
    std::string tag = std::to_string(depth) + " " + element.getTagName().toStdString();
    for (int i = 0; i < element.getNumAttributes(); ++i)
        tag += " " + element.getAttributeName(i).toStdString() + "=" +
               element.getAttributeValue(i).toStdString();
    tags.push_back(tag);
    for (const auto* child : element.getChildIterator())
        TagsOf(*child, depth + 1, tags);
}

std::vector<std::string> Walked(const std::string& path, XString& problem,
                                const CheckedXmlReader::StopCheck& stop = {})
{
    std::vector<std::string> tags;
    const bool whole = CheckedXmlReader::Walk(
        juce::File(path), kBound,
        [&tags](const CheckedXmlReader::StartTag& tag)
        {
            std::string text = std::to_string(tag.depth) + " " + std::string(tag.name);
            for (const auto& attribute : tag.attributes)
                text += " " + std::string(attribute.name) + "=" + attribute.value;
            tags.push_back(text);
        },
        stop, &problem);
    EXPECT_EQ(whole, problem.IsEmpty());
    return tags;
}

TEST(CheckedXmlReader, AWalkTellsTheTagsOfTheTreeAndRefusesWhatAReadRefuses)
{
    TestSupport::TempFolder folder;
    const std::string path = folder.Child("walked.xml");
    std::mt19937 random(31);
    const std::vector<std::string> pieces = {"<",   ">",     "/>",         "</",   "\"",   "=",
                                             "&",   "&amp;", "&#",         ";",    "<!--", "-->",
                                             "<a>", "</a>",  "<b c='d'/>", "\xc3", "x"};
    for (int round = 0; round < 600; ++round)
    {
        std::string text = kGood;
        for (int edit = round == 0 ? 0 : 1 + static_cast<int>(random() % 4); edit > 0; --edit)
        {
            const size_t at = random() % (text.size() + 1);
            if (random() % 2 == 0)
                text.insert(at, pieces[random() % pieces.size()]);
            else
                text.erase(at, random() % 8);
        }
        WriteBytes(path, text);
        XString readProblem;
        XString walkProblem;
        const auto root = CheckedXmlReader::Read(juce::File(path), kBound, &readProblem);
        const std::vector<std::string> walked = Walked(path, walkProblem);
        if (std::string(readProblem.CStr()) == "is not XML")
            continue; // JUCE's reader alone refused what the scan passed
        EXPECT_STREQ(walkProblem.CStr(), readProblem.CStr()) << text;
        std::vector<std::string> tags;
        if (root != nullptr)
            TagsOf(*root, 0, tags);
        if (root != nullptr)
        {
            EXPECT_EQ(walked, tags) << text;
        }
    }

    // Stopped at once, and stopped at the last ask, part way through the walk of a larger file.
    std::string many = "<r>";
    constexpr size_t kTags = 80000; // under kBound; read in four pieces, then walked
    for (size_t i = 0; i < kTags; ++i)
        many += "<e a=\"1\"/>";
    WriteBytes(path, many + "</r>");
    int asks = 0;
    XString whole;
    const auto countAsks = [&asks]
    {
        ++asks;
        return false;
    };
    ASSERT_EQ(Walked(path, whole, countAsks).size(), kTags + 1);
    const struct
    {
        int checksBeforeStop;
        bool tagsTold;
    } stops[] = {{0, false}, {asks - 1, true}};
    for (const auto& stop : stops)
    {
        SCOPED_TRACE(stop.checksBeforeStop);
        int checks = 0;
        XString problem;
        const size_t told = Walked(path, problem, [&] { return checks++ >= stop.checksBeforeStop; }).size();
        EXPECT_STREQ(problem.CStr(), CheckedXmlReader::kStoppedProblem);
        EXPECT_EQ(told > 0, stop.tagsTold);
        EXPECT_LT(told, kTags + 1);
    }
}

/** UTF-16 bytes of UTF-8 text, after the byte-order mark of the byte order asked. */
std::string ToUtf16(const std::string& utf8, bool bigEndian)
{
    const juce::String text = juce::String::fromUTF8(utf8.data(), static_cast<int>(utf8.size()));
    std::string bytes = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (const juce::juce_wchar character : text)
    {
        const auto put = [&bytes, bigEndian](uint32_t unit)
        {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string{high, low} : std::string{low, high};
        };
        const auto code = static_cast<uint32_t>(character);
        if (code < 0x10000)
            put(code);
        else
        {
            put(0xD800 + ((code - 0x10000) >> 10));
            put(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return bytes;
}

/** The ways a file's bytes hold its text. */
enum class Encoding
{
    kUtf8,
    kUtf8WithMark,
    kWindows1252,
    kUtf16Little,
    kUtf16Big
};

const std::pair<Encoding, const char*> kEncodings[] = {
    {Encoding::kUtf8, "UTF-8"},
    {Encoding::kUtf8WithMark, "UTF-8 with its mark"},
    {Encoding::kWindows1252, "Windows-1252"},
    {Encoding::kUtf16Little, "UTF-16, little end first"},
    {Encoding::kUtf16Big, "UTF-16, big end first"},
};

/** A document of elements whose values take some count of bytes in all, of characters of every
    length in UTF-8 (of bytes 0xA0 to 0xFF in Windows-1252): its bytes in the encoding, and the
    values as the reader gives them (UTF-8), one after the other. */
std::pair<std::string, std::string> RandomDocument(Encoding encoding, size_t valueBytes, std::mt19937& random)
{
    static const std::pair<char32_t, char32_t> kRanges[] = {
        {'a', 'z'}, {0xA0, 0x7FF}, {0x800, 0xD7FF}, {0xE000, 0xFFFD}, {0x10000, 0x10FFFF}};
    const bool bytewise = encoding == Encoding::kWindows1252;
    std::string document = "<r>";
    std::string values;
    // A byte that is not UTF-8 first, so that a Windows-1252 file is read as one.
    std::string value = bytewise ? "\xff" : "";
    AppendWindows1252(values, value.data(), value.size());
    while (values.size() < valueBytes)
    {
        if (bytewise)
        {
            const char byte =
                static_cast<char>(random() % 2 == 0 ? 'a' + random() % 26 : 0xA0 + random() % 0x60);
            value += byte;
            AppendWindows1252(values, &byte, 1);
        }
        else
        {
            const auto& range = kRanges[random() % std::size(kRanges)];
            std::string character;
            AppendUtf8(character,
                       range.first + static_cast<char32_t>(random() % (range.second - range.first + 1)));
            value += character;
            values += character;
        }
        if (value.size() >= 900)
        {
            document += "<e a=\"" + value + "\"/>";
            value.clear();
        }
    }
    document += "<e a=\"" + value + "\"/></r>";
    switch (encoding)
    {
    case Encoding::kUtf8WithMark:
        return {"\xef\xbb\xbf" + document, values};
    case Encoding::kUtf16Little:
    case Encoding::kUtf16Big:
        return {ToUtf16(document, encoding == Encoding::kUtf16Big), values};
    case Encoding::kUtf8:
    case Encoding::kWindows1252:
        break;
    }
    return {document, values};
}

TEST(CheckedXmlReader, TheTextIsDecodedWholeAcrossItsPiecesAndAStopIsAskedOnceAPiece)
{
    // The text is decoded a piece at a time: a character cut by a piece's end must come out whole.
    // After the file's read, its text is decoded and its prolog checked before the walk tells a tag:
    // a 16 MB index spent up to half a second there without asking, the windows waiting on the stop.
    // The walk asked every so many tags only, which in a file of long values is seldom or never.
    TestSupport::TempFolder folder;
    const std::string path = folder.Child("pieces.xml");
    std::mt19937 random(2024);
    for (const auto& [encoding, name] : kEncodings)
    {
        SCOPED_TRACE(name);
        const size_t valuePieces = 3;
        const auto [bytes, values] =
            RandomDocument(encoding, valuePieces * CheckedXmlReader::kStopCheckBytes, random);
        WriteBytes(path, bytes);
        const size_t filePieces = bytes.size() / CheckedXmlReader::kStopCheckBytes;
        // The read asks once a piece, and so does the work after it, before the first tag and after.
        std::string read;
        size_t asksBefore = 0;
        size_t asksAfter = 0;
        const auto visitor = [&read](const CheckedXmlReader::StartTag& tag)
        {
            for (const auto& attribute : tag.attributes)
                read += attribute.value;
        };
        const auto countAsks = [&]
        {
            ++(read.empty() ? asksBefore : asksAfter);
            return false;
        };
        XString problem;
        ASSERT_TRUE(CheckedXmlReader::Walk(juce::File(path), kLargeBound, visitor, countAsks, &problem))
            << problem.CStr();
        EXPECT_TRUE(read == values)
            << "the values differ from byte "
            << std::mismatch(read.begin(), read.end(), values.begin(), values.end()).first - read.begin();
        EXPECT_GE(asksBefore, 2 * filePieces);
        EXPECT_GE(asksAfter, valuePieces - 1);

        // A stop at any ask before the first tag ends the read with nothing told.
        for (size_t stopAt = 1; stopAt <= asksBefore; ++stopAt)
        {
            size_t asked = 0;
            read.clear();
            EXPECT_FALSE(CheckedXmlReader::Walk(
                juce::File(path), kLargeBound, visitor, [&] { return ++asked >= stopAt; }, &problem))
                << stopAt;
            EXPECT_STREQ(problem.CStr(), CheckedXmlReader::kStoppedProblem) << stopAt;
            EXPECT_TRUE(read.empty()) << stopAt;
        }
    }
}

TEST(CheckedXmlReader, TheDecodeOfAFilesTextAsksTheStopOnceAPiece)
{
    // Between the file's read and the checks of its text, the text is decoded: a 16 MB index spent
    // half a second there without asking. Its asks are counted apart from the others: those of the
    // read are counted by reading the file alone, and the checks ask once, before they find the
    // document type at the text's start and refuse it.
    TestSupport::TempFolder folder;
    const std::string path = folder.Child("typed.xml");
    constexpr size_t kPieces = 3;
    constexpr size_t kAsksOfTheChecks = 1;
    for (const auto& [encoding, name] : kEncodings)
    {
        SCOPED_TRACE(name);
        // A byte that is not UTF-8 at the start of the value, so that a Windows-1252 file is read as one.
        const std::string value = (encoding == Encoding::kWindows1252 ? "\xff" : "") +
                                  std::string(kPieces * CheckedXmlReader::kStopCheckBytes, 'a');
        const std::string document = "<!DOCTYPE r><r a=\"" + value + "\"/>";
        std::string bytes = document;
        if (encoding == Encoding::kUtf8WithMark)
            bytes = "\xef\xbb\xbf" + document;
        else if (encoding == Encoding::kUtf16Little || encoding == Encoding::kUtf16Big)
            bytes = ToUtf16(document, encoding == Encoding::kUtf16Big);
        WriteBytes(path, bytes);
        size_t asks = 0;
        const auto countAsks = [&asks]
        {
            ++asks;
            return false;
        };
        std::string read;
        ASSERT_EQ(PlatformFile::ReadRegularFile(path, kLargeBound, read, countAsks),
                  PlatformFile::WholeRead::Ok);
        const size_t asksOfTheRead = asks;
        asks = 0;
        XString problem;
        EXPECT_FALSE(CheckedXmlReader::Walk(
            juce::File(path), kLargeBound, [](const CheckedXmlReader::StartTag&) {}, countAsks, &problem));
        EXPECT_NE(std::string(problem.CStr()).find("document type"), std::string::npos) << problem.CStr();
        ASSERT_GE(asks, asksOfTheRead + kAsksOfTheChecks);
        EXPECT_GE(asks - asksOfTheRead - kAsksOfTheChecks,
                  bytes.size() / CheckedXmlReader::kStopCheckBytes - 1)
            << "the decode asked too seldom";
    }
}

TEST(CheckedXmlReader, RandomTextsAreReadOrRefusedAndNeverHang)
{
    std::mt19937 random(79);
    const std::vector<std::string> pieces = {"<",     ">",   "/>",   "</",   "\"",   "'",  "=",  "&",
                                             "&amp;", "&#",  ";",    "<!--", "-->",  "<?", "?>", "<![CDATA[",
                                             "]]>",   "<a>", "</a>", "\xc3", "\xff", "\n", "x"};
    TestSupport::RunWithin(
        [&]
        {
            for (int round = 0; round < 3000; ++round)
            {
                std::string text = kGood;
                const int edits = 1 + static_cast<int>(random() % 6);
                for (int edit = 0; edit < edits; ++edit)
                {
                    const size_t at = random() % (text.size() + 1);
                    if (random() % 2 == 0)
                        text.insert(at, pieces[random() % pieces.size()]);
                    else
                        text.erase(at, random() % 8);
                }
                XString problem;
                const juce::String juceText =
                    juce::String::createStringFromData(text.data(), static_cast<int>(text.size()));
                const auto root = CheckedXmlReader::Parse(juceText, &problem);
                EXPECT_TRUE((root == nullptr) != problem.IsEmpty()) << text;
                // What is read is what JUCE's reader makes of the text.
                if (root != nullptr)
                {
                    EXPECT_TRUE(root->isEquivalentTo(juce::XmlDocument::parse(juceText).get(), false))
                        << text;
                }
            }
        },
        kHangTimeoutMs);
}

} // namespace CheckedXmlReaderTests
