// A serial port's modem lines wired to the simulated adapter: DTR drives SDA,
// RTS drives SCL, CTS reads SDA back as the adapter's class reports it (cts_reading.h).
// Lines are TIOCM_* bits.
#pragma once

#include <memory>

#include "bus_trace.h"
#include "card_latch_log.h"
#include "line_log.h"
#include "modem_lines_setup.h"
#include "sim_adapter.h"
#include "sim_bench.h"

namespace modem_lines {

class WiredPort {
public:
    explicit WiredPort(const Setup& setup);
    WiredPort(const WiredPort&) = delete;
    WiredPort& operator=(const WiredPort&) = delete;

    int Lines() const;      // TIOCMGET
    void Raise(int lines);  // TIOCMBIS
    void Lower(int lines);  // TIOCMBIC
    void SetTo(int lines);  // TIOCMSET

private:
    void Drive(bool dtr, bool rts);

    CtsReading cts_;
    sim::SimBench bench_{false};
    std::unique_ptr<BusTrace> busTrace_;  // before the adapter, so it sees the open's levels
    sim::SimAdapter adapter_{bench_};
    std::unique_ptr<CardLatchLog> latchLog_;
    LineLog lineLog_;
};

}  // namespace modem_lines
