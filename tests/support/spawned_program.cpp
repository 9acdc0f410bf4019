/*
 * Starts a program with fork and execve, its output going to files, and lets the caller wait on
 * it, signal it or read what it said. The constructor prepares all strings, then the child sets up
 * its streams, limits and signals before it becomes the program. The waits poll with WaitFor, on
 * waitpid, the stderr file or /proc. pid_ is the shared state: it is positive only while there is
 * a child not yet reaped, and both Wait and Kill reset it.
 */
#include "spawned_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "file_text.h"
#include "temp_dir.h"
#include "wait_for.h"

extern char** environ;

namespace {

// Drops every inherited variable named in changes, then adds those with a value, so no name
// appears twice. With A=0, B=2 and C=3 inherited, and changes A to 1 and B to nullopt, the result
// is C=3, A=1.
std::vector<std::string> EnvironmentWith(const EnvironmentChanges& changes)
{
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        if (!changes.contains(text.substr(0, text.find('='))))
            entries.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            entries.push_back(name + "=" + *value);
    return entries;
}

// The pointers lead into texts, which must outlive them and not be changed meanwhile. execve finds
// the end of the list by the closing null pointer.
std::vector<char*> PointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Only what may run between fork and exec.
[[noreturn]] void BecomeProgram(const char* path, char* const* argv, char* const* envp, const char* out,
                                const char* err, const std::vector<int>& ignored, const std::vector<int>& closed)
{
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int error = open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // _exit, not exit: the child must not run the parent's exit handlers or flush its copied stdio
    // buffers.
    if (input < 0 || output < 0 || error < 0)
        _exit(127);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    dup2(error, STDERR_FILENO);
    // Closed only after the dup2 calls, which would open these numbers again.
    for (int number : closed)
        close(number);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    // An ignored signal stays ignored across execve, so whatever the test runner ignores would
    // otherwise be passed on. The loop over ignored comes later and so wins for a signal in both.
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ})
        sigaction(number, &byDefault, nullptr);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int number : ignored)
        sigaction(number, &ignore, nullptr);
    // The signal mask also survives execve; a signal blocked in the test would stay pending in the
    // program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(path, argv, envp);
    // Reached only when execve fails. The words land in the stderr file, where StandardError finds
    // them.
    constexpr char cannot[] = "cannot start the program\n";
    [[maybe_unused]] const ssize_t said = write(STDERR_FILENO, cannot, sizeof cannot - 1);
    _exit(127);
}

}  // namespace

std::string ProgramEnd::Describe() const
{
    if (!ended)
        return "still running";
    if (signal != 0)
        return std::string("ended by signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "exited with status " + std::to_string(exitCode);
}

SpawnedProgram::SpawnedProgram(const std::string& program, const EnvironmentChanges& changes,
                               const std::string& workDir, SpawnOptions options)
    : stdoutPath_(options.stdoutPath.empty() ? workDir + "/stdout.txt" : options.stdoutPath),
      stderrPath_(workDir + "/stderr.txt")
{
    // Built before the fork: if the test has other threads, the child may not safely allocate
    // memory before execve.
    std::vector<std::string> environment = EnvironmentWith(changes);
    std::vector<char*> envp = PointersTo(environment);
    std::vector<std::string> command{program};
    command.insert(command.end(), options.arguments.begin(), options.arguments.end());
    std::vector<char*> argv = PointersTo(command);

    // When fork fails, pid_ is -1 and Started() is false.
    pid_ = fork();
    if (pid_ == 0)
        BecomeProgram(program.c_str(), argv.data(), envp.data(), stdoutPath_.c_str(), stderrPath_.c_str(),
                      options.ignored, options.closed);
}

SpawnedProgram::~SpawnedProgram()
{
    Kill();
}

void SpawnedProgram::Kill()
{
    if (pid_ <= 0)
        return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // Once reaped, the number may go to another process, which a later Signal must not hit.
    pid_ = -1;
}

void SpawnedProgram::Signal(int number) const
{
    if (pid_ > 0)
        kill(pid_, number);
}

ProgramEnd SpawnedProgram::Wait(std::chrono::milliseconds deadline)
{
    ProgramEnd end;
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the program runs and its pid once it has ended. At the
    // deadline pid_ is kept, so Kill can still end and reap it.
    if (pid_ <= 0 || !WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, deadline))
        return end;
    pid_ = -1;
    end.ended = true;
    if (WIFEXITED(status))
        end.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        end.signal = WTERMSIG(status);
    return end;
}

bool SpawnedProgram::WaitToSay(const std::string& words, std::chrono::milliseconds deadline) const
{
    return WaitFor([&] { return StandardError().find(words) != std::string::npos; }, deadline);
}

bool SpawnedProgram::WaitInSystemCall(long number, std::chrono::milliseconds deadline) const
{
    const std::string path = "/proc/" + std::to_string(pid_) + "/syscall";
    const auto inCall = [&] {
        std::ifstream in(path);
        long current = -1;
        // The file starts with the call's number, or with "running" when the program is in no
        // call; that word does not parse as a number and counts as false.
        return (in >> current) && current == number;
    };
    // Seen twice, a while apart: it sits there, and is not just passing through.
    return WaitFor(
        [&] {
            if (!inCall())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            return inCall();
        },
        deadline);
}

bool SpawnedProgram::WaitToStopCatching(int number, std::chrono::milliseconds deadline) const
{
    const std::string path = "/proc/" + std::to_string(pid_) + "/status";
    // "SigCgt:" and the mask of caught signals in hex, signal N at bit N - 1.
    const auto catches = [&] {
        std::ifstream in(path);
        // For signal 2 and a mask of 0000000000000002, the shift by 1 leaves 1, so it is caught.
        // An unreadable file or a missing line counts as caught, so the wait does not succeed by
        // mistake.
        for (std::string line; std::getline(in, line);)
            if (line.rfind("SigCgt:", 0) == 0)
                return ((std::stoull(line.substr(7), nullptr, 16) >> (number - 1)) & 1) != 0;
        return true;
    };
    return WaitFor([&] { return !catches(); }, deadline);
}

std::string SpawnedProgram::StandardOutput() const
{
    return FileText(stdoutPath_);
}
std::string SpawnedProgram::StandardError() const
{
    return FileText(stderrPath_);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const EnvironmentChanges& changes, std::chrono::seconds deadline)
{
    // Declared before spawned, so it is destroyed after it: the program is gone before its
    // directory's destructor runs.
    const TempDir dir;
    SpawnedProgram spawned(program, changes, dir.Path().string(), {.arguments = arguments});
    ProgramRun run;
    if (!spawned.Started()) {
        run.standardError = std::string("cannot start: ") + std::strerror(errno);
        return run;
    }
    const ProgramEnd end = spawned.Wait(deadline);
    // Does nothing after a normal end; after a missed deadline it stops the program before its
    // output is collected.
    spawned.Kill();
    run.finished = end.ended;
    // finished with an exitCode of -1 means that a signal ended it.
    run.exitCode = end.ended && end.signal == 0 ? end.exitCode : -1;
    run.standardOutput = spawned.StandardOutput();
    run.standardError = spawned.StandardError();
    return run;
}
