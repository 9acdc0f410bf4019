// The rate a tty receives at, as the kernel's termios2 holds it (a rate given
// as a number, 91200 say, too): <termios.h> cannot tell it.
#pragma once

// 0 when the tty cannot be read.
unsigned InputRateOf(int fd);
