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
}

void ProtocolChecker::OnBusChange(BusLevels before, BusLevels after)
{
    if (before.scl && after.scl) {
        // SDA moving while the clock is high is a start or a stop, never data.
        if (!after.sda)
            OnStart();
        else
            OnStop();
        return;
    }
    if (!before.scl && after.scl) {
        clockRose_ = true;
        sampled_ = after.sda;
    }
    else if (before.scl && !after.scl)
        OnClockFall();
}

void ProtocolChecker::OnStart()
{
    if (inFrame_)
        EndFrame(false);  // a repeated start
    inFrame_ = true;
    clockRose_ = false;
    clocks_ = 0;
    shift_ = 0;
    haveAddress_ = false;
    current_ = CheckedFrame{};
}

void ProtocolChecker::OnStop()
{
    // A stop outside a frame, as when the bus is idled, is harmless.
    if (inFrame_)
        EndFrame(true);
}

// A clock is a bit only once it falls: a stop also begins with the clock rising.
void ProtocolChecker::OnClockFall()
{
    if (!inFrame_ || !clockRose_)
        return;  // clocking an idle bus moves nothing
    clockRose_ = false;
    const bool sda = sampled_;
    if (clocks_ < 8) {
        shift_ = static_cast<std::uint8_t>((shift_ << 1) | (sda ? 1 : 0));
        ++clocks_;
        return;
    }
    // The acknowledge clock: a receiver pulls SDA low to acknowledge.
    if (haveAddress_) {
        current_.data.push_back(shift_);
    } else {
        current_.addressByte = shift_;
        haveAddress_ = true;
    }
    current_.acked.push_back(!sda);
    clocks_ = 0;
    shift_ = 0;
}

// Invariant: a frame ends only on a byte boundary, after at least its address.
void ProtocolChecker::EndFrame(bool stopped)
{
    const char* how = stopped ? "stop" : "repeated start";
    if (clocks_ != 0)
        Violation(std::string(how) + " after " + std::to_string(clocks_) + " clocks of byte " +
                  std::to_string(current_.acked.size() + 1) + " in frame " + std::to_string(frameCount_ + 1));
    else if (!haveAddress_)
        Violation(std::string(how) + " right after the start: frame " + std::to_string(frameCount_ + 1) +
                  " has no address byte");

    current_.stopped = stopped;
    ++frameCount_;
    frames_.push_back(std::move(current_));
    if (frames_.size() > kKeptFrames)
        frames_.pop_front();
    current_ = CheckedFrame{};
    inFrame_ = false;
}

void ProtocolChecker::Violation(std::string what)
{
    ++violationCount_;
    violations_.push_back(std::move(what));
    if (violations_.size() > kKeptViolations)
        violations_.pop_front();
}

}  // namespace sim
