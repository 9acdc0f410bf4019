// Figure 8: one `relaycardctl set 1 3` as a whole process, from fork to
// exit, on the simulated card (its read-back check, the frame and the read
// back) against `relaycard-demo` on the same card (the port opened and
// closed as the window does, its frames without a read-back), in
// interleaved rounds; and the peak memory of each.
//   ctl_run_bench RELAYCARDCTL RELAYCARD_DEMO
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "figure_line.h"
#include "median.h"

namespace {

struct Run {
    double ms = -1;  // -1: it failed
    double peakMiB = 0;
};

Run Measure(const std::vector<const char*>& command)
{
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(command[0], const_cast<char* const*>(command.data()));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run run;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return run;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s RELAYCARDCTL RELAYCARD_DEMO\n", argv[0]);
        return 2;
    }
    setenv("COM2", "sim", 1);
    unsetenv("COM2_TRACE");
    const std::vector<const char*> ctl{argv[1], "set", "1", "3", nullptr};
    const std::vector<const char*> demo{argv[2], nullptr};
    constexpr int kRounds = 41;
    std::vector<double> ctlMs, demoMs, ratios, ctlMiB, demoMiB;
    Measure(ctl);  // the page cache filled for both
    Measure(demo);
    for (int round = 0; round < kRounds; ++round) {
        // Which goes first alternates, so neither always finds the cache warmer.
        const bool ctlFirst = round % 2 == 0;
        const Run first = Measure(ctlFirst ? ctl : demo);
        const Run second = Measure(ctlFirst ? demo : ctl);
        const Run& ctlRun = ctlFirst ? first : second;
        const Run& demoRun = ctlFirst ? second : first;
        if (ctlRun.ms < 0 || demoRun.ms < 0) {
            std::printf("figure 8  a run failed (relaycardctl set 1 3 or relaycard-demo on COM2=sim)\n");
            return 1;
        }
        ctlMs.push_back(ctlRun.ms);
        demoMs.push_back(demoRun.ms);
        ratios.push_back(ctlRun.ms / demoRun.ms);
        ctlMiB.push_back(ctlRun.peakMiB);
        demoMiB.push_back(demoRun.peakMiB);
    }
    PrintMedianRatioFigure(8, "relaycardctl set 1 3, whole process / relaycard-demo", Median(ratios), Median(ctlMs),
                           Median(demoMs), "ms", 1.5, kRounds);
    PrintRatioFigure(8, "peak memory, relaycardctl set / relaycard-demo", Median(ctlMiB), Median(demoMiB), "MiB", 1.5);
    return 0;
}
