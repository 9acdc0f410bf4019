// Figure 6: how well the window's 500 ms timer keeps time, from a line trace
// of the counting frames, each timed at its start as the I2C decoder finds it.
//   timer_fidelity TRACE.vcd
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "figure_line.h"
#include "i2c_decoder.h"

namespace {

constexpr int kTicks = 20;
constexpr double kIntervalMs = 500.0;

// The times (ns) of every frame's start, as the I2C decoder tells them.
class FrameStartTimes : public i2c::EventSink {
public:
    void OnI2cEvent(const i2c::Event& event) override
    {
        if (event.kind == i2c::Event::Kind::Start || event.kind == i2c::Event::Kind::RepeatedStart)
            starts.push_back(now);
    }
    std::uint64_t now = 0;
    std::vector<std::uint64_t> starts;
};

std::vector<std::uint64_t> FrameStarts(std::ifstream& vcd)
{
    FrameStartTimes times;
    i2c::Decoder decoder(times);
    i2c::Levels levels;  // DTR is SDA, RTS is SCL
    std::string line;
    while (std::getline(vcd, line)) {
        if (line.size() >= 2 && line[0] == '#') {
            times.now = std::stoull(line.substr(1));
        } else if (line.size() == 2 && (line[0] == '0' || line[0] == '1') && (line[1] == '!' || line[1] == '"')) {
            const i2c::Levels before = levels;
            (line[1] == '!' ? levels.sda : levels.scl) = line[0] == '1';
            if (levels != before)
                decoder.Change(before, levels);
        }
    }
    return times.starts;
}

}  // namespace

int main(int argc, char** argv)
{
    std::ifstream vcd(argc == 2 ? argv[1] : "");
    if (!vcd) {
        std::fprintf(stderr, "usage: %s TRACE.vcd\n", argv[0]);
        return 2;
    }
    const std::vector<std::uint64_t> starts = FrameStarts(vcd);
    if (starts.size() < kTicks + 1) {
        std::printf("figure 6  only %zu counting frames in the trace, %d needed\n", starts.size(), kTicks + 1);
        return 1;
    }
    std::vector<double> offsets;  // of each period from the interval, ms
    for (int n = 1; n <= kTicks; ++n)
        offsets.push_back(std::fabs((starts[n] - starts[n - 1]) / 1e6 - kIntervalMs));
    const double largest = *std::max_element(offsets.begin(), offsets.end());
    std::vector<double> sorted = offsets;
    std::sort(sorted.begin(), sorted.end());
    const double median = (sorted[kTicks / 2 - 1] + sorted[kTicks / 2]) / 2;
    const double drift = std::fabs((starts[kTicks] - starts[0]) / 1e6 - kTicks * kIntervalMs);

    PrintFigure(6, "timer period, median distance from 500 ms (ms)", median, "<= 1", median <= 1.0);
    PrintFigure(6, "timer period, largest distance from 500 ms (ms)", largest, "<= 5", largest <= 5.0);
    PrintFigure(6, "20th tick from its schedule (ms)", drift, "<= 5", drift <= 5.0);
    return 0;
}
