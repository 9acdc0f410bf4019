// A program started by a test and left running while the test acts on it:
// its standard output and error go to files, signals reach it, and it is
// killed if the test ends first. It dumps no core.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ProgramEnd {
    bool ended = false;   // false: still running at the deadline
    int exitCode = -1;    // when it exited
    int signal = 0;       // when a signal ended it

    std::string Describe() const;
};

class SpawnedProgram {
public:
    // A value of nullopt unsets the variable. stdoutPath empty: standard output goes to a file of its own.
    // Every signal starts with its default action, but those in ignored (as nohup leaves SIGHUP).
    SpawnedProgram(const std::string& program, const std::map<std::string, std::optional<std::string>>& changes,
                   const std::string& workDir, const std::string& stdoutPath = "", std::vector<int> ignored = {});
    ~SpawnedProgram();
    SpawnedProgram(const SpawnedProgram&) = delete;
    SpawnedProgram& operator=(const SpawnedProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int number) const;
    ProgramEnd Wait(std::chrono::milliseconds deadline);

    // True once standard error holds words, false at the deadline.
    bool WaitToSay(const std::string& words, std::chrono::milliseconds deadline) const;
    // True once the program sits in the system call of that number (1: write), false at the deadline.
    bool WaitInSystemCall(long number, std::chrono::milliseconds deadline) const;

    std::string StandardOutput() const;
    std::string StandardError() const;

private:
    pid_t pid_ = -1;
    std::string stdoutPath_;
    std::string stderrPath_;
};
