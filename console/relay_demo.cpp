// Sends one relay frame and three counting steps to whatever backs COM2, then
// closes the port, saying after each frame whether it was acknowledged.
//
// SIGINT, SIGTERM (and SIGHUP, where there is one) stop it after the frame
// under way: the port is closed, and its line trace with it, before the
// signal ends the program; a second one ends it at once. Output that could
// not be written makes the exit status 1.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "demo_card_report.h"
#include "i2c.h"
#include "relay_control.h"
#include "standard_streams.h"

namespace {

constexpr int kFrames = 4;

volatile std::sig_atomic_t StopSignal = 0;

void OnStopSignal(int Number)
{
    StopSignal = Number;
}

const char* SignalName(int Number)
{
    switch (Number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
#ifdef SIGHUP
    case SIGHUP: return "SIGHUP";
#endif
    }
    return "a signal";
}

#ifdef _WIN32
// The C runtime puts the default back before it calls the handler.
void CatchStopSignals()
{
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}
#else
// A signal ignored when the demo started (nohup, a background job) stays ignored.
void CatchStopSignals()
{
    for (const int Number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction Current {};
        if (sigaction(Number, nullptr, &Current) != 0 || Current.sa_handler == SIG_IGN)
            continue;
        struct sigaction Action {};
        Action.sa_handler = OnStopSignal;
        sigemptyset(&Action.sa_mask);
        Action.sa_flags = SA_RESTART | SA_RESETHAND;
        sigaction(Number, &Action, nullptr);
    }
}
#endif

// Sends frame Index (0: the relays, then the counting steps) and says how it went.
void SendFrame(int Index)
{
    if (Index == 0) {
        SendRelayState(true, false, true);
        std::printf("sent relay byte 0x%02X, acknowledged: %s\n", RelayByte, AckReceived ? "yes" : "no");
    } else {
        const int Value = Counter;
        SendCountingStep();
        std::printf("sent counting value %d, acknowledged: %s\n", Value, AckReceived ? "yes" : "no");
    }
    ReportCard();
}

// The signal's own end, now that the port is closed: the handler has put its default back.
[[noreturn]] void EndAsSignalled(int Number, int FramesSent)
{
    std::fflush(stdout);
    std::fprintf(stderr, "relaycard-demo: %s - stopped after %d of %d frames%s\n", SignalName(Number), FramesSent,
                 kFrames, PortOpen ? ", COM2 closed" : "");
    std::signal(Number, SIG_DFL);
    std::raise(Number);
    std::_Exit(128 + Number);
}

bool OutputWritten()
{
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
        return true;
    std::fprintf(stderr, "relaycard-demo: standard output: %s\n", errno != 0 ? std::strerror(errno) : "write error");
    return false;
}

}  // namespace

int main()
{
    OpenClosedStandardStreams();
    CatchStopSignals();
    StartRelayConsole();
    std::printf("port %s\n", PortOpen ? "opened" : "did not open");

    int FramesSent = 0;
    while (FramesSent < kFrames && StopSignal == 0)
        SendFrame(FramesSent++);

    ShutDownRelayConsole();
    if (StopSignal != 0)
        EndAsSignalled(StopSignal, FramesSent);
    return OutputWritten() ? EXIT_SUCCESS : EXIT_FAILURE;
}
