// Loaded with LD_PRELOAD: the modem-control ioctls on one pty (MODEM_LINES_PTY)
// are served from the simulated bus, as a serial port wired to the adapter
// and the card would serve them. Every other ioctl, and every other file,
// goes to the kernel. For the tests only; it never ships.
#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <asm/termbits.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <mutex>

#include "modem_lines_setup.h"
#include "wired_port.h"

namespace {

using RealIoctl = int (*)(int, unsigned long, ...);

RealIoctl Real()
{
    static const auto real = reinterpret_cast<RealIoctl>(dlsym(RTLD_NEXT, "ioctl"));
    return real;
}

struct StandIn {
    modem_lines::Setup setup = modem_lines::SetupFromEnvironment();
    bool havePty = false;
    dev_t pty = 0;
    modem_lines::WiredPort port{setup};
    std::mutex lock;
    unsigned long modemCalls = 0;
    bool gone = false;

    StandIn()
    {
        struct stat status {};
        havePty = !setup.ptyPath.empty() && stat(setup.ptyPath.c_str(), &status) == 0 && S_ISCHR(status.st_mode);
        pty = status.st_rdev;
    }
};

StandIn& TheStandIn()
{
    static StandIn standIn;
    return standIn;
}

bool IsModemLineRequest(unsigned long request)
{
    return request == TIOCMGET || request == TIOCMBIS || request == TIOCMBIC || request == TIOCMSET;
}

bool IsOurPty(StandIn& standIn, int fd)
{
    struct stat status {};
    return standIn.havePty && fstat(fd, &status) == 0 && S_ISCHR(status.st_mode) && status.st_rdev == standIn.pty;
}

// A USB adapter answers each call after a round trip; spun, not slept, so the
// time is what was asked for and not what the scheduler rounds it to.
void Wait(std::chrono::microseconds latency)
{
    if (latency.count() == 0)
        return;
    const auto until = std::chrono::steady_clock::now() + latency;
    while (std::chrono::steady_clock::now() < until) {
    }
}

// A driver that cannot move a line refuses any call that names it.
bool Refused(const modem_lines::Setup& setup, unsigned long request, int lines)
{
    if (request == TIOCMGET)
        return setup.refuseStatus;
    if (request == TIOCMSET)
        return setup.refusedLines != 0;
    return (lines & setup.refusedLines) != 0;
}

int Serve(StandIn& standIn, unsigned long request, int* lines)
{
    if (lines == nullptr) {
        errno = EFAULT;
        return -1;
    }
    const std::lock_guard<std::mutex> held(standIn.lock);
    Wait(standIn.setup.latency);
    ++standIn.modemCalls;
    if (standIn.modemCalls == standIn.setup.signalAt)
        raise(SIGINT);
    standIn.gone = standIn.gone || (standIn.setup.goneFrom != 0 && standIn.modemCalls >= standIn.setup.goneFrom);
    if (standIn.gone) {
        errno = EIO;
        return -1;
    }
    if (Refused(standIn.setup, request, *lines)) {
        errno = EOPNOTSUPP;
        return -1;
    }
    switch (request) {
    case TIOCMGET: *lines = standIn.port.Lines(); break;
    case TIOCMBIS: standIn.port.Raise(*lines); break;
    case TIOCMBIC: standIn.port.Lower(*lines); break;
    default: standIn.port.SetTo(*lines); break;
    }
    return 0;
}

}  // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    std::va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);

    if (IsModemLineRequest(request) || request == TCSETS2 || request == TCGETS2) {
        StandIn& standIn = TheStandIn();
        if (IsOurPty(standIn, fd)) {
            if (IsModemLineRequest(request))
                return Serve(standIn, request, static_cast<int*>(argument));
            if (standIn.gone) {
                errno = EIO;
                return -1;
            }
            if (request == TCSETS2 && standIn.setup.refuseRate) {
                errno = EINVAL;
                return -1;
            }
        }
    }
    return Real()(fd, request, argument);
}
