// A pseudo-terminal for the tests: its slave stands for a serial port, and the
// test holds the master, so the slave stays there and its settings can be
// seen and changed behind the port's back.
#pragma once

#include <termios.h>

#include <string>

class Pty {
public:
    Pty();  // Path() is empty when the system gives no pty
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const std::string& Path() const { return path_; }
    // The master's descriptor, to wait on what reaches it.
    int Master() const { return master_; }

    // The slave's settings, as the master sees them.
    termios Settings() const;
    // The slave's settings when the pty was made.
    const termios& AtStart() const { return atStart_; }
    // True when the slave's flags and speed are what they were when the pty was made.
    bool AsAtStart() const;
    // What was written to the slave and not read yet, as it reached the master.
    std::string WrittenToSlave() const;
    // Changes the slave's settings behind the port's back.
    void Change(void (*change)(termios&)) const;
    // What was written to the slave so far, that is what went out over TxD.
    std::string Received() const;

    // Opens the slave for exclusive use, as the program itself would: then it
    // is a port that another process has open.
    bool Hold();

private:
    int master_ = -1;
    int held_ = -1;
    std::string path_;
    termios atStart_{};
};
