// Windows's own words for an error code, without the trailing full stop and line break.
#pragma once

#include <windows.h>

#include <string>

std::string SystemMessage(DWORD error);
