// The window program with the timer probe loaded into it: once its window is
// up it counts (a frame each 500 ms) and says "probe: counting", tracing to
// trace, until something ends it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "spawned_program.h"
#include "temp_dir.h"

struct CountingOptions {
    std::vector<int> ignored;  // signals it starts with ignored
    // When not 0: the probe then holds the message loop in a handler that
    // never returns, that long after the counting began, and says "probe: stuck".
    int stuckAfterMs = 0;
    std::string com2 = "sim";
};

std::unique_ptr<SpawnedProgram> CountingWindowProgram(const std::string& program, const std::string& timerProbe,
                                                      const TempDir& dir, const std::string& trace,
                                                      CountingOptions options = {});
