/*
 * Tests the balanced binary tree through its long-keyed and string-keyed maps. CheckSubtree
 * rebuilds each subtree's size from the links and compares it with the stored parent pointer and
 * left and right counts, and IsSoundAndBalanced adds the total count and the rebalance threshold
 * on top. The tests run ascending, descending and random sequences of inserts and removals and
 * compare key order with std::map. Further cases check signed and byte-wise key order, key
 * copying, refusal of null values and replacement. The global values array gives each stored
 * pointer a distinct, stable address.
 */
#include "core/LongToPtrMap.h"
#include "core/StringToPtrMap.h"
#include "core/StringToStringMap.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace BinaryTreeTests
{
using Node = BinaryTree::Node;

/** Walks the whole tree and checks every link and count; returns the subtree size. Reports the
    first node whose sides differ by more than the threshold through unbalanced. */
int CheckSubtree(const Node* node, const Node* parent, const Node*& unbalanced)
{
    // An empty subtree counts zero, which also ends the recursion below each leaf.
    if (node == nullptr)
        return 0;
    EXPECT_EQ(node->parent, parent);
    const int left = CheckSubtree(node->left, node, unbalanced);
    const int right = CheckSubtree(node->right, node, unbalanced);
    EXPECT_EQ(node->leftCount, left);
    EXPECT_EQ(node->rightCount, right);
    // Children are checked before their parent, and unbalanced is set only while still null, so
    // the first offending node in post-order is the one reported.
    if (unbalanced == nullptr && std::abs(left - right) > BinaryTree::kRebalanceThreshold)
        unbalanced = node;
    return left + right + 1;
}

/** True when links and counts hold and every node is within the balance bound. */
bool IsSoundAndBalanced(const BinaryTree& tree)
{
    const Node* unbalanced = nullptr;
    const int size = CheckSubtree(tree.GetRoot(), nullptr, unbalanced);
    EXPECT_EQ(size, tree.GetCount());
    // HasFailure also sees the EXPECT failures raised inside CheckSubtree, so a wrong link or
    // count makes this false even when every node is balanced.
    return unbalanced == nullptr && !testing::Test::HasFailure();
}

std::vector<int32_t> KeysInOrder(const LongToPtrMapBase& map)
{
    std::vector<int32_t> keys;
    // NextNode walks in order from the leftmost node, so the keys come out sorted.
    for (Node* node = map.FirstNode(); node != nullptr; node = BinaryTree::NextNode(node))
        keys.push_back(LongToPtrMapBase::GetNodeLong(node));
    return keys;
}

// The indexes used below stay within 0..1999: keys 1..1000 in the ascending test, and (key + 500)
// % 2000 for the random keys -500..1499.
int values[2000];

TEST(BinaryTreeTest, AscendingInsertsStayBalancedAfterEachInsert)
{
    LongToPtrMap<int> map;
    // Sorted inserts would make a tree that never rebalances into a chain, so balance is checked
    // after every single insert.
    for (int key = 1; key <= 1000; ++key)
    {
        ASSERT_TRUE(map.Add(key, &values[key]));
        ASSERT_TRUE(IsSoundAndBalanced(map)) << "after inserting " << key;
    }
    EXPECT_EQ(map.GetCount(), 1000);
    for (int key = 1; key <= 1000; ++key)
        ASSERT_EQ(map.Find(key), &values[key]);
    EXPECT_EQ(map.Find(0), nullptr);
    EXPECT_EQ(map.Find(1001), nullptr);
}

TEST(BinaryTreeTest, RandomInsertsAndRemovalsKeepOrderAndBalance)
{
    // A fixed seed makes the 6000-step sequence the same on every run.
    std::mt19937 random(640);
    std::uniform_int_distribution<int> keyOf(-500, 1499);
    LongToPtrMap<int> map;
    std::map<int32_t, int*> reference;
    for (int step = 0; step < 6000; ++step)
    {
        const int key = keyOf(random);
        // About one step in three removes. Remove must report true exactly when std::map also held
        // the key.
        if (random() % 3 == 0)
        {
            EXPECT_EQ(map.Remove(key), reference.erase(key) == 1);
        }
        else
        {
            // Adding 500 maps -500..1499 onto 0..1999. For example, key -500 takes values[0].
            int* value = &values[(key + 500) % 2000];
            ASSERT_TRUE(map.Add(key, value));
            reference[key] = value;
        }
        // Checking every 50th step and each of the last 99 steps (5901..5999) keeps the walk cost
        // down while still covering the final state.
        if (step % 50 == 0 || step > 5900)
        {
            ASSERT_TRUE(IsSoundAndBalanced(map)) << "at step " << step;
        }
    }
    std::vector<int32_t> expected;
    for (const auto& entry : reference)
        expected.push_back(entry.first);
    EXPECT_EQ(KeysInOrder(map), expected);
    for (const auto& entry : reference)
        EXPECT_EQ(map.Find(entry.first), entry.second);

    // Remove everything through nodes, root first, then check the tree is empty.
    while (map.GetRoot() != nullptr)
        map.RemoveNode(map.GetRoot());
    EXPECT_EQ(map.GetCount(), 0);
    // This is called on null after the tree is emptied; the test only requires that the call
    // returns.
    map.RemoveNode(nullptr);
}

TEST(BinaryTreeTest, DescendingAndRemovalFromOneSideStayBalanced)
{
    LongToPtrMap<int> map;
    // Inserting in descending order and then removing the 400 smallest keys strips one side, and
    // balance is checked after each removal.
    for (int key = 600; key >= 1; --key)
        ASSERT_TRUE(map.Add(key, &values[key]));
    ASSERT_TRUE(IsSoundAndBalanced(map));
    for (int key = 1; key <= 400; ++key)
    {
        ASSERT_TRUE(map.Remove(key));
        ASSERT_TRUE(IsSoundAndBalanced(map)) << "after removing " << key;
    }
    EXPECT_EQ(map.GetCount(), 200);
    // Keys 401..600 remain, so the smallest is 401.
    EXPECT_EQ(KeysInOrder(map).front(), 401);
}

TEST(BinaryTreeTest, NullValuesAreRefusedAndAddReplaces)
{
    int a = 0;
    int b = 0;
    LongToPtrMap<int> map;
    // A null value is refused both for a new key and, below, over an existing one.
    EXPECT_FALSE(map.Add(5, nullptr));
    EXPECT_EQ(map.GetCount(), 0);
    ASSERT_TRUE(map.Add(5, &a));
    EXPECT_FALSE(map.Add(5, nullptr));
    EXPECT_EQ(map.Find(5), &a) << "a refused value leaves the old one";
    ASSERT_TRUE(map.Add(5, &b));
    EXPECT_EQ(map.Find(5), &b);
    EXPECT_EQ(map.GetCount(), 1);
    EXPECT_STREQ(map.KeyToText(-12), "-12");
}

TEST(BinaryTreeTest, SignedOrderForLongKeys)
{
    LongToPtrMap<int> map;
    for (int32_t key : {0, -1, 2147483647, -2147483647 - 1, 7})
        map.Add(key, &values[0]);
    // INT32_MIN sorts first and INT32_MAX last, so the keys compare as signed values across the
    // whole range.
    EXPECT_EQ(KeysInOrder(map), (std::vector<int32_t>{-2147483647 - 1, -1, 0, 7, 2147483647}));
}

TEST(BinaryTreeTest, StringKeysAreCaseSensitiveInUnsignedByteOrder)
{
    int upper = 0;
    int lower = 0;
    int high = 0;
    StringToPtrMap<int> map;
    ASSERT_TRUE(map.Add("Gain", &upper));
    ASSERT_TRUE(map.Add("gain", &lower));
    // This key holds bytes above 0x7F, so it sorts after every ASCII key only if bytes compare
    // unsigned.
    ASSERT_TRUE(map.Add("\xC3\xA9t\xC3\xA9", &high));
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(map.Find("Gain"), &upper);
    EXPECT_EQ(map.Find("gain"), &lower);
    EXPECT_EQ(map.Find("GAIN"), nullptr);

    std::vector<std::string> order;
    for (Node* node = map.FirstNode(); node != nullptr; node = BinaryTree::NextNode(node))
        order.emplace_back(StringToPtrMapBase::GetNodeText(node));
    // 'G' (0x47) is below 'g' (0x67), so "Gain" comes first.
    EXPECT_EQ(order, (std::vector<std::string>{"Gain", "gain", "\xC3\xA9t\xC3\xA9"}));
    EXPECT_TRUE(map.Remove("Gain"));
    EXPECT_FALSE(map.Remove("Gain"));
    EXPECT_EQ(map.Find("gain"), &lower);
}

TEST(BinaryTreeTest, KeysAreCopiedForEveryLengthClass)
{
    StringToPtrMap<int> map;
    std::vector<std::string> keys;
    // The lengths include 0 and sit on and around 16, 32 and 64, covering each length class the
    // map copies keys into. Each key repeats a single letter chosen by its length.
    for (size_t length : {0u, 1u, 15u, 16u, 31u, 32u, 63u, 64u, 65u, 66u, 67u, 200u})
        keys.emplace_back(length, static_cast<char>('a' + length % 26));
    for (size_t i = 0; i < keys.size(); ++i)
    {
        std::string scratch = keys[i];
        ASSERT_TRUE(map.Add(scratch.c_str(), &values[i]));
        scratch.assign(scratch.size(), '#'); // the map keeps its own copy
    }
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(map.Find(keys[i].c_str()), &values[i]) << keys[i].size();
    // The empty key was added first, at values[0], so a null key must find it.
    EXPECT_EQ(map.Find(nullptr), &values[0]) << "a null key counts as \"\"";
}

TEST(BinaryTreeTest, StringToStringMapOwnsItsTexts)
{
    StringToStringMap map;
    EXPECT_FALSE(map.Add("key", nullptr));
    ASSERT_TRUE(map.Add("key", "first value"));
    ASSERT_TRUE(map.Add("key", "a second value that is longer than sixty-four characters, for the heap"));
    EXPECT_STREQ(map.Find("key"), "a second value that is longer than sixty-four characters, for the heap");
    // Re-adding the stored text itself must copy it before the old one goes.
    ASSERT_TRUE(map.Add("key", map.Find("key")));
    EXPECT_STREQ(map.Find("key"), "a second value that is longer than sixty-four characters, for the heap");
    ASSERT_TRUE(map.Add("other", "x"));
    EXPECT_TRUE(map.Remove("other"));
    EXPECT_EQ(map.Find("other"), nullptr);
    EXPECT_STREQ(map.KeyToText(reinterpret_cast<BinaryTree::Key>("shown")), "shown");
}

TEST(BinaryTreeTest, ManyTreesShareAndReleaseThePools)
{
    // Each round keeps five maps of 50 entries alive together, and each must still return its own
    // value. Destroying them at the end of the round must leave the next round's maps working.
    for (int round = 0; round < 3; ++round)
    {
        std::vector<std::unique_ptr<StringToStringMap>> maps;
        for (int m = 0; m < 5; ++m)
        {
            maps.push_back(std::make_unique<StringToStringMap>());
            for (int k = 0; k < 50; ++k)
                maps.back()->Add(("k" + std::to_string(k)).c_str(), ("v" + std::to_string(m)).c_str());
        }
        for (int m = 0; m < 5; ++m)
            EXPECT_STREQ(maps[static_cast<size_t>(m)]->Find("k7"), ("v" + std::to_string(m)).c_str());
    }
}

} // namespace BinaryTreeTests
