// Figures 1 and 3. Figure 1: a line operation against the bare ioctl it
// makes, on one pseudo-terminal, timed in one process in short interleaved
// rounds (which side goes first alternates), so that both sides see the same
// machine; the figure is the median of the per-round ratios. Figure 3: a
// relay frame on the simulated card (checker on) against one on that
// pseudo-terminal, timed by Google Benchmark; the ratio of the medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "figure_line.h"
#include "median.h"
#include "median_collector.h"
#include "i2c.h"
#include "pty.h"
#include "relay_control.h"
#include "nanoseconds_per_call.h"

namespace {

// The one pty of the run; the run ends when the system gives none.
const std::string& PtyPath()
{
    static const Pty pty;
    if (pty.Path().empty()) {
        std::perror("pseudo-terminal");
        std::exit(1);
    }
    return pty.Path();
}

// COM2 opened through the bus driver, on what the setting names.
class OpenCom2 {
public:
    explicit OpenCom2(const std::string& setting)
    {
        setenv("COM2", setting.c_str(), 1);
        opened_ = OpenPort(RelayPortMode);
        I2CIdle();
    }
    ~OpenCom2() { ClosePort(); }
    OpenCom2(const OpenCom2&) = delete;
    OpenCom2& operator=(const OpenCom2&) = delete;
    bool Opened() const { return opened_; }

private:
    bool opened_ = false;
};

void FrameOn(benchmark::State& state, const std::string& setting)
{
    OpenCom2 port(setting);
    if (!port.Opened())
        state.SkipWithError("COM2 did not open");
    std::uint8_t byte = 0;
    for (auto _ : state)
        SendRelayFrame(byte++);
}

void BM_FrameOnSimulatedCard(benchmark::State& state)
{
    FrameOn(state, "sim");
}
void BM_FrameOnPty(benchmark::State& state)
{
    FrameOn(state, PtyPath());
}

BENCHMARK(BM_FrameOnSimulatedCard)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameOnPty)->Repetitions(7)->ReportAggregatesOnly(true);

// --- Figure 1 ----------------------------------------------------------------

constexpr int kRounds = 1001;
void MeasureLineOperation()
{
    // Opened before COM2 takes the pty for exclusive use; the same request SetSDA(true) makes.
    const int fd = open(PtyPath().c_str(), O_RDWR | O_NOCTTY);
    OpenCom2 port(PtyPath());
    if (fd < 0 || !port.Opened()) {
        std::printf("figure 1  line operation on a pty: not measured - COM2 on the pty did not open\n");
        return;
    }
    int dtr = TIOCM_DTR;
    const auto bare = [fd, &dtr] { benchmark::DoNotOptimize(ioctl(fd, TIOCMBIS, &dtr)); };
    const auto ours = [] { SetSDA(true); };
    NanosecondsPerCall(bare);  // warm both paths up
    NanosecondsPerCall(ours);

    std::vector<double> ratios, oursTimes, bareTimes;
    for (int round = 0; round < kRounds; ++round) {
        const bool oursFirst = round % 2 == 0;
        const double first = oursFirst ? NanosecondsPerCall(ours) : NanosecondsPerCall(bare);
        const double second = oursFirst ? NanosecondsPerCall(bare) : NanosecondsPerCall(ours);
        const double oursTime = oursFirst ? first : second;
        const double bareTime = oursFirst ? second : first;
        ratios.push_back(oursTime / bareTime);
        oursTimes.push_back(oursTime);
        bareTimes.push_back(bareTime);
    }
    close(fd);
    PrintMedianRatioFigure(1, "line operation on a pty, ours / the bare ioctl", Median(ratios), Median(oursTimes),
                           Median(bareTimes), "ns", 1.05, kRounds);
}

}  // namespace

int main(int argc, char** argv)
{
    // The backend says what backs COM2 at every open: that would fill the table.
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
        return 1;
    benchmark::Initialize(&argc, argv);
    MedianCollector collector;
    collector.SetOutputStream(&std::cout);
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto& m = collector.medians;
    const auto both = [&m](const char* ours, const char* theirs) { return m.contains(ours) && m.contains(theirs); };

    std::printf("\n");
    MeasureLineOperation();
    if (both("BM_FrameOnSimulatedCard", "BM_FrameOnPty"))
        PrintRatioFigure(3, "relay frame, simulated card with checker / pty", m.at("BM_FrameOnSimulatedCard"),
                         m.at("BM_FrameOnPty"), "ns", 1.0);
    return 0;
}
