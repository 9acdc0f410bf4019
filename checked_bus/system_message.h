// The system's own words for a Win32 error code, without the trailing full
// stop and line break: Windows's on Windows, the port layer's on Linux.
#pragma once

#include <string>

#include "win32_comm.h"

std::string SystemMessage(DWORD error);

// "The system cannot find the file specified (error 2)".
std::string SystemErrorText(DWORD error);
