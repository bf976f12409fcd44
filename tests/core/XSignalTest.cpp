/*
 * Checks that XSignal runs its slots in order and that a slot may change the slot list while an
 * emit is running.
 */
#include "core/XSignal.h"

#include <gtest/gtest.h>
#include <string>

namespace XSignalTests
{
TEST(XSignal, SlotsRunInOrderAndMayChangeTheListDuringAnEmit)
{
    XSignal<int> signal;
    std::string calls;
    int32_t second = 0;
    // During the first emit, this slot disconnects the second slot before it runs and connects a
    // third that waits for the next emit.
    const int32_t first = signal.Connect(
        [&](int v)
        {
            calls += "a" + std::to_string(v);
            signal.Disconnect(second);
            signal.Connect([&](int w) { calls += "c" + std::to_string(w); });
        });
    second = signal.Connect([&](int v) { calls += "b" + std::to_string(v); });
    // An empty slot is refused, and Connect returns 0 for it.
    EXPECT_EQ(0, signal.Connect(XSignal<int>::Slot()));

    signal.Emit(1);
    // Only the first slot ran: the second was removed, and the new third did not join this emit.
    EXPECT_EQ("a1", calls);
    signal.Disconnect(first);
    calls.clear();
    signal.Emit(2);
    EXPECT_EQ("c2", calls);
    // Only the third slot remains connected.
    EXPECT_EQ(1, signal.GetConnectionCount());
    signal.DisconnectAll();
    signal.Emit(3);
    // After DisconnectAll an emit calls nothing, so calls is unchanged.
    EXPECT_EQ("c2", calls);
}

} // namespace XSignalTests
