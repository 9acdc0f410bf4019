// The line calls set the last error as Windows does, on Windows and in the
// port layer on Linux (which maps the ioctl's errno), so one reading serves both.
#include "call_error.h"

#include "system_message.h"
#include "win32_comm.h"

void ClearCallError()
{
    SetLastError(ERROR_SUCCESS);
}

std::string CallErrorText()
{
    const DWORD error = GetLastError();
    if (error == ERROR_SUCCESS)
        return "no reason given";
    return SystemErrorText(error);
}
