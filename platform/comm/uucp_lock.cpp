#include "uucp_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "printable_text.h"

namespace win32 {

const char* const kLockFolder = "/run/lock";

namespace {

// LCK.. and the name of the device the path leads to: /dev/serial/by-id/...
// and /dev/ttyUSB0 are one port, and one lock.
std::string LockPathOf(const std::string& devicePath)
{
    char resolved[PATH_MAX];
    if (realpath(devicePath.c_str(), resolved) == nullptr)
        return {};
    const std::string_view device(resolved);
    return std::string(kLockFolder) + "/LCK.." + std::string(device.substr(device.rfind('/') + 1));
}

// The PID a lock file holds (ten ASCII characters, spaces in front); 0 when
// there is no such file or it holds no PID.
pid_t HolderOf(const std::string& lockPath)
{
    const int fd = open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    char text[32] = {};
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0)
        return 0;
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    return end != text && pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// Another process that still runs; EPERM is one of another user's.
bool IsLiveOtherProcess(pid_t pid)
{
    return pid != getpid() && (kill(pid, 0) == 0 || errno == EPERM);
}

// "process 1234 (picocom)", the name where /proc tells it.
std::string ProcessWords(pid_t pid)
{
    std::string words = "process " + std::to_string(pid);
    const std::string commPath = "/proc/" + std::to_string(pid) + "/comm";
    if (FILE* comm = std::fopen(commPath.c_str(), "re")) {
        char name[64] = {};
        if (std::fgets(name, sizeof name, comm) != nullptr) {
            std::string text(name);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            words += " (" + PrintableText(text) + ")";
        }
        std::fclose(comm);
    }
    return words;
}

// Written under a name of its own, then linked into place: whoever reads
// the lock finds it whole or not at all. false when it is not there.
bool WriteLock(const std::string& lockPath)
{
    const std::string ownName = lockPath + "." + std::to_string(getpid());
    const int fd = open(ownName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(getpid()));
    const bool written = write(fd, text, static_cast<std::size_t>(length)) == length;
    fchmod(fd, 0644);  // readable by every user's serial program, whatever the umask
    close(fd);
    const bool linked = written && link(ownName.c_str(), lockPath.c_str()) == 0;
    unlink(ownName.c_str());
    return linked;
}

}  // namespace

UucpLock UucpLock::Take(const std::string& devicePath, std::string& busy)
{
    UucpLock lock;
    const std::string lockPath = LockPathOf(devicePath);
    if (lockPath.empty())
        return lock;
    // Twice: a stale lock taken away, and then another program may be quicker.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (WriteLock(lockPath)) {
            lock.path_ = lockPath;
            return lock;
        }
        const pid_t holder = HolderOf(lockPath);
        if (holder != 0 && IsLiveOtherProcess(holder)) {
            busy = ProcessWords(holder) + " holds its lock file " + PrintableText(lockPath);
            return lock;
        }
        struct stat there {};
        if (lstat(lockPath.c_str(), &there) != 0 || unlink(lockPath.c_str()) != 0)
            return lock;  // no lock of our own here: the folder is not ours to write
    }
    return lock;
}

UucpLock::~UucpLock()
{
    Remove();
}

UucpLock::UucpLock(UucpLock&& other) noexcept : path_(std::exchange(other.path_, {})) {}

UucpLock& UucpLock::operator=(UucpLock&& other) noexcept
{
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

void UucpLock::Remove()
{
    if (!path_.empty() && HolderOf(path_) == getpid())
        unlink(path_.c_str());
    path_.clear();
}

}  // namespace win32
