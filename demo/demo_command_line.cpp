/*
 * Sorts the arguments by their count, then by exact spelling, and words the answers;
 * DemoMisuseLine repeats the count test of DemoCommandOf, so the two must change together.
 */
#include "demo_command_line.h"

#include <cstring>

#include "printable_text.h"

DemoCommand DemoCommandOf(int argc, const char* const* argv)
{
    // An argc of 0, from a caller that passes no program name, runs the demo too.
    if (argc <= 1)
        return DemoCommand::RunDemo;
    if (argc > 2)
        return DemoCommand::Misuse;
    if (std::strcmp(argv[1], "--help") == 0)
        return DemoCommand::ShowHelp;
    if (std::strcmp(argv[1], "--version") == 0)
        return DemoCommand::ShowVersion;
    return DemoCommand::Misuse;
}

std::string DemoMisuseLine(int argc, const char* const* argv)
{
    // The second argument is named even if the first is unknown as well: "-x -y" names '-y'.
    if (argc > 2)
        return "relaycard-demo: one argument at most, and '" + win32::PrintableText(argv[2]) + "' is a second one";
    // At argc 1 argv[1] is the null that ends the list, so empty text takes its place.
    return "relaycard-demo: unknown argument '" + win32::PrintableText(argc > 1 ? argv[1] : "") + "'";
}

std::string DemoUsage()
{
    return "usage: relaycard-demo [--help | --version]\n"
           "Opens COM2, sends relays 1 and 3 and three counting steps to the relay card,\n"
           "one frame each, says after each whether the card acknowledged it, and closes\n"
           "the port. On a real card the relays move.\n"
           "Exit status: 0 done, 1 the report could not be written, 64 a wrong argument;\n"
           "stopped by a signal, it ends by that signal once COM2 is closed.\n";
}

std::string DemoVersionLine()
{
    return std::string("relaycard-demo ") + RELAYCARD_VERSION;
}
