// What one call costs, timed over a round of calls in a row, for the
// benchmarks that set our line call beside the bare ioctl.
#pragma once

#include <chrono>

constexpr int kCallsPerRound = 2000;

// Nanoseconds a call, over one round.
template <class Call>
double NanosecondsPerCall(Call call)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kCallsPerRound; ++i)
        call();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / kCallsPerRound;
}
