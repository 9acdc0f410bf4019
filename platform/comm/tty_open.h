// Opening a tty the way a Win32 program expects a COM port: exclusively,
// without waiting for carrier, and refusing anything that is no serial port.
#pragma once

#include <string>

#include "unique_fd.h"

namespace win32 {

// A blocking, exclusively held descriptor; closed and a reason a user can act on when it cannot.
UniqueFd OpenTtyExclusive(const std::string& path, std::string& error);

}  // namespace win32
