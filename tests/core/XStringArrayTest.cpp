/*
 * Tests for XStringArray: splitting backslash paths into components, bounds-checked reads and
 * writes, lookup with and without case, and ownership of stored copies. Contents flattens an array
 * into std::string values so whole arrays compare with EXPECT_EQ and print on failure.
 */
#include "core/XStringArray.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace XStringArrayTests
{
// Reads every element through GetCount and GetAt in index order, so each comparison also checks
// the order the array keeps.
std::vector<std::string> Contents(const XStringArray& array)
{
    std::vector<std::string> texts;
    for (int i = 0; i < array.GetCount(); ++i)
        texts.emplace_back(array.GetAt(i).CStr());
    return texts;
}

TEST(XStringArrayTest, SplitPathKeepsOnlyNonEmptyComponents)
{
    struct Case
    {
        const char* path;
        bool withRoot;
        std::vector<std::string> parts;
    };
    // Runs of backslashes and leading or trailing ones give no empty parts; withRoot puts Root in
    // front even for an empty path, and a path of only backslashes gives nothing at all.
    const Case cases[] = {
        {"global\\\\ListenMode\\", false, {"global", "ListenMode"}},
        {"\\Output1\\\\linkedChannel\\\\", true, {"Root", "Output1", "linkedChannel"}},
        {"", true, {"Root"}},
        {"\\\\", false, {}},
        {"name", false, {"name"}},
    };
    for (const Case& c : cases)
    {
        XStringArray array;
        // The stale entry shows SplitPath clears the array first; otherwise every expected list
        // would begin with it.
        array.Add("stale");
        array.SplitPath(c.path, c.withRoot);
        EXPECT_EQ(Contents(array), c.parts) << c.path;
    }
}

TEST(XStringArrayTest, GetAtOutOfRangeGivesTheSharedEmptyString)
{
    XStringArray array;
    array.Add("a");
    // A negative index and an index equal to the count both fall outside, and each returns the
    // very block XString::Empty holds rather than a fresh empty text.
    EXPECT_TRUE(array.GetAt(-1).SharesBlockWith(XString::Empty()));
    EXPECT_TRUE(array.GetAt(1).SharesBlockWith(XString::Empty()));
    EXPECT_EQ(array.GetAt(0), "a");
}

TEST(XStringArrayTest, SetAtAssignsOrAppends)
{
    XStringArray array;
    array.Add(XString("one"));
    array.SetAt(0, "first");
    // An index past the end appends at the end instead of leaving gaps, and a negative index
    // changes nothing.
    array.SetAt(5, "appended");
    array.SetAt(-1, "ignored");
    EXPECT_EQ(Contents(array), (std::vector<std::string>{"first", "appended"}));
}

TEST(XStringArrayTest, ContainsWithAndWithoutCase)
{
    XStringArray array;
    array.Add("Alpha");
    array.Add("beta");
    // With false the match is exact bytes, so alpha misses Alpha; with true case is ignored.
    EXPECT_TRUE(array.Contains("Alpha", false));
    EXPECT_FALSE(array.Contains("alpha", false));
    EXPECT_TRUE(array.Contains("ALPHA", true));
    EXPECT_FALSE(array.Contains("gamma", true));
}

TEST(XStringArrayTest, HoldsCopiesThatOutliveTheSource)
{
    XStringArray array;
    {
        XString source("changing");
        array.Add(source);
        // Reassigning the source after Add must not reach the stored element, since the array
        // keeps its own copy.
        source = "changed";
    }
    EXPECT_EQ(array.GetAt(0), "changing");
    array.RemoveAll();
    EXPECT_EQ(array.GetCount(), 0);
    // What is left at destruction is freed by the destructor (checked by the leak sanitizer).
    array.Add("left behind");
}

} // namespace XStringArrayTests
