// A port that another program holds is left to it, as root too: by its
// exclusive flag (TIOCEXCL) or by its lock file in /run/lock naming a live
// process. A stale lock file is taken over; while the demo has the port its
// own lock file names it, and at its end, a signal's included, the lock file
// is gone and the exclusive flag cleared. The cases a normal user meets run
// as nobody, on a pty handed to that user.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "file_text.h"
#include "pty.h"
#include "spawned_program.h"
#include "temp_dir.h"
#include "write_hold_control.h"

namespace {

using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;
constexpr long kReadCall = 0;

std::string LockFileOf(const Pty& pty)
{
    return "/run/lock/LCK.." + std::filesystem::path(pty.Path()).filename().string();
}

std::string LockText(pid_t pid)
{
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

// The slave's exclusive flag, as a program that opens it now finds it.
bool ExclusiveFlag(const Pty& pty)
{
    const int fd = open(pty.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    int set = 0;
    const bool asked = fd >= 0 && ioctl(fd, TIOCGEXCL, &set) == 0;
    if (fd >= 0)
        close(fd);
    return asked && set != 0;
}

// A PID that no process has: a child's, once it is reaped.
pid_t GonePid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

// The demo as the user nobody: the arguments for setpriv.
std::vector<std::string> AsNobody(const std::string& program)
{
    return {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", program};
}

class PortHolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(pty.Path().empty()) << "no pseudo-terminal available";
        // The pty is new, so a lock of its number is stale: another test's
        // program killed on an earlier pty of that number left it, as root,
        // where nobody could not take it over.
        unlink(LockFileOf(pty).c_str());
        ASSERT_EQ(chown(pty.Path().c_str(), kNobody, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(chmod(dir.Path().c_str(), 0777), 0);
    }
    void TearDown() override
    {
        if (plantedLock)
            unlink(LockFileOf(pty).c_str());
    }

    void PlantLock(pid_t pid, uid_t owner = 0)
    {
        std::ofstream(LockFileOf(pty)) << LockText(pid);
        plantedLock = true;
        EXPECT_EQ(chown(LockFileOf(pty).c_str(), owner, static_cast<gid_t>(-1)), 0);
    }

    ProgramRun Demo(const std::vector<std::string>& arguments = {}, const std::string& program = RELAYCARD_DEMO) const
    {
        return RunProgram(program, arguments, {{"COM2", pty.Path()}, {"COM2_TRACE", std::nullopt}}, 20s);
    }

    Pty pty;
    TempDir dir;
    bool plantedLock = false;
};

TEST_F(PortHolders, AnExclusiveFlagOfAnotherProgramKeepsRootOutAndStaysSet)
{
    const int other = open(pty.Path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);

    const ProgramRun run = Demo();
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardError.find("COM2 (" + pty.Path() + "): busy - another program has it open\n"),
              std::string::npos)
        << run.standardError;
    EXPECT_NE(run.standardOutput.find("port did not open"), std::string::npos) << run.standardOutput;
    int set = 0;
    EXPECT_EQ(ioctl(other, TIOCGEXCL, &set), 0);
    EXPECT_EQ(set, 1) << "the other program's exclusive flag was cleared";
    close(other);
}

TEST_F(PortHolders, ALockFileOfALiveProcessKeepsRootOutAndIsLeftAsItIs)
{
    PlantLock(getpid());
    const ProgramRun run = Demo();
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardError.find("COM2 (" + pty.Path() + "): busy - another program has it open (process " +
                                     std::to_string(getpid()) + " ("),
              std::string::npos)
        << run.standardError;
    EXPECT_NE(run.standardError.find(") holds its lock file " + LockFileOf(pty) + ")\n"), std::string::npos)
        << run.standardError;
    EXPECT_EQ(FileText(LockFileOf(pty)), LockText(getpid()));
    EXPECT_FALSE(ExclusiveFlag(pty));
}

// The user's own program that was killed left it.
TEST_F(PortHolders, AStaleLockFileIsTakenOverAndGoneAtTheEnd)
{
    PlantLock(GonePid(), kNobody);
    const ProgramRun run = Demo(AsNobody(RELAYCARD_DEMO), "/usr/bin/setpriv");
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardOutput.find("port opened"), std::string::npos) << run.standardError;
    EXPECT_FALSE(std::filesystem::exists(LockFileOf(pty))) << "the lock file was left";
    EXPECT_FALSE(ExclusiveFlag(pty)) << "the exclusive flag was left set";
}

// The demo as nobody, held with the port open; a second demo, the lock file
// and the flag looked at then; SIGTERM ends it.
TEST_F(PortHolders, WhileHeldTheLockNamesTheDemoAndASignalLeavesNeitherLockNorFlag)
{
    const std::string trace = dir.File("trace.vcd");
    const WriteHold held(dir, trace, 1);  // the header: the port is open by then
    EnvironmentChanges environment = held.Environment();
    environment.insert({{"COM2", pty.Path()}, {"COM2_TRACE", trace}});
    SpawnedProgram demo("/usr/bin/setpriv", environment, dir.Path().string(), {.arguments = AsNobody(RELAYCARD_DEMO)});
    ASSERT_TRUE(demo.WaitInSystemCall(kReadCall, 10s)) << "never held: " << demo.StandardError();

    plantedLock = true;  // taken away by the test, should the demo leave it
    EXPECT_EQ(FileText(LockFileOf(pty)), LockText(demo.Pid()));
    EXPECT_TRUE(ExclusiveFlag(pty));
    const ProgramRun second = Demo(AsNobody(RELAYCARD_DEMO), "/usr/bin/setpriv");
    EXPECT_NE(second.standardError.find("COM2 (" + pty.Path() + "): busy - another program has it open"),
              std::string::npos)
        << second.standardError;

    demo.Signal(SIGTERM);
    held.Release();
    const ProgramEnd end = demo.Wait(10s);
    EXPECT_EQ(end.signal, SIGTERM) << end.Describe() << "\n" << demo.StandardError();
    EXPECT_FALSE(std::filesystem::exists(LockFileOf(pty))) << "the lock file was left after SIGTERM";
    EXPECT_FALSE(ExclusiveFlag(pty)) << "the exclusive flag was left set after SIGTERM";
}

// Reached through a symbolic link (as /dev/serial/by-id/... leads to a
// ttyUSB), past a stale lock file, by a user whose umask keeps files to
// themselves: the lock file while held is the device's own, names the demo
// and is readable by every other user's serial program.
TEST_F(PortHolders, AStaleLockTakenOverThroughALinkNamesTheDemoForEveryUser)
{
    PlantLock(GonePid(), kNobody);
    const std::string link = dir.File("by-id-port");
    ASSERT_EQ(symlink(pty.Path().c_str(), link.c_str()), 0);
    const std::string trace = dir.File("trace.vcd");
    const WriteHold held(dir, trace, 1);
    EnvironmentChanges environment = held.Environment();
    environment.insert({{"COM2", link}, {"COM2_TRACE", trace}});
    const mode_t umaskBefore = umask(077);
    SpawnedProgram demo("/usr/bin/setpriv", environment, dir.Path().string(), {.arguments = AsNobody(RELAYCARD_DEMO)});
    umask(umaskBefore);
    ASSERT_TRUE(demo.WaitInSystemCall(kReadCall, 10s)) << "never held: " << demo.StandardError();

    EXPECT_EQ(FileText(LockFileOf(pty)), LockText(demo.Pid()));
    struct stat lock {};
    EXPECT_EQ(stat(LockFileOf(pty).c_str(), &lock), 0);
    EXPECT_EQ(lock.st_mode & 07777, 0644u) << "the lock file is not readable by other users";

    held.Release();
    const ProgramEnd end = demo.Wait(10s);
    EXPECT_EQ(end.exitCode, 0) << end.Describe() << "\n" << demo.StandardError();
    EXPECT_FALSE(std::filesystem::exists(LockFileOf(pty))) << "the lock file was left";
}

// Where /run/lock is not the user's to write (here a read-only one in a
// mount namespace of the demo's own), the port is used without a lock file
// and nothing is said of it.
TEST_F(PortHolders, ALockFolderNotOursToWriteLeavesThePortUsableAndSaysNothing)
{
    const std::string command = "mount -t tmpfs -o ro tmpfs /run/lock && exec setpriv --reuid=nobody "
                                "--regid=nogroup --clear-groups -- \"$0\"";
    const ProgramRun run =
        Demo({"--mount", "--propagation", "private", "sh", "-c", command, RELAYCARD_DEMO}, "/usr/bin/unshare");
    EXPECT_EQ(run.exitCode, 0) << run.standardError;
    EXPECT_NE(run.standardOutput.find("port opened"), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardError.find("lock"), std::string::npos) << run.standardError;
}

}  // namespace
