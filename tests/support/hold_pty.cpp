// Holds a pseudo-terminal for a shell test and prints its slave's path.
// Whatever reaches the data lines is read and dropped: the bus uses none.
// usage: hold_pty            the pty stays until SIGTERM or until standard
//                            input closes; no slave is held open
//        hold_pty --both-ends the slave is held open too, so that no close of
//                            the program's hangs it up (Wine opens COM2 many
//                            times); the pty stays until SIGTERM
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "pty.h"

int main(int argc, char** argv)
{
    const bool bothEnds = argc == 2 && std::strcmp(argv[1], "--both-ends") == 0;
    if (argc > 2 || (argc == 2 && !bothEnds)) {
        std::fprintf(stderr, "usage: hold_pty [--both-ends]\n");
        return 2;
    }
    Pty pty;
    if (pty.Path().empty()) {
        std::perror("hold_pty: no pseudo-terminal");
        return 1;
    }
    const int slave = bothEnds ? open(pty.Path().c_str(), O_RDWR | O_NOCTTY) : -1;
    if (bothEnds && slave < 0) {
        std::perror("hold_pty: the slave does not open");
        return 1;
    }
    std::printf("%s\n", pty.Path().c_str());
    std::fflush(stdout);

    // With both ends held, standard input may be /dev/null (a background job's).
    pollfd fds[2] = {{pty.Master(), POLLIN, 0}, {bothEnds ? -1 : STDIN_FILENO, POLLIN, 0}};
    char buffer[4096];
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents != 0 && read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            return 0;
        // With no slave open the master reports a hang-up; wait for the next open.
        if ((fds[0].revents & POLLIN) != 0 && read(pty.Master(), buffer, sizeof buffer) < 0)
            usleep(10'000);
        else if ((fds[0].revents & POLLHUP) != 0)
            usleep(10'000);
    }
}
