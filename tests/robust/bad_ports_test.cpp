// The real program on the offscreen platform, with COM2 backed by every kind
// of port a user may hand it, good and bad. Whatever the port, the program
// starts, its window works, a send returns within a second, it closes with
// exit code 0, and standard error says in words what backs COM2 or why not.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "program_run.h"
#include "temp_dir.h"

namespace {

// A pseudo-terminal; held, it is also a port that another process has open.
class Pty {
public:
    Pty()
    {
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0 && ptsname(master_) != nullptr)
            path_ = ptsname(master_);
    }
    ~Pty()
    {
        if (held_ >= 0)
            close(held_);
        if (master_ >= 0)
            close(master_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& Path() const { return path_; }

    // Opened for exclusive use, as the program itself would.
    bool Hold()
    {
        held_ = open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        return held_ >= 0 && flock(held_, LOCK_EX | LOCK_NB) == 0 && ioctl(held_, TIOCEXCL) == 0;
    }

private:
    int master_ = -1;
    int held_ = -1;
    std::string path_;
};

// Where the cases make their ports.
struct Workbench {
    TempDir dir;
    Pty pty;
    Pty heldPty;
};

struct BadPort {
    const char* name;
    // The COM2 setting, made on the workbench; nullopt leaves COM2 unset.
    std::function<std::optional<std::string>(Workbench&)> com2;
    const char* says;  // words standard error must hold
};

void PrintTo(const BadPort& port, std::ostream* out) { *out << port.name; }

const BadPort kPorts[] = {
    {"unset", [](Workbench&) { return std::nullopt; }, "COM2: simulated adapter with the relay card"},
    {"sim", [](Workbench&) { return "sim"; }, "COM2: simulated adapter with the relay card"},
    {"sim_empty", [](Workbench&) { return "sim:empty"; }, "COM2: simulated adapter on a bus with no device"},
    {"missing_path", [](Workbench& w) { return w.dir.File("ttyGone"); }, "/ttyGone): No such device - is the adapter plugged in?"},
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
};

class BadPorts : public ::testing::TestWithParam<BadPort> {};

TEST_P(BadPorts, ProgramStartsWorksSaysWhatBacksCom2AndClosesCleanly)
{
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty() || bench.heldPty.Path().empty()) << "no pseudo-terminal";
    const std::optional<std::string> com2 = GetParam().com2(bench);

    // Under AddressSanitizer the probe comes after its runtime: that is fine.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const ProgramRun run = RunProgram(RELAYCARD_PROGRAM,
                                      {{"COM2", com2},
                                       {"COM2_TRACE", std::nullopt},
                                       {"QT_QPA_PLATFORM", "offscreen"},
                                       {"LD_PRELOAD", RELAYCARD_WINDOW_PROBE},
                                       {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}},
                                      std::chrono::seconds(60));

    const std::string& said = run.standardError;
    ASSERT_TRUE(run.finished) << "still running after a minute; it said:\n" << said;
    EXPECT_EQ(run.exitCode, 0) << said;
    EXPECT_NE(said.find(std::string("COM2") + (com2 && !com2->empty() && (*com2)[0] == '/' ? " (" + *com2 + ")" : "")),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(GetParam().says), std::string::npos) << "wanted \"" << GetParam().says << "\" in:\n" << said;
    EXPECT_NE(said.find("probe: window shown"), std::string::npos) << said;
    EXPECT_EQ(said.find("probe: missing control"), std::string::npos) << said;
    EXPECT_NE(said.find("probe: closing the window"), std::string::npos) << said;

    const std::string sendLine = "probe: send returned in ";
    const std::size_t send = said.find(sendLine);
    ASSERT_NE(send, std::string::npos) << said;
    EXPECT_LT(std::stod(said.substr(send + sendLine.size())), 1000.0) << "a send must return within a second";
}

INSTANTIATE_TEST_SUITE_P(Com2, BadPorts, ::testing::ValuesIn(kPorts),
                         [](const ::testing::TestParamInfo<BadPort>& port) { return std::string(port.param.name); });

}  // namespace
