#pragma once

#include <chrono>
#include <functional>
#include <thread>

/** Polling with a bound, the one way an end-to-end case waits: the programs it drives take their
    own time, so a case asks again every few milliseconds instead of sleeping a guessed time. */
namespace E2EPoll
{
constexpr int kPollMs = 25;

/** Asks condition every kPollMs until it holds or timeoutMs of real time pass; whether it held. */
inline bool Until(const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
}

/** Whether condition holds on every ask for the whole of durationMs (false at the first miss). */
inline bool Throughout(const std::function<bool()>& condition, int durationMs)
{
    return !Until([&] { return !condition(); }, durationMs);
}
} // namespace E2EPoll
