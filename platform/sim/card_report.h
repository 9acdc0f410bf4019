// One line on standard output of what a simulated card latched, and how many
// frames it has had: for a program beside the system, such as the relay demo.
#pragma once

#include "sim_bench.h"

namespace sim {

// A bench without a card (or none at all) says so.
void PrintCardReport(const SimBench* bench);

}  // namespace sim
