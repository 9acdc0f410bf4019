// Runs the real program once, with a few environment variables changed, and
// collects what it says on standard error; a run past its deadline is killed.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

struct ProgramRun {
    bool finished = false;  // false: it was still running at the deadline and was killed
    int exitCode = -1;      // -1 when it did not exit normally
    std::string standardError;
    std::chrono::milliseconds took{0};
};

// A value of nullopt unsets the variable.
ProgramRun RunProgram(const std::string& program, const std::map<std::string, std::optional<std::string>>& changes,
                      std::chrono::seconds deadline);
