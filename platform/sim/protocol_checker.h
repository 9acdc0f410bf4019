// Watches an I2C bus and tells what went over it: frames with their address,
// data bytes and acknowledges, and protocol violations. History is bounded so
// that a long run keeps its memory flat.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "i2c_bus.h"

namespace sim {

struct CheckedFrame {
    std::uint8_t addressByte = 0;
    std::vector<std::uint8_t> data;
    std::vector<bool> acked;  // one per byte, the address byte first
    bool stopped = false;     // ended by a stop (not a repeated start)
};

class ProtocolChecker : public BusListener {
public:
    static constexpr std::size_t kKeptFrames = 1024;
    static constexpr std::size_t kKeptViolations = 64;

    explicit ProtocolChecker(I2cBus& bus);
    ~ProtocolChecker() override;
    ProtocolChecker(const ProtocolChecker&) = delete;
    ProtocolChecker& operator=(const ProtocolChecker&) = delete;

    std::uint64_t FrameCount() const;                   // frames completed so far
    const std::deque<CheckedFrame>& RecentFrames() const; // the last kKeptFrames
    std::uint64_t ViolationCount() const;
    const std::deque<std::string>& RecentViolations() const;
    void Clear();

    void OnBusChange(BusLevels before, BusLevels after) override;

private:
    // defined by the implementation
    I2cBus& bus_;
};

}  // namespace sim
