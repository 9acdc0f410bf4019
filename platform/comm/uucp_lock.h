// The lock file that serial programs on Linux agree on: /run/lock/LCK..ttyUSB0,
// named for the device the path leads to and holding the holder's PID as ten
// ASCII characters and a newline. A lock that names a live process keeps the
// port for that process; one whose process is gone is stale and taken over.
// Where the lock folder is not ours to write (a normal user on some systems),
// the port is used without a lock file of its own: its exclusive flag and
// flock still keep other programs out, and nothing is said.
#pragma once

#include <string>

namespace win32 {

class UucpLock {
public:
    UucpLock() = default;
    // Removes the lock file written for this port, if it still names this process.
    ~UucpLock();
    UucpLock(UucpLock&& other) noexcept;
    UucpLock& operator=(UucpLock&& other) noexcept;
    UucpLock(const UucpLock&) = delete;
    UucpLock& operator=(const UucpLock&) = delete;

    // The lock for the tty at devicePath, taken for this process. When a live
    // process holds it, no lock, and busy says so in words that follow "busy - ".
    static UucpLock Take(const std::string& devicePath, std::string& busy);

    // The lock file this process wrote; empty for none.
    const std::string& Path() const { return path_; }

private:
    void Remove();

    std::string path_;
};

// Where the lock folder is: /run/lock.
extern const char* const kLockFolder;

}  // namespace win32
