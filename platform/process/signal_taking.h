// How every program takes a signal over, with one rule: only from the
// signal's default action. A signal the program started with ignored (nohup's
// SIGHUP; SIGINT for a script's background job) stays ignored, as whoever
// started it so expects; one that another part of the program handles already
// keeps its handler.
#pragma once

#include <csignal>

using SignalHandler = void (*)(int);

// Handler, or SIG_IGN, for signal Number where its action is the default;
// true when it took the signal. Interrupted system calls go on afterwards.
// With FirstOnly the default action is back once the handler runs, so a
// second such signal ends the program at once.
bool TakeSignal(int Number, SignalHandler Handler, bool FirstOnly = false);

// The default action again, for a signal that TakeSignal took.
void GiveSignalBack(int Number);
