// COM2=/dev/tty: the port is the terminal the user started the window
// program from (a pty made its controlling terminal: setsid and TIOCSCTTY).
// The port's raw mode leaves the interrupt key working there: Ctrl+C typed on
// that terminal closes the window as SIGINT does, status 0, and the terminal
// gets its settings back.
#include <gtest/gtest.h>

#include <termios.h>
#include <unistd.h>

#include "pty.h"
#include "spawned_program.h"
#include "temp_dir.h"
#include "wait_for.h"

namespace {

using namespace std::chrono_literals;

TEST(ControllingTerminalAsThePort, KeepsCtrlCWhichClosesTheWindow)
{
    Pty terminal;
    ASSERT_FALSE(terminal.Path().empty()) << "no pseudo-terminal available";
    TempDir dir;
    // setsid --ctty makes standard input, the pty, the controlling terminal.
    const std::vector<std::string> arguments{"-c", "exec setsid --ctty \"$0\" <\"$1\"", RELAYCARD_PROGRAM,
                                             terminal.Path()};
    SpawnedProgram program("/bin/sh",
                           {{"QT_QPA_PLATFORM", "offscreen"}, {"COM2", "/dev/tty"}, {"COM2_TRACE", std::nullopt}},
                           dir.Path().string(), {.arguments = arguments});
    ASSERT_TRUE(program.WaitToSay("COM2 (/dev/tty): serial port", 20s)) << program.StandardError();
    // Raw mode on: the Ctrl+C below reaches a terminal set as the port sets it.
    ASSERT_TRUE(WaitFor([&] { return (terminal.Settings().c_lflag & ICANON) == 0; }, 10s));

    const char interrupt = static_cast<char>(terminal.Settings().c_cc[VINTR]);
    ASSERT_EQ(write(terminal.Master(), &interrupt, 1), 1);
    const ProgramEnd end = program.Wait(10s);
    EXPECT_TRUE(end.ended) << "Ctrl+C on the terminal that is COM2 did nothing";
    EXPECT_EQ(end.exitCode, 0) << end.Describe() << "\n" << program.StandardError();
    EXPECT_TRUE(terminal.AsAtStart()) << "the terminal did not get its settings back";
}

}  // namespace
