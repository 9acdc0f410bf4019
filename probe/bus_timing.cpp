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
    timing.lineWrite = lineWrite;
    timing.lineRead = lineRead;
    timing.frame = kFrameLineWrites * lineWrite + kFrameLineReads * lineRead + kFrameBusDelays * busDelay;
    const double bit = kBitLineWrites * (lineWrite + busDelay);
    timing.sclRate = bit > 0 ? 1 / bit : 0;
    return timing;
}

// Each timed write moves SDA: a serial core that drops a write which changes
// nothing (Linux's does) would time the system call alone. The order makes no
// bus condition, since a start or a stop is SDA moving while SCL is high:
// SCL falls first with SDA high and still; SDA moves only while SCL is low;
// SDA is released before SCL rises, which would be a stop the other way round.
// No start came before, so no device counts the clock edges.
BusTiming MeasureBusTiming(int rounds)
{
    // assert: bus idle
    SetSclChecked(false);
    bool sda = true;
    const std::vector<double> writes = Times(rounds, [&sda] {
        sda = !sda;
        SetSdaChecked(sda);
    });
    if (!sda)
        SetSdaChecked(true);
    SetSclChecked(true);
    // bus idle: a read changes nothing
    const std::vector<double> reads = Times(rounds, [] { static_cast<void>(ReadSdaChecked()); });
    BusTiming timing = TimingOf(Median(writes), Median(reads), BusDelayTime(rounds));
    timing.rounds = rounds;
    return timing;
}
