/*
 * Shrinks a named pipe to a page and stuffs it with filler until only the requested room is left.
 * The reading end stays open meanwhile, which keeps the filler in the pipe after the filling
 * writer closes. Reading back drains filler and program output together, then cuts the filler off
 * the front.
 */
#include "full_fifo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

FullFifo::FullFifo(std::string path, std::size_t room) : path_(std::move(path))
{
    if (mkfifo(path_.c_str(), 0600) != 0)
        return;
    reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0)
        return;
    // One page of pipe: a write that finds it full waits, whatever its size.
    const int size = fcntl(reader_, F_SETPIPE_SZ, 4096);
    // A non-blocking open for writing fails with ENXIO while the FIFO has no reader, so reader_ is
    // opened first.
    const int writer = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (size <= 0 || writer < 0 || static_cast<std::size_t>(size) <= room)
        return;
    // With a size of 4096 and room for 10, 4086 bytes go in.
    const std::string filling(static_cast<std::size_t>(size) - room, 'x');
    if (write(writer, filling.data(), filling.size()) == static_cast<ssize_t>(filling.size()))
        filled_ = filling.size();
    close(writer);
}

FullFifo::~FullFifo()
{
    CloseReader();
    unlink(path_.c_str());
}

std::string FullFifo::ReadToEnd(std::chrono::milliseconds deadline)
{
    std::string got;
    const Clock::time_point end = Clock::now() + deadline;
    pollfd fd{reader_, POLLIN, 0};
    char buffer[4096];
    while (reader_ >= 0 && Clock::now() < end) {
        if (poll(&fd, 1, 100) <= 0)
            continue;
        const ssize_t count = read(reader_, buffer, sizeof buffer);
        if (count == 0)
            break;  // the writer closed it
        if (count > 0)
            got.append(buffer, static_cast<std::size_t>(count));
    }
    // Stopped before the filler is through, the result is empty.
    return got.size() >= filled_ ? got.substr(filled_) : std::string();
}

void FullFifo::CloseReader()
{
    if (reader_ >= 0)
        close(reader_);
    // Keeps the destructor from closing the descriptor twice.
    reader_ = -1;
}
