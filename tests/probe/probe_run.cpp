/*
 * Starts a program with posix_spawn, gathers its two outputs through pipes and records how it
 * ended. One deadline, set just before the start, covers both stages: reading until the program
 * has closed both pipes, then polling for its exit. When a pipe cannot be made or the program
 * cannot be started, the result keeps finished false and exitCode -1, and a failed start also
 * leaves its reason in standardError.
 */
#include "probe_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Inherited entries named in changes are dropped first, then those with a value are added back. So
// a changed variable appears once, and one set to nullopt not at all.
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

// The pointers lead into the strings' own buffers, so texts must outlive them and stay unmodified.
// The closing null marks the end of the array for posix_spawn.
std::vector<char*> PointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Both pipes are read as the program writes, so neither can fill up and hold it.
void ReadUntilClosed(int out, int err, ProbeRun& run, Clock::time_point end)
{
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* into[2] = {&run.standardOutput, &run.standardError};
    int open = 2;
    char buffer[4096];
    while (open > 0 && Clock::now() < end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (poll(fds, 2, static_cast<int>(left > 0 ? left : 0)) <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                into[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                // End of file or a read error retires this stream: poll skips negative
                // descriptors. The descriptor itself is closed by RunProbe.
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

}  // namespace

ProbeRun RunProbe(const std::string& program, const std::vector<std::string>& arguments,
                  const std::map<std::string, std::optional<std::string>>& changes, std::chrono::seconds deadline)
{
    ProbeRun run;
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return run;
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return run;
    }

    std::vector<std::string> environment = EnvironmentWith(changes);
    std::vector<char*> envp = PointersTo(environment);
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = PointersTo(argumentTexts);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const Clock::time_point end = Clock::now() + deadline;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write ends, or the pipes would never report end of file and reading
    // would last until the deadline.
    close(out[1]);
    close(err[1]);
    if (spawned != 0) {
        close(out[0]);
        close(err[0]);
        // posix_spawn returns the error number itself, so errno is not consulted.
        run.standardError = std::string("cannot start: ") + std::strerror(spawned);
        return run;
    }

    ReadUntilClosed(out[0], err[0], run, end);
    close(out[0]);
    close(err[0]);

    int status = 0;
    pid_t done = 0;
    // Closed outputs do not mean the program has exited, so its end is polled for without
    // blocking, every 10 ms.
    while (Clock::now() < end && (done = waitpid(pid, &status, WNOHANG)) == 0)
        usleep(10'000);
    if (done != pid) {
        kill(pid, SIGKILL);
        // Collects the killed child, so that no zombie is left behind.
        waitpid(pid, &status, 0);
    } else {
        run.finished = true;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}
