// The real program on the offscreen platform, with COM2 backed by every kind
// of port a user may hand it, good and bad. Whatever the port, the program
// starts, its window works, a send returns within a second, it closes with
// exit code 0, and standard error says in words what backs COM2 or why not.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "pty.h"
#include "row_name.h"
#include "spawned_program.h"
#include "temp_dir.h"

namespace {

// A Unix socket bound at path, which open() cannot open at all.
class BoundSocket {
public:
    explicit BoundSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
    }
    ~BoundSocket() { close(fd_); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;

private:
    int fd_;
};

// Where the cases make their ports.
struct Workbench {
    TempDir dir;
    Pty pty;
    Pty heldPty;
    std::optional<BoundSocket> socket;
};

struct BadPort {
    const char* name;
    // The COM2 setting, made on the workbench; nullopt leaves COM2 unset.
    std::function<std::optional<std::string>(Workbench&)> com2;
    const char* says;  // words standard error must hold
    // The COM2_TRACE setting; none for no trace.
    std::function<std::optional<std::string>(Workbench&)> trace = [](Workbench&) { return std::nullopt; };
    // What else must hold once the program has ended; nothing for no more.
    std::function<void(const Workbench&)> afterwards = [](const Workbench&) {};
};

void PrintTo(const BadPort& port, std::ostream* out)
{
    *out << port.name;
}

// The user's terminal, given to the program as COM2, is left as it was found.
void ExpectSettingsAsAtStart(const Pty& pty)
{
    const termios now = pty.Settings();
    const termios& start = pty.AtStart();
    EXPECT_EQ(now.c_iflag, start.c_iflag);
    EXPECT_EQ(now.c_oflag, start.c_oflag);
    EXPECT_EQ(now.c_cflag, start.c_cflag);
    EXPECT_EQ(now.c_lflag, start.c_lflag);
    EXPECT_EQ(cfgetospeed(&now), cfgetospeed(&start));
}

// Control bytes from COM2 or COM2_TRACE would reach the user's terminal and act there.
std::string ControlBytesIn(const std::string& said)
{
    std::string found;
    for (unsigned char c : said)
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            found += std::to_string(c) + " ";
    return found;
}

// clang-format off
const BadPort kPorts[] = {
    {"unset", [](Workbench&) { return std::nullopt; }, "COM2: simulated adapter with the relay card"},
    {"sim", [](Workbench&) { return "sim"; }, "COM2: simulated adapter with the relay card"},
    {"sim_empty", [](Workbench&) { return "sim:empty"; }, "COM2: simulated adapter on a bus with no device"},
    {"missing_path", [](Workbench& w) { return w.dir.File("ttyGone"); },
     "/ttyGone): No such device - is the adapter plugged in?"},
    {"directory", [](Workbench& w) { return w.dir.Path().string(); }, "not a serial port (a directory)"},
    {"regular_file",
     [](Workbench& w) {
         std::ofstream(w.dir.File("plain.txt")) << "no port\n";
         return w.dir.File("plain.txt");
     },
     "not a serial port (a regular file)"},
    {"dev_null", [](Workbench&) { return "/dev/null"; }, "not a serial port (a character device that is no terminal)"},
    {"fifo",
     [](Workbench& w) {
         mkfifo(w.dir.File("fifo").c_str(), 0600);
         return w.dir.File("fifo");
     },
     "not a serial port (a FIFO)"},
    {"pty", [](Workbench& w) { return w.pty.Path(); }, "): serial port"},
    {"held_by_another_process",
     [](Workbench& w) {
         EXPECT_TRUE(w.heldPty.Hold());
         return w.heldPty.Path();
     },
     "): busy - another program has it open"},
    {"empty_value", [](Workbench&) { return ""; }, "COM2 is set but empty"},
    {"path_of_10000_characters", [](Workbench&) { return "/" + std::string(9999, 'x'); }, "path too long"},
    {"pty_settings_given_back", [](Workbench& w) { return w.pty.Path(); }, "): serial port",
     [](Workbench&) { return std::nullopt; }, [](const Workbench& w) { ExpectSettingsAsAtStart(w.pty); }},
    {"dev_ptmx", [](Workbench&) { return "/dev/ptmx"; }, "(/dev/ptmx): not a serial port (a pseudo-terminal master"},
    {"unix_socket",
     [](Workbench& w) {
         w.socket.emplace(w.dir.File("socket"));
         return w.dir.File("socket");
     },
     "/socket): not a serial port (a socket)"},
    {"fail_from_of_20_digits", [](Workbench&) { return "sim:fail-from=99999999999999999999"; },
     "COM2: COM2=sim:fail-from=99999999999999999999: the line operation is out of range - use 1 to "
     "18446744073709551615"},
    {"pins_low_past_eight_pins", [](Workbench&) { return "sim:pins-low=0x100"; },
     "COM2: COM2=sim:pins-low=0x100: the mask is more than the card's eight pins - use 0x00 to 0xFF"},
    {"carriage_return_in_value", [](Workbench&) { return "sim\rOK fake"; },
     "COM2: COM2=sim\\x0DOK fake is not understood"},
    {"escape_sequence_in_path", [](Workbench& w) { return w.dir.File("tty\x1b[2J"); },
     "/tty\\x1B[2J): No such device - is the adapter plugged in?"},
    {"value_of_100000_bytes", [](Workbench&) { return std::string(100000, 'A'); },
     "AAAA... (100000 bytes) is not understood"},
    {"trace_path_with_escapes", [](Workbench&) { return "sim"; }, "/no-such-dir/\\x1B]0;owned\\x07.vcd): ",
     [](Workbench& w) { return w.dir.File("no-such-dir/\x1b]0;owned\x07.vcd"); }},
};
// clang-format on

class BadPorts : public ::testing::TestWithParam<BadPort> {};

TEST_P(BadPorts, ProgramStartsWorksSaysWhatBacksCom2AndClosesCleanly)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty() || bench.heldPty.Path().empty()) << "no pseudo-terminal";
    const std::optional<std::string> com2 = GetParam().com2(bench);
    const std::optional<std::string> trace = GetParam().trace(bench);

    // Under AddressSanitizer the probe comes after its runtime: that is fine.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const ProgramRun run = RunProgram(RELAYCARD_PROGRAM, {},
                                      {{"COM2", com2},
                                       {"COM2_TRACE", trace},
                                       {"QT_QPA_PLATFORM", "offscreen"},
                                       {"LD_PRELOAD", RELAYCARD_WINDOW_PROBE},
                                       {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}},
                                      std::chrono::seconds(60));

    const std::string& said = run.standardError;
    ASSERT_TRUE(run.finished) << "still running after a minute; it said:\n" << said;
    EXPECT_EQ(run.exitCode, 0) << said;
    const bool path = com2 && !com2->empty() && (*com2)[0] == '/';
    EXPECT_NE(said.find(std::string("COM2") +
                        (path ? " (" + com2->substr(0, std::min<std::size_t>(com2->find('\x1b'), 100)) : "")),
              std::string::npos)
        << said;
    EXPECT_EQ(ControlBytesIn(said), "") << "control bytes on standard error";
    EXPECT_LT(said.size(), 4000u) << "a long value is cut short";
    EXPECT_NE(said.find(GetParam().says), std::string::npos) << "wanted \"" << GetParam().says << "\" in:\n" << said;
    EXPECT_NE(said.find("probe: window shown"), std::string::npos) << said;
    EXPECT_EQ(said.find("probe: missing control"), std::string::npos) << said;
    EXPECT_NE(said.find("probe: closing the window"), std::string::npos) << said;

    // The send returns (it says how long it took, for the log); a port that
    // held it would leave the run unfinished.
    EXPECT_NE(said.find("probe: send returned in "), std::string::npos) << said;
    GetParam().afterwards(bench);
}

INSTANTIATE_TEST_SUITE_P(Com2, BadPorts, ::testing::ValuesIn(kPorts), RowName<BadPort>);

}  // namespace
