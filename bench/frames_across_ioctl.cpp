// Beside figure 1: what one function frame that waits across the line call's
// ioctl costs on this machine. The same ioctl figure 1 makes, wrapped in 1 to
// 4 functions of this program's own, each of which looks at the result before
// it returns, against the bare call, in interleaved rounds as figure 1 is
// timed. Where the kernel leaves the return-address stack to its own calls,
// each such frame's return after the system call is a mispredicted one.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <vector>

#include "median.h"
#include "nanoseconds_per_call.h"
#include "pty.h"

namespace {

int fd = -1;
int dtr = TIOCM_DTR;

[[gnu::noinline]] int Bare()
{
    return ioctl(fd, TIOCMBIS, &dtr);
}

// Each looks at what it was answered, so the call it makes is no jump; each
// makes the one ioctl.
[[gnu::noinline]] bool Wrapped1()
{
    return Bare() == 0;
}
[[gnu::noinline]] bool Wrapped2()
{
    return !Wrapped1();
}
[[gnu::noinline]] bool Wrapped3()
{
    return !Wrapped2();
}
[[gnu::noinline]] bool Wrapped4()
{
    return !Wrapped3();
}

constexpr int kRounds = 301;
}  // namespace

int main()
{
    const Pty pty;
    fd = pty.Path().empty() ? -1 : open(pty.Path().c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
        std::perror("pseudo-terminal");
        return 1;
    }
    const std::array<bool (*)(), 4> wrapped{Wrapped1, Wrapped2, Wrapped3, Wrapped4};
    std::array<std::vector<double>, 4> ratios;
    for (int round = 0; round < kRounds; ++round)
        for (std::size_t depth = 0; depth < wrapped.size(); ++depth) {
            const double bare = NanosecondsPerCall(Bare);
            ratios[depth].push_back(NanosecondsPerCall(wrapped[depth]) / bare);
        }
    close(fd);
    std::printf("          frames waiting across the ioctl, against none:");
    for (std::size_t depth = 0; depth < ratios.size(); ++depth)
        std::printf("  %zu: %.3f", depth + 1, Median(ratios[depth]));
    std::printf("   (medians of %d rounds)\n", kRounds);
    return 0;
}
