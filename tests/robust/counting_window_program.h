// The window program with the timer probe loaded into it: once its window is
// up it counts (a frame each 500 ms) and says "probe: counting", tracing to
// trace, until something ends it. With stuckAfterMs, the probe then holds
// the message loop in a handler that never returns, that long after the
// counting began, and says "probe: stuck".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "spawned_program.h"
#include "temp_dir.h"

std::unique_ptr<SpawnedProgram> CountingWindowProgram(const std::string& program, const std::string& timerProbe,
                                                      const TempDir& dir, const std::string& trace,
                                                      std::vector<int> ignored = {}, int stuckAfterMs = 0);
