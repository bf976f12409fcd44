/*
 * Tells whether a wait is over: only once the tick clock has run its span and real time has
 * reached a floor, both counted from Restart; the floor is a constructor's own value, else the
 * shared default.
 */
#include "device/UnitAnswerWait.h"

#include "platform/PlatformClock.h"

#include <atomic>

namespace
{
// Read on every HasPassed call, so SetRealFloorMs also changes waits already running that have no
// floor of their own.
std::atomic<uint32_t> realFloorMs{UnitAnswerWait::kRealFloorMs};
}

UnitAnswerWait::UnitAnswerWait(uint32_t clockSpanMs) : spanMs(clockSpanMs)
{
    Restart();
}

UnitAnswerWait::UnitAnswerWait(uint32_t clockSpanMs, uint32_t ownRealFloorMs)
    : spanMs(clockSpanMs), ownFloorMs(ownRealFloorMs)
{
    Restart();
}

void UnitAnswerWait::Restart()
{
    startTick.store(PlatformClock::GetTickCount());
    startRealMicroseconds.store(PlatformClock::GetRealMicroseconds());
}

bool UnitAnswerWait::HasPassed() const
{
    // Example: a 100 ms span and a 50 ms floor are not over after 100 ticks until 50 real
    // milliseconds have also gone.
    return PlatformClock::TicksSince(startTick.load(), PlatformClock::GetTickCount()) >= spanMs &&
           (PlatformClock::GetRealMicroseconds() - startRealMicroseconds.load()) / 1000 >=
               ownFloorMs.value_or(realFloorMs.load());
}

void UnitAnswerWait::SetRealFloorMs(uint32_t ms)
{
    realFloorMs.store(ms);
}
