#include "tty_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>

#include <cerrno>
#include <cstring>

#include "last_error.h"

namespace win32 {

namespace {

std::string Busy()
{
    return "busy - another program has it open";
}

std::string WhyOpenFailed(int error)
{
    switch (error) {
    case EACCES:
    case EPERM: return "Permission denied - is the user in the dialout group?";
    case ENOENT: return "No such device - is the adapter plugged in?";
    case ENXIO:
    case ENODEV: return "No such device or address - the adapter is gone or has no port there";
    case EIO: return "input/output error - the adapter may have been unplugged";
    case EBUSY: return Busy();
    case EISDIR: return "not a serial port (a directory)";
    case ENOTDIR: return "No such device - a part of the path is not a directory";
    case ENAMETOOLONG: return "path too long";
    case ELOOP: return "too many symbolic links in the path";
    default: return std::strerror(error);
    }
}

std::string WhatItIs(int fd)
{
    struct stat status {};
    if (fstat(fd, &status) != 0)
        return "something that is no terminal";
    if (S_ISREG(status.st_mode))
        return "a regular file";
    if (S_ISDIR(status.st_mode))
        return "a directory";
    if (S_ISFIFO(status.st_mode))
        return "a FIFO";
    if (S_ISSOCK(status.st_mode))
        return "a socket";
    if (S_ISBLK(status.st_mode))
        return "a block device";
    if (S_ISCHR(status.st_mode))
        return "a character device that is no terminal";
    return "something that is no terminal";
}

// A Unix socket cannot be opened at all (ENXIO, as a vanished adapter); say what it is.
std::string WhyPathOpenFailed(const std::string& path, int error)
{
    struct stat status {};
    if (error == ENXIO && stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode))
        return "not a serial port (a socket)";
    return WhyOpenFailed(error);
}

// /dev/ptmx answers as a terminal, but each open makes a new pseudo-terminal
// master: no port, and nobody on its other side.
bool IsPtyMaster(int fd)
{
    unsigned number = 0;
    return ioctl(fd, TIOCGPTN, &number) == 0;
}

// Set by another program: root may open the port all the same, and must not.
bool ExclusiveFlagIsSet(int fd)
{
    int set = 0;
    return ioctl(fd, TIOCGEXCL, &set) == 0 && set != 0;
}

}  // namespace

HeldTty OpenTtyExclusive(const std::string& path, std::string& error)
{
    if (path.empty()) {
        error = "No such device - the path is empty";
        SetLastError(ERROR_FILE_NOT_FOUND);
        return {};
    }

    // Non-blocking, or a port whose carrier is down would hold the program here.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) {
        SetLastError(ErrorOfErrno(errno));
        error = WhyPathOpenFailed(path, errno);
        return {};
    }

    termios settings{};
    // What is no serial port is, for a COM name, no device at all.
    if (tcgetattr(fd.Get(), &settings) != 0) {
        error = "not a serial port (" + WhatItIs(fd.Get()) + ")";
        SetLastError(ERROR_FILE_NOT_FOUND);
        return {};
    }
    if (IsPtyMaster(fd.Get())) {
        error = "not a serial port (a pseudo-terminal master: /dev/ptmx makes a new one at each open)";
        SetLastError(ERROR_FILE_NOT_FOUND);
        return {};
    }

    // Share mode 0: nobody else may have the port while we do.
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        SetLastError(ErrorOfErrno(errno));
        error = errno == EWOULDBLOCK ? Busy() : "cannot lock the port: " + std::string(std::strerror(errno));
        return {};
    }
    if (ExclusiveFlagIsSet(fd.Get())) {
        SetLastError(ERROR_ACCESS_DENIED);
        error = Busy();
        return {};
    }
    std::string lockHeld;
    UucpLock lock = UucpLock::Take(path, lockHeld);
    if (!lockHeld.empty()) {
        SetLastError(ERROR_ACCESS_DENIED);
        error = Busy() + " (" + lockHeld + ")";
        return {};
    }
    if (ioctl(fd.Get(), TIOCEXCL) != 0) {
        SetLastError(ErrorOfErrno(errno));
        error = "cannot get exclusive use: " + std::string(std::strerror(errno));
        return {};
    }

    const int flags = fcntl(fd.Get(), F_GETFL);
    if (flags < 0 || fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        SetLastError(ErrorOfErrno(errno));
        error = "cannot switch to blocking mode: " + std::string(std::strerror(errno));
        ioctl(fd.Get(), TIOCNXCL);
        return {};
    }
    return {std::move(lock), std::move(fd)};
}

}  // namespace win32
