/*
 * Tests how one description line's value becomes typed items. AddTypedValue takes the keyword's
 * number from ViewKeywords::FindKeyword and the value text, and adds int, float, bool, rect,
 * point, colour, string or nested image items to an XMessage; Describe renders these as text for
 * comparison. Rectangles depend on the DescriptionIndex (repetition index, base index, array width
 * and height) and on a remembered rectangle shared between calls, so the fixture resets it and the
 * named-constant registry before each test. FormatWithIndex, ReadInteger and ParseArgs are also
 * tested on their own.
 */
#include "gui/DescriptionValues.h"

#include "DescriptionTestSupport.h"
#include "core/XMessage.h"
#include "gui/ViewKeywords.h"
#include "gui/XColorDictionary.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace DescriptionValuesTests
{
using DescriptionTest::Describe;
using DescriptionTest::ExpectItems;
using DescriptionTest::RectText;

class DescriptionValuesTest : public ::testing::Test
{
protected:
    // The registry and the remembered rectangle are global. Each test therefore starts from a
    // fresh registry, one extra constant for the message case, and a windowBackground colour that
    // backcolor values can name.
    void SetUp() override
    {
        ViewKeywords::ResetNamedConstants();
        RegisterViewKeywords();
        RegisterNamedConstant("X_CLOSE_REQUESTED", 10000006);
        DescriptionValues::ResetRememberedRect();
        GetColorDictionary().SetColor("windowBackground", XRGB(10, 20, 30));
    }
    // Clears the registry so that the extra constant does not carry over into other suites.
    void TearDown() override { ViewKeywords::ResetNamedConstants(); }

    /** The items that one line gives under its item name. */
    std::string Typed(const char* keyword, const char* value, DescriptionIndex at = DescriptionIndex(),
                      const char* itemName = nullptr)
    {
        XMessage message;
        DescriptionValues::AddTypedValue(message, keyword, ViewKeywords::FindKeyword(keyword), value, at);
        // itemName lets a case read an item stored under a name other than its keyword, as framewh
        // stores under "frame".
        return Describe(message, itemName != nullptr ? itemName : keyword);
    }

    XRect Rect(const char* keyword, const char* value, int32_t index = 0, int32_t height = 0)
    {
        DescriptionIndex at;
        at.index = index;
        at.arrayHeight = height;
        // Calling this also updates the remembered rectangle, which the tests that discard its
        // result rely on.
        return DescriptionValues::RectValue(ViewKeywords::FindKeyword(keyword), value, at);
    }
};

TEST_F(DescriptionValuesTest, KeywordTableIsExactAndNamedConstantsRegisterOnce)
{
    EXPECT_EQ(ViewKeywords::FindKeyword("arrayBaseIndex"), ViewKeywords::kArrayBaseIndex);
    // Lookup matches the table's spelling exactly: the camel-case form is found and the
    // all-lowercase form is not.
    EXPECT_EQ(ViewKeywords::FindKeyword("arraybaseindex"), ViewKeywords::kNone);
    EXPECT_EQ(ViewKeywords::FindKeyword("addtoview"), 38);
    EXPECT_EQ(ViewKeywords::FindKeyword("colorkey"), 22);
    EXPECT_STREQ(ViewKeywords::KeywordText(ViewKeywords::kCreateParam), "createparam");

    EXPECT_EQ(ViewKeywords::CountNamedConstants(), 13);
    int32_t value = 0;
    ASSERT_TRUE(ViewKeywords::FindNamedConstant("THREAD_CTSW", value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(ViewKeywords::FindNamedConstant("thread_ctsw", value));
    // Registering a name that is already known is refused with this value, and the first value
    // stays.
    EXPECT_EQ(RegisterNamedConstant("THREAD_CTSW", 99), static_cast<int32_t>(0x80000001));
    ASSERT_TRUE(ViewKeywords::FindNamedConstant("THREAD_CTSW", value));
    EXPECT_EQ(value, 5);
    // Start-up registration again leaves what is there.
    RegisterViewKeywords();
    EXPECT_EQ(ViewKeywords::CountNamedConstants(), 13);
}

TEST_F(DescriptionValuesTest, ValuesAreTypedByTheFirstRuleThatApplies)
{
    // Index 2 with base 1 makes index-based values use 2 + 1 = 3, as in Band03, Out3, knob3 and
    // labelArg; item uses the bare index and gives Item 2.
    DescriptionIndex repeat;
    repeat.index = 2;
    repeat.baseIndex = 1;
    DescriptionIndex scratch;
    scratch.index = 1;
    scratch.baseIndex = 1;
    // A %S in a param value is replaced by this format, expanded with index 1 + base 1 = 2, which
    // gives Output2\gain.
    scratch.paramScratch = "Output%d\\gain";

    const struct
    {
        const char* keyword;
        const char* value;
        DescriptionIndex at;
        const char* itemName;
        const char* expected;
    } cases[] = {
        {"message", "X_CLOSE_REQUESTED", {}, nullptr, "int 10000006"},
        {"frame", "10", {}, nullptr, "int 10"},
        {"anything", "-42", {}, nullptr, "int -42"},
        {"max", "4.0", {}, nullptr, "float 4.000000"},
        {"imagename", "true", {}, nullptr, "bool true"},
        {"drawFrame", "FALSE", {}, nullptr, "bool false"},
        {"framewh", "10,20,100,30", {}, "frame", "rect 10,20,110,50"},
        {"textrect", "client", {}, nullptr, "rect 0,0,0,0"},
        {"constraint", " 1, 2 ,3,4", {}, nullptr, "rect 1,2,3,4"},
        {"imagename", "widgets\\knob.png", {}, nullptr, "string widgets\\knob.png"},
        {"location", "10, -20", {}, nullptr, "point 10,-20"},
        {"center", "7", {}, nullptr, "int 7"},
        {"backcolor", "WINDOWBACKGROUND", {}, nullptr, "colour 10,20,30,255"},
        {"color3", "1,2,3", {}, nullptr, "colour 1,2,3,255"},
        {"colorkey", "255,0,255,128", {}, nullptr, "colour 255,0,255,128"},
        {"textcolor", "white", {}, nullptr, "colour 255,255,255,255"},
        {"param", "InputA\\Band%02d", repeat, nullptr, "string InputA\\Band03"},
        {"param", "%S", scratch, nullptr, "string Output2\\gain"},
        {"basepath", "Out%d", repeat, nullptr, "string Out3"},
        {"item", "Item %d", repeat, nullptr, "string Item 2"},
        {"label", "Ch %d", repeat, nullptr, "string Ch %d"},
        {"Label", "Ch", repeat, "labelArg", "int 3"},
        {"name", "knob%d", repeat, nullptr, "string knob3"},
        {"geometry", "1,2,3,4", {}, nullptr, "rect 1,2,3,4; string 1,2,3,4"},
        {"offset", "5,6", {}, nullptr, "point 5,6; string 5,6"},
        {"shade", "9,8,7", {}, nullptr, "colour 9,8,7,255; string 9,8,7"},
        {"resizemask", "right,bottom", {}, nullptr, "string right,bottom"},
        {"name", "100%% of %s and %d%d", repeat, nullptr, "string 100% of %s and 3%d"},
    };
    // The cases fix the order of the rules. Named constants come first, then numbers, then
    // true/false in any case, so imagename "true" is a bool, and only then the keyword's own kind.
    // framewh adds its size to give right and bottom (10 + 100, 20 + 30), and client gives an
    // empty rect. Only the first %d in a name is filled. geometry, offset and shade give both the
    // typed item and a string copy.
    for (const auto& c : cases)
        EXPECT_EQ(Typed(c.keyword, c.value, c.at, c.itemName), c.expected) << c.keyword << ":" << c.value;
}

TEST_F(DescriptionValuesTest, FormattingExpandsOneIntegerConversionAndLeavesTheRestLiteral)
{
    const struct
    {
        const char* format;
        const char* expected;
    } cases[] = {
        {"knob%d", "knob7"},  {"%03d", "007"},      {"%x%d", "7%d"}, {"%s%d", "%s7"},
        {"%n%p%f", "%n%p%f"}, {"50%%", "50%"},      {"%", "%"},      {"%-4d|", "7   |"},
        {"%ld", "%ld"},       {"%9999d", "%9999d"}, {"%.2i", "07"},  {"plain", "plain"},
    };
    // Only the first integer conversion is expanded, with its flags, width and precision (%-4d
    // pads to four, %.2i gives 07). %x counts as such a conversion, so the %d after it stays. %s,
    // %n, %p, %f, %ld and a width of 9999 stay literal, and %% becomes %.
    for (const auto& c : cases)
        EXPECT_STREQ(DescriptionValues::FormatWithIndex(c.format, 7).CStr(), c.expected) << c.format;
}

TEST_F(DescriptionValuesTest, RectanglesRepeatAndFollowTheRememberedRectangle)
{
    // Repetitions step right by the array width, or down by a non-zero array height.
    EXPECT_EQ(RectText(Rect("frame", "0,0,50,20", 2)), "200,0,250,20");
    // Index 2 above moved 200, which is 100 per step with a default index. Here index 1 with a
    // height of 25 moves down 25 instead, and textrect ignores repetition.
    EXPECT_EQ(RectText(Rect("framewh", "0,0,50,20", 1, 25)), "0,25,50,45");
    EXPECT_EQ(RectText(Rect("textrect", "0,0,50,20", 2)), "0,0,50,20");

    // "next" after 0,0,50,20 steps by the array width; "down,30" by 30 and is remembered.
    Rect("frame", "0,0,50,20");
    EXPECT_EQ(RectText(Rect("frame", "next")), "100,0,150,20");
    Rect("frame", "0,0,50,20");
    // The keyword matches in any case.
    EXPECT_EQ(RectText(Rect("frame", "DOWN,30")), "0,30,50,50");
    EXPECT_EQ(RectText(DescriptionValues::GetRememberedRect()), "0,30,50,50");
    // Later repetitions of "next" move from the remembered rectangle without changing it.
    EXPECT_EQ(RectText(Rect("frame", "next", 2)), "200,30,250,50");
    EXPECT_EQ(RectText(Rect("constraint", "next", 2)), "0,30,50,50");
    EXPECT_EQ(RectText(DescriptionValues::GetRememberedRect()), "0,30,50,50");
    // "client" leaves it alone; missing parts are 0.
    EXPECT_EQ(RectText(Rect("frame", "Client")), "0,0,0,0");
    EXPECT_EQ(RectText(DescriptionValues::GetRememberedRect()), "0,30,50,50");
    EXPECT_EQ(RectText(Rect("frame", "5,6")), "5,6,0,0");
}

TEST_F(DescriptionValuesTest, RectangleArithmeticStopsAtTheInt32Limits)
{
    constexpr int32_t kMax = INT32_MAX;
    const struct
    {
        const char* keyword;
        const char* value;
        int32_t index;
        int32_t arrayWidth;
        const char* expected;
    } cases[] = {
        {"framewh", "2147483647,0,1,1", 0, 100, "2147483647,0,2147483647,1"},
        {"framewh", "-2147483648,-2147483648,-1,-1", 0, 100,
         "-2147483648,-2147483648,-2147483648,-2147483648"},
        {"frame", "2147483000,0,2147483600,10", 3, 1000, "2147483647,0,2147483647,10"},
        {"frame", "0,0,10,10", 1000, kMax, "2147483647,0,2147483647,10"},
        {"frame", "0,0,10,10", 2, -kMax, "-2147483648,0,-2147483648,10"},
        {"frame", "next", 1000, kMax, "2147483647,0,2147483647,10"},
        {"frame", "next,2147483647", 0, 100, "2147483647,0,2147483647,10"},
    };
    // Sums and products are clamped to the int32 range, not wrapped. For example, 2147483000 + 3 ×
    // 1000 stops at 2147483647, and index 1000 times a width of INT32_MAX saturates both edges,
    // while a negative width stops at INT32_MIN.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.keyword) + ":" + c.value);
        // Resetting the remembered rectangle to 0,0,10,10 makes the cases built on next start from
        // the same place.
        Rect("frame", "0,0,10,10"); // the remembered rectangle
        DescriptionIndex at;
        at.index = c.index;
        at.arrayWidth = c.arrayWidth;
        EXPECT_EQ(RectText(DescriptionValues::RectValue(ViewKeywords::FindKeyword(c.keyword), c.value, at)),
                  c.expected);
    }
    DescriptionIndex base;
    base.index = 5;
    base.baseIndex = kMax;
    // A base of INT32_MAX plus index 5 also stops at the limit.
    EXPECT_EQ(Typed("param", "p%d", base), "string p2147483647");
}

TEST_F(DescriptionValuesTest, ValuesNotOfTheirKeywordsKindAreReported)
{
    const struct
    {
        const char* keyword;
        const char* value;
        bool good;
    } cases[] = {
        {"frame", "client", true},
        {"frame", "next", true},
        {"frame", "Down,30", true},
        {"frame", "5,6", true},
        {"frame", " 1, 2 ,3,4", true},
        {"frame", "abc", false},
        {"frame", "1,2,3,4,5", false},
        {"frame", "10,,20", false},
        {"frame", "next,x", false},
        {"framewh", "1,2,x,4", false},
        {"location", "3, 4", true},
        {"location", "1,2,3", false},
        {"center", "a,b", false},
        {"backcolor", "windowBackground", true},
        {"backcolor", "1,2,3", true},
        {"backcolor", "1,2,3,4", true},
        {"backcolor", "red", true},
        {"backcolor", "12abc", false},
        {"backcolor", "300,0,0", false},
        {"backcolor", "1,-2,3", false},
        {"backcolor", "1,2", false},
        {"imagename", "plain.png", true},
        {"imagename", "\"unclosed", false},
        {"imagename", "\"a.png\", x", false},
        {"name", "anything \"at all", true},
        {"label", "12\" tall", true},
    };
    for (const auto& c : cases)
    {
        XMessage message;
        // A false return flags text that does not fit the keyword's kind: wrong part counts, an
        // empty part, a non-number after next, colour parts above 255 or negative, trailing
        // letters, an unclosed quote, or text after a quoted image name. Free-text keywords such
        // as name and label accept stray quotes.
        EXPECT_EQ(DescriptionValues::AddTypedValue(message, c.keyword, ViewKeywords::FindKeyword(c.keyword),
                                                   c.value, DescriptionIndex()),
                  c.good)
            << c.keyword << ":" << c.value;
    }
    int32_t number = 0;
    EXPECT_TRUE(DescriptionValues::ReadInteger("-12", number));
    EXPECT_EQ(number, -12);
    // An out-of-range number fails but leaves the value clamped at INT32_MAX.
    EXPECT_FALSE(DescriptionValues::ReadInteger("99999999999", number));
    EXPECT_EQ(number, INT32_MAX);
    // Trailing letters fail after the leading digits have been stored.
    EXPECT_FALSE(DescriptionValues::ReadInteger("12abc", number));
    EXPECT_EQ(number, 12);
}

TEST_F(DescriptionValuesTest, ImageDescriptionsGiveNestedMessagesOrNothing)
{
    XMessage attributes;
    // A quoted path, then comma-separated key=value attributes; the text after ';' does not reach
    // the description.
    DescriptionValues::AddTypedValue(attributes, "imagename", ViewKeywords::kImageName,
                                     "\"widgets\\checkBoxLit.png\", transparent=true, frames=4, offset=-3, "
                                     "colorKey=255,0,255, note=\"a b\"; ignored",
                                     DescriptionIndex());
    XMessage description;
    // A return of 0 means the nested imageDesc message was found.
    ASSERT_EQ(attributes.FindMessage("imageDesc", description), 0);
    // The scanner reads "4," as one token: the number still counts and the comma separates.
    ExpectItems(description, {{"imagePath", "string widgets\\checkBoxLit.png"},
                              {"transparent", "bool true"},
                              {"frames", "int 4"},
                              {"offset", "int -3"},
                              {"colorKey", ""},
                              {"note", "string a b"}});

    // No comma after the path, an empty or numeric key, a key without '=', an unclosed quote, and
    // a trailing comma each leave neither imageDesc nor a plain imagename item.
    const char* const malformed[] = {"\"a.png\" transparent=true",
                                     "\"a.png\", =1",
                                     "\"a.png\", x 1",
                                     "\"a.png\", 3=1",
                                     "\"unclosed",
                                     "\"a.png\", x=4,"};
    for (const char* value : malformed)
    {
        XMessage none;
        DescriptionValues::AddTypedValue(none, "imagename", ViewKeywords::kImageName, value,
                                         DescriptionIndex());
        EXPECT_EQ(Describe(none, "imageDesc"), "") << value;
        EXPECT_EQ(Describe(none, "imagename"), "") << value;
    }
}

TEST_F(DescriptionValuesTest, ParseArgsTypesEachPair)
{
    XMessage message;
    // true and false in any case give bools; text made only of hexadecimal digits, or with 0x,
    // reads as hexadecimal (ff 255, abc 2748, 0x1F 31); other text stays a string, and an empty
    // value gives an empty string.
    DescriptionValues::ParseArgs(
        "mode=3,fine=true,name=xyz,tag=ff,word=abc,hex=0x1F,neg=-2,flag=FALSE,empty=", &message);
    ExpectItems(message, {{"mode", "int 3"},
                          {"fine", "bool true"},
                          {"name", "string xyz"},
                          {"tag", "int 255"},
                          {"word", "int 2748"},
                          {"hex", "int 31"},
                          {"neg", "int -2"},
                          {"flag", "bool false"},
                          {"empty", "string "}});

    XMessage stops;
    // A pair with an empty key ends the parse, so b, which comes after it, is never added.
    DescriptionValues::ParseArgs("a=1,=2,b=3", &stops);
    EXPECT_EQ(Describe(stops, "a"), "int 1");
    EXPECT_EQ(Describe(stops, "b"), "");
    // A null target message must be accepted.
    DescriptionValues::ParseArgs("a=1", nullptr);
}

// A line's items depend on its text alone: typed a second time from a copy in a buffer of exactly
// its size (so that the address sanitizer sees any read past its end), it gives the same items.
TEST_F(DescriptionValuesTest, RandomLinesAreTypedFromTheirTextAlone)
{
    std::mt19937 random(2024);
    // Digits, signs, quotes, brackets, separators, comment markers, % and the format letters d, s,
    // i and x, so that random values reach each parser's branches.
    const std::string alphabet = "abcXYZ019%-+.,;:=\"[]/* \\dsix";
    const char* const keywords[] = {"frame",     "framewh",  "imagename", "param", "label",
                                    "backcolor", "location", "item",      "name",  "other"};
    for (int round = 0; round < 3000; ++round)
    {
        std::string value;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i)
            value.push_back(alphabet[random() % alphabet.size()]);
        // Every third value opens with a quote, so the quoted image-path parsing is exercised.
        if (round % 3 == 0)
            value.insert(value.begin(), '"');
        const int32_t index = static_cast<int32_t>(random() % 4);
        const char* keyword = keywords[random() % (sizeof(keywords) / sizeof(keywords[0]))];
        const auto type = [&](const char* text)
        {
            // Both calls start with the same remembered rectangle, so a next value cannot differ
            // only because of the earlier call.
            DescriptionValues::ResetRememberedRect();
            DescriptionIndex at;
            at.index = index;
            // paramScratch points at the same buffer, so %S expansion also reads the value under
            // test.
            at.paramScratch = text;
            XMessage message;
            DescriptionValues::AddTypedValue(message, keyword, ViewKeywords::FindKeyword(keyword), text, at);
            DescriptionValues::ParseArgs(text, &message);
            return Describe(message, keyword);
        };
        const std::string first = type(value.c_str());
        const std::unique_ptr<char[]> exact(new char[value.size() + 1]);
        std::copy(value.c_str(), value.c_str() + value.size() + 1, exact.get());
        EXPECT_EQ(type(exact.get()), first) << keyword << " " << value;
    }
}

} // namespace DescriptionValuesTests
