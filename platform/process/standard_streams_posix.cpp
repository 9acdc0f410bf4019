#include "standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

bool IsOpen(int Fd)
{
    return fcntl(Fd, F_GETFD) != -1 || errno != EBADF;
}

[[noreturn]] void EndWithoutStream(int Fd)
{
    // Standard error is as the shell left it, unless it is the one missing.
    if (Fd != STDERR_FILENO && IsOpen(STDERR_FILENO)) {
        constexpr char words[] = "cannot open /dev/null for a closed standard stream\n";
        [[maybe_unused]] const ssize_t said = write(STDERR_FILENO, words, sizeof words - 1);
    }
    _exit(EXIT_FAILURE);
}

}  // namespace

void OpenClosedStandardStreams()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (IsOpen(fd))
            continue;
        // open() takes the lowest free number, and the ones below are open by now.
        const int opened = open("/dev/null", O_RDWR | O_NOCTTY);
        if (opened != fd) {
            if (opened >= 0)
                close(opened);
            EndWithoutStream(fd);
        }
    }
}
