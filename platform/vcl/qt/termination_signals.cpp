#include <cerrno>
#include <csignal>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "signal_taking.h"
#include "termination_signals.h"

namespace {

// A signal handler may do next to nothing: it writes one byte, and the
// message loop reads it as a socket event.
int pipeEnds[2] = {-1, -1};

// SIGHUP comes when the terminal the program was started from closes.
constexpr int kClosingSignals[] = {SIGTERM, SIGINT, SIGHUP};
bool taken[std::size(kClosingSignals)];

void OnSignal(int Number)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    const char byte = static_cast<char>(Number);
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> AskToClose) : askToClose_(std::move(AskToClose))
{
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the default actions stay
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
        }
        askToClose_();
    });
    // One the program started with ignored (nohup) stays ignored.
    for (std::size_t i = 0; i < std::size(kClosingSignals); ++i)
        taken[i] = TakeSignal(kClosingSignals[i], OnSignal);
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < std::size(kClosingSignals); ++i)
        if (taken[i])
            GiveSignalBack(kClosingSignals[i]);
    notifier_.reset();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
