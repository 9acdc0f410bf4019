// What TIOCMGET reports of CTS, as each class of adapter reports it:
//   wired      the line itself, read live (a native UART, ftdi_sio, cp210x)
//   unwired    off, whatever the bus does (CTS not joined to SDA)
//   always-on  on, whatever the bus does (cdc_acm reports it so)
// and, for a bridge that caches it (pl2303, ch341), the level as it was a
// delay ago: the chip tells the host of a change only in its next interrupt packet.
#pragma once

#include <chrono>
#include <deque>

namespace modem_lines {

enum class CtsWiring { Wired, Unwired, AlwaysOn };

class CtsReading {
public:
    using Clock = std::chrono::steady_clock;

    CtsReading(CtsWiring wiring, std::chrono::microseconds cacheDelay);

    // The line's level now, after every call that may have moved it.
    void Saw(bool level);
    // What the driver reports.
    bool Reported() const;

private:
    struct Change {
        Clock::time_point at;
        bool level;
    };

    CtsWiring wiring_;
    std::chrono::microseconds cacheDelay_;
    std::deque<Change> changes_;  // oldest first; the first is what the cache holds at least
};

}  // namespace modem_lines
