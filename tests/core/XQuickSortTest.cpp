/*
 * Checks XQuickSort through the callbacks it is given: the sort receives only a count, a compare
 * callback and a swap callback, and both callbacks take 1-based positions. The namespace globals
 * hold the items and count the calls. Sort resets those globals before each run, so each test
 * reads the counts of one sort only. Results are checked against std::sort on a copy of the input.
 */
#include "core/XQuickSort.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace XQuickSortTests
{
/** The items being sorted; position p is items[p - 1]. */
std::vector<int> items;
// Reset by Sort and read after it, so a test can assert that a trivial input made no calls.
int compareCalls = 0;
int swapCalls = 0;

// Returns -1, 0 or 1 by value. Position p reads items[p - 1], so the sort must pass positions 1
// through the count.
int CompareItems(int i, int j)
{
    ++compareCalls;
    const int a = items[static_cast<size_t>(i - 1)];
    const int b = items[static_cast<size_t>(j - 1)];
    return a < b ? -1 : (a > b ? 1 : 0);
}

/** Only the low 16 bits count: 0x10000 is "equal", 0x18000 (low half 0x8000) "before". */
int CompareWithHighBits(int i, int j)
{
    // Each result has high bits set, so the expectations only hold when just the low 16 bits
    // decide the order. Read as a signed 16-bit value, 0x8000 is negative, hence "before".
    const int order = CompareItems(i, j);
    return order < 0 ? 0x18000 : (order == 0 ? 0x10000 : 0x10001);
}

void SwapItems(int i, int j)
{
    ++swapCalls;
    // Swaps by position, with the same 1-based offset as CompareItems.
    std::swap(items[static_cast<size_t>(i - 1)], items[static_cast<size_t>(j - 1)]);
}

void Sort(const std::vector<int>& input, XSortCompare compare = CompareItems)
{
    // The copy in items is the one sorted in place and later compared.
    items = input;
    compareCalls = 0;
    swapCalls = 0;
    // The item count is the only data XQuickSort receives; it reaches the items only through the
    // two callbacks.
    XQuickSort(static_cast<int>(items.size()), compare, SwapItems);
}

TEST(XQuickSortTest, SortsEveryShape)
{
    // A fixed seed makes every run sort the same random inputs.
    std::mt19937 random(640);
    std::vector<std::vector<int>> inputs = {
        {2, 1},          {3, 1, 2},       {5, 5, 5, 5},          {9, 8, 7, 6, 5, 4, 3, 2, 1},
        {1, 3, 2, 3, 1}, {4, 1, 4, 1, 4}, {1, 2, 3, 4, 5, 6, 0}, {-3, 7, 0, -3, 7, 0},
    };
    // Values are drawn from 0 to 49, so the larger sizes hold many duplicates.
    for (int size : {17, 100, 1000})
    {
        std::vector<int> input(static_cast<size_t>(size));
        for (auto& value : input)
            value = static_cast<int>(random() % 50);
        inputs.push_back(input);
    }
    for (const auto& input : inputs)
    {
        // Each input is sorted with both compare callbacks, and both must give the same order as
        // std::sort.
        for (XSortCompare compare : {CompareItems, CompareWithHighBits})
        {
            Sort(input, compare);
            std::vector<int> expected = input;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(items, expected) << "size " << input.size();
        }
    }
}

TEST(XQuickSortTest, TrivialAndSortedInputs)
{
    // An empty input and a single item must finish without calling either callback.
    Sort({});
    EXPECT_EQ(compareCalls + swapCalls, 0);
    Sort({42});
    EXPECT_EQ(compareCalls + swapCalls, 0);

    std::vector<int> ascending(500);
    for (size_t i = 0; i < ascending.size(); ++i)
        ascending[i] = static_cast<int>(i);
    Sort(ascending);
    // Compares may happen, but a strictly increasing run of values 0 to 499 must need no swap.
    EXPECT_EQ(swapCalls, 0) << "strictly increasing input never swaps";
    EXPECT_EQ(items, ascending);
}

} // namespace XQuickSortTests
