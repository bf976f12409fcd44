#pragma once

// How a benchmark runs: in full, by hand, for its figures; or short (KRX640_BENCH_SHORT set to
// anything but 0), as the test command runs every benchmark once: a few rounds of each measurement,
// for the benchmark's own checks (a frame that never reached the unit, a program that cannot
// start), never for its times. A benchmark fails (exit status 1) when a check fails in either mode;
// a time it misses fails only a full run, where it says so.

#include <cstdlib>
#include <cstring>

namespace BenchMode
{
constexpr const char* kShortVariable = "KRX640_BENCH_SHORT";

inline bool IsShort()
{
    const char* value = std::getenv(kShortVariable);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

/** full in a full run, brief in a short one. */
template <typename Value> Value Pick(Value full, Value brief)
{
    return IsShort() ? brief : full;
}
} // namespace BenchMode
