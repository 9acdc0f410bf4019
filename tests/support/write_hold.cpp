// Loaded into a program (LD_PRELOAD) by a test that holds it at one write:
// the WRITE_HOLD_AT-th write() to the file WRITE_HOLD_FILE waits, before it is
// made, for a byte in the FIFO WRITE_HOLD_RELEASE. Meanwhile the program sits
// in read(), for the test to act on it there (write_hold_control.h).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);

bool IsTheHeldFile(int fd, const char* path)
{
    struct stat written {};
    struct stat named {};
    return path != nullptr && fstat(fd, &written) == 0 && stat(path, &named) == 0 && written.st_dev == named.st_dev &&
           written.st_ino == named.st_ino;
}

void WaitForRelease()
{
    const char* release = std::getenv("WRITE_HOLD_RELEASE");
    // O_RDWR: the open itself does not wait for a writer, the read does.
    const int fd = release == nullptr ? -1 : open(release, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    char byte = 0;
    while (read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    close(fd);
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count)
{
    static const auto real = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
    static long seen = 0;
    const int savedErrno = errno;
    if (IsTheHeldFile(fd, std::getenv("WRITE_HOLD_FILE"))) {
        const char* at = std::getenv("WRITE_HOLD_AT");
        if (++seen == (at == nullptr ? 0 : std::atol(at)))
            WaitForRelease();
    }
    errno = savedErrno;
    return real(fd, bytes, count);
}
