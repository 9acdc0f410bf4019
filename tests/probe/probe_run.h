// Runs relaycard-probe once, as a user runs it from a shell, with arguments
// and a few environment variables changed; collects both of its outputs. A run
// past its deadline is killed.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProbeRun {
    bool finished = false;  // false: still running at the deadline, and killed
    int exitCode = -1;      // -1 when it did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// A value of nullopt unsets the variable.
ProbeRun RunProbe(const std::string& program, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::optional<std::string>>& changes, std::chrono::seconds deadline);
