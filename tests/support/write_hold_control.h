// A test's side of write_hold.cpp: the environment that holds a program at
// its Nth write to a file, and the release.
#pragma once

#include <string>

#include "spawned_program.h"
#include "temp_dir.h"

class WriteHold {
public:
    // Holds at the `at`-th write to `file`; the release FIFO lives in dir.
    WriteHold(const TempDir& dir, std::string file, int at);

    // To merge into the program's environment (LD_PRELOAD among them).
    EnvironmentChanges Environment() const;

    // Lets the held write go on.
    void Release() const;

private:
    std::string file_;
    std::string release_;
    int at_;
};
