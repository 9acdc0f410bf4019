#include "write_hold_control.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

WriteHold::WriteHold(const TempDir& dir, std::string file, int at)
    : file_(std::move(file)), release_(dir.File("write-hold-release")), at_(at)
{
    // Open to every user: the held program may run as another one.
    mkfifo(release_.c_str(), 0666);
    chmod(release_.c_str(), 0666);
}

EnvironmentChanges WriteHold::Environment() const
{
    // Built with the sanitizers, the library comes before their runtime; that is fine here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    return {{"LD_PRELOAD", WRITE_HOLD_LIBRARY},
            {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"},
            {"WRITE_HOLD_FILE", file_},
            {"WRITE_HOLD_AT", std::to_string(at_)},
            {"WRITE_HOLD_RELEASE", release_}};
}

void WriteHold::Release() const
{
    const int fd = open(release_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    const char byte = 1;
    [[maybe_unused]] const ssize_t sent = write(fd, &byte, 1);
    close(fd);
}
