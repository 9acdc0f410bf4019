/*
 * Wraps the calling thread's last-error value, which a later system call may overwrite.
 */
#include "call_error.h"

#include <windows.h>

#include "system_message.h"

void ClearCallError()
{
    SetLastError(0);
}

std::string CallErrorText()
{
    const DWORD error = GetLastError();
    if (error == 0)
        return "no reason given";
    return SystemErrorText(error);
}
