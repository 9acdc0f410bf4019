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
    void OnStart();
    void OnStop();
    void OnClockFall();
    void EndFrame(bool stopped);
    void Violation(std::string what);

    I2cBus& bus_;
    bool inFrame_ = false;
    int clocks_ = 0;  // clocks of the byte being read; the ninth is its acknowledge
    bool clockRose_ = false;  // since the start or the last fall: the start's own fall is no clock
    bool sampled_ = true;     // SDA while the clock is high: a clock counts only once it falls
    std::uint8_t shift_ = 0;
    bool haveAddress_ = false;
    CheckedFrame current_;
    std::uint64_t frameCount_ = 0;
    std::uint64_t violationCount_ = 0;
    std::deque<CheckedFrame> frames_;
    std::deque<std::string> violations_;
};

}  // namespace sim
