// The serial-to-I2C adapter: DTR drives SDA and RTS drives SCL through
// open-collector outputs (set = released = high), CTS reads SDA back.
#pragma once

#include "sim_bench.h"

namespace sim {

class SimAdapter {
public:
    explicit SimAdapter(SimBench& bench);
    ~SimAdapter();  // releases both lines, clock first
    SimAdapter(const SimAdapter&) = delete;
    SimAdapter& operator=(const SimAdapter&) = delete;

    void SetDtr(bool set);
    void SetRts(bool set);
    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }
    bool Cts() const;

    SimBench& Bench() { return bench_; }

private:
    SimBench& bench_;
    I2cBus::DriverId driver_;
    bool dtr_ = true;
    bool rts_ = true;
};

}  // namespace sim
