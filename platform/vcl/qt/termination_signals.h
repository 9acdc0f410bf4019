// SIGTERM, SIGINT and SIGHUP ask the program to close, as a log-off asks a window:
// the form's OnClose runs and the port is closed, rather than the process
// dying with the port open. Only while an object of this class lives.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> AskToClose);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::function<void()> askToClose_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
