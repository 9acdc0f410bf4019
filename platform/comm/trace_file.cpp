#include "trace_file.h"

#include <fcntl.h>
#include <poll.h>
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

// A trace goes to a file or a FIFO. A device is refused before it is opened:
// a disk would be overwritten from its first byte on (O_APPEND does not move
// a block device's position), a terminal or the port itself would send the
// trace out over its data line, and the open of a serial port moves its lines.
const char* NotAFileOrFifo(const struct stat& found)
{
    if (S_ISBLK(found.st_mode))
        return "a block device, not a file or a FIFO";
    if (S_ISCHR(found.st_mode))
        return "a character device (a terminal, a port or the like), not a file or a FIFO";
    return nullptr;
}

// O_EXCL first, so it is known whether this open made the file. Not O_TRUNC:
// the file is emptied only once it is ours. O_APPEND: a file that another
// program empties gets no hole of NULs in front of the next write. Without
// blocking: neither a FIFO with no reader at the open nor one whose reader
// stops reading later may hold the program.
int OpenForTrace(const std::string& path, bool& created)
{
    constexpr int kFlags = O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    const int made = open(path.c_str(), kFlags | O_EXCL, 0666);
    created = made >= 0;
    if (made >= 0 || errno != EEXIST)
        return made;
    return open(path.c_str(), kFlags, 0666);
}

// What another program may hold: a file or a FIFO.
bool Lockable(const struct stat& file)
{
    return S_ISREG(file.st_mode) || S_ISFIFO(file.st_mode);
}

// The checks once the file is open; nullptr when it may take the trace.
std::string Refusal(int fd, const struct stat& opened)
{
    if (const char* device = NotAFileOrFifo(opened))
        return device;
    if (const char* table = KernelTable(fd))
        return table;
    if (S_ISREG(opened.st_mode) && opened.st_nlink > 1)
        return "a file with other hard links, which the trace would overwrite too";
    if (Lockable(opened) && flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? "in use - another program writes its line trace there" : std::strerror(errno);
    if (S_ISREG(opened.st_mode) && ftruncate(fd, 0) != 0)
        return std::strerror(errno);
    return {};
}

}  // namespace

TraceFile OpenTraceFile(const std::string& path, std::string& error)
{
    struct stat found {};
    if (lstat(path.c_str(), &found) == 0) {
        if (const char* device = NotAFileOrFifo(found)) {
            error = device;
            return {};
        }
    }
    TraceFile file;
    file.fd = UniqueFd(OpenForTrace(path, file.created));
    if (!file.fd.IsOpen()) {
        error = WhyNotOpened(path, errno);
        return {};
    }
    struct stat opened {};
    if (fstat(file.fd.Get(), &opened) != 0)
        error = std::strerror(errno);
    else
        error = Refusal(file.fd.Get(), opened);
    if (!error.empty()) {
        RemoveIfCreated(path, file);
        return {};
    }
    file.fifo = S_ISFIFO(opened.st_mode);
    // A write to a FIFO whose reader went away, or past the file size limit,
    // then fails with an errno the trace can report, instead of ending the program.
    TakeSignal(SIGPIPE, SIG_IGN);
    TakeSignal(SIGXFSZ, SIG_IGN);
    return file;
}

void RemoveIfCreated(const std::string& path, const TraceFile& file)
{
    struct stat ours {};
    struct stat there {};
    if (!file.created || fstat(file.fd.Get(), &ours) != 0 || lstat(path.c_str(), &there) != 0)
        return;
    if (ours.st_dev == there.st_dev && ours.st_ino == there.st_ino)
        unlink(path.c_str());
}

int WriteWhatFits(int fd, std::string_view bytes, std::size_t& written)
{
    written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return 0;
        if (count < 0)
            return errno;
        if (count == 0)
            return EIO;
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

bool WaitForRoom(int fd, int milliseconds)
{
    pollfd room{fd, POLLOUT, 0};
    return poll(&room, 1, milliseconds) > 0 && (room.revents & POLLOUT) != 0;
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
