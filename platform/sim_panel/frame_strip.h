// The last frame that went over the simulated bus, as a logic analyzer with
// an I2C decoder keeps it: the SCL and SDA levels step by step, in the order
// the bus changed (the bus has no clock of its own), the items decoded from
// them by the checker's decoder, and whether the checker flagged the frame.
// It decodes nothing itself and knows no window; a view subscribes and draws
// LastFrame() when told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "i2c_bus.h"
#include "observer_list.h"
#include "protocol_checker.h"

struct StripItem {
    enum class Kind {
        Start,          // S
        RepeatedStart,  // Sr
        Stop,           // P
        AddressBit,     // one of the seven address bits, 0 or 1
        Address,        // the seven address bits as one value
        ReadWrite,      // W, or R
        DataBit,        // one of a data byte's eight bits, 0 or 1
        Data,           // the data byte's value
        Ack,            // A: SDA was low at the acknowledge clock
        Nack,           // N: nobody pulled SDA low there
        ReadEnd,        // N: the master's not-acknowledge after a byte it read, as a read ends
    };

    Kind kind = Kind::Start;
    // Positions on the strip's axis: change k of the frame lies at k (the
    // level before it is step k - 1, the level after it step k). A bus
    // condition lies at its change (begin == end); a bit or a value spans
    // from the clock fall before it to its own clock fall.
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint8_t value = 0;  // the bit, the address, the byte; R/W: 1 for R

    // What the strip writes there: "S", "0", "0x38", "W", "A", "0x05", "P".
    std::string Label() const;
    friend bool operator==(const StripItem&, const StripItem&) = default;
};

struct StripFrame {
    // Step 0 is the levels before the start; step k the levels after the
    // frame's change k. Empty before the first frame has ended.
    std::vector<sim::BusLevels> steps;
    std::vector<StripItem> items;       // in the order they were decoded
    bool cut = false;                   // more changes than the strip keeps: the rest is left out
    bool stopped = false;               // the bus stood still before its stop: drawn so far, cut off there
    bool flagged = false;               // the protocol checker found fault with it
    std::vector<std::string> verdicts;  // the checker's words on it
};

class FrameStrip : private i2c::EventSink {
public:
    static constexpr std::size_t kKeptSteps = 1024;

    // It records the events of the checker's decoder, the checker's words on
    // a frame among them, before the change that ends the frame. The checker
    // must outlive the strip.
    explicit FrameStrip(sim::ProtocolChecker& checker);
    ~FrameStrip() override;
    FrameStrip(const FrameStrip&) = delete;
    FrameStrip& operator=(const FrameStrip&) = delete;

    // The frame that ended last, by a stop or a repeated start.
    const StripFrame& LastFrame() const { return last_; }
    std::uint64_t FramesSeen() const { return framesSeen_; }

    // Told after each frame has ended and replaced the last one, under
    // observer_list.h's rule.
    using Observer = std::function<void(const StripFrame&)>;
    int Subscribe(Observer observer);
    void Unsubscribe(int subscription);

    // Told when a frame opens, before its first change is kept: the one who
    // knows when the master has stopped for now (the window, when its handler
    // is done) asks then whether the frame got to its end.
    void WhenAFrameOpens(std::function<void()> told) { opened_ = std::move(told); }
    // A frame begun and not yet at its stop: its master stopped mid-frame, or is still in it.
    bool FrameOpen() const { return inFrame_; }

    // The master stands still in mid-frame, as when its adapter vanishes:
    // the frame so far becomes the last one, marked as stopped, with the
    // checker's words on it. Nothing when no frame is open.
    void BusStoodStill();

private:
    void OnI2cEvent(const i2c::Event& event) override;
    void Begin(const i2c::Event& start);
    void Record(sim::BusLevels after);
    void BitDecoded(const i2c::Event& bit);
    void ByteDecoded(const i2c::Event& byte);
    void Add(StripItem::Kind kind, std::size_t begin, std::size_t end, std::uint8_t value);
    void End();

    sim::ProtocolChecker& checker_;
    bool inFrame_ = false;
    StripFrame current_;
    std::size_t lastBitBegin_ = 0;  // of the bit told last: the address's R/W bit is drawn apart
    StripFrame last_;
    std::uint64_t framesSeen_ = 0;
    sim::ObserverList<Observer> observers_;
    std::function<void()> opened_;
};
