// Every signal whose default ends the process and that a program may catch
// asks the program to close, as a log-off asks a window: the form's OnClose
// runs and the port is closed, rather than the process dying with the port
// open. SIGTERM, SIGINT and SIGHUP end it then with status 0, as its close
// box does; the others (SIGUSR1, SIGALRM, ...) end it by themselves once the
// port is given back. A second signal before the message loop has taken the
// first (a loop that is stuck) closes the form at once, from the signal, and
// ends the program by it. Only while an object of this class lives.
//
// Left to their defaults: SIGQUIT, whose core shows the program as it was, and
// the signals of the program's own faults (SIGSEGV, SIGBUS, ...).
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

class TerminationSignals {
public:
    // AskToClose runs in the message loop; CloseAtOnce in the signal handler.
    TerminationSignals(std::function<void()> AskToClose, void (*CloseAtOnce)());
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // The signal the program is to end by once it has closed; 0 for none, and
    // for SIGTERM, SIGINT and SIGHUP.
    static int EndingSignal();

private:
    std::function<void()> askToClose_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
