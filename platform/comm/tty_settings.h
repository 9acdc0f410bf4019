// A tty's settings, rate and all, read and written with one call each
// through the kernel's termios2 interface. Its header cannot meet
// <termios.h> in one file, so all of termios lives in tty_settings.cpp.
#pragma once

#include <memory>

#include "win32_comm.h"

struct termios2;

namespace win32 {

// What a DCB and a tty's settings have in common.
struct TtyFraming {
    unsigned baud = 0;
    BYTE byteSize = 8;
    BYTE parity = NOPARITY;
    BYTE stopBits = ONESTOPBIT;
    bool parityCheck = false;  // INPCK
    bool ctsFlow = false;      // CRTSCTS
    bool xonOut = false;       // IXON
    bool xonIn = false;        // IXOFF
    char xonChar = 0;
    char xoffChar = 0;
};

// false when fd is no tty.
bool ReadFraming(int fd, TtyFraming& framing);

// Raw mode with the framing, the rate (any rate, 91200 as well as 9600) and
// the flow control, in one TCSETS2: the tty takes all of it or none. The read
// timer (VMIN, VTIME) stays as it is. keepSignals leaves ISIG on: the
// controlling terminal as the port keeps the user's Ctrl+C and Ctrl+Z.
bool WriteFraming(int fd, const TtyFraming& framing, bool keepSignals);

// True when fd is the controlling terminal of this process.
bool IsControllingTerminal(int fd);

// VMIN and VTIME, in one TCSETS2.
bool WriteReadTimer(int fd, unsigned char minimumBytes, unsigned char tenthsOfASecond);

// The settings a tty had when it was opened, put back when it is closed: the
// port may be the user's own terminal.
class SavedTtySettings {
public:
    SavedTtySettings();
    ~SavedTtySettings();
    SavedTtySettings(const SavedTtySettings&) = delete;
    SavedTtySettings& operator=(const SavedTtySettings&) = delete;

    bool Save(int fd);
    void Restore(int fd) const;  // nothing when Save failed

private:
    std::unique_ptr<termios2> saved_;
};

}  // namespace win32
