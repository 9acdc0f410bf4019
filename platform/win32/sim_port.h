// The simulated adapter as a port: DTR, RTS and CTS on the device's bench.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "port_backend.h"

namespace win32 {

struct SimulatedPortSetup {
    std::string device;          // "COM2": names the bench
    bool withCard = true;        // false: a bus with no device on it
    std::uint64_t failFrom = 0;  // the adapter vanishes at this line operation (1 = the first); 0 never
};

// Like a real port, the simulated one is held exclusively: a second open of a
// device that is open fails, with the reason in error.
std::unique_ptr<PortBackend> OpenSimulatedPort(const SimulatedPortSetup& setup, std::string& error);

}  // namespace win32
