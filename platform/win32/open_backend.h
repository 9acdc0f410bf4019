// The backend a port's backing names, opened.
#pragma once

#include <memory>
#include <string>

#include "port_backend.h"
#include "port_backing.h"

namespace win32 {

// nullptr, and a reason a user can act on, when the port cannot be had.
std::unique_ptr<PortBackend> OpenBackend(const PortBacking& backing, std::string& error);

}  // namespace win32
