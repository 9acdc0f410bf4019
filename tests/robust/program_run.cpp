/*
 * Starts a program with an edited copy of this process's environment, its standard error on a pipe
 * and its standard input from /dev/null. The pipe is drained first, so a program that writes more
 * than the pipe holds does not block, and the exit status is polled for after that. Both waits
 * share one end time, taken from a steady clock just before the spawn.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Inherited entries named in changes are dropped before the new values go in, so {"COM2", "sim"}
// replaces an inherited COM2 instead of adding a second one.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::optional<std::string>>& changes)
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

}  // namespace

ProgramRun RunProgram(const std::string& program, const std::map<std::string, std::optional<std::string>>& changes,
                      std::chrono::seconds deadline)
{
    ProgramRun run;
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the program; the dup2 copy on its standard error
    // does not inherit the flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return run;

    std::vector<std::string> environment = EnvironmentWith(changes);
    std::vector<char*> envp;
    // These pointers reach into environment's strings, which must stay unchanged until the spawn.
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const Clock::time_point started = Clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a write end, read would never report end of file.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        run.standardError = std::string("cannot start: ") + std::strerror(spawned);
        return run;
    }

    // Read until the program closes its end, or the deadline passes.
    const Clock::time_point end = started + deadline;
    pollfd fd{pipeEnds[0], POLLIN, 0};
    char buffer[4096];
    while (Clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (poll(&fd, 1, static_cast<int>(left > 0 ? left : 0)) <= 0)
            continue;
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        run.standardError.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipeEnds[0]);

    int status = 0;
    pid_t done = 0;
    while (Clock::now() < end && (done = waitpid(pid, &status, WNOHANG)) == 0)
        usleep(10'000);
    if (done != pid) {
        // The second waitpid blocks until the killed child is reaped, so no zombie stays behind.
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else {
        run.finished = true;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    return run;
}
