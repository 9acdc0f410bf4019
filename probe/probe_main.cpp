// relaycard-probe: tells a user what stands between COM2 and the relay card.
//   relaycard-probe             runs the checks (checks.h)
//   relaycard-probe --list      the serial ports of this machine, none opened
//   relaycard-probe --help      the usage
//   relaycard-probe --version   "relaycard-probe 1.0.0"
// Anything else is a wrong argument: it is named, then the usage on standard
// error, status 64.
//
// SIGINT, SIGTERM, SIGHUP and SIGPIPE stop it after the check under way: the
// port is closed (termios given back, the exclusive lock released) before the
// signal ends it. A report that did not reach standard output makes the exit
// status 1.
#include <cstdio>
#include <vector>

#include "checks.h"
#include "command_line.h"
#include "port_identity.h"
#include "printable_text.h"
#include "probe_output.h"
#include "program_end.h"
#include "standard_streams.h"

namespace {

constexpr int kMisuseStatus = 64;  // EX_USAGE
constexpr int kLostOutputStatus = 1;
constexpr int kCannotListStatus = 1;

int Ended(int status)
{
    return OutputWritten("relaycard-probe", FirstOutputErrorNumber()) ? status : kLostOutputStatus;
}

// One line a port, so a user finds the one to name as COM2. An empty list
// the system could not give is no "none found": 1, and why.
int ListPorts()
{
    std::string problem;
    const std::vector<PortIdentity> ports = SerialPorts(problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "relaycard-probe: cannot list the serial ports: %s\n",
                     win32::PrintableText(problem).c_str());
        return kCannotListStatus;
    }
    if (ports.empty())
        SayLine("No serial port found on this machine.");
    for (const PortIdentity& port : ports)
        SayLine(win32::PrintableText(port.port) + ": " + IdentityText(port));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    OpenClosedStandardStreams();
    switch (CommandOf(argc, argv)) {
    case ProbeCommand::ListPorts: return Ended(ListPorts());
    case ProbeCommand::ShowHelp: std::fputs(Usage().c_str(), stdout); return Ended(0);
    case ProbeCommand::ShowVersion: std::puts(VersionLine().c_str()); return Ended(0);
    case ProbeCommand::Misuse:
        std::fprintf(stderr, "%s\n%s", MisuseLine(argc, argv).c_str(), Usage().c_str());
        return kMisuseStatus;
    case ProbeCommand::RunChecks: break;
    }
    CatchStopSignals(true);
    const ChecksRun run = RunChecks();
    if (StopSignal != 0) {
        std::fprintf(stderr, "relaycard-probe: %s - stopped after the check \"%s\", COM2 closed\n",
                     SignalName(StopSignal), run.lastCheck.c_str());
        EndBySignal(StopSignal);
    }
    return Ended(static_cast<int>(run.status));
}
