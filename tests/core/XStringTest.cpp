/*
 * Tests XString, a reference-counted byte string: copies share one block until one of them
 * changes, and every empty result shares the static block that XString::Empty returns. Case tables
 * cover edits, slices, searches, number texts, placeholders, tokens and backslash path helpers,
 * each with its expected text. Str turns a result into std::string for comparison. A threaded test
 * checks that sharing and copy-on-write hold under concurrent copies, and random inputs check that
 * the readers always advance and stop at the end.
 */
#include "core/XString.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace XStringTests
{
// The reference count the empty block reports; the tests expect it to stay at this value however
// many empty strings are made or dropped.
constexpr int kEmptyCount = 0x3fffffff;

// CStr is copied into a std::string so EXPECT_EQ compares text rather than pointers.
std::string Str(const XString& s)
{
    return s.CStr();
}

TEST(XStringTest, EmptyStringsShareThePinnedStaticBlock)
{
    {
        XString a;
        XString b(a);
        XString c("");
        // A null pointer builds the same shared empty string as an empty literal.
        XString d(static_cast<const char*>(nullptr));
        c = "";
        XString e("abc");
        e = "";
        EXPECT_TRUE(a.SharesBlockWith(b));
        EXPECT_TRUE(a.SharesBlockWith(c));
        EXPECT_TRUE(a.SharesBlockWith(d));
        EXPECT_TRUE(a.SharesBlockWith(e));
        EXPECT_TRUE(a.SharesBlockWith(XString::Empty()));
    }
    // Results that are empty never allocate.
    const XString abc("abc");
    // Each result is empty: a start at the end, a drop longer than the text, a filter keeping no
    // character, a slice past the end, a format of an empty argument and a zero char.
    for (const XString& empty : {abc.Sub(3, 2), abc.From(3), abc.DropRight(5), abc.KeepChars("x"),
                                 XString(0.0, 0).Sub(5, 6), XString().Format("%s", ""), XString('\0')})
        EXPECT_TRUE(empty.SharesBlockWith(XString::Empty())) << empty.CStr();
    // Making and dropping all those empty strings did not move the count of the empty block.
    EXPECT_EQ(XString::Empty().GetRefCount(), kEmptyCount);
}

TEST(XStringTest, ChangingACopyLeavesTheOriginalAlone)
{
    XString a;
    a = "x";
    XString b(a);
    EXPECT_TRUE(a.SharesBlockWith(b));
    // Copying only raises the count to 2; the text is not duplicated until b changes.
    EXPECT_EQ(a.GetRefCount(), 2);
    b = 'y';
    EXPECT_EQ(Str(a), "x");
    EXPECT_EQ(Str(b), "y");

    const XString original("hello");
    struct Edit
    {
        const char* name;
        void (*apply)(XString&);
        const char* expected;
    };
    // Every kind of edit, including a write through GetBuffer, must detach the copy from original
    // before writing.
    const Edit edits[] = {
        {"SetCharAt", [](XString& s) { s.SetCharAt(0, 'j'); }, "jello"},
        {"GetBuffer", [](XString& s) { s.GetBuffer()[1] = 'a'; }, "hallo"},
        {"MakeUpper", [](XString& s) { s.MakeUpper(); }, "HELLO"},
        {"append", [](XString& s) { s += "!"; }, "hello!"},
        {"SetLength", [](XString& s) { s.SetLength(2); }, "he"},
        {"ReplaceChar", [](XString& s) { s.ReplaceChar('l', 'L'); }, "heLLo"},
        {"Remove", [](XString& s) { s.Remove(1, 3); }, "ho"},
        {"Format", [](XString& s) { s.Format("%s%s", s.CStr(), s.CStr()); }, "hellohello"},
    };
    // A fresh copy per edit, so every edit starts from a block shared with original.
    for (const Edit& edit : edits)
    {
        XString copy(original);
        edit.apply(copy);
        EXPECT_EQ(Str(copy), edit.expected) << edit.name;
        EXPECT_EQ(Str(original), "hello") << edit.name;
    }
    // Each copy was destroyed at the end of its round, so the count is back to one.
    EXPECT_EQ(original.GetRefCount(), 1);
}

TEST(XStringTest, CopiesMadeAndChangedOnEightThreadsKeepEveryText)
{
    // Eight threads times 2000 rounds give 16000 rounds, each making and dropping several copies
    // of the same blocks.
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    const XString shared("shared text");
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&shared, &mismatches, t]
            {
                XString mine;
                for (int i = 0; i < kRounds; ++i)
                {
                    // Each round copies shared and the empty block, so all threads raise and lower
                    // the same reference counts at once.
                    XString copy(shared);
                    XString other = copy;
                    other += static_cast<char>('a' + t);
                    other.SetCharAt(0, 'S');
                    mine = other;
                    XString empty;
                    XString emptyCopy(empty);
                    emptyCopy = "";
                    // copy must still read the shared text after other was changed from it, and
                    // other must hold exactly its own edits.
                    if (copy != "shared text" || Str(other) != std::string("Shared text") + char('a' + t))
                        ++mismatches;
                    XString dropped(mine);
                    dropped.MakeUpper();
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(Str(shared), "shared text");
    // Every copy made on the threads is gone, so only shared itself still holds the block.
    EXPECT_EQ(shared.GetRefCount(), 1);
    EXPECT_EQ(XString().GetRefCount(), kEmptyCount);
}

TEST(XStringTest, AssignmentReusesAPrivateBlockOnlyWhenNotMoreThanTwiceTooLarge)
{
    XString s("0123456789");
    // The constructor allocates exactly the length, 10.
    ASSERT_EQ(s.Capacity(), 10);
    const char* before = s.CStr();
    s = "abcdef"; // 10 / 2 < 6: reused
    EXPECT_EQ(s.CStr(), before);
    EXPECT_EQ(s.Capacity(), 10);
    s = "abcde"; // 10 / 2 == 5: a new exact block
    EXPECT_EQ(s.Capacity(), 5);
    // Assigns from a pointer into its own text, so the source must be read before the old block is
    // released or replaced.
    s = s.CStr() + 2; // from its own text
    EXPECT_EQ(Str(s), "cde");

    XString grown("ab");
    grown += "cd";
    EXPECT_EQ(grown.Capacity(), 4); // exact, no spare room
    // With room reserved, appending the string's own text works in place: 4 + 4 = 8 fits in 20, so
    // the capacity stays 20.
    grown.Reserve(20);
    grown += grown.CStr();
    EXPECT_EQ(Str(grown), "abcdabcd");
    EXPECT_EQ(grown.Capacity(), 20);

    XString padded("ab");
    // Growing pads with spaces, 2 + 3 = 5 here; shrinking cuts the text.
    padded.SetLength(5);
    EXPECT_EQ(Str(padded), "ab   ");
    padded.SetLength(1);
    EXPECT_EQ(Str(padded), "a");
}

TEST(XStringTest, FormatFitsAnyLengthAndMayUseItsOwnText)
{
    // Lengths on both sides of 256 and 512 check that the whole formatted text is kept and the
    // capacity equals the length exactly at every size.
    for (int length : {255, 256, 511, 512, 5000})
    {
        XString s;
        s.Format("%s", std::string(static_cast<size_t>(length), 'q').c_str());
        EXPECT_EQ(s.Length(), length);
        EXPECT_EQ(s.Capacity(), length);
        EXPECT_EQ(s.LastChar(), 'q');
    }
    XString s("ab");
    // The string's own text is used twice as an argument while the string itself receives the
    // result.
    s.Format("[%s|%d|%s]", s.CStr(), 42, s.CStr());
    EXPECT_EQ(Str(s), "[ab|42|ab]");
    s.Format("%s", "");
    EXPECT_TRUE(s.SharesBlockWith(XString::Empty()));
    XString big(std::string(300, 'z').c_str());
    // 300 characters plus one, formatted from the string's own text, gives 301.
    big.Format("%s%s", big.CStr(), "!");
    EXPECT_EQ(big.Length(), 301);
}

TEST(XStringTest, NumberTextTruncatesToTheDecimalsAndEndsOnEveryValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        int decimals;
        const char* expected;
    };
    // Decimals cut rather than round: 2.999 with 2 gives 2.99, and -1.25 with 1 gives -1.2.
    // Infinities and NaN give words, 1e20 still prints in full while 1e300 comes out in exponent
    // form.
    const Case cases[] = {
        {2.999, 2, "2.99"},
        {0.5, 2, "0.50"},
        {-1.25, 1, "-1.2"},
        {123.456, 2, "123.45"},
        {1000.0, 2, "1000.00"},
        {0.25, 0, "0.25"},
        {1.0 / 3.0, -1, "0.333333333"},
        {inf, 2, "inf"},
        {-inf, 2, "-inf"},
        {std::nan(""), 2, "nan"},
        {1e20, 2, "100000000000000000000.00"},
        {1e300, 2, "1e+300"},
        {1.5, 200, "1.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(XString(c.value, c.decimals)), c.expected) << c.value << " / " << c.decimals;

    XString s;
    // Assigning a whole double gives 5.00 here, while 5.5 gives 5.5, as the expectations show.
    s = 5.0;
    EXPECT_EQ(Str(s), "5.00");
    s = 5.5;
    EXPECT_EQ(Str(s), "5.5");
    s = -17;
    EXPECT_EQ(Str(s), "-17");
    // The lowest int, whose negation does not fit in int, still prints in full.
    EXPECT_EQ(Str(XString(std::numeric_limits<int>::min())), "-2147483648");
}

TEST(XStringTest, SlicesClipToTheTextAndShareWholeResults)
{
    const XString abc("abc");
    EXPECT_EQ(Str(abc.Sub(3, 2)), "");
    // A slice covering the whole text returns the same block instead of a copy; a negative start
    // is clipped to 0.
    EXPECT_TRUE(abc.Sub(0, 100).SharesBlockWith(abc));
    EXPECT_TRUE(abc.From(0).SharesBlockWith(abc));
    EXPECT_TRUE(abc.From(-4).SharesBlockWith(abc));
    EXPECT_TRUE(abc.TrimRight().SharesBlockWith(abc));
    EXPECT_EQ(Str(abc.From(3)), "");

    const XString text("Hello World");
    struct Case
    {
        XString result;
        const char* expected;
    };
    // Sub takes a start and an end, each clipped to the text, so Sub(-2, 4) is 0 to 4, Hell. With
    // no match After gives an empty text while AfterLast and BeforeLast give the whole text;
    // BeforeLast with true, true keeps the match and ignores case. Splice takes a start and a
    // count: (5, 6) replaces the six characters of World and its space, a negative start inserts
    // in front, a start past the end appends, and a null insert only deletes.
    const Case cases[] = {
        {text.Sub(-2, 4), "Hell"},
        {text.Left(5), "Hello"},
        {text.Mid(6, 100), "World"},
        {text.Mid(6, std::numeric_limits<int>::max()), "World"},
        {text.Right(5), "World"},
        {text.Right(50), "Hello World"},
        {text.DropRight(6), "Hello"},
        {text.After("o"), " World"},
        {text.After("o", true), "o World"},
        {text.After("WORLD", false, false), ""},
        {text.After("zz"), ""},
        {text.AfterLast("o"), "rld"},
        {text.AfterLast("zz"), "Hello World"},
        {text.BeforeLast("o"), "Hello W"},
        {text.BeforeLast("O", true, true), "Hello Wo"},
        {text.BeforeLast("O"), "Hello World"},
        {text.Splice(5, 6, ", all"), "Hello, all"},
        {text.Splice(-3, -1, ">"), ">Hello World"},
        {text.Splice(20, 3, "!"), "Hello World!"},
        {text.Splice(6, 100, nullptr), "Hello "},
        {XString("a\t \r\n").TrimRight(), "a"},
        {XString("path\\\\").TrimRight('\\'), "path"},
        {text.KeepChars("lo"), "llool"},
        {text.ReplaceCharCopy('o', '0'), "Hell0 W0rld"},
        {text.ToUpper(), "HELLO WORLD"},
        {text.ToLower(), "hello world"},
        {"<" + text, "<Hello World"},
        {text + "" + XString(), "Hello World"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(c.result), c.expected);
}

TEST(XStringTest, EditsInPlace)
{
    XString s("abc");
    // Inserting at 9, past the end of a four-character text, changes nothing, while inserting at
    // 4, the length, appends.
    s.InsertChar(1, 'X');
    EXPECT_EQ(Str(s), "aXbc");
    s.InsertChar(9, 'Y');
    EXPECT_EQ(Str(s), "aXbc");
    s.Insert(4, XString("!"));
    EXPECT_EQ(Str(s), "aXbc!");
    s.Remove(1, 1);
    EXPECT_EQ(Str(s), "abc!");
    // A count beyond the end is clipped, so only the tail from 2 goes.
    s.Remove(2, 50);
    EXPECT_EQ(Str(s), "ab");
    // AppendN and AppendRaw take only the first 2 and 1 characters, cd and x.
    s.AppendN("cdef", 2);
    s.AppendRaw("xyz", 1);
    s.AppendInt(-5);
    EXPECT_EQ(Str(s), "abcdx-5");
    s.RemoveChar('x');
    EXPECT_EQ(Str(s), "abcd-5");
    EXPECT_EQ(s.ReplaceChar('-', '+'), 6);
    EXPECT_EQ(Str(s), "abcd+5");

    XString empty;
    empty += XString("shared");
    XString other("shared");
    XString appended;
    appended += other;
    // Appending to an empty string takes the other's block instead of copying it.
    EXPECT_TRUE(appended.SharesBlockWith(other));

    XString file("name.tar.gz");
    // Only the part after the last dot goes.
    file.StripExtension();
    EXPECT_EQ(Str(file), "name.tar");
    XString device("usb:port:1");
    // Drops everything up to and including the first colon only.
    device.StripToColon();
    EXPECT_EQ(Str(device), "port:1");

    XString folder;
    // An empty folder becomes a single backslash, a folder already ending in one is left alone,
    // and AppendBackslash adds one in either case.
    folder.AddTrailingBackslash();
    EXPECT_EQ(Str(folder), "\\");
    folder = "C:\\dir\\";
    folder.AddTrailingBackslash();
    EXPECT_EQ(Str(folder), "C:\\dir\\");
    folder.AppendBackslash();
    EXPECT_EQ(Str(folder), "C:\\dir\\\\");
}

TEST(XStringTest, ComparesInByteOrderOrIgnoringCase)
{
    const XString s("Apple");
    // Compare returns -1, 0 or 1 in byte order: A is below a, and a longer text is above its
    // prefix.
    EXPECT_EQ(s.Compare("apple"), -1);
    EXPECT_EQ(s.Compare("Apple"), 0);
    EXPECT_EQ(s.Compare("App"), 1);
    EXPECT_EQ(XString("\xe9").Compare("z"), 1); // unsigned bytes
    EXPECT_EQ(s.CompareNoCase("APPLE"), 0);
    EXPECT_LT(s.CompareNoCase("banana"), 0);
    // With false case is ignored, so APPLE is above APPLD; with true case counts, and the
    // lowercase letters of Apple are above APPLE.
    EXPECT_GT(s.CompareWithCase("APPLD", false), 0);
    EXPECT_EQ(s.CompareWithCase("APPLE", true), 1);
    // Only the first 3 characters are compared.
    EXPECT_EQ(s.CompareNoCaseN("APPxx", 3), 0);
    EXPECT_TRUE(s.EqualsNoCase(XString("aPPLE")));
    EXPECT_TRUE(s < "Banana");
    EXPECT_TRUE(s == "Apple");
    EXPECT_TRUE(s != XString("apple"));
    EXPECT_TRUE(s == XString("Apple"));
}

TEST(XStringTest, SearchesFindPositionsAndWords)
{
    const XString s("one Two one two");
    EXPECT_EQ(s.FindChar('T'), 4);
    EXPECT_EQ(s.FindChar('z'), -1);
    EXPECT_EQ(s.FindNoCase("TWO"), 4);
    // Starting at 5 skips Two at 4 and finds two at 12.
    EXPECT_EQ(s.FindNoCaseFrom(5, "two"), 12);
    // An empty pattern is never found, though Contains and StartsWith accept it; a null prefix
    // gives false.
    EXPECT_EQ(s.FindNoCase(""), -1);
    EXPECT_EQ(s.FindLast("one"), 8);
    EXPECT_EQ(s.FindLast("Two"), 4);
    EXPECT_EQ(s.FindLastNoCase("TWO"), 12);
    EXPECT_TRUE(s.Contains(""));
    EXPECT_FALSE(s.Contains("TWO"));
    EXPECT_TRUE(s.StartsWith(""));
    EXPECT_FALSE(s.StartsWith(nullptr));
    EXPECT_TRUE(s.StartsWith("one T"));
    EXPECT_TRUE(s.EndsWithChar('o'));

    // Matches only whole words: A stands between a space and a comma, while Gain2 and Gains hold
    // gain only as part of a word.
    EXPECT_TRUE(XString("Input A, B").ContainsWordNoCase("a"));
    EXPECT_FALSE(XString("Gain2 Gains").ContainsWordNoCase("gain"));
    EXPECT_TRUE(XString("gain").ContainsWordNoCase("GAIN"));
    EXPECT_FALSE(XString("gain").ContainsWordNoCase(""));

    // Find and FindFrom take pos by reference, start there, and on success leave it at the match.
    int pos = 0;
    EXPECT_TRUE(s.Find("one", pos));
    EXPECT_EQ(pos, 0);
    pos = 1;
    EXPECT_TRUE(s.FindFrom("one", pos));
    EXPECT_EQ(pos, 8);
    pos = 9;
    EXPECT_FALSE(s.FindFrom("one", pos));
    EXPECT_EQ(pos, 13); // one past the last position tried (15 - 3)
    pos = 2;
    EXPECT_TRUE(s.FindFrom("TWO", pos, true));
    EXPECT_EQ(pos, 4);
}

TEST(XStringTest, PlaceholdersReplaceTheLowestNumberFirst)
{
    // Arg replaces only the first occurrence of the lowest-numbered placeholder.
    const XString text("%2 and %1");
    const XString first = text.Arg(XString("A"));
    EXPECT_EQ(Str(first), "%2 and A");
    EXPECT_EQ(Str(first.Arg(XString("B"))), "B and A");
    EXPECT_EQ(Str(XString("%1%1").ArgInt(7)), "7%1");
    // %10 is read as %1 followed by 0, giving 30; %0 never counts as a placeholder.
    EXPECT_EQ(Str(XString("%10").ArgInt(3)), "30");
    EXPECT_EQ(Str(XString("none %0").ArgInt(1)), "none %0");
    int number = 0;
    int pos = 0;
    // Of %3 at 1 and %2 at 4 and 7, the lowest number is 2, at its first position, 4.
    EXPECT_TRUE(XString("x%3 %2 %2").FindLowestArg(number, pos));
    EXPECT_EQ(number, 2);
    EXPECT_EQ(pos, 4);
    // A percent sign with no digit after it is no placeholder.
    EXPECT_FALSE(XString("100%").FindLowestArg(number, pos));
}

TEST(XStringTest, ReplaceAllNeverRescansInsertedText)
{
    struct Case
    {
        const char* text;
        const char* find;
        const char* replacement;
        bool noCase;
        const char* expected;
    };
    // Scanning resumes after each inserted text, so aaa with a to aa gives six a's and ends; with
    // true case is ignored. A null or empty pattern leaves the text unchanged, and a null
    // replacement deletes.
    const Case cases[] = {
        {"aaa", "a", "aa", false, "aaaaaa"}, {"abcabc", "bc", "", false, "aa"},
        {"aXbxc", "x", "-", true, "a-b-c"},  {"aXbxc", "x", "-", false, "aXb-c"},
        {"abc", "", "z", false, "abc"},      {"abc", nullptr, "z", false, "abc"},
        {"abab", "ab", "ba", false, "baba"}, {"xx", "x", nullptr, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(XString(c.text).ReplaceAll(c.find, c.replacement, c.noCase)), c.expected) << c.text;
}

TEST(XStringTest, ReadsCharactersLinesAndTokens)
{
    struct CharCase
    {
        const char* text;
        const char* expected;
    };
    // A carriage return followed by another character is dropped, one at the end reads as a line
    // feed, and a \r\n pair reads as a single line feed.
    for (const CharCase& c : {CharCase{"a\rb", "ab"}, CharCase{"a\r", "a\n"}, CharCase{"a\r\nb", "a\nb"}})
    {
        const XString s(c.text);
        std::string read;
        unsigned pos = 0;
        for (char ch = s.NextChar(pos); ch != 0; ch = s.NextChar(pos))
            read += ch;
        EXPECT_EQ(read, c.expected);
    }

    const XString lines("ab\r\ncd\n\nlast");
    unsigned pos = 0;
    EXPECT_EQ(Str(lines.ReadLine(pos)), "ab");
    // 4 is just past the \r\n, where cd begins.
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(Str(lines.ReadLine(pos)), "cd");
    EXPECT_EQ(Str(lines.ReadLine(pos)), "");
    EXPECT_EQ(Str(lines.ReadLine(pos)), "last");
    // After the last line pos is one past the length, and further reads give empty texts.
    EXPECT_EQ(pos, static_cast<unsigned>(lines.Length()) + 1);
    EXPECT_EQ(Str(lines.ReadLine(pos)), "");

    const XString csv("a,,b");
    pos = 0;
    EXPECT_EQ(Str(csv.NextToken(pos, ',')), "a");
    EXPECT_EQ(Str(csv.NextToken(pos, ',')), "");
    EXPECT_EQ(Str(csv.NextToken(pos, ',')), "b");
    // After the last token pos is 4, the length, and a further read gives an empty text.
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(Str(csv.NextToken(pos, ',')), "");
    pos = 0;
    // With separator 0 the first token stops before the \r\n.
    EXPECT_EQ(Str(lines.NextToken(pos, 0)), "ab");
}

TEST(XStringTest, NumbersAndNumberTests)
{
    // Leading spaces are skipped and reading stops at the first non-digit.
    EXPECT_EQ(XString("  42abc").ToInt(), 42);
    EXPECT_FLOAT_EQ(XString("2.5").ToFloat(), 2.5f);
    // The 0x and the dash are passed over, giving 0x1Fa.
    EXPECT_EQ(XString("0x1F-a").HexToInt(), 0x1Fa);
    EXPECT_EQ(XString("Output12").GetTrailingNumber(), 12);
    // The trailing number keeps its minus sign, and a text with none gives 0.
    EXPECT_EQ(XString("gain-7").GetTrailingNumber(), -7);
    EXPECT_EQ(XString("none").GetTrailingNumber(), 0);

    struct Case
    {
        const char* text;
        bool integer;
        bool decimal;
        bool numeric;
    };
    // IsInteger accepts a lone sign and a leading plus, which IsNumeric rejects, while IsNumeric
    // accepts hex digits with or without 0x. IsDecimal wants a single dot, with or without digits
    // before it.
    const Case cases[] = {
        {"-", true, false, false},   {"+12", true, false, false},    {"12", true, false, true},
        {"ff", false, false, true},  {"0x1A", false, false, true},   {"1.5", false, true, false},
        {"-.5", false, true, false}, {"1.2.3", false, false, false}, {"", false, false, false},
        {"1-", false, false, false},
    };
    for (const Case& c : cases)
    {
        const XString s(c.text);
        EXPECT_EQ(s.IsInteger(), c.integer) << c.text;
        EXPECT_EQ(s.IsDecimal(), c.decimal) << c.text;
        EXPECT_EQ(s.IsNumeric(), c.numeric) << c.text;
    }

    // IntToText is given the end of the buffer and returns the start of the text; 12 bytes hold
    // the 11 characters of the lowest int plus its zero.
    char scratch[12];
    EXPECT_STREQ(IntToText(scratch + sizeof scratch, -2147483647 - 1), "-2147483648");
    EXPECT_DOUBLE_EQ(IntPower(2.0, 10), 1024.0);
    EXPECT_DOUBLE_EQ(IntPower(10.0, -2), 0.01);
    EXPECT_DOUBLE_EQ(IntPower(3.0, 0), 1.0);
    EXPECT_EQ(ToUpperChar('a'), 'A');
    // Bytes above 127 are left unchanged.
    EXPECT_EQ(ToLowerChar('\xc9'), '\xc9');
    EXPECT_TRUE(IsDigitChar('7'));
}

TEST(XStringTest, HexTexts)
{
    XString s;
    // SetHex writes uppercase and pads to at least two digits: 5 gives 05, while 0x1F4 keeps its
    // three.
    s.SetHex(5);
    EXPECT_EQ(Str(s), "05");
    s.SetHex(0x1F4);
    EXPECT_EQ(Str(s), "1F4");
    s.SetHex(0xFF);
    EXPECT_EQ(Str(s), "FF");

    const unsigned char bytes[] = {0x00, 0xAB, 0x10, 0xFF, 0x7E};
    // HexDump writes lowercase, and its last argument puts a space after every that many bytes,
    // with 0 for none.
    XString::HexDump(s, bytes, sizeof bytes, 0);
    EXPECT_EQ(Str(s), "00ab10ff7e");
    XString::HexDump(s, bytes, sizeof bytes, 2);
    EXPECT_EQ(Str(s), "00ab 10ff 7e");
    // Zero bytes give an empty text, replacing the previous dump.
    XString::HexDump(s, bytes, 0, 0);
    EXPECT_EQ(Str(s), "");
}

TEST(XStringTest, BackslashPaths)
{
    struct Case
    {
        const char* path;
        const char* parent;
    };
    // Trailing backslashes are dropped before the last part, forward slashes come back as
    // backslashes, a bare drive root stays as it is, and a path with no parent gives an empty
    // text.
    const Case parents[] = {
        {"C:\\dir\\file", "C:\\dir"}, {"C:\\dir\\", "C:"}, {"C:\\", "C:\\"},  {"name", ""},
        {"C:/dir/file", "C:\\dir"},   {"\\abc", ""},       {"a\\b\\\\", "a"},
    };
    for (const Case& c : parents)
    {
        XString s(c.path);
        s.StripLastComponent();
        EXPECT_EQ(Str(s), c.parent) << c.path;
        XString out;
        XString(c.path).GetParentFolder(out);
        EXPECT_EQ(Str(out), c.parent) << c.path;
    }

    struct DriveCase
    {
        const char* path;
        char letter;
    };
    // The letter comes back in uppercase, and only when the colon ends the text or is followed by
    // a backslash.
    for (const DriveCase& c : {DriveCase{"c:\\x", 'C'}, DriveCase{"c:", 'C'}, DriveCase{"cx", 0},
                               DriveCase{"c:x", 0}, DriveCase{"", 0}})
        EXPECT_EQ(XString(c.path).GetDriveLetter(), c.letter) << c.path;

    XString out;
    // Trailing backslashes are skipped, giving sub; a text with none is its own last part.
    XString("C:\\dir\\sub\\\\").GetLastComponent(out);
    EXPECT_EQ(Str(out), "sub");
    XString("plain").GetLastComponent(out);
    EXPECT_EQ(Str(out), "plain");
    XString file("C:/a/b.qm7");
    file.GetFileName(out);
    EXPECT_EQ(Str(out), "b.qm7");
    // GetFileName also rewrites the string's own slashes to backslashes.
    EXPECT_EQ(Str(file), "C:\\a\\b.qm7");
    XString folder("C:\\a\\");
    folder.GetFileName(out);
    EXPECT_EQ(Str(out), "");
    file.GetExtension(out);
    EXPECT_EQ(Str(out), "qm7");
    XString("noext").GetExtension(out);
    EXPECT_EQ(Str(out), "");
}

TEST(XStringTest, ConstructsFromPartsCharactersAndWideText)
{
    // A length cuts the text, and a zero byte inside it ends the text earlier.
    EXPECT_EQ(Str(XString("abcdef", 3)), "abc");
    EXPECT_EQ(Str(XString("ab\0cd", 5)), "ab");
    EXPECT_TRUE(XString("abc", 0).IsEmpty());
    EXPECT_EQ(Str(XString('z')), "z");
    EXPECT_EQ(Str(XString(L"Gain")), "Gain");
    // Wide text is converted to UTF-8 in full.
    EXPECT_EQ(Str(XString(L"\u00e9\u20ac")), "\xc3\xa9\xe2\x82\xac"); // UTF-8, nothing cut
    EXPECT_TRUE(XString(static_cast<const wchar_t*>(nullptr)).IsEmpty());

    char buffer[4];
    // Copies 3 characters plus a zero, so the buffer needs 4 bytes.
    XString("abcdef").CopyTo(buffer, 3);
    EXPECT_STREQ(buffer, "abc");
    // The index equal to the length reads the terminating zero.
    EXPECT_EQ(XString("ab").CharAt(2), 0);
    EXPECT_EQ(XString("ab").LastChar(), 'b');
    EXPECT_EQ(XString().LastChar(), 0);
}

TEST(XStringTest, RandomTextsNeverBreakTheReaders)
{
    // A fixed seed makes every run repeat; the alphabet holds separators, path characters, percent
    // signs, digits and line ends.
    std::mt19937 random(101);
    const char alphabet[] = "ab\\/.:%19\r\n, -x";
    for (int round = 0; round < 3000; ++round)
    {
        std::string bytes(random() % 24, ' ');
        for (char& c : bytes)
            c = alphabet[random() % (sizeof alphabet - 1)];
        const XString text(bytes.c_str());
        const unsigned length = static_cast<unsigned>(text.Length());

        // Every reader advances and stops behind the end.
        for (char sep : {'\0', ','})
        {
            unsigned pos = 0;
            int tokens = 0;
            while (pos < length)
            {
                const unsigned before = pos;
                text.NextToken(pos, sep);
                ASSERT_GT(pos, before);
                ASSERT_LE(pos, length + 1);
                // Each read advances at least one, so there can be no more tokens than characters.
                ASSERT_LE(++tokens, static_cast<int>(length));
            }
        }
        unsigned pos = 0;
        while (text.NextChar(pos) != 0)
            ASSERT_LE(pos, length);

        XString path(text);
        path.StripLastComponent();
        ASSERT_LE(path.Length(), text.Length());
        XString out;
        path = text;
        path.GetFileName(out);
        text.GetLastComponent(out);
        text.GetExtension(out);
        // Every placeholder is two or more characters and becomes %1 or -5, never shorter, and
        // doubling each % only grows the text, so the result is never shorter than the input.
        XString replaced = text.Arg(XString("%1")).ArgInt(-5).ReplaceAll("%", "%%");
        ASSERT_GE(replaced.Length(), text.Length());
        // These results are not checked; each call only has to return normally on the random text.
        text.ContainsWordNoCase("ab");
        text.GetDriveLetter();
        text.GetTrailingNumber();
    }
}

} // namespace XStringTests
