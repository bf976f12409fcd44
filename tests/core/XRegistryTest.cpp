/*
 * Checks XRegistry, a tree of items keyed by backslash-separated paths that AddPath, FindPath and
 * RemovePath build from a printf-style format. Lookups ignore case, only leaves hold items, and
 * AddPath returns 0 or XResult::kFailed. The last test drives random adds and removals and keeps
 * its own list of the paths it expects to be present.
 */
#include "core/XRegistry.h"

#include "core/XResult.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace XRegistryTests
{

struct Item
{
    int id;
};

TEST(XRegistry, PathsMatchWithoutCaseAndInnerNodesAreNotFound)
{
    XRegistry<Item> registry;
    Item bypass{1}, gain{2};
    // The path is formatted first, so this registers InputA\GEQBandBypass.
    ASSERT_EQ(0, registry.AddPath(&bypass, "InputA\\%s", "GEQBandBypass"));
    ASSERT_EQ(0, registry.AddPath(&gain, "InputA\\Gain"));

    EXPECT_EQ(&bypass, registry.FindPath("INPUTA\\geqbandbypass"));
    EXPECT_EQ(&gain, registry.FindPath("inputa\\GAIN"));
    // InputA is an inner node, not an item, so FindPath gives null. A path running on past a leaf,
    // a missing branch and a null path also give null.
    EXPECT_EQ(nullptr, registry.FindPath("InputA"));
    EXPECT_EQ(nullptr, registry.FindPath("InputB\\Gain"));
    EXPECT_EQ(nullptr, registry.FindPath("InputA\\Gain\\More"));
    EXPECT_EQ(nullptr, registry.FindPath(nullptr));

    // Lookup reaches inner nodes too; GetCount here counts the two children under InputA.
    const XRegistryNode<Item>* inner = registry.Lookup("inputa");
    ASSERT_NE(nullptr, inner);
    EXPECT_FALSE(inner->IsLeaf());
    EXPECT_EQ(2, inner->GetCount());
}

TEST(XRegistry, TakenPathsAndPathsThroughLeavesAreRefused)
{
    XRegistry<Item> registry;
    Item a{1}, b{2};
    ASSERT_EQ(0, registry.AddPath(&a, "Out\\Gain"));

    struct Case
    {
        const char* path;
    };
    // Each of these is refused: a path already taken in another case, an inner node, a path
    // through a leaf, the empty path, and paths with an empty segment from a doubled, leading or
    // trailing separator.
    const Case refused[] = {{"out\\gain"}, {"OUT"},  {"Out\\Gain\\Deeper"}, {""}, {"Out\\\\Gain2"},
                            {"\\Out"},     {"Out\\"}};
    for (const Case& c : refused)
        EXPECT_EQ(XResult::kFailed, registry.AddPath(&b, "%s", c.path)) << c.path;
    // The refused adds leave the first item in place.
    EXPECT_EQ(&a, registry.FindPath("Out\\Gain"));

    const std::string tooLong(1024, 'x');
    // A path of 1024 characters is refused, while one of 1023 is accepted.
    EXPECT_EQ(XResult::kFailed, registry.AddPath(&b, "%s", tooLong.c_str()));
    EXPECT_EQ(0, registry.AddPath(&b, "%s", tooLong.substr(1).c_str()));
}

TEST(XRegistry, RemoveTakesOnlyAnExactMatchAndFreesTheEntry)
{
    XRegistry<Item> registry;
    Item a{1}, b{2};
    ASSERT_EQ(0, registry.AddPath(&a, "Out\\Gain"));

    // Removal needs the full path of a leaf: an inner node, a path past the leaf or a missing leaf
    // removes nothing.
    EXPECT_EQ(nullptr, registry.RemovePath("Out"));
    EXPECT_EQ(nullptr, registry.RemovePath("Out\\Gain\\Deeper"));
    EXPECT_EQ(nullptr, registry.RemovePath("Out\\Mute"));
    // Remove with an item other than the stored one returns null and keeps the entry.
    EXPECT_EQ(nullptr, registry.Remove("out\\gain", &b));
    EXPECT_EQ(&a, registry.FindPath("Out\\Gain"));

    // Case is ignored on removal, the removed item is returned, and the path can then be taken
    // again.
    EXPECT_EQ(&a, registry.RemovePath("OUT\\GAIN"));
    EXPECT_EQ(nullptr, registry.FindPath("Out\\Gain"));
    EXPECT_EQ(0, registry.GetCount());
    EXPECT_EQ(0, registry.AddPath(&b, "Out\\Gain"));
    EXPECT_EQ(&b, registry.FindPath("out\\gain"));
}

TEST(XRegistry, RandomPathsAgreeWithAPlainMap)
{
    std::mt19937 random(20240611);
    // Six characters, two of them backslashes, so random paths often hold empty segments or end in
    // a separator and are refused.
    const char alphabet[] = "aBc\\\\x";
    XRegistry<Item> registry;
    std::vector<Item> items(400);
    std::vector<std::string> registered;
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].id = static_cast<int>(i);
        std::string path;
        const size_t length = 1 + random() % 8;
        for (size_t k = 0; k < length; ++k)
            path += alphabet[random() % (sizeof alphabet - 1)];
        // Only accepted paths join the expected list; refused and duplicate paths are skipped.
        const bool added = registry.AddPath(&items[i], "%s", path.c_str()) == 0;
        if (added)
        {
            EXPECT_EQ(&items[i], registry.FindPath("%s", path.c_str())) << path;
            registered.push_back(path);
        }
        // About one turn in three removes a random expected path, which must then no longer be
        // found.
        if (!registered.empty() && random() % 3 == 0)
        {
            const size_t victim = random() % registered.size();
            EXPECT_NE(nullptr, registry.RemovePath("%s", registered[victim].c_str()));
            EXPECT_EQ(nullptr, registry.FindPath("%s", registered[victim].c_str()));
            registered.erase(registered.begin() + static_cast<long>(victim));
        }
    }
    // Every path still expected must remove successfully, leaving the registry empty.
    for (const std::string& path : registered)
        EXPECT_NE(nullptr, registry.RemovePath("%s", path.c_str())) << path;
    EXPECT_EQ(0, registry.GetCount());
}

} // namespace XRegistryTests
