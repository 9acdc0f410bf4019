// What a normal user meets at a port. The programs run as nobody (setpriv),
// on ports handed to that user, since root is exempt from a tty's exclusive
// flag and from device permissions. For each errno the port layer maps, made
// to happen for real where a device node gives it, the probe's "Port:" line
// (Windows' words) and the port layer's one line on standard error, in the
// probe and in the window program.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "pty.h"
#include "row_name.h"
#include "file_text.h"
#include "spawned_program.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kDeadline = std::chrono::seconds(60);
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;
constexpr gid_t kDialout = 20;
const std::string kSetpriv = "/usr/bin/setpriv";

// Variables for the program alone: setpriv and env, which start it, get none
// of them (a preloaded stand-in built with AddressSanitizer needs its runtime).
using Variables = std::vector<std::pair<std::string, std::string>>;

std::string AsanOptions()
{
    const char* asan = std::getenv("ASAN_OPTIONS");
    return std::string(asan ? asan : "") + ":verify_asan_link_order=0";
}

// A copy of a program or library of the build where nobody may run it: the
// build tree may lie under a home that only its owner enters (/root).
std::string ForNobody(const std::string& path)
{
    static const TempDir copies;
    static std::map<std::string, std::string> copied;
    std::string& copy = copied[path];
    if (copy.empty()) {
        chmod(copies.Path().c_str(), 0755);
        copy = copies.File(std::to_string(copied.size()) + "-" + std::filesystem::path(path).filename().string());
        std::filesystem::copy_file(path, copy);
        chmod(copy.c_str(), 0755);
    }
    return copy;
}

// setpriv's arguments that run program as nobody, with no groups, under a
// kernel that refuses every port open with refusal when it is not 0.
std::vector<std::string> AsNobody(const std::string& program, const Variables& variables, int refusal = 0)
{
    std::vector<std::string> arguments{"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNogroup),
                                       "--clear-groups", "--", "/usr/bin/env"};
    for (const auto& [name, value] : variables)
        arguments.push_back(name + "=" + value);
    if (refusal != 0) {
        arguments.push_back(ForNobody(REFUSE_PORT_OPEN));
        arguments.push_back(std::to_string(refusal));
    }
    arguments.push_back(ForNobody(program));
    return arguments;
}

EnvironmentChanges PortEnvironment(const std::string& com2)
{
    return {{"COM2", com2}, {"COM2_TRACE", std::nullopt}, {"HOME", "/nonexistent"}, {"XDG_RUNTIME_DIR", std::nullopt}};
}

std::vector<std::string> PortLayerLines(const std::string& standardError)
{
    std::vector<std::string> lines;
    for (const std::string& line : LinesOf(standardError))
        if (line.rfind("COM2", 0) == 0)
            lines.push_back(line);
    return lines;
}

bool HandTo(const std::string& path, uid_t user, gid_t group, mode_t mode)
{
    return chown(path.c_str(), user, group) == 0 && chmod(path.c_str(), mode) == 0;
}

std::set<std::string> WordsOfFile(const std::string& path)
{
    std::set<std::string> words;
    std::ifstream file(path);
    for (std::string word; file >> word;)
        words.insert(word);
    return words;
}

// A character device number that no driver of this kernel serves, nor would
// load a module for: open() says ENXIO. From the majors kept for local use.
dev_t NodeWithNoDriver()
{
    const std::set<std::string> taken = WordsOfFile("/proc/devices");
    for (unsigned major = 240; major <= 254; ++major)
        if (!taken.contains(std::to_string(major)))
            return makedev(major, 0);
    return 0;
}

// A misc device number (major 10) with no device registered: open() says
// ENODEV. Far above the fixed minors, so that no module is loaded for it (a
// watchdog's, say).
dev_t MiscNodeWithNoDevice()
{
    const std::set<std::string> taken = WordsOfFile("/proc/misc");
    for (unsigned minor = 4000; minor < 4100; ++minor)
        if (!taken.contains(std::to_string(minor)))
            return makedev(10, minor);
    return 0;
}

struct Workbench {
    Workbench() { chmod(dir.Path().c_str(), 0755); }
    ~Workbench()
    {
        if (lockedMaster >= 0)
            close(lockedMaster);
    }
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    TempDir dir;
    Pty pty;
    int lockedMaster = -1;

    // The pty, handed to nobody.
    std::string NobodysPty() const { return HandTo(pty.Path(), kNobody, kNogroup, 0600) ? pty.Path() : ""; }
    std::string Node(const char* name, dev_t device) const
    {
        const std::string path = dir.File(name);
        return device != 0 && mknod(path.c_str(), S_IFCHR | 0600, device) == 0 && HandTo(path, kNobody, kNogroup, 0600)
                   ? path
                   : "";
    }
    // A pty whose slave was never unlocked: its open says EIO.
    std::string LockedPty()
    {
        lockedMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        const char* slave = lockedMaster >= 0 ? ptsname(lockedMaster) : nullptr;
        return slave != nullptr && HandTo(slave, kNobody, kNogroup, 0600) ? slave : "";
    }
};

struct Refusal {
    const char* name;
    std::function<std::string(Workbench&)> port;  // COM2, made on the bench; empty when it could not be made
    int refusal;                                  // the errno the kernel gives every port open; 0: the port's own
    const char* windowsWords;                     // the probe's reason, as Windows words it
    const char* layerWords;                       // the port layer's words after "COM2 (path): "
};

void PrintTo(const Refusal& row, std::ostream* out)
{
    *out << row.name;
}

const char* const kDenied = "Access is denied (error 5)";
const char* const kNotFound = "The system cannot find the file specified (error 2)";

// clang-format off
const Refusal kRefusals[] = {
    {"eacces_dialout_group_only", [](Workbench& w) {
         return HandTo(w.pty.Path(), 0, kDialout, 0660) ? w.pty.Path() : "";
     }, 0, kDenied, "Permission denied - is the user in the dialout group?"},
    {"eperm_refused_by_the_kernel", [](Workbench& w) { return w.NobodysPty(); }, EPERM, kDenied,
     "Permission denied - is the user in the dialout group?"},
    {"ebusy_held_by_another_program", [](Workbench& w) {
         return w.pty.Hold() ? w.NobodysPty() : "";
     }, 0, kDenied, "busy - another program has it open"},
    {"enoent_missing_node", [](Workbench& w) { return w.dir.File("ttyUSB9"); }, 0, kNotFound,
     "No such device - is the adapter plugged in?"},
    {"enxio_node_of_no_driver", [](Workbench& w) { return w.Node("ttyNoDriver", NodeWithNoDriver()); }, 0,
     kNotFound, "No such device or address - the adapter is gone or has no port there"},
    {"enodev_node_of_no_device", [](Workbench& w) { return w.Node("ttyNoDevice", MiscNodeWithNoDevice()); }, 0,
     kNotFound, "No such device or address - the adapter is gone or has no port there"},
    {"eio_locked_pty", [](Workbench& w) { return w.LockedPty(); }, 0,
     "A device attached to the system is not functioning (error 31)",
     "input/output error - the adapter may have been unplugged"},
    {"enotty_refused_by_the_kernel", [](Workbench& w) { return w.NobodysPty(); }, ENOTTY,
     "The request is not supported (error 50)", "Inappropriate ioctl for device"},
    {"einval_refused_by_the_kernel", [](Workbench& w) { return w.NobodysPty(); }, EINVAL,
     "The parameter is incorrect (error 87)", "Invalid argument"},
};
// clang-format on

class RefusedPort : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedPort, ProbeSaysWhyInWindowsWordsAndThePortLayerInItsOwn)
{
    const Refusal& row = GetParam();
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    const std::string port = row.port(bench);
    ASSERT_FALSE(port.empty()) << "the port could not be made: " << std::strerror(errno);
    const ProgramRun run =
        RunProgram(kSetpriv, AsNobody(RELAYCARD_PROBE, {}, row.refusal), PortEnvironment(port), kDeadline);
    ASSERT_TRUE(run.finished) << run.standardOutput << run.standardError;
    EXPECT_EQ(run.exitCode, 1) << run.standardOutput << run.standardError;
    EXPECT_NE(run.standardOutput.find(std::string("Port: COM2 did not open: ") + row.windowsWords +
                                      ". Check that the adapter is plugged in"),
              std::string::npos)
        << run.standardOutput;
    EXPECT_EQ(run.standardError, "COM2 (" + port + "): " + row.layerWords + "\n");
}

#ifdef RELAYCARD_PROGRAM
TEST_P(RefusedPort, WindowProgramSaysWhyInOneLineAndRuns)
{
    const Refusal& row = GetParam();
    Workbench bench;
    ASSERT_FALSE(bench.pty.Path().empty()) << "no pseudo-terminal";
    const std::string port = row.port(bench);
    ASSERT_FALSE(port.empty()) << "the port could not be made: " << std::strerror(errno);
    const Variables window{{"QT_QPA_PLATFORM", "offscreen"},
                           {"LD_PRELOAD", ForNobody(RELAYCARD_WINDOW_PROBE)},
                           {"ASAN_OPTIONS", AsanOptions()}};
    const ProgramRun run =
        RunProgram(kSetpriv, AsNobody(RELAYCARD_PROGRAM, window, row.refusal), PortEnvironment(port), kDeadline);
    ASSERT_TRUE(run.finished) << run.standardError;
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_EQ(PortLayerLines(run.standardError), std::vector<std::string>{"COM2 (" + port + "): " + row.layerWords})
        << run.standardError;
    EXPECT_NE(run.standardError.find("probe: closing the window"), std::string::npos) << run.standardError;
}
#endif

INSTANTIATE_TEST_SUITE_P(AsNobody, RefusedPort, ::testing::ValuesIn(kRefusals), RowName<Refusal>);

// nobody's programs one after another on nobody's pty: while the probe holds
// it the demo and a second probe are told it is busy, and once a program has
// closed it the next one opens it, so none leaves the exclusive flag behind
// (which would give the user's own programs EBUSY on the terminal).
TEST(NormalUser, FindsAHeldPortBusyAndEveryClosedPortFree)
{
    TempDir dir;
    Pty pty;
    ASSERT_FALSE(pty.Path().empty()) << "no pseudo-terminal";
    ASSERT_TRUE(HandTo(pty.Path(), kNobody, kNogroup, 0600)) << std::strerror(errno);
    const std::string free = "COM2 (" + pty.Path() + "): serial port\n";
    const std::string busy = "COM2 (" + pty.Path() + "): busy - another program has it open\n";
    const auto run = [&pty](const std::string& program) {
        return RunProgram(kSetpriv, AsNobody(program, {}), PortEnvironment(pty.Path()), kDeadline);
    };

    // 10 ms a line call: the holder's run lasts some seconds.
    const Variables slowCard{{"LD_PRELOAD", ForNobody(MODEM_LINES)},
                             {"MODEM_LINES_PTY", pty.Path()},
                             {"MODEM_LINES_LATENCY_US", "10000"},
                             {"ASAN_OPTIONS", AsanOptions()}};
    SpawnedProgram holder(kSetpriv, PortEnvironment(pty.Path()), dir.Path().string(),
                          SpawnOptions{AsNobody(RELAYCARD_PROBE, slowCard)});
    ASSERT_TRUE(holder.WaitToSay("COM2 (", 10s)) << holder.StandardError();

    const ProgramRun demoWhileHeld = run(RELAYCARD_DEMO);
    EXPECT_EQ(demoWhileHeld.standardError, busy);
    EXPECT_NE(demoWhileHeld.standardOutput.find("port did not open"), std::string::npos)
        << demoWhileHeld.standardOutput;
    const ProgramRun probeWhileHeld = run(RELAYCARD_PROBE);
    EXPECT_EQ(probeWhileHeld.standardError, busy);
    EXPECT_NE(probeWhileHeld.standardOutput.find("Port: COM2 did not open: Access is denied (error 5)."),
              std::string::npos)
        << probeWhileHeld.standardOutput;
    EXPECT_EQ(probeWhileHeld.exitCode, 1);

    holder.Signal(SIGTERM);
    EXPECT_EQ(holder.Wait(kDeadline).signal, SIGTERM) << holder.StandardError();

    // After each: the probe that was stopped, the demo, the demo, the probe.
    for (const char* program : {RELAYCARD_DEMO, RELAYCARD_DEMO, RELAYCARD_PROBE, RELAYCARD_DEMO}) {
        const ProgramRun after = run(program);
        EXPECT_EQ(after.standardError, free) << program << " after the one before:\n" << after.standardOutput;
    }
}

}  // namespace
