// relaycardctl: switches and reads the relays on COM2 from a shell script, a
// cron job or another program, one command a run (command_line.h has them,
// card_commands.h what each sends and its exit status).
//
// Nothing is sent on a wrong argument: it is named, then the usage on
// standard error, status 64. SIGINT, SIGTERM, SIGHUP and SIGPIPE end the
// frame under way whole, undo a pulse, and close the port (its settings given
// back) before the signal ends the program. A report that did not reach
// standard output makes the exit status 1, after the port is closed.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "blocked_output.h"
#include "card_commands.h"
#include "card_opening_wait.h"
#include "card_report.h"
#include "command_line.h"
#include "port_name.h"
#include "printable_text.h"
#include "program_end.h"
#include "standard_streams.h"

namespace {

constexpr int kMisuseStatus = 64;  // EX_USAGE
constexpr int kFailedStatus = 1;

// The errno of the first write to standard output that failed; 0 while all went.
int firstOutputError = 0;

void Print(const std::string& text)
{
    errno = 0;
    if ((std::fputs(text.c_str(), stdout) == EOF || std::fflush(stdout) != 0) && firstOutputError == 0)
        firstOutputError = errno != 0 ? errno : EIO;
}

int Ended(int status)
{
    const bool written = OutputWritten("relaycardctl", firstOutputError) && firstOutputError == 0;
    return written ? status : kFailedStatus;
}

void Say(const std::string& words)
{
    std::fprintf(stderr, "relaycardctl: %s\n", words.c_str());
}

// Now that the port is closed. what: "after 2 frames, the pulse undone, COM2 closed"
[[noreturn]] void EndAsSignalled(int number, const std::string& what)
{
    std::fflush(stdout);
    std::fprintf(stderr, "relaycardctl: %s - stopped %s\n", SignalName(number), what.c_str());
    EndBySignal(number);
}

std::string AfterFrames(const CtlRequest& request, int framesSent)
{
    std::string after = framesSent == 1 ? "1 frame" : std::to_string(framesSent) + " frames";
    if (request.verb == Verb::Pulse && framesSent == 2)
        after += ", the pulse undone";
    return "after " + after + ", " + RelayPortName() + " closed";
}

// A reader that went away raises SIGPIPE at the write that fails: that is
// lost output (status 1), not a stop asked for.
bool StoppedBySignal()
{
#ifdef SIGPIPE
    if (StopSignal == SIGPIPE && firstOutputError == EPIPE)
        return false;
#endif
    return StopSignal != 0;
}

int RunOnCard(const CtlRequest& request)
{
    CatchStopSignals(true);
    LetStopSignalsCutWrites();
    const CardOpening opening = OpenCardWaiting(request.portWait);
    if (opening.reach == CardReach::PortFailed) {
        CloseCard();
        if (StopSignal != 0)
            EndAsSignalled(StopSignal, PortNeverOpened(opening) ? "while waiting for " + RelayPortName() +
                                                                      ", which never opened: the relays have not moved"
                                                                : AfterFrames(request, 0));
        Say(opening.words + " - the relays have not moved");
        return Ended(kFailedStatus);
    }
    const CommandEnd end = RunCommand(
        request, opening, [&](const CardReport& report) { Print(ReportLine(request.format, report)); },
        [] { return firstOutputError == 0; });
    CloseCard();
    if (StoppedBySignal())
        EndAsSignalled(StopSignal, AfterFrames(request, end.framesSent));
    if (end.status != 0)
        Say(end.words);
    return Ended(end.status);
}

}  // namespace

int main(int argc, char** argv)
{
    OpenClosedStandardStreams();
    const CtlCommandLine commandLine = ParseCommandLine(argc, argv);
    switch (commandLine.action) {
    case CtlAction::ShowHelp: Print(Usage()); return Ended(0);
    case CtlAction::ShowVersion: Print(VersionLine() + "\n"); return Ended(0);
    case CtlAction::Misuse:
        std::fprintf(stderr, "%s\n%s", commandLine.misuse.c_str(), Usage().c_str());
        return kMisuseStatus;
    case CtlAction::Run: break;
    }
    return RunOnCard(commandLine.request);
}
