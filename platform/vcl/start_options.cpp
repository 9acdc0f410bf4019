/*
 * Chooses the text that answers the command line and leaves printing and exiting to the caller. An
 * option counts wherever it stands among the arguments.
 */
#include "start_options.h"

#include <algorithm>

namespace {

// Compares whole arguments, case included: "--help" matches, "--Help" and "--help=all" do not.
bool Names(const std::vector<std::string>& Arguments, const char* Option)
{
    return std::find(Arguments.begin(), Arguments.end(), Option) != Arguments.end();
}

// On Windows COM2 is the system's own port; elsewhere the environment says
// what stands behind it.
// clang-format off
const char* const kUsage =
    "usage: relaycard [--help | --version]\n"
    "Switches the three relays of a relay card on an I2C bus made of COM2's\n"
    "handshake lines (DTR drives SDA, RTS drives SCL, CTS reads SDA back), in one\n"
    "small window. It takes no other arguments.\n"
#ifdef _WIN32
    "relaycard-probe checks the port, the adapter and the card first.\n";
#else
    "COM2 in the environment says what stands behind COM2: unset or sim, a\n"
    "simulated card; a path such as /dev/ttyUSB0, that serial port.\n"
    "COM2_TRACE=FILE writes a waveform of the three lines to FILE.\n"
    "With no display: xvfb-run -s '-screen 0 1280x1024x24' relaycard\n"
    "relaycard-probe checks the port, the adapter and the card first; man relaycard.\n";
#endif
// clang-format on

}  // namespace

std::optional<std::string> StartOptionAnswer(const std::vector<std::string>& Arguments)
{
    // Looked for first, so --help wins when both options are given.
    if (Names(Arguments, "--help"))
        return kUsage;
    // Starting from a std::string lets + join the pieces; two bare literals cannot be added.
    if (Names(Arguments, "--version"))
        return std::string("relaycard ") + RELAYCARD_VERSION + "\n";
    // Unknown arguments end here too, and are ignored.
    return std::nullopt;
}
