#include "i2c_decoder.h"

namespace i2c {

void Decoder::Change(Levels before, Levels after)
{
    switch (ConditionOf(before, after)) {
    case Condition::Start: Start(before, after); return;
    case Condition::Stop:
        // A stop outside a frame, as when the bus is idled, is harmless.
        if (inFrame_) {
            ++here_;
            EndFrame(Event::Kind::Stop, before, after);
        }
        return;
    case Condition::None: break;
    }
    if (!inFrame_)
        return;  // an idle bus being set up or clocked moves nothing
    ++here_;
    Tell(Event::Kind::Change, before, after);
    if (!before.scl && after.scl) {
        clockRose_ = true;
        sampled_ = after.sda;
    } else if (before.scl && !after.scl)
        ClockFalls(before, after);
}

void Decoder::Tell(Event::Kind kind, Levels before, Levels after)
{
    event_.kind = kind;
    event_.before = before;
    event_.after = after;
    sink_.OnI2cEvent(event_);
}

// A repeated start ends the frame before it and opens the next one.
void Decoder::Start(Levels before, Levels after)
{
    const bool repeated = inFrame_;
    if (repeated)
        EndFrame(Event::Kind::RepeatedStart, before, after);
    inFrame_ = true;
    here_ = 1;
    cellBegin_ = here_;
    clocks_ = 0;
    clockRose_ = false;
    shift_ = 0;
    haveAddress_ = false;
    reading_ = false;
    lastReadAcked_ = false;
    bytes_ = 0;
    event_.begin = event_.end = here_;
    Tell(repeated ? Event::Kind::RepeatedStart : Event::Kind::Start, before, after);
}

// A clock counts once it falls, with SDA as it was while the clock was high:
// a stop also begins with the clock rising.
void Decoder::ClockFalls(Levels before, Levels after)
{
    if (!clockRose_) {
        cellBegin_ = here_;  // the start's own fall opens the first bit
        return;
    }
    clockRose_ = false;
    const std::uint8_t bit = sampled_ ? 1 : 0;
    event_.begin = cellBegin_;
    event_.end = here_;
    event_.address = !haveAddress_;
    event_.read = reading_;
    cellBegin_ = here_;
    if (clocks_ < 8) {
        if (clocks_ == 0)
            byteBegin_ = event_.begin;
        shift_ = static_cast<std::uint8_t>((shift_ << 1) | bit);
        event_.value = bit;
        event_.bit = clocks_;
        Tell(Event::Kind::Bit, before, after);
        if (++clocks_ == 8) {
            event_.begin = byteBegin_;
            event_.value = shift_;
            Tell(Event::Kind::Byte, before, after);
        }
        return;
    }
    // The acknowledge clock: a receiver pulls SDA low to acknowledge.
    event_.value = shift_;
    event_.acked = bit == 0;
    Tell(Event::Kind::Acknowledge, before, after);
    if (haveAddress_)
        lastReadAcked_ = reading_ && event_.acked;
    else
        reading_ = (shift_ & 1) != 0;
    haveAddress_ = true;
    ++bytes_;
    clocks_ = 0;
    shift_ = 0;
}

// Invariant: a frame ends only on a byte boundary, after at least its address,
// and a read only after a byte the master did not acknowledge.
void Decoder::EndFrame(Event::Kind how, Levels before, Levels after)
{
    if (clocks_ != 0 || !haveAddress_ || lastReadAcked_) {
        // Words only for a frame that needs them: a good frame ends with no allocation.
        const std::string name = how == Event::Kind::Stop ? "stop" : "repeated start";
        const std::string frame = std::to_string(framesEnded_ + 1);
        if (clocks_ != 0)
            words_ = name + " after " + std::to_string(clocks_) + " clocks of byte " + std::to_string(bytes_ + 1) +
                     " in frame " + frame;
        else if (!haveAddress_)
            words_ = name + " right after the start: frame " + frame + " has no address byte";
        else
            words_ = name + " after a read byte the master acknowledged in frame " + frame +
                     ": the last byte of a read is not acknowledged";
        event_.words = words_;
        Tell(Event::Kind::Violation, before, after);
        event_.words = {};
    }
    ++framesEnded_;
    inFrame_ = false;
    if (how == Event::Kind::Stop) {
        event_.begin = event_.end = here_;
        Tell(Event::Kind::Stop, before, after);
    }
}

}  // namespace i2c
