// The simulated adapter as a port: DTR, RTS and CTS on the device's bench.
#pragma once

#include <memory>
#include <string>

#include "port_backend.h"

namespace win32 {

std::unique_ptr<PortBackend> OpenSimulatedPort(const std::string& device, bool withCard);

}  // namespace win32
