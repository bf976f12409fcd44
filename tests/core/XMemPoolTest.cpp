/*
 * Exercises XMemPool, a pool that hands out blocks of one stride from chunks, reuses freed blocks
 * and stops making new chunks once a byte limit is reached. The tests cover reuse of a freed
 * block, that the limit refuses only new chunks, zeroed chunks and pointer-size alignment, other
 * sizes going to the heap, name truncation, and one pool shared by several threads. The thread
 * test needs more than one chunk, so a limit of 0 does not refuse chunks.
 */
#include "core/XMemPool.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace XMemPoolTests
{
// With one block per chunk and a limit of one stride, the first Alloc makes the only chunk
// allowed. The second Alloc finds no free block and may not add a chunk. Freeing puts the block
// back, and the next Alloc returns that same address.
TEST(XMemPoolTest, ByteLimitOfOneStrideHandsOutOneBlockUntilFreed)
{
    XMemPool pool(24, 1, 24, "one");
    ASSERT_EQ(pool.GetStride(), 24);
    void* first = pool.Alloc(24);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pool.Alloc(24), nullptr);
    pool.Free(first, 24);
    void* again = pool.Alloc(24);
    EXPECT_EQ(again, first);
    pool.Free(again, 24);
    EXPECT_EQ(pool.GetBlocksInUse(), 0);
}

// The first chunk holds 4 × 16 = 64 bytes, more than the 16-byte limit, yet it is still made.
TEST(XMemPoolTest, LimitStopsOnlyNewChunks)
{
    XMemPool pool(16, 4, 16, "four");
    std::vector<void*> blocks;
    blocks.push_back(pool.Alloc(16));
    // The limit is reached, but the chunk's other three blocks are already on the free list.
    for (int i = 0; i < 3; ++i)
        blocks.push_back(pool.Alloc(16));
    for (void* block : blocks)
        EXPECT_NE(block, nullptr);
    // Four distinct addresses show that no block was handed out twice.
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), 4u);
    EXPECT_EQ(pool.Alloc(16), nullptr);
    EXPECT_EQ(pool.GetChunkCount(), 1);
    for (void* block : blocks)
        pool.Free(block, 16);
}

TEST(XMemPoolTest, NewChunksAreZeroedAndBlocksAligned)
{
    // Create gives an empty name, and stride 13 is rounded up to a multiple of the pointer size,
    // which is 16 on 8-byte pointers.
    std::unique_ptr<XMemPool> pool(XMemPool::Create(13, 10));
    EXPECT_EQ(pool->GetName()[0], 0);
    EXPECT_EQ(pool->GetStride() % static_cast<int>(sizeof(void*)), 0);
    for (int i = 0; i < 25; ++i)
    {
        auto* block = static_cast<unsigned char*>(pool->Alloc(13));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % sizeof(void*), 0u);
        // With 10 blocks per chunk, allocations 0 and 10 are the first blocks of the first and
        // second chunks, so both come from freshly zeroed memory.
        if (i == 0 || i == 10)
        {
            for (int b = 0; b < 13; ++b)
                EXPECT_EQ(block[b], 0);
        }
    }
    // 25 blocks at 10 per chunk need 3 chunks: 10 + 10 + 5.
    EXPECT_EQ(pool->GetChunkCount(), 3);
    EXPECT_EQ(pool->GetBlocksInUse(), 25);
}

TEST(XMemPoolTest, OtherSizesGoToTheHeap)
{
    XMemPool pool(32, 8, 0, "heap");
    // A size other than the 32-byte stride skips the pool, so it is counted neither as a block in
    // use nor as a chunk.
    void* other = pool.Alloc(100);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(pool.GetBlocksInUse(), 0);
    EXPECT_EQ(pool.GetChunkCount(), 0);
    // Freeing with the same size sends the pointer back the same way. Free of null does nothing,
    // and Alloc(0) gives null.
    pool.Free(other, 100);
    pool.Free(nullptr, 32);
    EXPECT_EQ(pool.Alloc(0), nullptr);
}

TEST(XMemPoolTest, NameIsCutTo64Characters)
{
    const std::string longName(100, 'p');
    XMemPool pool(8, 1, 0, longName.c_str());
    // 100 characters are stored as the first 64.
    EXPECT_EQ(std::string(pool.GetName()), std::string(64, 'p'));
}

// Each thread keeps at most 9 blocks outstanding, so 4 threads hold up to 36 at once. That is more
// than the 16 blocks per chunk, which forces chunks to be added while other threads allocate and
// free.
TEST(XMemPoolTest, ThreadsShareOnePool)
{
    XMemPool pool(48, 16, 0, "shared");
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&pool, t]
            {
                std::vector<int*> mine;
                for (int i = 0; i < kRounds; ++i)
                {
                    auto* block = static_cast<int*>(pool.Alloc(48));
                    ASSERT_NE(block, nullptr);
                    block[0] = t;
                    // Index 11 is the last int of the 48-byte block, so the write covers the
                    // block's far end.
                    block[11] = i;
                    mine.push_back(block);
                    if (mine.size() > 8)
                    {
                        // The oldest block must still hold this thread's number. A block also
                        // given to another thread would have been overwritten with that thread's
                        // number.
                        EXPECT_EQ(mine.front()[0], t) << "a block was handed to two threads";
                        pool.Free(mine.front(), 48);
                        mine.erase(mine.begin());
                    }
                }
                for (int* block : mine)
                    pool.Free(block, 48);
            });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(pool.GetBlocksInUse(), 0);
}

} // namespace XMemPoolTests
