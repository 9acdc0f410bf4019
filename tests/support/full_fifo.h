// A FIFO with room for a given number of bytes and no more: a program that
// writes past them blocks in write() until the test reads or goes away.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

class FullFifo {
public:
    FullFifo(std::string path, std::size_t room);
    ~FullFifo();
    FullFifo(const FullFifo&) = delete;
    FullFifo& operator=(const FullFifo&) = delete;

    const std::string& Path() const { return path_; }
    bool Ready() const { return filled_ > 0; }

    // Everything the writer sent, without the filling, up to its close.
    std::string ReadToEnd(std::chrono::milliseconds deadline);

    // The only reader goes away: the writer's write fails with EPIPE.
    void CloseReader();

private:
    std::string path_;
    int reader_ = -1;
    std::size_t filled_ = 0;
};
