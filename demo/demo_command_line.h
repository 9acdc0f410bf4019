// What relaycard-demo was asked to do. It takes no argument but --help and
// --version: anything else moves nothing, for on a real port the demo would
// switch relays a user did not mean to switch.
#pragma once

#include <string>

enum class DemoCommand { RunDemo, ShowHelp, ShowVersion, Misuse };

DemoCommand DemoCommandOf(int argc, const char* const* argv);

// For Misuse, the line before the usage: "relaycard-demo: unknown argument '-x'".
std::string DemoMisuseLine(int argc, const char* const* argv);

// The usage, several lines, each ending in a newline.
std::string DemoUsage();

// "relaycard-demo 1.0.0"
std::string DemoVersionLine();
