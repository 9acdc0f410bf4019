// Why the last system call failed, in the system's own words.
#pragma once

#include <string>

// Forgets the last error, so that a call that fails without setting one is told apart.
void ClearCallError();

// "The request is not supported (error 50)", "A device attached to the
// system is not functioning (error 31)";
// "no reason given" when the failed call set none.
std::string CallErrorText();
