// Why CreateFileA could not open the port, in words for the user.
#pragma once

#include <string>

// devicePath as the bus driver opens it ("\\.\com2").
std::string WhyPortDidNotOpen(const std::string& devicePath);
