#include "blocked_output.h"

// Windows has no restart flag to take away: its Ctrl+C handler runs on a
// thread of its own, and a write the console or a pipe holds stays held.
void LetStopSignalsCutWrites() {}
