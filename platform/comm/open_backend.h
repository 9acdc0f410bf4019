// The backend a port's backing names, opened.
#pragma once

#include <memory>
#include <string>

#include "port_backend.h"
#include "port_backing.h"

namespace win32 {

// nullptr, a reason a user can act on and the last error set, when the port cannot be had.
std::unique_ptr<PortBackend> OpenBackend(const PortBacking& backing, std::string& error);

}  // namespace win32
