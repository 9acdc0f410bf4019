// OpenPort's later calls on the invalid handle overwrite CreateFileA's error,
// so the open is tried once more for its reason alone.
#include "open_failure.h"

#include <windows.h>

#include <string>

#include "system_message_win32.h"

std::string WhyPortDidNotOpen(const std::string& devicePath)
{
    const HANDLE port = CreateFileA(devicePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                    nullptr);
    if (port != INVALID_HANDLE_VALUE) {
        CloseHandle(port);
        return "it opens now, so it was busy or came up late";
    }
    const DWORD error = GetLastError();
    const std::string message = SystemMessage(error);
    return (message.empty() ? "Windows error" : message) + " (error " + std::to_string(error) + ")";
}
