// The bench behind the simulated port that is open, for what stands beside
// the system and shows the card (its panel, the demo's report). Not one of
// the Win32 functions: only a program that links relaycard_sim includes this.
#pragma once

#include "sim_bench.h"

namespace win32 {

// The bench of the simulated port opened last and still open; nullptr when
// no simulated port is open.
sim::SimBench* OpenSimulatedBench();

}  // namespace win32
