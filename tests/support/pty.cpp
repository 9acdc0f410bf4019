/*
 * Works on the terminal through the master descriptor alone: settings are read and set there, and
 * what the slave was sent is drained there, so a test need not open the slave. The constructor's
 * snapshot of the settings is what later comparisons use. Only Hold opens the slave, and the
 * destructor closes both descriptors.
 */
#include "pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

Pty::Pty()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    // The name is copied at once because ptsname returns a static buffer; if a step fails, path_
    // stays empty.
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0 && ptsname(master_) != nullptr)
        path_ = ptsname(master_);
    atStart_ = Settings();
}

Pty::~Pty()
{
    if (held_ >= 0)
        close(held_);
    if (master_ >= 0)
        close(master_);
}

termios Pty::Settings() const
{
    termios settings{};
    tcgetattr(master_, &settings);
    return settings;
}

bool Pty::AsAtStart() const
{
    const termios now = Settings();
    return now.c_iflag == atStart_.c_iflag && now.c_oflag == atStart_.c_oflag && now.c_cflag == atStart_.c_cflag &&
           now.c_lflag == atStart_.c_lflag && cfgetospeed(&now) == cfgetospeed(&atStart_);
}

std::string Pty::WrittenToSlave() const
{
    std::string written;
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    char buffer[4096];
    for (ssize_t got; (got = read(master_, buffer, sizeof buffer)) > 0;)
        written.append(buffer, static_cast<std::size_t>(got));
    fcntl(master_, F_SETFL, flags);
    return written;
}

void Pty::Change(void (*change)(termios&)) const
{
    termios settings = Settings();
    change(settings);
    tcsetattr(master_, TCSANOW, &settings);
}

std::string Pty::Received() const
{
    std::string bytes;
    // Without O_NONBLOCK the last read would wait for more output. Reading consumes the bytes, so
    // a second call, or WrittenToSlave, gets only what came since.
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    char buffer[4096];
    ssize_t got = 0;
    // Ends at EAGAIN, or at EIO once the slave is closed and all is read.
    while ((got = read(master_, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<std::size_t>(got));
    fcntl(master_, F_SETFL, flags);
    return bytes;
}

bool Pty::Hold()
{
    // Kept open in held_, since closing it would drop the flock.
    held_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    return held_ >= 0 && flock(held_, LOCK_EX | LOCK_NB) == 0 && ioctl(held_, TIOCEXCL) == 0;
}
