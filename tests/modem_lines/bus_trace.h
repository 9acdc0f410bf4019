// The bus itself as a VCD (SCL, SDA; timescale 1 ns): what a logic analyser
// clipped onto the card's connector records, acknowledges included. It ends
// with a time stamp of its own, so the last change has a length.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "i2c_bus.h"
#include "output_file.h"

namespace modem_lines {

class BusTrace : private sim::BusListener {
public:
    BusTrace(sim::I2cBus& bus, const std::string& path);
    ~BusTrace() override;
    BusTrace(const BusTrace&) = delete;
    BusTrace& operator=(const BusTrace&) = delete;

private:
    void OnBusChange(sim::BusLevels before, sim::BusLevels after) override;
    void Stamp();

    sim::I2cBus& bus_;
    OutputFile file_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::uint64_t lastTime_ = 0;
};

}  // namespace modem_lines
