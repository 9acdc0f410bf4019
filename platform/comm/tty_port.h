// A real serial port, through termios and the modem-control ioctls.
#pragma once

#include <memory>
#include <string>

#include "port_backend.h"

namespace win32 {

// Opens path for exclusive use; nullptr and a reason a user can act on when it cannot.
std::unique_ptr<PortBackend> OpenTtyPort(const std::string& path, std::string& error);

}  // namespace win32
