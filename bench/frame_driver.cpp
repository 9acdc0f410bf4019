// Sends relay frames for a tool that watches from outside (strace, callgrind),
// each frame between two getppid() calls so that the tool can cut it out.
//   frame_driver pty|missing FRAMES
// pty: COM2 is a fresh pseudo-terminal, the real-tty path. missing: COM2
// names no device, so the line calls fail at once and cost next to nothing.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "i2c.h"
#include "pty.h"
#include "relay_control.h"

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "pty") != 0 && std::strcmp(argv[1], "missing") != 0)) {
        std::fprintf(stderr, "usage: %s pty|missing FRAMES\n", argv[0]);
        return 2;
    }
    std::unique_ptr<Pty> pty;
    if (std::strcmp(argv[1], "pty") == 0) {
        pty = std::make_unique<Pty>();
        if (pty->Path().empty()) {
            std::perror("pseudo-terminal");
            return 1;
        }
        setenv("COM2", pty->Path().c_str(), 1);
    } else {
        setenv("COM2", "/nonexistent/relaycard-bench-port", 1);
    }
    unsetenv("COM2_TRACE");

    OpenPort(RelayPortMode);
    I2CIdle();
    const int frames = std::atoi(argv[2]);
    for (int n = 0; n < frames; ++n) {
        getppid();
        SendRelayFrame(static_cast<std::uint8_t>(n));
        getppid();
    }
    ClosePort();
    return 0;
}
