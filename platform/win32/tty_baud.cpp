// Only the kernel's own termios here: <termios.h> would clash with it.
#include "tty_baud.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace win32 {

bool SetArbitraryBaud(int fd, unsigned baud)
{
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    // BOTHER takes the rate as a number, so 91200 works as well as 9600.
    settings.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = baud;
    settings.c_ospeed = baud;
    return ioctl(fd, TCSETS2, &settings) == 0;
}

bool ReadBaud(int fd, unsigned& baud)
{
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    baud = settings.c_ospeed;
    return true;
}

}  // namespace win32
