#include "last_error.h"

#include <cerrno>

namespace {

// Each thread has its own, as on Windows.
thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

DWORD WINAPI GetLastError()
{
    return lastError;
}

void WINAPI SetLastError(DWORD dwErrCode)
{
    lastError = dwErrCode;
}

namespace win32 {

BOOL Fail(DWORD error)
{
    SetLastError(error);
    return FALSE;
}

// A port that is missing or gone from its name is not found; one that is
// held or forbidden is denied; what a tty cannot do is not supported (as a
// pty's modem lines); a port that stops answering has failed.
DWORD ErrorOfErrno(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case ENXIO:
    case ENODEV: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOTTY:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    default: return ERROR_GEN_FAILURE;
    }
}

BOOL FailWithErrno()
{
    return Fail(ErrorOfErrno(errno));
}

}  // namespace win32
