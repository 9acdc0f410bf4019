// What relaycardctl was asked to do: one verb a run, its relays or byte, and
// the options. Nothing here touches the port: a wrong argument is found, and
// named, before anything is sent.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Verb { Set, On, Off, Byte, Status, Pulse, Count };

enum class OutputFormat { Text, Shell, Json };

struct CtlRequest {
    Verb verb = Verb::Status;
    std::vector<int> relays;  // 1 to 3, each once: set (empty for "none"), on, off, pulse
    std::uint8_t byte = 0;    // byte
    std::chrono::milliseconds pulseLength{0};
    int countFrom = 0;                // count: 0 to 254
    std::optional<long> countFrames;  // count: none means until a signal
    OutputFormat format = OutputFormat::Text;
    std::optional<std::chrono::milliseconds> portWait;  // --wait: how long a busy COM2 is waited for
};

enum class CtlAction { Run, ShowHelp, ShowVersion, Misuse };

struct CtlCommandLine {
    CtlAction action = CtlAction::Misuse;
    CtlRequest request;
    std::string misuse;  // for Misuse: "relaycardctl: relay 4: the card has relays 1 to 3"
};

CtlCommandLine ParseCommandLine(int argc, const char* const* argv);

// The usage, several lines, each ending in a newline.
std::string Usage();

// "relaycardctl 1.0.0"
std::string VersionLine();
