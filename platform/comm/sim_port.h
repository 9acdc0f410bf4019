// The simulated adapter as a port: DTR, RTS and CTS on the device's bench.
#pragma once

#include <memory>
#include <string>

#include "port_backend.h"
#include "port_setting.h"
#include "sim_bench.h"

namespace win32 {

// For the simulated kinds of backing. Like a real port, the simulated one is
// held exclusively: a second open of a device that is open fails, with the
// reason in error.
std::unique_ptr<PortBackend> OpenSimulatedPort(const PortBacking& backing, std::string& error);

// The bench of the simulated port opened last and still open, for what stands
// beside the system and shows the card (its panel, the demo's report); nullptr
// when no simulated port is open. Not one of the Win32 functions: only a
// program that links relaycard_sim asks it.
sim::SimBench* OpenSimulatedBench();

}  // namespace win32
