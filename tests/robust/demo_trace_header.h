// The room a FIFO is given so that the demo's trace blocks at its first
// frame: the header and the records of the idle bus fit, a frame does not.
#pragma once

#include <cstddef>
#include <string>

#include "temp_dir.h"

// 0 when the demo wrote no trace to measure.
std::size_t DemoTraceRoomBeforeFirstFrame(const std::string& demo, const TempDir& dir);
