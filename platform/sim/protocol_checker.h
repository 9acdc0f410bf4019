// Watches an I2C bus through the one decoder and tells what went over it:
// frames with their address, data bytes and acknowledges, and protocol
// violations. History is bounded so that a long run keeps its memory flat.
// Whoever draws or records the bus takes the decoder's events from here.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "i2c_bus.h"
#include "i2c_decoder.h"
#include "observer_list.h"

namespace sim {

struct CheckedFrame {
    std::uint8_t addressByte = 0;    // odd for a read
    std::vector<std::uint8_t> data;  // written by the master, or in a read sent by the device
    // One per byte, the address byte first. In a read a data byte's
    // acknowledge is the master's: false on the last byte is the read's end.
    std::vector<bool> acked;
    bool stopped = false;  // ended by a stop (not a repeated start)
};

class ProtocolChecker : public BusListener, private i2c::EventSink {
public:
    static constexpr std::size_t kKeptFrames = 1024;
    static constexpr std::size_t kKeptViolations = 64;

    explicit ProtocolChecker(I2cBus& bus);
    ~ProtocolChecker() override;
    ProtocolChecker(const ProtocolChecker&) = delete;
    ProtocolChecker& operator=(const ProtocolChecker&) = delete;

    std::uint64_t FrameCount() const;                      // frames completed so far
    const std::deque<CheckedFrame>& RecentFrames() const;  // the last kKeptFrames
    std::uint64_t ViolationCount() const;
    const std::deque<std::string>& RecentViolations() const;
    void Clear();

    // Told every decoded event, after the checker has taken it in, under
    // observer_list.h's rule. The checker does not own them.
    void AddEventSink(i2c::EventSink* sink);
    void RemoveEventSink(i2c::EventSink* sink);

    void OnBusChange(BusLevels before, BusLevels after) override;

private:
    void OnI2cEvent(const i2c::Event& event) override;
    void EndFrame(bool stopped);

    I2cBus& bus_;
    i2c::Decoder decoder_{*this};
    CheckedFrame current_;
    std::uint64_t frameCount_ = 0;
    std::uint64_t violationCount_ = 0;
    std::deque<CheckedFrame> frames_;
    std::deque<std::string> violations_;
    ObserverList<i2c::EventSink*> sinks_;
};

}  // namespace sim
