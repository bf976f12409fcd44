/*
 * Runs the text stages of a description build as passes over lines. Preprocess walks lines with
 * ForEachLine and expands addfile and macro lines through InsertFile, which reads the file,
 * replaces bracketed arguments and preprocesses the result one level deeper. Line origins are
 * appended in output order along the way. CollectVariables then strips var lines, keeping origins
 * aligned with the lines that remain, and RewriteVariables puts in the values. The macro argument
 * map is shared across the whole recursion, so arguments recorded by one macro line stay visible
 * to later inserts.
 */
#include "gui/DescriptionText.h"

#include "core/Log.h"
#include "core/StringToStringMap.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
const char kLineEnd[] = "\r\n";
const char kMacroWord[] = "macro";

// Only spaces separate fields; Preprocess has already deleted tabs before macro lines are split.
bool IsBlank(char c)
{
    return c == ' ';
}

bool IsWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

/** Calls visit with every line of text (without its line end) and its number (from 1). */
template <typename Visit> void ForEachLine(const XString& text, Visit visit)
{
    // ReadLine moves pos past the line and its end; an empty text visits no line.
    const unsigned length = static_cast<unsigned>(text.Length());
    unsigned pos = 0;
    for (int32_t number = 1; pos < length; ++number)
        visit(text.ReadLine(pos), number);
}

int CountChar(const XString& line, char wanted)
{
    int count = 0;
    for (const char* p = line.CStr(); *p != 0; ++p)
        count += *p == wanted ? 1 : 0;
    return count;
}

void AppendLine(std::string& out, const XString& line)
{
    out.append(line.CStr());
    out.append(kLineEnd);
}

XString ToXString(const std::string& text)
{
    return XString(text.c_str(), static_cast<int>(text.size()));
}

/** The fields of text separated by runs of blanks; a double-quoted run is part of its field. */
std::vector<std::string> SplitFields(const char* text)
{
    std::vector<std::string> fields;
    std::string field;
    bool quoted = false;
    // Quote characters stay in the field and only switch whether spaces split it; runs of spaces
    // make no empty fields.
    for (const char* p = text; *p != 0; ++p)
    {
        if (*p == '"')
            quoted = !quoted;
        if (IsBlank(*p) && !quoted)
        {
            if (!field.empty())
                fields.push_back(field);
            field.clear();
            continue;
        }
        field.push_back(*p);
    }
    if (!field.empty())
        fields.push_back(field);
    return fields;
}

/** A word, a number or a double-quoted string; the quotes are not part of the value. */
std::string Unquote(const std::string& text)
{
    // Only a pair around the whole value is removed; a lone quote stays.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}
} // namespace

XString DescriptionText::DeleteTabs(const XString& text)
{
    if (text.FindChar('\t') < 0)
        return text;
    XString result = text;
    result.RemoveChar('\t');
    return result;
}

bool DescriptionText::StartsWithNoCase(const XString& line, const char* prefix)
{
    const int count = static_cast<int>(std::char_traits<char>::length(prefix));
    // The length check keeps the compare from being asked for more characters than the line has.
    return line.Length() >= count && line.CompareNoCaseN(prefix, count) == 0;
}

bool DescriptionText::IsCommentLine(const XString& line)
{
    return StartsWithNoCase(line, "comment") || line.StartsWith("//");
}

XString DescriptionText::ReadMacroLine(const XString& line, StringToStringMap& macroArguments)
{
    // Skips the word "macro" (sizeof counts its terminating zero): macro "a b.txt" x=1 y="2 3"
    // gives the file a b.txt, x = 1 and y = 2 3.
    const std::vector<std::string> fields = SplitFields(line.CStr() + sizeof(kMacroWord) - 1);
    if (fields.empty())
        return XString();
    for (size_t i = 1; i < fields.size(); ++i)
    {
        const size_t equals = fields[i].find('=');
        // Pairs are read up to the first field that has no name before an '='; the fields after it
        // are ignored.
        if (equals == std::string::npos || equals == 0)
            break;
        const std::string value = Unquote(fields[i].substr(equals + 1));
        macroArguments.Add(fields[i].substr(0, equals).c_str(), value.c_str());
    }
    const std::string fileName = Unquote(fields[0]);
    return XString(fileName.c_str());
}

void DescriptionText::LogAt(const LineOrigin& where, const XString& problem)
{
    LogFormatted(nullptr, "XViewBuilder: %s, line %d: %s", where.file.CStr(), where.line, problem.CStr());
}

XString DescriptionText::InsertFile(const XString& name, const TextReader& reader,
                                    StringToStringMap& macroArguments, int32_t depth, LineOrigins* origins)
{
    XString inserted;
    // An empty name, a missing file or an insertion at kMaxIncludeDepth or deeper yields nothing,
    // which ends a file that includes itself.
    if (name.IsEmpty() || depth >= kMaxIncludeDepth || !reader(name, inserted))
        return XString();
    // Only inserted text is substituted, before its own addfile and macro lines are read; the
    // top-level text never is.
    if (macroArguments.GetCount() > 0)
        inserted = ReplaceMacroArguments(inserted, macroArguments);
    return Preprocess(inserted, reader, macroArguments, depth + 1, name, origins);
}

XString DescriptionText::Preprocess(const XString& text, const TextReader& reader,
                                    StringToStringMap& macroArguments, int32_t depth, const XString& fileName,
                                    LineOrigins* origins)
{
    std::string out;
    int32_t commentStart = 0; // the line that opened the comment being skipped, 0 outside one
    ForEachLine(DeleteTabs(text),
                [&](const XString& line, int32_t number)
                {
                    // Inside a block comment every line is dropped, including the star-slash line
                    // that ends it; markers count only at a line's start.
                    if (commentStart != 0)
                    {
                        if (line.StartsWith("*/"))
                            commentStart = 0;
                        return;
                    }
                    if (StartsWithNoCase(line, "addfile") || StartsWithNoCase(line, kMacroWord))
                    {
                        int wordEnd = 0;
                        while (IsWordChar(line.CharAt(static_cast<unsigned>(wordEnd))))
                            ++wordEnd;
                        // Only the exact word macro, compared with case, reads the line as a
                        // macro; any other line here takes its file name after the first ':'.
                        const bool isMacro = line.Left(wordEnd) == kMacroWord;
                        if (isMacro && CountChar(line, '"') % 2 != 0)
                            LogAt({fileName, number}, "the macro line has an unbalanced quote");
                        const XString insertedName =
                            isMacro ? ReadMacroLine(line, macroArguments) : line.After(":");
                        // The recursive call appends the inserted lines' origins, so they stay in
                        // step with the inserted text placed where this line was.
                        out.append(InsertFile(insertedName, reader, macroArguments, depth, origins).CStr());
                        return;
                    }
                    if (line.StartsWith("/*"))
                    {
                        commentStart = number;
                        return;
                    }
                    AppendLine(out, line);
                    if (origins != nullptr)
                        origins->push_back({fileName, number});
                });
    // An unclosed comment swallows only the rest of this text; the enclosing file goes on after
    // the insertion.
    if (commentStart != 0)
        LogAt({fileName, commentStart}, "the comment is not closed: the rest of the file is left out");
    return ToXString(out);
}

bool DescriptionText::CollectVariables(XString& text, StringToStringMap& variables, LineOrigins* origins)
{
    bool stored = false;
    std::string out;
    LineOrigins kept;
    ForEachLine(text,
                [&](const XString& line, int32_t number)
                {
                    if (!StartsWithNoCase(line, "var:"))
                    {
                        AppendLine(out, line);
                        // origins is indexed by line number, so a line past its entries gets no
                        // origin.
                        if (origins != nullptr && static_cast<size_t>(number) <= origins->size())
                            kept.push_back((*origins)[static_cast<size_t>(number - 1)]);
                        return;
                    }
                    // For var:w=100 the name is w and the value 100; with no '=' the value is
                    // empty.
                    const XString definition = line.From(4);
                    const int equals = definition.FindChar('=');
                    const XString name = equals < 0 ? definition : definition.Left(equals);
                    const XString value = equals < 0 ? XString() : definition.From(equals + 1);
                    // The line is removed either way; nothing is stored for an empty name or when
                    // the value text already names a variable.
                    if (name.IsEmpty() || variables.Find(value.CStr()) != nullptr)
                        return;
                    if (variables.Add(name.CStr(), value.CStr()))
                        stored = true;
                });
    text = ToXString(out);
    if (origins != nullptr)
        *origins = std::move(kept);
    return stored;
}

XString DescriptionText::RewriteVariables(const XString& text, const StringToStringMap& variables)
{
    std::string out;
    ForEachLine(text,
                [&](const XString& line, int32_t)
                {
                    const int colon = line.FindChar(':');
                    // The whole rest after the first ':' is the key, spaces included: with w=100,
                    // width:w becomes width:100, but width: w is kept.
                    const char* value = colon < 0 ? nullptr : variables.Find(line.From(colon + 1).CStr());
                    if (value == nullptr)
                    {
                        AppendLine(out, line);
                        return;
                    }
                    out.append(line.CStr(), static_cast<size_t>(colon + 1));
                    out.append(value);
                    out.append(kLineEnd);
                });
    return ToXString(out);
}

std::vector<size_t> DescriptionText::LinesWithUnclosedBracket(const XString& text)
{
    std::vector<size_t> lines;
    size_t line = 0;
    bool open = false; // a '[' on this line waits for its ']'
    for (const char* c = text.CStr();; ++c)
    {
        // The terminating zero ends the last line; a '[' after the last ']' on a line marks it, so
        // a[b] passes but a]b[ is listed.
        if (*c == '[')
            open = true;
        else if (*c == ']')
            open = false;
        else if (*c == '\n' || *c == 0)
        {
            if (open)
                lines.push_back(line);
            if (*c == 0)
                return lines;
            open = false;
            ++line;
        }
    }
}

XString DescriptionText::ReplaceMacroArguments(const XString& text, const StringToStringMap& macroArguments)
{
    const std::string source(text.CStr());
    std::string out;
    size_t pos = 0;
    while (pos < source.size())
    {
        const size_t open = source.find('[', pos);
        if (open == std::string::npos)
            break;
        // A name ends at the first ']' on its line; another '[' before it starts the name anew.
        const size_t close = source.find_first_of("[]\r\n", open + 1);
        // No ']' before another '[' or a line end: text up to that '[' is copied and the scan
        // resumes there, so with x=5, p[[x] becomes p[5; otherwise it resumes one past the '['.
        if (close == std::string::npos || source[close] != ']')
        {
            const size_t next = close != std::string::npos && source[close] == '[' ? close : open + 1;
            out.append(source, pos, next - pos);
            pos = next;
            continue;
        }
        const std::string name = source.substr(open + 1, close - open - 1);
        const char* value = macroArguments.Find(name.c_str());
        out.append(source, pos, open - pos);
        if (value != nullptr)
            out.append(value);
        else
            out.append(source, open, close + 1 - open);
        pos = close + 1;
    }
    if (pos < source.size())
        out.append(source, pos, std::string::npos);
    return ToXString(out);
}
