/*
 * Turns the argument list into one command and builds the texts that go with it, printing nothing
 * itself. The caller acts on what CommandOf returns and, on Misuse, passes the same argc and argv
 * to MisuseLine, so the two must judge the arguments alike.
 */
#include "command_line.h"

#include <cstring>

#include "printable_text.h"

ProbeCommand CommandOf(int argc, const char* const* argv)
{
    if (argc <= 1)
        return ProbeCommand::RunChecks;
    // Counted before any argument is read, so "--list --help" is Misuse although each word alone
    // is valid.
    if (argc > 2)
        return ProbeCommand::Misuse;
    if (std::strcmp(argv[1], "--list") == 0)
        return ProbeCommand::ListPorts;
    if (std::strcmp(argv[1], "--help") == 0)
        return ProbeCommand::ShowHelp;
    if (std::strcmp(argv[1], "--version") == 0)
        return ProbeCommand::ShowVersion;
    return ProbeCommand::Misuse;
}

std::string MisuseLine(int argc, const char* const* argv)
{
    // The second argument is the one named: for "--list --help" that is '--help'.
    if (argc > 2)
        return "relaycard-probe: one argument at most, and '" + win32::PrintableText(argv[2]) + "' is a second one";
    // With no argument argv[1] may be null, so an empty text takes its place.
    return "relaycard-probe: unknown argument '" + win32::PrintableText(argc > 1 ? argv[1] : "") + "'";
}

std::string Usage()
{
    return "usage: relaycard-probe [--list | --help | --version]\n"
           "Checks the adapter and the relay card on COM2, one line per check: the port,\n"
           "the device behind it, its modem status, the SDA read-back on CTS, the card at\n"
           "address byte 0x70 and the bus timing. Only address bytes are sent, never a\n"
           "data byte: no relay moves. --list names the serial ports of this machine with\n"
           "their drivers, and opens none of them.\n"
           "Exit status: 0 the card answered at 0x70, 1 the port did not open, its adapter\n"
           "stopped answering or the report could not be written, 2 the port cannot report\n"
           "CTS or set DTR and RTS, or the SDA read-back failed, 3 the card did not answer\n"
           "at 0x70, 64 a wrong argument.\n";
}

std::string VersionLine()
{
    return std::string("relaycard-probe ") + RELAYCARD_VERSION;
}
