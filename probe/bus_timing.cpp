#include "bus_timing.h"

#include <algorithm>
#include <chrono>

#include "i2c.h"
#include "line_calls.h"

namespace {

using Clock = std::chrono::steady_clock;

template <class Call>
std::vector<double> Times(int rounds, Call call)
{
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(rounds));
    for (int round = 0; round < rounds; ++round) {
        const Clock::time_point before = Clock::now();
        call();
        seconds.push_back(std::chrono::duration<double>(Clock::now() - before).count());
    }
    return seconds;
}

// A BusDelay is shorter than a clock reading: timed as a run, not one by one.
double BusDelayTime(int rounds)
{
    const Clock::time_point before = Clock::now();
    for (int round = 0; round < rounds; ++round)
        BusDelay();
    return std::chrono::duration<double>(Clock::now() - before).count() / std::max(rounds, 1);
}

}  // namespace

BusTiming TimingOf(double lineWrite, double lineRead, double busDelay)
{
    BusTiming timing;
    timing.frame = kFrameLineWrites * lineWrite + kFrameLineReads * lineRead + kFrameBusDelays * busDelay;
    const double bit = kBitLineWrites * (lineWrite + busDelay);
    timing.sclRate = bit > 0 ? 1 / bit : 0;
    return timing;
}

BusTiming MeasureBusTiming(int rounds)
{
    const std::vector<double> writes = Times(rounds, [] { SetSdaChecked(true); });
    const std::vector<double> reads = Times(rounds, [] { static_cast<void>(ReadSdaChecked()); });
    BusTiming timing = TimingOf(Median(writes), Median(reads), BusDelayTime(rounds));
    std::vector<double> calls = writes;
    calls.insert(calls.end(), reads.begin(), reads.end());
    timing.calls = static_cast<int>(calls.size());
    timing.lineCall = Median(std::move(calls));
    return timing;
}
