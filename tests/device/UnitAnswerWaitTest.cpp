// A wait for the unit (or for a thread of the editor's) lasts its span of the clock and its real
// floor, however fast the clock runs: the common floor, or one of its own.

#include "device/UnitAnswerWait.h"

#include "platform/PlatformClock.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace UnitAnswerWaitTests
{
TEST(UnitAnswerWaitTest, AWaitOnAFastClockLastsItsRealFloor)
{
    constexpr uint32_t kSpanMs = 2000;
    constexpr uint32_t kFloorMs = 300;
    struct Case
    {
        const char* name;
        std::optional<uint32_t> ownFloor; // none: the common floor, set to kFloorMs
    };
    const Case cases[] = {{"the common floor", std::nullopt}, {"a floor of its own", kFloorMs}};
    const double savedScale = PlatformClock::GetTimeScale();
    // The span passes on the clock within a few real milliseconds.
    PlatformClock::SetTimeScale(10000.0);
    // A floor of its own stands whatever the common one is.
    UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!c.ownFloor)
            UnitAnswerWait::SetRealFloorMs(kFloorMs);
        const auto before = std::chrono::steady_clock::now();
        const UnitAnswerWait wait =
            c.ownFloor ? UnitAnswerWait(kSpanMs, *c.ownFloor) : UnitAnswerWait(kSpanMs);
        const auto after = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Asked only while less than the floor has passed in real time, whatever the machine's load.
        const bool passed = wait.HasPassed();
        if (std::chrono::steady_clock::now() - before < std::chrono::milliseconds(kFloorMs))
        {
            EXPECT_FALSE(passed) << "the clock's span alone ended it";
        }
        std::this_thread::sleep_until(after + std::chrono::milliseconds(kFloorMs + 20));
        EXPECT_TRUE(wait.HasPassed());
        UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
    }
    PlatformClock::SetTimeScale(savedScale);
}

} // namespace UnitAnswerWaitTests
