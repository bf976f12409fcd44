// Map look-ups and inserts at growing sizes (the tree is weight-balanced, so time per look-up should grow
// with the logarithm of the size), pooled block allocation against the general heap, and the contention
// cost of XMutex. Fails when a look-up misses a key that was added or the mutex loses a count; a short
// run (BenchMode.h) takes small sizes and few rounds.

#include "BenchMode.h"
#include "core/LongToPtrMap.h"
#include "core/StringToPtrMap.h"
#include "core/XMemPool.h"
#include "core/XMutex.h"
#include "core/XSmartLock.h"
#include "platform/PlatformClock.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** Look-ups timed at each size. */
const int lookUps = BenchMode::Pick(1000000, 10000);
/** The checks that failed, each said on standard error. */
int failures = 0;

// Records a failed check without stopping the run, so every measurement still prints its figures;
// main turns any count above zero into exit status 1.
void Check(bool held, const char* what)
{
    if (held)
        return;
    std::fprintf(stderr, "ContainerBench: %s\n", what);
    ++failures;
}

// Nanoseconds per operation since the start: 2000 us over 1000 operations gives 2000 * 1000 / 1000
// = 2000 ns each. operations must not be zero.
double NanosecondsPer(uint64_t startMicroseconds, int operations)
{
    return static_cast<double>(PlatformClock::GetRealMicroseconds() - startMicroseconds) * 1000.0 /
           operations;
}

void BenchLongMap(int size)
{
    LongToPtrMap<int> map;
    // Static, so its address outlives the map; every key points at this one int, since only
    // whether a key is found is checked.
    static int value;
    uint64_t start = PlatformClock::GetRealMicroseconds();
    for (int key = 0; key < size; ++key)
        map.Add(key, &value); // ascending: the worst case for an unbalanced tree
    const double insertNs = NanosecondsPer(start, size);

    // The fixed seed gives the same keys on every run, so figures from different runs compare like
    // for like.
    std::mt19937 random(1);
    // The keys are drawn before timing so the loop pays for no random draws; masking with 4095
    // cycles through them only because 4096 is a power of two.
    std::vector<int> keys(4096);
    for (int& key : keys)
        key = static_cast<int>(random() % static_cast<unsigned>(size));
    start = PlatformClock::GetRealMicroseconds();
    int found = 0;
    for (int i = 0; i < lookUps; ++i)
        found += map.Find(keys[static_cast<size_t>(i) & 4095]) != nullptr;
    std::printf("LongToPtrMap   %8d keys: insert %7.1f ns, look-up %6.1f ns (%d found)\n", size, insertNs,
                NanosecondsPer(start, lookUps), found);
    Check(found == lookUps, "LongToPtrMap missed a key it was given");
}

void BenchStringMap(int size)
{
    StringToPtrMap<int> map;
    static int value;
    std::vector<std::string> names;
    // The names share six prefixes, so many keys agree on their first characters.
    for (int i = 0; i < size; ++i)
        names.push_back("Output" + std::to_string(i % 6) + "\\param" + std::to_string(i));
    uint64_t start = PlatformClock::GetRealMicroseconds();
    for (const auto& name : names)
        map.Add(name.c_str(), &value);
    const double insertNs = NanosecondsPer(start, size);
    start = PlatformClock::GetRealMicroseconds();
    int found = 0;
    for (int i = 0; i < lookUps; ++i)
        found += map.Find(names[static_cast<size_t>(i) % names.size()].c_str()) != nullptr;
    std::printf("StringToPtrMap %8d keys: insert %7.1f ns, look-up %6.1f ns (%d found)\n", size, insertNs,
                NanosecondsPer(start, lookUps), found);
    Check(found == lookUps, "StringToPtrMap missed a key it was given");
}

void BenchPool()
{
    const int rounds = BenchMode::Pick(2000000, 20000);
    constexpr int kBlockSize = 56;
    std::unique_ptr<XMemPool> pool(XMemPool::Create(kBlockSize, 100));
    std::vector<void*> live(64, nullptr);
    uint64_t start = PlatformClock::GetRealMicroseconds();
    for (int i = 0; i < rounds; ++i)
    {
        // Each round frees the block taken 64 rounds earlier and takes a new one, keeping at most
        // 64 blocks live.
        void*& slot = live[static_cast<size_t>(i) & 63];
        pool->Free(slot, kBlockSize);
        slot = pool->Alloc(kBlockSize);
    }
    const double poolNs = NanosecondsPer(start, rounds);
    for (void*& slot : live)
        pool->Free(slot, kBlockSize), slot = nullptr;

    // The same pattern on the heap, so the two figures differ only in the allocator; the slots
    // start null here, and std::free ignores null.
    start = PlatformClock::GetRealMicroseconds();
    for (int i = 0; i < rounds; ++i)
    {
        void*& slot = live[static_cast<size_t>(i) & 63];
        std::free(slot);
        slot = std::malloc(kBlockSize);
    }
    const double heapNs = NanosecondsPer(start, rounds);
    for (void* slot : live)
        std::free(slot);
    std::printf("XMemPool free+alloc %.1f ns, heap free+malloc %.1f ns\n", poolNs, heapNs);
}

void BenchMutex(int threads)
{
    const int rounds = BenchMode::Pick(1000000, 10000);
    XMutex mutex;
    long counter = 0;
    const uint64_t start = PlatformClock::GetRealMicroseconds();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [&]
            {
                // Each thread makes rounds / threads increments: 10000 rounds over 4 threads gives
                // 2500 each. A remainder would be dropped, which is why the check expects (rounds
                // / threads) * threads.
                for (int i = 0; i < rounds / threads; ++i)
                {
                    XSmartLock hold(mutex);
                    ++counter;
                }
            });
    for (auto& worker : workers)
        worker.join();
    // The time is divided by rounds, which matches the increments made only when threads divides
    // rounds.
    std::printf("XMutex lock+unlock, %d thread(s): %.1f ns (%ld)\n", threads, NanosecondsPer(start, rounds),
                counter);
    // An increment lost while two threads held the lock together leaves the counter short.
    Check(counter == static_cast<long>(rounds / threads) * threads, "XMutex let two threads in at once");
}
} // namespace

int main()
{
    const std::vector<int> sizes =
        BenchMode::Pick(std::vector<int>{100, 1000, 10000, 100000}, std::vector<int>{100, 1000});
    for (int size : sizes)
        BenchLongMap(size);
    for (int size : sizes)
        BenchStringMap(size);
    BenchPool();
    BenchMutex(1);
    BenchMutex(4);
    // Only failed checks set exit status 1; slow times never fail the run.
    return failures == 0 ? 0 : 1;
}
