// Sends one relay frame and three counting steps to whatever backs COM2, then
// closes the port, saying after each frame whether it was acknowledged, and
// at the end that the port it opened is closed. --help and --version answer
// and open nothing; any other argument is named before the usage, status 64.
//
// SIGINT, SIGTERM (and SIGHUP, where there is one) stop it after the frame
// under way: the port is closed, and its line trace with it, before the
// signal ends the program; a second one ends it at once. Output that could
// not be written makes the exit status 1.
#include <cstdio>
#include <cstdlib>

#include "card_line.h"
#include "demo_command_line.h"
#include "i2c.h"
#include "program_end.h"
#include "relay_control.h"
#include "standard_streams.h"

namespace {

constexpr int kFrames = 4;
constexpr int kMisuseStatus = 64;  // EX_USAGE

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

// Now that the port is closed.
[[noreturn]] void EndAsSignalled(int Number, int FramesSent)
{
    std::fflush(stdout);
    std::fprintf(stderr, "relaycard-demo: %s - stopped after %d of %d frames%s\n", SignalName(Number), FramesSent,
                 kFrames, PortOpen ? ", COM2 closed" : "");
    EndBySignal(Number);
}

}  // namespace

int main(int argc, char** argv)
{
    OpenClosedStandardStreams();
    switch (DemoCommandOf(argc, argv)) {
    case DemoCommand::ShowHelp:
        std::fputs(DemoUsage().c_str(), stdout);
        return OutputWritten("relaycard-demo") ? EXIT_SUCCESS : EXIT_FAILURE;
    case DemoCommand::ShowVersion:
        std::puts(DemoVersionLine().c_str());
        return OutputWritten("relaycard-demo") ? EXIT_SUCCESS : EXIT_FAILURE;
    case DemoCommand::Misuse:
        std::fprintf(stderr, "%s\n%s", DemoMisuseLine(argc, argv).c_str(), DemoUsage().c_str());
        return kMisuseStatus;
    case DemoCommand::RunDemo: break;
    }
    CatchStopSignals();
    StartRelayConsole();
    std::printf("port %s\n", PortOpen ? "opened" : "did not open");

    int FramesSent = 0;
    while (FramesSent < kFrames && StopSignal == 0)
        SendFrame(FramesSent++);

    ShutDownRelayConsole();
    if (StopSignal != 0)
        EndAsSignalled(StopSignal, FramesSent);
    if (PortOpen)
        std::printf("COM2 closed\n");
    return OutputWritten("relaycard-demo") ? EXIT_SUCCESS : EXIT_FAILURE;
}
