// Loaded before umockdev's preload, for the probe on a port of a made device
// tree: umockdev backs each tty with a pty, but answers the ioctls a program
// makes itself (TIOCEXCL among them) with ENOTTY. Here every ioctl goes to the
// kernel, which answers it as that pty would. For the tests only.
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdarg>

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    std::va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return static_cast<int>(syscall(SYS_ioctl, fd, request, argument));
}
