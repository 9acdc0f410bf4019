/*
 * Turns level changes on the bus into a bounded history of frames and violations. OnBusChange
 * feeds the decoder, which reports back through OnI2cEvent; there the bytes gather in current_
 * until a stop or repeated start has EndFrame file it. The event goes on to the sinks last, so a
 * sink told of a stop already finds that frame in the history.
 */
#include "protocol_checker.h"

#include <utility>

namespace sim {

ProtocolChecker::ProtocolChecker(I2cBus& bus) : bus_(bus)
{
    bus_.AddListener(this);
}

ProtocolChecker::~ProtocolChecker()
{
    bus_.RemoveListener(this);
}

std::uint64_t ProtocolChecker::FrameCount() const
{
    return frameCount_;
}

const std::deque<CheckedFrame>& ProtocolChecker::RecentFrames() const
{
    return frames_;
}

std::uint64_t ProtocolChecker::ViolationCount() const
{
    return violationCount_;
}

const std::deque<std::string>& ProtocolChecker::RecentViolations() const
{
    return violations_;
}

void ProtocolChecker::Clear()
{
    frameCount_ = 0;
    violationCount_ = 0;
    frames_.clear();
    violations_.clear();
    // current_ is left alone, so a frame under way during a clear is still filed at its end, with
    // the count then 1.
    decoder_.NumberFramesFromOne();
}

void ProtocolChecker::AddEventSink(i2c::EventSink* sink)
{
    sinks_.Add(sink);
}

void ProtocolChecker::RemoveEventSink(i2c::EventSink* sink)
{
    sinks_.RemoveObserver(sink);
}

void ProtocolChecker::OnBusChange(BusLevels before, BusLevels after)
{
    decoder_.Change(before, after);
}

void ProtocolChecker::OnI2cEvent(const i2c::Event& event)
{
    using Kind = i2c::Event::Kind;
    switch (event.kind) {
    case Kind::Start: current_ = CheckedFrame{}; break;
    case Kind::RepeatedStart: EndFrame(false); break;
    case Kind::Stop: EndFrame(true); break;
    case Kind::Acknowledge:
        // A byte is stored at its acknowledge, so one cut off before that never enters the frame.
        if (event.address)
            current_.addressByte = event.value;
        else
            current_.data.push_back(event.value);
        current_.acked.push_back(event.acked);
        break;
    case Kind::Violation:
        ++violationCount_;
        violations_.emplace_back(event.words);
        if (violations_.size() > kKeptViolations)
            violations_.pop_front();
        break;
    case Kind::Change:
    case Kind::Bit:
    case Kind::Byte: break;
    }
    sinks_.TellEach([&event](i2c::EventSink* sink) { sink->OnI2cEvent(event); });
}

void ProtocolChecker::EndFrame(bool stopped)
{
    current_.stopped = stopped;
    ++frameCount_;
    frames_.push_back(std::move(current_));
    if (frames_.size() > kKeptFrames)
        frames_.pop_front();
    // The repeated-start case does not reset current_ itself, so the moved-from frame must be
    // replaced here.
    current_ = CheckedFrame{};
}

}  // namespace sim
