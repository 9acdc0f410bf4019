// The simulated adapter as a port: DTR, RTS and CTS on the device's bench.
#pragma once

#include <memory>
#include <string>

#include "port_backend.h"
#include "port_backing.h"

namespace win32 {

// For the simulated kinds of backing. Like a real port, the simulated one is
// held exclusively: a second open of a device that is open fails, with the
// reason in error.
std::unique_ptr<PortBackend> OpenSimulatedPort(const PortBacking& backing, std::string& error);

}  // namespace win32
