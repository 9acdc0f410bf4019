// The relay port as the user knows it and as the bus driver opens it, from
// the relay program's own mode string.
#pragma once

#include <string>

// "COM2"
std::string RelayPortName();

// "\\.\com2"
std::string RelayPortPath();
