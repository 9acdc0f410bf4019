// The last error of the calling thread, as GetLastError reads it, and the
// codes this layer sets it to.
#pragma once

#include "win32_comm.h"

namespace win32 {

// Sets the last error and answers FALSE, for a call that fails with it.
BOOL Fail(DWORD error);

// The Win32 error a failed system call's errno stands for.
DWORD ErrorOfErrno(int error);

// Fail(ErrorOfErrno(errno)).
BOOL FailWithErrno();

}  // namespace win32
