// OpenPort's later calls on the invalid handle overwrite CreateFileA's last
// error, so the open is tried once more for its reason alone. The same on
// Windows and on Linux, where the port layer keeps the last error the same way.
#include "open_failure.h"

#include <string>

#include "win32_comm.h"

namespace {

// The system's words without the line end and full stop Windows puts after them.
std::string SystemMessage(DWORD error)
{
    char text[512];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                        0, text, sizeof text, nullptr);
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.'))
        message.pop_back();
    return message;
}

}  // namespace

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
