// FormatMessageA with FORMAT_MESSAGE_FROM_SYSTEM: Windows' own words for the
// last errors this layer sets, each ending in CR LF as Windows ends them.
#include <cstring>
#include <string_view>

#include "last_error.h"

namespace {

struct SystemMessage {
    DWORD error;
    std::string_view text;
};

constexpr SystemMessage kMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully.\r\n"},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified.\r\n"},
    {ERROR_ACCESS_DENIED, "Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, "The handle is invalid.\r\n"},
    {ERROR_GEN_FAILURE, "A device attached to the system is not functioning.\r\n"},
    {ERROR_NOT_SUPPORTED, "The request is not supported.\r\n"},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small.\r\n"},
    {ERROR_MR_MID_NOT_FOUND,
     "The system cannot find message text for message number 0x%1 in the message file for %2.\r\n"},
};

}  // namespace

// The length written, without its terminating zero; 0 and the last error when
// the message is unknown, the buffer too small or the request not one of these.
DWORD WINAPI FormatMessageA(DWORD dwFlags, LPCVOID /*lpSource*/, DWORD dwMessageId, DWORD /*dwLanguageId*/,
                            LPSTR lpBuffer, DWORD nSize, va_list* /*Arguments*/)
{
    // The system's messages only, read whole (none of these has an insert but
    // the one of ERROR_MR_MID_NOT_FOUND, which is shown as it stands).
    if ((dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0 ||
        lpBuffer == nullptr) {
        win32::Fail(ERROR_INVALID_PARAMETER);
        return 0;
    }
    for (const SystemMessage& message : kMessages) {
        if (message.error != dwMessageId)
            continue;
        if (message.text.size() >= nSize) {
            win32::Fail(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        std::memcpy(lpBuffer, message.text.data(), message.text.size());
        lpBuffer[message.text.size()] = '\0';
        return static_cast<DWORD>(message.text.size());
    }
    win32::Fail(ERROR_MR_MID_NOT_FOUND);
    return 0;
}
