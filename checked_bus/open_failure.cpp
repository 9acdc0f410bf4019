// OpenPort's later calls on the invalid handle overwrite CreateFileA's last
// error, so the open is tried once more for its reason alone. The same on
// Windows and on Linux, where the port layer keeps the last error the same way.
#include "open_failure.h"

#include <string>

#include "system_message.h"
#include "win32_comm.h"

std::string WhyPortDidNotOpen(const std::string& devicePath)
{
    const HANDLE port =
        CreateFileA(devicePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (port != INVALID_HANDLE_VALUE) {
        CloseHandle(port);
        return "it opens now, so it was busy or came up late";
    }
    return SystemErrorText(GetLastError());
}
