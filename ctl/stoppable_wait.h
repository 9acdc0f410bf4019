// Waits that a stop signal cuts short (program_end.h's StopSignal): a pulse,
// the counting pattern's ticks, a busy port waited for.
#pragma once

#include <chrono>

// True when the time came; false as soon as a stop signal has arrived.
bool WaitUnlessStopped(std::chrono::steady_clock::time_point until);
