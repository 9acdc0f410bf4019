// The one I2C decoder: fed the levels of SDA and SCL change by change, it
// tells what went over the bus as events (start, repeated start, bit, byte,
// acknowledge, stop, violation). It knows no bus, port or file: the simulated
// bench's checker feeds it the bus, a trace reader feeds it a file's lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace i2c {

struct Levels {
    bool sda = true;
    bool scl = true;
    friend bool operator==(Levels, Levels) = default;
};

// SDA moving while the clock is high is a start or a stop, never data.
enum class Condition { None, Start, Stop };
inline Condition ConditionOf(Levels before, Levels after)
{
    if (!before.scl || !after.scl || before.sda == after.sda)
        return Condition::None;
    return after.sda ? Condition::Stop : Condition::Start;
}

struct Event {
    enum class Kind {
        Start,          // a frame opens
        RepeatedStart,  // the frame ends and the next one opens, with no stop between
        Change,         // a line moved inside a frame, as neither start nor stop
        Bit,            // one of a byte's eight bits, told at its clock's fall
        Byte,           // the byte's eight bits, told at the eighth clock's fall
        Acknowledge,    // the byte and its acknowledge, told at the ninth clock's fall
        Stop,           // the frame ends
        Violation,      // told before the Stop or RepeatedStart that ends a malformed frame
    };

    Kind kind = Kind::Start;
    Levels before;  // the change that brought the event
    Levels after;
    // Positions in the frame: its start is change 1, each change after it
    // one more. A condition lies at its change (begin == end); a bit spans
    // from the clock fall before it (or the start) to its own clock fall, a
    // byte from its first bit's begin to its last bit's end.
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint8_t value = 0;  // Bit: 0 or 1; Byte, Acknowledge: the byte
    int bit = 0;             // Bit: 0 for the first (most significant) of the byte
    bool address = false;    // Bit, Byte, Acknowledge: of the frame's first byte
    // Bit, Byte, Acknowledge: of a byte the addressed device sends (the address
    // byte's R/W bit was 1); its acknowledge is the master's, and the master's
    // not-acknowledge is how a read ends.
    bool read = false;
    bool acked = false;      // Acknowledge: a receiver pulled SDA low
    std::string_view words;  // Violation: what is wrong, valid while the event is told
};

class EventSink {
public:
    virtual ~EventSink() = default;
    virtual void OnI2cEvent(const Event& event) = 0;
};

class Decoder {
public:
    explicit Decoder(EventSink& sink) : sink_(sink) {}

    // Exactly one line differs between before and after.
    void Change(Levels before, Levels after);

    // The next frame's words call it frame 1 again.
    void NumberFramesFromOne() { framesEnded_ = 0; }

private:
    void Tell(Event::Kind kind, Levels before, Levels after);
    void Start(Levels before, Levels after);
    void ClockFalls(Levels before, Levels after);
    void EndFrame(Event::Kind how, Levels before, Levels after);

    EventSink& sink_;
    Event event_;  // kept, so that a change tells its events without building one each
    bool inFrame_ = false;
    std::size_t here_ = 0;       // the change being told, in the frame
    std::size_t cellBegin_ = 0;  // the clock fall (or start) that opened the bit being clocked
    std::size_t byteBegin_ = 0;  // where the byte's first bit began
    int clocks_ = 0;             // of the byte; the ninth is its acknowledge
    bool clockRose_ = false;     // since the start or the last fall: the start's own fall is no clock
    bool sampled_ = true;        // SDA while the clock is high: a clock counts only once it falls
    std::uint8_t shift_ = 0;
    bool haveAddress_ = false;
    bool reading_ = false;           // the address byte asked for a read
    bool lastReadAcked_ = false;     // the master acknowledged the read byte before: it wants another
    int bytes_ = 0;                  // acknowledged in the frame
    std::uint64_t framesEnded_ = 0;  // for the words of a violation
    std::string words_;
};

}  // namespace i2c
