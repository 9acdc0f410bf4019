// Opening a tty the way a Win32 program expects a COM port: exclusively,
// without waiting for carrier, and refusing anything that is no serial port.
// Exclusive means against every other program, as root too: one that holds
// the port's flock, its exclusive flag (TIOCEXCL) or its lock file.
#pragma once

#include <string>

#include "unique_fd.h"
#include "uucp_lock.h"

namespace win32 {

// The lock is declared first, so that it goes only once the port is closed.
struct HeldTty {
    UucpLock lock;
    UniqueFd fd;
};

// A blocking descriptor, its exclusive flag set by this open, and the port's
// lock file; not open, and a reason a user can act on, when it cannot be had.
HeldTty OpenTtyExclusive(const std::string& path, std::string& error);

}  // namespace win32
