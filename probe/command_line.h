// What relaycard-probe was asked to do: it takes no argument but --list, --help and --version.
#pragma once

#include <string>

enum class ProbeCommand { RunChecks, ListPorts, ShowHelp, ShowVersion, Misuse };

ProbeCommand CommandOf(int argc, const char* const* argv);

// For Misuse, the line before the usage that names the argument it does not
// take: "relaycard-probe: unknown argument '--verbose'".
std::string MisuseLine(int argc, const char* const* argv);

// The usage, several lines, each ending in a newline.
std::string Usage();

// "relaycard-probe 1.0.0"
std::string VersionLine();
