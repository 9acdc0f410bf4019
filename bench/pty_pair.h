// A pseudo-terminal for the benchmarks: COM2 set to its slave reaches the
// real-tty backend, and the kernel answers every ioctl on it.
#pragma once

#include <string>

class PtyPair {
public:
    PtyPair();  // exits with a message when the system gives no pty
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return slavePath_; }

private:
    int master_ = -1;
    std::string slavePath_;
};
