// relaycard-probe: tells a user what stands between COM2 and the relay card.
//   relaycard-probe             runs the checks (checks.h)
//   relaycard-probe --help      the usage
//   relaycard-probe --version   "relaycard-probe 1.0.0"
// Anything else is a wrong argument: the usage on standard error, status 64.
#include <cstdio>

#include "checks.h"
#include "command_line.h"
#include "standard_streams.h"

namespace {

constexpr int kMisuseStatus = 64;  // EX_USAGE

}  // namespace

int main(int argc, char** argv)
{
    OpenClosedStandardStreams();
    switch (CommandOf(argc, argv)) {
    case ProbeCommand::ShowHelp:
        std::fputs(Usage().c_str(), stdout);
        return 0;
    case ProbeCommand::ShowVersion:
        std::puts(VersionLine().c_str());
        return 0;
    case ProbeCommand::Misuse:
        std::fputs(Usage().c_str(), stderr);
        return kMisuseStatus;
    case ProbeCommand::RunChecks:
        break;
    }
    return static_cast<int>(RunChecks());
}
