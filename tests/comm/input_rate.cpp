// Only the kernel's own termios here: <termios.h> would clash with it.
#include "input_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

unsigned InputRateOf(int fd)
{
    termios2 settings{};
    return ioctl(fd, TCGETS2, &settings) == 0 ? settings.c_ispeed : 0;
}
