// --help and --version, answered before a window or a display is needed. The
// program takes no other arguments and starts its window whatever else it is given.
#pragma once

#include <optional>
#include <string>
#include <vector>

// What the program prints for its command line (the arguments after the
// program's name): the usage for --help, "relaycard 1.0.0" for --version,
// nothing when it is to start its window. Lines end in "\n".
std::optional<std::string> StartOptionAnswer(const std::vector<std::string>& Arguments);

// The backend's part, called first by Application->Initialize: prints the
// answer on standard output and ends the program (0; 1 when it cannot be
// written), or returns.
void AnswerStartOptions();
