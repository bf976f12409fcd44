/*
 * Checks XScanner by scanning text held in a MemoryDataIO and comparing token types, texts, values
 * and line numbers. ScanAll collects tokens up to the end token, and TypesOf turns each type into
 * one character, so a case can state a whole token sequence as a short string. Other tests drive a
 * scanner by hand to set keyword tables or line-bound strings, push a token back, or read the
 * previous token.
 */
#include "core/XScanner.h"

#include "core/MemoryDataIO.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace XScannerTests
{
/** Scans a whole text and returns its tokens up to and including the first end token. */
std::vector<XToken> ScanAll(std::string text, int32_t options = 0, const XKeywordEntry* secondTable = nullptr)
{
    MemoryDataIO input(text.data(), static_cast<int>(text.size()));
    XScanner scanner(&input, options);
    scanner.SetSecondKeywordTable(secondTable);
    std::vector<XToken> tokens;
    // Caps the loop at two more tokens than the text has bytes, so a scanner that never returned
    // the end token cannot hang the test; the last token then shows the failure.
    const size_t limit = text.size() + 2;
    do
        tokens.push_back(scanner.NextToken());
    while (tokens.back().type != XToken::kEnd && tokens.size() < limit);
    return tokens;
}

std::string TypesOf(const std::vector<XToken>& tokens)
{
    std::string types;
    for (const auto& token : tokens)
        types.push_back(static_cast<char>(token.type));
    return types;
}

TEST(XScanner, TokenTypesAndTexts)
{
    struct Case
    {
        const char* input;
        const char* types;     // one character per token, the last one the end token
        const char* firstText; // text of the first token
    };
    // Digits joined by commas scan as one token whose kind follows the count, and five numbers
    // still give the four-number kind. A minus joined to a word, or alone before a space, is a
    // token of the same kind as a stray @ or $, and so is a string with no closing quote. Keywords
    // match whole words without case. Comments and a lone slash give no token, and an unclosed
    // comment runs to the end. A real does not start a point, so 1.5,2 splits.
    const Case cases[] = {
        {"12", "ca", "12"},
        {"1.5", "qa", "1.5"},
        {"10,20", "oa", "10,20"},
        {"255,128,0", "pa", "255,128,0"},
        {"1,2,3,4", "na", "1,2,3,4"},
        {"1,2,3,4,5", "na", "1,2,3,4,5"},
        {"-7", "ca", "-7"},
        {"-abc def", "jea", "-abc"},
        {"- 5", "jca", "-"},
        {"Set SET set settings", "hhhea", "Set"},
        {"END_TABLE end_table", "eea", "END_TABLE"},
        {"true false True", "mmea", "true"},
        {"_x1 y_2", "eea", "_x1"},
        {"\"quoted text\" \"\"", "dda", "quoted text"},
        {"\"no end", "ja", "no end"},
        {"=:{}()[]*+&;,.#", "=:{}()[]*+&;,.#a", "="},
        {"@ $", "jja", "@"},
        {"one / two", "eea", "one"},
        {"one/* a ** comment **/two", "eea", "one"},
        {"// a line\n5 // last line", "ca", "5"},
        {"word /* open comment", "ea", "word"},
        {"1.5,2", "q,ca", "1.5"},
        {"1.2.3", "q.ca", "1.2"},
        {"", "a", ""},
        // A byte of value 255 is an ordinary (unknown) byte, not the end of the input.
        {"a\xFF"
         "b",
         "ejea", "a"},
    };
    for (const auto& c : cases)
    {
        const auto tokens = ScanAll(c.input);
        EXPECT_EQ(TypesOf(tokens), c.types) << "input: " << c.input;
        EXPECT_STREQ(tokens.front().text.CStr(), c.firstText) << "input: " << c.input;
    }
}

TEST(XScanner, NumberValues)
{
    // A minus before the first number of a point or rectangle is dropped, while later numbers keep
    // theirs. A colour component keeps only its low byte, so 300 gives 44.
    auto tokens = ScanAll("12 -7 1.5 -0.25 10,-20 -10,20 255,128,0 300,1,2 1,2,3,4 -1,-2,3,-4");
    ASSERT_EQ(TypesOf(tokens), "ccqqooppnna");
    EXPECT_EQ(tokens[0].intValue, 12);
    EXPECT_EQ(tokens[1].intValue, -7);
    EXPECT_FLOAT_EQ(tokens[2].realValue, 1.5f);
    EXPECT_FLOAT_EQ(tokens[3].realValue, -0.25f);
    EXPECT_EQ(tokens[4].point, XPoint(10, -20));
    // Before a point the minus sign is dropped.
    EXPECT_EQ(tokens[5].point, XPoint(10, 20));
    EXPECT_STREQ(tokens[5].text.CStr(), "10,20");
    EXPECT_EQ(tokens[6].colour, XRGB(255, 128, 0, 255));
    EXPECT_EQ(tokens[7].colour, XRGB(44, 1, 2, 255));
    EXPECT_EQ(tokens[8].rect, XRect(1, 2, 3, 4));
    EXPECT_EQ(tokens[9].rect, XRect(1, -2, 3, -4));
    // Tokens of other types keep opaque black as their colour.
    EXPECT_EQ(tokens[0].colour, XRGB(0, 0, 0, 255));
}

TEST(XScanner, KeywordTables)
{
    // The second table is read only up to its END_TABLE entry, so after scans as a plain word. The
    // word set takes the built-in value 0 rather than the 99 given for Set in the second table.
    // GAIN finds gain with value 7, since matching ignores case.
    const XKeywordEntry second[] = {{"gain", 7}, {"Set", 99}, {"END_TABLE", 5}, {"after", 8}};
    auto tokens = ScanAll("set Create GAIN after END_TABLE", 0, second);
    ASSERT_EQ(TypesOf(tokens), "hhfeea");
    EXPECT_EQ(tokens[0].keywordValue, 0);
    EXPECT_EQ(tokens[1].keywordValue, 5);
    EXPECT_EQ(tokens[2].keywordValue, 7);

    // A table of the caller's own replaces the built-in one.
    std::string text = "begin mine";
    MemoryDataIO input(text.data(), static_cast<int>(text.size()));
    XScanner scanner(&input);
    const XKeywordEntry own[] = {{"MINE", 42}, {"END_TABLE", 0}};
    // With the own table in place, begin is a plain word and mine matches MINE, giving 42.
    scanner.SetKeywordTable(own);
    EXPECT_EQ(scanner.NextToken().type, XToken::kWord);
    const XToken mine = scanner.NextToken();
    EXPECT_EQ(mine.type, XToken::kKeyword);
    EXPECT_EQ(mine.keywordValue, 42);
}

TEST(XScanner, WhitespaceRunsWhenAsked)
{
    // Option 1 makes each run of spaces, tabs and line breaks a token of its own, carrying the run
    // as its text.
    const auto tokens = ScanAll("a  b\n\t", 1);
    ASSERT_EQ(TypesOf(tokens), "elela");
    EXPECT_STREQ(tokens[1].text.CStr(), "  ");
    EXPECT_STREQ(tokens[3].text.CStr(), "\n\t");
}

TEST(XScanner, PushBackPreviousAndEndForEver)
{
    std::string text = "one two";
    MemoryDataIO input(text.data(), static_cast<int>(text.size()));
    XScanner scanner(&input);
    // Before the first NextToken call, the current token is empty.
    EXPECT_TRUE(scanner.GetCurrentToken().IsEmpty());

    const XToken one = scanner.NextToken();
    // A pushed-back token is returned by the next NextToken call before any further input is read.
    scanner.PushBack(one);
    EXPECT_STREQ(scanner.NextToken().text.CStr(), "one");
    EXPECT_STREQ(scanner.NextToken().text.CStr(), "two");
    // The previous token is the one returned before the latest one.
    EXPECT_STREQ(scanner.GetPreviousToken().text.CStr(), "one");
    // After the input ends, each further call returns the end token again.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scanner.NextToken().type, XToken::kEnd);
}

TEST(XScanner, TokensKnowTheirLineAndADroppedMinus)
{
    const auto tokens = ScanAll("a /* one\ntwo */ b\r\n\n  -1,2,3 -4 // x\n\"s\ntring\" c");
    ASSERT_EQ(TypesOf(tokens), "eepcdea");
    const int32_t lines[] = {1, 2, 4, 4, 5, 6, 6};
    for (size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(tokens[i].line, lines[i]) << i;
    // The point's text loses its minus, and the token records that the minus was dropped.
    EXPECT_TRUE(tokens[2].minusDropped);
    EXPECT_STREQ(tokens[2].text.CStr(), "1,2,3");
    EXPECT_FALSE(tokens[3].minusDropped) << "an integer keeps its sign";
    EXPECT_EQ(tokens[3].intValue, -4);
}

TEST(XScanner, LineBoundStringsEndAtTheirLine)
{
    std::string text = "\"open here\r\nnext \"closed\" \"last";
    // The same text is scanned twice: once with strings allowed to cross lines, once with them
    // bound to their line.
    for (const bool bound : {false, true})
    {
        MemoryDataIO input(text.data(), static_cast<int>(text.size()));
        XScanner scanner(&input);
        scanner.SetLineBoundStrings(bound);
        std::vector<XToken> tokens;
        do
            tokens.push_back(scanner.NextToken());
        while (tokens.back().type != XToken::kEnd);
        if (!bound)
        {
            // Unbound, the first quote pairs with the one before closed, leaving the space between
            // the next two quotes as a second string and last as a word.
            ASSERT_EQ(TypesOf(tokens), "dedea") << "the quotes pair across the line";
            EXPECT_STREQ(tokens[0].text.CStr(), "open here\r\nnext ");
            continue;
        }
        // Bound, each open string stops at its line break and comes back as an unclosed token of
        // the stray-input kind, and scanning resumes on the next line.
        ASSERT_EQ(TypesOf(tokens), "jedja");
        EXPECT_STREQ(tokens[0].text.CStr(), "open here");
        EXPECT_TRUE(tokens[0].unclosedString);
        EXPECT_EQ(tokens[1].line, 2);
        EXPECT_STREQ(tokens[2].text.CStr(), "closed");
        EXPECT_FALSE(tokens[2].unclosedString);
        EXPECT_TRUE(tokens[3].unclosedString);
    }
}

TEST(XScanner, RandomInputAlwaysEnds)
{
    // Bytes weighted towards the characters the lexer treats specially.
    const std::string alphabet = "0123456789,.-/*\"_aZ \n\t=:{}#\xFF\x80";
    // A fixed seed is used, and a quarter of the bytes take any value while the rest come from the
    // alphabet.
    std::mt19937 random(1234);
    for (int round = 0; round < 2000; ++round)
    {
        // Texts are 0 to 63 bytes long.
        std::string text(random() % 64, ' ');
        for (char& c : text)
            c = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        for (int32_t options : {0, 1})
        {
            const auto tokens = ScanAll(text, options);
            // Every random text, with either option, must reach the end token within ScanAll's
            // limit, and no token, the end token included, may be empty.
            ASSERT_EQ(tokens.back().type, XToken::kEnd)
                << "no end token after " << tokens.size() << " tokens";
            for (const auto& token : tokens)
                EXPECT_FALSE(token.IsEmpty());
        }
    }
}

} // namespace XScannerTests
