// Figures 1 and 3: a line operation against the bare ioctl it makes, both on
// one pseudo-terminal, and a relay frame on the simulated card (checker on)
// against one on that pseudo-terminal. Google Benchmark times them; the
// figures are the ratios of the medians, printed with their goals.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include "figure_line.h"
#include "i2c.h"
#include "pty_pair.h"
#include "relay_control.h"

namespace {

PtyPair& Pty()
{
    static PtyPair pty;
    return pty;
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

void BM_BareIoctl(benchmark::State& state)
{
    // Opened before COM2 takes the pty for exclusive use; the same request SetSDA(true) makes.
    const int fd = open(Pty().SlavePath().c_str(), O_RDWR | O_NOCTTY);
    OpenCom2 port(Pty().SlavePath());
    int dtr = TIOCM_DTR;
    for (auto _ : state)
        benchmark::DoNotOptimize(ioctl(fd, TIOCMBIS, &dtr));
    close(fd);
}

void BM_LineOperation(benchmark::State& state)
{
    OpenCom2 port(Pty().SlavePath());
    if (!port.Opened())
        state.SkipWithError("COM2 on the pty did not open");
    for (auto _ : state)
        SetSDA(true);
}

void FrameOn(benchmark::State& state, const std::string& setting)
{
    OpenCom2 port(setting);
    if (!port.Opened())
        state.SkipWithError("COM2 did not open");
    std::uint8_t byte = 0;
    for (auto _ : state)
        SendRelayFrame(byte++);
}

void BM_FrameOnSimulatedCard(benchmark::State& state) { FrameOn(state, "sim"); }
void BM_FrameOnPty(benchmark::State& state) { FrameOn(state, Pty().SlavePath()); }

BENCHMARK(BM_BareIoctl)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_LineOperation)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameOnSimulatedCard)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameOnPty)->Repetitions(7)->ReportAggregatesOnly(true);

// Keeps the median time of each benchmark, in nanoseconds, and shows Google
// Benchmark's own table as it goes.
class MedianCollector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> medians;
};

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
    if (both("BM_LineOperation", "BM_BareIoctl"))
        PrintRatioFigure(1, "line operation on a pty, ours / the bare ioctl", m.at("BM_LineOperation"),
                         m.at("BM_BareIoctl"), "ns", 1.10);
    if (both("BM_FrameOnSimulatedCard", "BM_FrameOnPty"))
        PrintRatioFigure(3, "relay frame, simulated card with checker / pty", m.at("BM_FrameOnSimulatedCard"),
                         m.at("BM_FrameOnPty"), "ns", 1.0);
    return 0;
}
