/*
 * Tests the preprocessing of skin description text. DescriptionText::Preprocess deletes tabs and
 * block-comment runs, expands addfile and macro lines through a reader over FakeSkin's in-memory
 * files, and ends every line with CR LF. Macro arguments are recorded in a StringToStringMap, and
 * ReplaceMacroArguments substitutes them into bracketed names. CollectVariables lifts var:
 * definitions out of the text so that RewriteVariables can substitute whole values. A randomized
 * test chains these steps and checks that the line-origin list keeps one entry per output line.
 */
#include "gui/DescriptionText.h"

#include "DescriptionTestSupport.h"
#include "core/StringToStringMap.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace DescriptionTextTests
{
/** Skin files by name for the preprocessing passes. */
struct FakeSkin
{
    // Keyed by the name an addfile or macro line gives; a name not in the map reads as nothing, so
    // missing.txt below adds no line at all.
    std::map<std::string, std::string> files;

    // Builds a new reader on each call, so files added after the FakeSkin exists, as in the macro
    // test, are still found.
    DescriptionText::TextReader Reader() { return DescriptionTest::MapReader(files); }
};

// Uses the default depth and no origin list; macros is passed by reference so a test can inspect
// the arguments recorded.
std::string Preprocess(FakeSkin& skin, const std::string& text, StringToStringMap& macros)
{
    return DescriptionText::Preprocess(XString(text.c_str()), skin.Reader(), macros).CStr();
}

TEST(DescriptionTextTest, PreprocessingDeletesTabsKeepsLinesAndDropsBlockCommentRuns)
{
    FakeSkin skin;
    StringToStringMap macros;
    EXPECT_EQ(
        Preprocess(skin,
                   "view:\tbasic\nname:a\r\n/* start\nframe:1,2,3,4\n*/ end\nlabel:x /* not a comment */",
                   macros),
        "view:basic\r\nname:a\r\nlabel:x /* not a comment */\r\n");
    // A comment that never ends swallows the rest.
    EXPECT_EQ(Preprocess(skin, "a:1\n/*\nb:2\n", macros), "a:1\r\n");
}

TEST(DescriptionTextTest, IncludesInsertTheFilePreprocessedWithoutAnExtraLine)
{
    FakeSkin skin;
    skin.files["inner.txt"] = "frame:1,2,3,4\n\tname:inner\n";
    skin.files["outer.txt"] = "addfile:inner.txt\nlabel:outer";
    StringToStringMap macros;
    // The include keyword matches in any case (AddFile), nested includes expand in place, and an
    // included file's last line gains CR LF even without a newline.
    EXPECT_EQ(
        Preprocess(skin, "view:basic\nAddFile:outer.txt\nbackcolor:red\naddfile:missing.txt\nx:1", macros),
        "view:basic\r\nframe:1,2,3,4\r\nname:inner\r\nlabel:outer\r\nbackcolor:red\r\nx:1\r\n");
}

TEST(DescriptionTextTest, AFileThatIncludesItselfStopsAtTheDepthLimit)
{
    FakeSkin skin;
    skin.files["loop.txt"] = "a:1\naddfile:loop.txt\n";
    StringToStringMap macros;
    // Each level adds one "a:1" line before including itself again, so the count of those lines
    // measures how many levels were opened.
    const std::string text = Preprocess(skin, "addfile:loop.txt", macros);
    size_t lines = 0;
    for (size_t pos = text.find("a:1"); pos != std::string::npos; pos = text.find("a:1", pos + 1))
        ++lines;
    EXPECT_EQ(lines, static_cast<size_t>(DescriptionText::kMaxIncludeDepth));
}

TEST(DescriptionTextTest, MacrosRecordTheirArgumentsAndReplaceOnlyRecordedBracketedNames)
{
    FakeSkin skin;
    skin.files["knob.txt"] = "view:pot\nname:[id]\nframe:[x],10,[w],-20 // keep\nlabel:\"[title]\" [other]\n";
    StringToStringMap macros;
    // The second macro line gives only id, so the other arguments keep their values from the first
    // line, as its expanded copy shows; [other] was never recorded and stays as written, and "//
    // keep" is not treated as a comment.
    const std::string text = Preprocess(
        skin, "macro \"knob.txt\" id=gain x=-5 w=40 title=\"Gain Knob\"\nmacro knob.txt id=trim", macros);
    EXPECT_EQ(text, "view:pot\r\nname:gain\r\nframe:-5,10,40,-20 // keep\r\nlabel:\"Gain Knob\" [other]\r\n"
                    "view:pot\r\nname:trim\r\nframe:-5,10,40,-20 // keep\r\nlabel:\"Gain Knob\" [other]\r\n");
    // A later argument of the same name replaces the earlier one in the shared map.
    EXPECT_STREQ(macros.Find("id"), "trim");
    // A word that merely begins with "macro" is an include of the text after its ':'.
    skin.files["m.txt"] = "m:1";
    EXPECT_EQ(Preprocess(skin, "macrofile:m.txt", macros), "m:1\r\n");
}

TEST(DescriptionTextTest, ReplacementLeavesUnknownAndUnclosedBracketsAlone)
{
    StringToStringMap macros;
    macros.Add("a", "1");
    const struct
    {
        const char* text;
        const char* expected;
        std::vector<size_t> unclosed; // the lines (from 0) that the builder logs
    } cases[] = {
        {"x:[a][b]\r\n", "x:1[b]\r\n", {}},
        {"x:[a\r\ny:a]\r\n", "x:[a\r\ny:a]\r\n", {0}},
        {"[[a]]", "[1]", {}},
        {"[]", "[]", {}},
        {"a\r\n]b[\r\n[a]c[", "a\r\n]b[\r\n1c[", {1, 2}},
    };
    for (const auto& c : cases)
    {
        EXPECT_STREQ(DescriptionText::ReplaceMacroArguments(c.text, macros).CStr(), c.expected) << c.text;
        EXPECT_EQ(DescriptionText::LinesWithUnclosedBracket(c.text), c.unclosed) << c.text;
    }
}

TEST(DescriptionTextTest, VariablesReplaceWholeValuesOnly)
{
    StringToStringMap variables;
    XString text =
        "VAR:size=40,40,200,100\r\nvar:other=size\r\nframe:size\r\nframe:size,10\r\nname:size\r\nsize\r\n";
    // True because at least one definition was found; the plain text below gives false, which lets
    // callers skip the rewrite. Definition lines in any letter case are removed from the text.
    EXPECT_TRUE(DescriptionText::CollectVariables(text, variables));
    EXPECT_STREQ(text.CStr(), "frame:size\r\nframe:size,10\r\nname:size\r\nsize\r\n");
    // A definition whose value names a variable is ignored.
    EXPECT_EQ(variables.Find("other"), nullptr);
    // Only a value that is exactly a variable's name is replaced, whatever the keyword; "size,10"
    // and a line without a colon are left as they are.
    EXPECT_STREQ(DescriptionText::RewriteVariables(text, variables).CStr(),
                 "frame:40,40,200,100\r\nframe:size,10\r\nname:40,40,200,100\r\nsize\r\n");

    StringToStringMap none;
    XString plain = "a:1\r\n";
    EXPECT_FALSE(DescriptionText::CollectVariables(plain, none));
}

TEST(DescriptionTextTest, RandomTextsKeepEveryLinesOriginAndNeverHang)
{
    FakeSkin skin;
    skin.files["part.txt"] = "name:[a]\naddfile:part.txt\nlabel:[b\n";
    skin.files["macro.txt"] = "frame:[x]\n";
    // Fragments that cut each construct in half: a self-including file, macros with and without
    // arguments, an empty var definition, lone quotes, brackets and comment markers, mixed line
    // endings, and two raw bytes.
    const std::vector<std::string> pieces = {"addfile:part.txt",
                                             "macro \"macro.txt\" x=1 a=\"q r\"",
                                             "macro ",
                                             "var:v=",
                                             "frame:v",
                                             "\"",
                                             "[",
                                             "]",
                                             "[a]",
                                             "=",
                                             ":",
                                             "/*",
                                             "*/",
                                             "\n",
                                             "\r\n",
                                             "\t",
                                             " ",
                                             "\xff",
                                             "\xc3",
                                             "label:",
                                             "a"};
    // A fixed seed makes any failure repeatable; each assertion prints the text that caused it.
    std::mt19937 random(80);
    TestSupport::RunWithin(
        [&]
        {
            for (int round = 0; round < 2000; ++round)
            {
                std::string text;
                // Up to 39 pieces per round; zero pieces gives an empty text, which must pass too.
                for (int piece = static_cast<int>(random() % 40); piece > 0; --piece)
                    text += pieces[random() % pieces.size()];
                StringToStringMap macros;
                StringToStringMap variables;
                DescriptionText::LineOrigins origins;
                XString done = DescriptionText::Preprocess(XString(text.c_str()), skin.Reader(), macros, 0,
                                                           "main.txt", &origins);
                // origins is passed here as well, because the removed definition lines must take
                // their origin entries with them for the count check below to hold.
                if (DescriptionText::CollectVariables(done, variables, &origins))
                    done = DescriptionText::RewriteVariables(done, variables);
                size_t lines = 0;
                for (const char* c = done.CStr(); *c != 0; ++c)
                    lines += *c == '\n' ? 1 : 0;
                ASSERT_EQ(origins.size(), lines) << text;
                // Reported lines count from 0 and must lie inside the text; the max with 1 keeps a
                // usable bound when there is no newline.
                for (const size_t line : DescriptionText::LinesWithUnclosedBracket(done))
                    ASSERT_LT(line, std::max<size_t>(lines, 1)) << text;
                // The result is unused; on arbitrary text the call only has to return.
                DescriptionText::ReplaceMacroArguments(done, macros);
            }
        },
        120000);
}

} // namespace DescriptionTextTests
