// How the programs beside the window end: a termination signal stops them
// after the step under way, so the port is closed (termios given back, the
// exclusive lock released) before the signal ends them; and a report that did
// not reach standard output makes the exit status 1.
#pragma once

#include <csignal>

// The signal that asked for the stop; 0 until one arrives.
extern volatile std::sig_atomic_t StopSignal;

// SIGINT, SIGTERM and SIGHUP (where there is one), each unless it was ignored
// at the start (signal_taking.h has the rule); a second one of these ends
// the program at once. With BrokenPipeToo, SIGPIPE as well: a reader that went
// away (| head -1) then stops the program, and later writes only fail.
void CatchStopSignals(bool BrokenPipeToo = false);

// "SIGINT", "SIGPIPE", ...; "a signal" for one it does not name.
const char* SignalName(int Number);

// The signal's own end, once the port is closed: standard output flushed,
// the default action put back and the signal raised again.
[[noreturn]] void EndBySignal(int Number);

// True when everything written to standard output got there. Otherwise says
// "Program: standard output: No space left on device" on standard error.
// EarlierError is the errno of a failed flush the program made on the way.
bool OutputWritten(const char* Program, int EarlierError = 0);
