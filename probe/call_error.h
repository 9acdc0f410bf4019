// Why the last system call failed, in the system's own words.
#pragma once

#include <string>

// Forgets the last error, so that a call that fails without setting one is told apart.
void ClearCallError();

// "Input/output error", "The device does not recognize the command (error 22)";
// "no reason given" when the failed call set none.
std::string CallErrorText();
