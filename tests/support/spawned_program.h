// A program started by a test as a user starts it from a shell, and left
// running while the test acts on it: its arguments and a few environment
// variables changed, standard input from /dev/null, standard output and error
// in files, every signal at its default action, no core dump. Signals reach
// it, and it is killed if the test ends first. RunProgram runs one to its end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A value of nullopt unsets the variable.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

struct SpawnOptions {
    std::vector<std::string> arguments{};
    std::string stdoutPath{};    // empty: standard output goes to a file of its own
    std::vector<int> ignored{};  // signals it starts with ignored (as nohup leaves SIGHUP)
    std::vector<int> closed{};   // standard streams it starts without (as 2>&- leaves them)
};

struct ProgramEnd {
    bool ended = false;  // false: still running at the deadline
    int exitCode = -1;   // when it exited
    int signal = 0;      // when a signal ended it

    std::string Describe() const;
};

class SpawnedProgram {
public:
    SpawnedProgram(const std::string& program, const EnvironmentChanges& changes, const std::string& workDir,
                   SpawnOptions options = {});
    ~SpawnedProgram();
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    void Signal(int number) const;
    ProgramEnd Wait(std::chrono::milliseconds deadline);
    // Kills it, if it still runs, and waits for its end.
    void Kill();

    // True once standard error holds words, false at the deadline.
    bool WaitToSay(const std::string& words, std::chrono::milliseconds deadline) const;
    // True once the program sits in the system call of that number (1: write), false at the deadline.
    bool WaitInSystemCall(long number, std::chrono::milliseconds deadline) const;
    // True once the program no longer catches the signal (a handler for the
    // first one only has run), false at the deadline.
    bool WaitToStopCatching(int number, std::chrono::milliseconds deadline) const;

    std::string StandardOutput() const;
    std::string StandardError() const;

private:
    pid_t pid_ = -1;
    std::string stdoutPath_;
    std::string stderrPath_;
};

struct ProgramRun {
    bool finished = false;  // false: it was still running at the deadline and was killed
    int exitCode = -1;      // -1 when it did not exit normally
    std::string standardOutput;
    std::string standardError;
};

// Runs the program to its end, or kills it at the deadline, and collects what it said.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const EnvironmentChanges& changes, std::chrono::seconds deadline);
