// A last-error value no call sets: put there before a call, it shows what the
// call left in the last error.
#pragma once

#include "win32_comm.h"

constexpr DWORD kUntouched = 0x2C0FFEE0;
