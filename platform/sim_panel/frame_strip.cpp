#include "frame_strip.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

std::string Hex(std::uint8_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

}  // namespace

std::string StripItem::Label() const
{
    switch (kind) {
    case Kind::Start: return "S";
    case Kind::RepeatedStart: return "Sr";
    case Kind::Stop: return "P";
    case Kind::AddressBit:
    case Kind::DataBit: return value ? "1" : "0";
    case Kind::Address:
    case Kind::Data: return Hex(value);
    case Kind::ReadWrite: return value ? "R" : "W";
    case Kind::Ack: return "A";
    case Kind::Nack: return "N";
    }
    return "?";
}

FrameStrip::FrameStrip(sim::I2cBus& bus, const sim::ProtocolChecker& checker) : bus_(bus), checker_(checker)
{
    bus_.AddListener(this);
}

FrameStrip::~FrameStrip() { bus_.RemoveListener(this); }

int FrameStrip::Subscribe(Observer observer)
{
    observers_.emplace(nextSubscription_, std::move(observer));
    return nextSubscription_++;
}

void FrameStrip::Unsubscribe(int subscription) { observers_.erase(subscription); }

void FrameStrip::OnBusChange(sim::BusLevels before, sim::BusLevels after)
{
    // SDA moving while the clock is high is a start or a stop, never data.
    if (before.scl && after.scl) {
        if (!after.sda)
            Begin(before, after, inFrame_ ? StripItem::Kind::RepeatedStart : StripItem::Kind::Start);
        else if (inFrame_) {
            Record(after);
            Add(StripItem::Kind::Stop, Here(), Here(), 0);
            End();
        }
        return;
    }
    if (!inFrame_)
        return;  // an idle bus being set up or let go: no frame
    Record(after);
    if (!before.scl && after.scl) {
        clockRose_ = true;
        sampled_ = after.sda;
    }
    else if (before.scl && !after.scl) {
        if (clockRose_)
            ClockFalls();
        else
            cellBegin_ = Here();  // the start's own fall opens the first bit
    }
}

void FrameStrip::BusStoodStill()
{
    if (!inFrame_)
        return;
    current_.stopped = true;
    End();
}

// A repeated start ends the frame before it and opens the next one.
void FrameStrip::Begin(sim::BusLevels before, sim::BusLevels after, StripItem::Kind start)
{
    if (inFrame_)
        End();
    inFrame_ = true;
    // Cleared, not made anew, so that the steps keep their room from frame to frame.
    current_.steps.clear();
    current_.items.clear();
    current_.verdicts.clear();
    current_.cut = false;
    current_.stopped = false;
    current_.flagged = false;
    current_.steps.push_back(before);
    changes_ = 0;
    Record(after);
    Add(start, Here(), Here(), 0);
    cellBegin_ = Here();
    clockRose_ = false;
    clocks_ = 0;
    shift_ = 0;
    haveAddress_ = false;
    violationsBefore_ = checker_.ViolationCount();
    if (opened_)
        opened_();
}

void FrameStrip::Record(sim::BusLevels after)
{
    ++changes_;
    if (current_.steps.size() < kKeptSteps)
        current_.steps.push_back(after);
    else
        current_.cut = true;
}

// A clock counts once it falls, with SDA as it was while the clock was high.
void FrameStrip::ClockFalls()
{
    clockRose_ = false;
    BitDecoded(sampled_, cellBegin_, Here());
    cellBegin_ = Here();
}

void FrameStrip::BitDecoded(bool bit, std::size_t cellBegin, std::size_t cellEnd)
{
    using Kind = StripItem::Kind;
    const std::uint8_t value = bit ? 1 : 0;
    if (clocks_ == 8) {
        // The acknowledge clock: a receiver pulls SDA low to acknowledge.
        Add(bit ? Kind::Nack : Kind::Ack, cellBegin, cellEnd, value);
        clocks_ = 0;
        shift_ = 0;
        haveAddress_ = true;
        return;
    }
    if (clocks_ == 0)
        byteBegin_ = cellBegin;
    shift_ = static_cast<std::uint8_t>((shift_ << 1) | value);
    if (haveAddress_) {
        Add(Kind::DataBit, cellBegin, cellEnd, value);
        if (clocks_ == 7)
            Add(Kind::Data, byteBegin_, cellEnd, shift_);
    }
    else if (clocks_ < 7) {
        Add(Kind::AddressBit, cellBegin, cellEnd, value);
        if (clocks_ == 6)
            Add(Kind::Address, byteBegin_, cellEnd, shift_);
    }
    else
        Add(Kind::ReadWrite, cellBegin, cellEnd, value);
    ++clocks_;
}

void FrameStrip::Add(StripItem::Kind kind, std::size_t begin, std::size_t end, std::uint8_t value)
{
    // Past the kept steps an item would have nothing beneath it.
    if (end < current_.steps.size())
        current_.items.push_back(StripItem{kind, begin, end, value});
}

void FrameStrip::End()
{
    inFrame_ = false;
    // The checker speaks when a frame ends, and it heard this change first.
    const std::uint64_t verdicts = checker_.ViolationCount() - violationsBefore_;
    if (verdicts > 0) {
        current_.flagged = true;
        const auto& words = checker_.RecentViolations();
        const std::size_t kept = std::min<std::size_t>(verdicts, words.size());
        current_.verdicts.assign(words.end() - static_cast<std::ptrdiff_t>(kept), words.end());
    }
    std::swap(last_, current_);
    ++framesSeen_;
    // A copy: an observer may unsubscribe while it is told.
    const auto observers = observers_;
    for (const auto& [subscription, observer] : observers)
        observer(last_);
}
