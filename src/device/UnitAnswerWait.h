#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

/** How long the editor waits for the unit to answer before it counts the unit as silent: a span of
    the clock (which tests may run fast) that, whatever the time scale, also lasts at least
    kRealFloorMs of real time. The unit answers no sooner when the clock runs fast, and a loaded
    machine may keep the unit's side (or the waiting thread) off the processors for a while. The
    floor is no longer than any span given, so it shapes nothing at the real pace.

    One thread may Restart while another asks HasPassed: a question asked across a restart may see
    the old start, which is the answer of the moment before. */
class UnitAnswerWait final
{
public:
    static constexpr uint32_t kRealFloorMs = 10000;

    /** Starts the wait now. */
    explicit UnitAnswerWait(uint32_t clockSpanMs);
    /** As above, with a real floor of its own in place of the common one: for a short wait on a
        thread of the editor's, which a loaded machine delays in real time whatever the clock does. */
    UnitAnswerWait(uint32_t clockSpanMs, uint32_t ownRealFloorMs);

    /** Counts the wait from now again: something came. */
    void Restart();
    /** Whether both the clock's span and the real floor have passed since the start. */
    bool HasPassed() const;

    /** Sets the real floor of every wait, kRealFloorMs until then: for a test whose unit answers in
        process on the test's own steps, where no machine's load can delay it. */
    static void SetRealFloorMs(uint32_t ms);

private:
    const uint32_t spanMs;
    const std::optional<uint32_t> ownFloorMs;
    std::atomic<uint32_t> startTick{0};
    std::atomic<uint64_t> startRealMicroseconds{0};
};
