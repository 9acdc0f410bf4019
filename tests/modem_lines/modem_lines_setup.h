// What the modem-line stand-in is told through its environment:
//   MODEM_LINES_PTY=/dev/pts/N    the pty that gets the lines (nothing else does)
//   MODEM_LINES_CTS=unwired       CTS is not wired to SDA and reads off
//   MODEM_LINES_CTS=always-on     CTS reads on whatever SDA does, as cdc_acm reports it
//   MODEM_LINES_CTS_CACHE_US=2000 CTS is reported as it was this long ago, as a
//                                 bridge that caches it (pl2303, ch341) reports it
//   MODEM_LINES_REFUSE_LINES=1    DTR and RTS cannot be set (TIOCMBIS, TIOCMBIC and
//                                 TIOCMSET fail with EOPNOTSUPP), as on a cdc_acm
//                                 device with the control-line quirk; =dtr or =rts
//                                 refuses that line alone
//   MODEM_LINES_REFUSE_STATUS=1   TIOCMGET fails with EOPNOTSUPP, the lines still move
//   MODEM_LINES_GONE_FROM=N       from the Nth modem-line call on (the open's own
//                                 counted, from 1) the adapter is gone: those calls
//                                 and the termios ones fail with EIO, as on an
//                                 unplugged USB adapter
//   MODEM_LINES_SIGNAL_AT=N       SIGINT is raised in the program at its Nth
//                                 modem-line call (counted as above), as a
//                                 Ctrl+C that comes right then
//   MODEM_LINES_CARD=0x74         the card's address byte (default 0x70), or "none"
//   MODEM_LINES_PINS_LOW=0x02     the card's pins held low from outside: they read back low
//   MODEM_LINES_LATENCY_US=1000   each line call takes this long, as on a USB adapter
//   MODEM_LINES_REFUSE_RATE=1     the port refuses every baud rate, as a Windows
//                                 driver may refuse 91200
//   MODEM_LINES_DRIVER=cdc_acm    the pty has a udev record with this driver (udev_record.cpp)
//   MODEM_LINES_USB="1a86:7523 USB Serial"  and the USB device above it
//   MODEM_LINES_REPORT=file       one line per frame the card had: what it latched
//   MODEM_LINES_BUS_TRACE=file    a VCD of the bus itself (SCL, SDA), as a logic
//                                 analyser clipped onto it would record
//   MODEM_LINES_LINE_LOG=file     each DTR and RTS move as it reaches the card
//                                 (line_log.h)
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "cts_reading.h"

namespace modem_lines {

struct Setup {
    std::string ptyPath;
    CtsWiring cts = CtsWiring::Wired;
    std::chrono::microseconds ctsCache{0};
    int refusedLines = 0;  // TIOCM_DTR, TIOCM_RTS
    bool refuseStatus = false;
    unsigned long goneFrom = 0;                          // 0: never
    unsigned long signalAt = 0;                          // 0: never
    std::optional<std::uint8_t> cardAddressByte = 0x70;  // nullopt: no card on the bus
    std::uint8_t pinsHeldLow = 0;
    std::chrono::microseconds latency{0};
    bool refuseRate = false;
    std::string reportPath;
    std::string busTracePath;
};

Setup SetupFromEnvironment();

}  // namespace modem_lines
