#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "program_end.h"
#include "signal_taking.h"
#include "termination_signals.h"

namespace {

// A signal handler may do next to nothing: it writes one byte, and the
// message loop reads it as a socket event.
int pipeEnds[2] = {-1, -1};
void (*closeAtOnce)() = nullptr;
volatile std::sig_atomic_t firstSignal = 0;
volatile std::sig_atomic_t closing = 0;  // the loop has begun to close the form

std::vector<int>& Taken()
{
    static std::vector<int> taken;
    return taken;
}

// The signals whose default action ends the process without a core.
std::vector<int> EndingSignals()
{
    std::vector<int> numbers = {SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO, SIGPWR};
#ifdef SIGSTKFLT
    numbers.push_back(SIGSTKFLT);
#endif
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number)
        numbers.push_back(number);
    return numbers;
}

bool ClosesAsTheCloseBox(int Number)
{
    return Number == SIGTERM || Number == SIGINT || Number == SIGHUP;
}

void GiveAllBack()
{
    for (const int number : Taken())
        GiveSignalBack(number);
}

void OnSignal(int Number)
{
    // The interrupted code may be about to read errno.
    const int savedErrno = errno;
    if (firstSignal == 0) {
        firstSignal = Number;
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &byte, 1);
    } else {
        // From here on any of them ends the program at once, as it would have.
        GiveAllBack();
        // A close under way in the loop is left to finish.
        if (!closing) {
            closing = 1;
            if (closeAtOnce)
                closeAtOnce();
            // Held back while its handler runs, it would wait for good.
            sigset_t self;
            sigemptyset(&self);
            sigaddset(&self, Number);
            pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
            EndBySignal(Number);
        }
    }
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> AskToClose, void (*CloseAtOnce)())
    : askToClose_(std::move(AskToClose))
{
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;  // the default actions stay
    closeAtOnce = CloseAtOnce;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
        }
        closing = 1;
        askToClose_();
    });
    // One the program started with ignored (nohup) stays ignored.
    for (const int number : EndingSignals()) {
        if (TakeSignal(number, OnSignal))
            Taken().push_back(number);
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!notifier_)
        return;
    GiveAllBack();
    Taken().clear();
    notifier_.reset();
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
    closeAtOnce = nullptr;
}

int TerminationSignals::EndingSignal()
{
    const int number = firstSignal;
    return ClosesAsTheCloseBox(number) ? 0 : number;
}
