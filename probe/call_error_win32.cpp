#include "call_error.h"

#include <windows.h>

#include "system_message_win32.h"

void ClearCallError()
{
    SetLastError(0);
}

std::string CallErrorText()
{
    const DWORD error = GetLastError();
    if (error == 0)
        return "no reason given";
    const std::string message = SystemMessage(error);
    return (message.empty() ? "Windows error" : message) + " (error " + std::to_string(error) + ")";
}
