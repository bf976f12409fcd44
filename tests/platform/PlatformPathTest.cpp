/*
 * Tests path string helpers. They turn backslashes into '/', trim trailing separators while
 * keeping a lone root, take a path's folder part, and join a folder and a name with a single '/'.
 * It also tests the check that a path names an existing folder.
 */
#include "platform/PlatformPath.h"

#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace PlatformPathTests
{
TEST(PlatformPathTest, PathsTakeTheSystemsSeparatorsAndJoinWithOneSlash)
{
    // Each result is computed while the table is built and compared in the loop. Trimming drops
    // every trailing separator but keeps a lone root as "/". Join adds '/' only when the folder is
    // not empty and does not already end with one.
    const struct
    {
        std::string got;
        std::string expected;
    } cases[] = {
        {PlatformPath::ToSystemPath("a\\b/c\\"), "a/b/c/"},
        {PlatformPath::ToTrimmedSystemPath("\\x\\y\\\\"), "/x/y"},
        {PlatformPath::ToTrimmedSystemPath("\\"), "/"},
        {PlatformPath::ToTrimmedSystemPath(""), ""},
        {PlatformPath::FolderOfSystemPath("name"), "."},
        {PlatformPath::FolderOfSystemPath("/name"), "/"},
        {PlatformPath::FolderOfSystemPath("/a/b"), "/a"},
        // One join for a listing's walk and for the case-blind resolver: the root, a folder with and
        // without its trailing '/', and no folder at all.
        {PlatformPath::Join("/", "n"), "/n"},
        {PlatformPath::Join("/a", "n"), "/a/n"},
        {PlatformPath::Join("/a/", "n"), "/a/n"},
        {PlatformPath::Join("a", "n"), "a/n"},
        {PlatformPath::Join("", "n"), "n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(PlatformPathTest, OnlyAnExistingFolderIsAFolder)
{
    TestSupport::TempFolder folder;
    std::ofstream(folder.Child("file")) << "x";
    EXPECT_TRUE(PlatformPath::IsFolder(folder.Path()));
    EXPECT_FALSE(PlatformPath::IsFolder(folder.Child("file")));
    EXPECT_FALSE(PlatformPath::IsFolder(folder.Child("missing")));
    // An empty path is not taken as the current folder.
    EXPECT_FALSE(PlatformPath::IsFolder(""));
}

} // namespace PlatformPathTests
