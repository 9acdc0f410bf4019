// Loaded before umockdev's preload, for the probe on a port of a made device
// tree: umockdev backs each tty with a pty, but answers the ioctls a program
// makes itself (TIOCEXCL among them) with ENOTTY. Here every ioctl goes to the
// kernel, which answers it as that pty would. For the tests only.
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstring>

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    std::va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    return static_cast<int>(syscall(SYS_ioctl, fd, request, argument));
}

// umockdev's own realpath smashes its stack on Debian 12's umockdev, and the
// made tree's device paths are canonical already: each path is its own.
extern "C" char* realpath(const char* path, char* resolved) noexcept
{
    const std::size_t length = std::strlen(path);
    if (resolved == nullptr)
        return strdup(path);
    if (length >= PATH_MAX)
        return nullptr;
    std::memcpy(resolved, path, length + 1);
    return resolved;
}
