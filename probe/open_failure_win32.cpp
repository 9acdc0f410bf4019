// OpenPort's later calls on the invalid handle overwrite CreateFileA's error,
// so the open is tried once more for its reason alone.
#include "open_failure.h"

#include <windows.h>

#include <string>

namespace {

std::string SystemMessage(DWORD error)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length == 0 || text == nullptr ? std::string() : std::string(text, length);
    LocalFree(text);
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
