// Any baud rate, standard or not, through the kernel's termios2 interface.
// Its header cannot meet <termios.h> in one file, so it lives on its own.
#pragma once

namespace win32 {

// Sets input and output rate of the tty to baud; false when the port refuses it.
bool SetArbitraryBaud(int fd, unsigned baud);

// The output rate the tty runs at; false when fd is no tty.
bool ReadBaud(int fd, unsigned& baud);

}  // namespace win32
