// Holds a pseudo-terminal for a shell test and prints its slave's path; the
// pty stays until this process ends (SIGTERM, or its standard input closes).
// Whatever reaches the data lines is read and dropped: the bus uses none.
// usage: hold_pty
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

int main()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || ptsname(master) == nullptr) {
        std::perror("hold_pty: no pseudo-terminal");
        return 1;
    }
    std::printf("%s\n", ptsname(master));
    std::fflush(stdout);

    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {master, POLLIN, 0}};
    char buffer[4096];
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[0].revents != 0 && read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            return 0;
        // With no slave open the master reports a hang-up; wait for the next open.
        if ((fds[1].revents & POLLIN) != 0 && read(master, buffer, sizeof buffer) < 0)
            usleep(10'000);
        else if ((fds[1].revents & POLLHUP) != 0)
            usleep(10'000);
    }
}
