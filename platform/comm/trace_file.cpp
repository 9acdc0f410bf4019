#include "trace_file.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "signal_taking.h"

namespace win32 {

namespace {

// open() gives the same errno for different things; what is at the path tells them apart.
std::string WhyNotOpened(const std::string& path, int error)
{
    struct stat found {};
    const bool exists = lstat(path.c_str(), &found) == 0;
    if (error == ELOOP && exists && S_ISLNK(found.st_mode))
        return "a symbolic link, which the trace does not follow";
    if (error == ENXIO && exists && S_ISFIFO(found.st_mode))
        return "a FIFO with no reader";
    if (error == ENXIO && exists && S_ISSOCK(found.st_mode))
        return "a socket, not a file";
    return std::strerror(error);
}

// The kernel's tables look like files, and a write there sets what they hold
// (/proc/sys/kernel/hostname, as root): the trace keeps out of them.
const char* KernelTable(int fd)
{
    struct statfs where {};
    if (fstatfs(fd, &where) != 0)
        return nullptr;
    if (where.f_type == PROC_SUPER_MAGIC)
        return "on the kernel's proc file system, which the trace does not write into";
    if (where.f_type == SYSFS_MAGIC)
        return "on the kernel's sysfs, which the trace does not write into";
    return nullptr;
}

// What another program may hold: a file or a FIFO. A device (/dev/null) is everyone's.
bool Lockable(const struct stat& file) { return S_ISREG(file.st_mode) || S_ISFIFO(file.st_mode); }

}  // namespace

UniqueFd OpenTraceFile(const std::string& path, std::string& error)
{
    // Not O_TRUNC: the file is emptied only once it is ours. O_APPEND: a file
    // that another program empties gets no hole of NULs in front of the next write.
    UniqueFd file(
        open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666));
    if (!file.IsOpen()) {
        error = WhyNotOpened(path, errno);
        return {};
    }
    if (const char* table = KernelTable(file.Get())) {
        error = table;
        return {};
    }
    struct stat opened {};
    if (fstat(file.Get(), &opened) != 0) {
        error = std::strerror(errno);
        return {};
    }
    if (S_ISREG(opened.st_mode) && opened.st_nlink > 1) {
        error = "a file with other hard links, which the trace would overwrite too";
        return {};
    }
    if (Lockable(opened) && flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
        error = errno == EWOULDBLOCK ? "in use - another program writes its line trace there" : std::strerror(errno);
        return {};
    }
    if (S_ISREG(opened.st_mode) && ftruncate(file.Get(), 0) != 0) {
        error = std::strerror(errno);
        return {};
    }
    // Non-blocking was for the open alone: a reader of a FIFO sets the pace.
    const int flags = fcntl(file.Get(), F_GETFL);
    if (flags >= 0)
        fcntl(file.Get(), F_SETFL, flags & ~O_NONBLOCK);
    // A write to a FIFO whose reader went away, or past the file size limit,
    // then fails with an errno the trace can report, instead of ending the program.
    TakeSignal(SIGPIPE, SIG_IGN);
    TakeSignal(SIGXFSZ, SIG_IGN);
    return file;
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        if (written == 0)
            return EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

const char* ChangedFromOutside(int fd, std::uint64_t written)
{
    struct stat now {};
    if (fstat(fd, &now) != 0 || !S_ISREG(now.st_mode))
        return nullptr;
    if (now.st_nlink == 0)
        return "removed";
    if (static_cast<std::uint64_t>(now.st_size) < written)
        return "truncated by another program";
    return nullptr;
}

std::string WriteErrorWords(int error)
{
    if (error == EPIPE)
        return "its reader went away";
    return std::strerror(error);
}

}  // namespace win32
