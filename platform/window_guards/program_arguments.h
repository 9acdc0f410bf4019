// The program's arguments, for a main block that takes none: the window
// program's main is the system's own, and answers nothing itself.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's name, as main was given them.
const std::vector<std::string>& ProgramArguments();
