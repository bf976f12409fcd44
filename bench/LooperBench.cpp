// Measures the looper: the latency of a message posted from another thread until its handler runs,
// the throughput of posted messages, and how late a 100 ms periodic timer fires on a looper thread.
// Fails when a message or a timer tick never comes; a short run (BenchMode.h) takes a tenth of the
// rounds and a few ticks.

#include "BenchMode.h"
#include "core/ThreadServices.h"
#include "core/XHandler.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XSemaphore.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace
{
constexpr uint32_t kPingCode = 7001;
const int latencyRounds = BenchMode::Pick(2000, 200);
const int throughputMessages = BenchMode::Pick(100000, 10000);
constexpr int32_t kTimerPeriodMs = 100;
const int timerTicks = BenchMode::Pick(30, 5);
constexpr int32_t kTimerId = 1;
constexpr int32_t kWaitMs = 60000;

class BenchHandler final : public XHandler
{
public:
    BenchHandler() : XHandler("bench") {}
    ~BenchHandler() override
    {
        if (XLooper* looper = GetLooper())
            looper->RemoveHandler(this);
    }

    void MessageReceived(XMessage& message) override
    {
        // fetch_add returns the count before this message, so adding one gives the new count. With
        // expected 1, the first message signals. Once the count has passed expected, no further
        // message signals.
        if (received.fetch_add(1) + 1 == expected.load())
            done.Signal();
    }
    void OnTimer(int32_t timerId) override
    {
        // Ticks after the first timerTicks are not recorded, so the vector stops growing. Every
        // later tick still meets the equality below and signals again, until main removes the
        // timers.
        if (ticks.size() < static_cast<size_t>(timerTicks))
            ticks.push_back(PlatformClock::GetRealMicroseconds());
        if (ticks.size() == static_cast<size_t>(timerTicks))
            done.Signal();
    }

    std::atomic<int> received{0};
    std::atomic<int> expected{1};
    XSemaphore done{1};
    std::vector<uint64_t> ticks; // the looper thread's only until done
};

int Fail(const char* what)
{
    std::fprintf(stderr, "LooperBench: %s\n", what);
    return 1;
}

// The values arrive as a copy and are sorted here, so the caller's order is kept. With 2000
// latencies, the median is element 1000 and p99 is element 1980; with 4 intervals, p99 is the last
// element.
void Report(const char* what, std::vector<double> values, const char* unit)
{
    std::sort(values.begin(), values.end());
    double sum = 0;
    for (double v : values)
        sum += v;
    std::printf("%-34s mean %8.1f  median %8.1f  p99 %8.1f  max %8.1f %s\n", what, sum / values.size(),
                values[values.size() / 2], values[values.size() * 99 / 100], values.back(), unit);
}
} // namespace

int main()
{
    auto* looper = new XLooper("bench looper");
    BenchHandler handler;
    looper->AddHandler(&handler);
    looper->Run();

    std::vector<double> latencies;
    // One message is posted again and again by address for every round and every throughput post.
    XMessage ping(kPingCode, 0);
    for (int i = 0; i < latencyRounds; ++i)
    {
        // Both counters are reset before each round so that the first arrival signals done.
        handler.received.store(0);
        handler.expected.store(1);
        // The latency runs from just before the post until this thread wakes from Wait, so it
        // includes the semaphore wake-up.
        const uint64_t start = PlatformClock::GetRealMicroseconds();
        handler.PostMessage(&ping);
        if (handler.done.Wait(kWaitMs) != XSemaphore::kSignalled)
            return Fail("a posted message never reached its handler");
        latencies.push_back(static_cast<double>(PlatformClock::GetRealMicroseconds() - start));
    }
    Report("post -> handler, other thread:", latencies, "us");

    handler.received.store(0);
    // All posts go out back to back. The time covers posting and handling until the last message
    // is counted.
    handler.expected.store(throughputMessages);
    const uint64_t start = PlatformClock::GetRealMicroseconds();
    for (int i = 0; i < throughputMessages; ++i)
        handler.PostMessage(&ping);
    if (handler.done.Wait(kWaitMs) != XSemaphore::kSignalled)
        return Fail("posted messages never all reached their handler");
    const double seconds = (PlatformClock::GetRealMicroseconds() - start) / 1e6;
    std::printf("%-34s %.0f messages/s (%d in %.3f s)\n", "posted throughput:", throughputMessages / seconds,
                throughputMessages, seconds);

    looper->SetTimer(&handler, kTimerId, kTimerPeriodMs, false);
    // The start is read after SetTimer returns, and each tick is measured against it.
    const uint64_t timerStart = PlatformClock::GetRealMicroseconds();
    const bool ticked = handler.done.Wait(kWaitMs) == XSemaphore::kSignalled;
    // The timers are removed before ticks is read, so the looper thread no longer writes to the
    // vector.
    looper->RemoveAllTimers(&handler);
    if (!ticked)
        return Fail("the periodic timer stopped ticking");
    std::vector<double> lateness;
    for (size_t i = 0; i < handler.ticks.size(); ++i)
    {
        // Tick i should come (i+1) periods after the start; for example, the third tick is due at
        // 300 ms. A negative value means the tick came early. Unlike the intervals below, this
        // lateness adds up over the run.
        const double ideal = static_cast<double>(timerStart) + (i + 1) * kTimerPeriodMs * 1000.0;
        lateness.push_back((static_cast<double>(handler.ticks[i]) - ideal) / 1000.0);
    }
    Report("100 ms timer, drift from start:", lateness, "ms");
    std::vector<double> intervals;
    // Each interval is the gap between consecutive ticks, so there is one fewer interval than
    // ticks.
    for (size_t i = 1; i < handler.ticks.size(); ++i)
        intervals.push_back((handler.ticks[i] - handler.ticks[i - 1]) / 1000.0);
    Report("100 ms timer, interval:", intervals, "ms");

    delete looper;
    return 0;
}
