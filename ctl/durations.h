// Durations as a user writes them on the command line: "500ms", "2s",
// "1.5s", "1min", "1h"; a plain number is seconds, as sleep(1) takes it.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

// Whole milliseconds, rounded down; nullopt for anything that is no duration
// (a sign, an unknown unit, no digits, more than a day).
std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text);
