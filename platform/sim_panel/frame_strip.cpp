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
    case Kind::Nack:
    case Kind::ReadEnd: return "N";
    }
    return "?";
}

FrameStrip::FrameStrip(sim::ProtocolChecker& checker) : checker_(checker)
{
    checker_.AddEventSink(this);
}

FrameStrip::~FrameStrip()
{
    checker_.RemoveEventSink(this);
}

int FrameStrip::Subscribe(Observer observer)
{
    return observers_.Add(std::move(observer));
}

void FrameStrip::Unsubscribe(int subscription)
{
    observers_.Remove(subscription);
}

void FrameStrip::OnI2cEvent(const i2c::Event& event)
{
    using Event = i2c::Event;
    using Kind = StripItem::Kind;
    if (event.kind == Event::Kind::Start || event.kind == Event::Kind::RepeatedStart) {
        Begin(event);
        return;
    }
    if (!inFrame_)
        return;  // the rest of a frame the bus stood still in
    switch (event.kind) {
    case Event::Kind::Change: Record(event.after); break;
    case Event::Kind::Bit: BitDecoded(event); break;
    case Event::Kind::Byte: ByteDecoded(event); break;
    case Event::Kind::Acknowledge:
        // A receiver pulls SDA low to acknowledge; in a read the master is the receiver.
        Add(event.acked ? Kind::Ack : (event.read ? Kind::ReadEnd : Kind::Nack), event.begin, event.end,
            event.acked ? 0 : 1);
        break;
    case Event::Kind::Violation:
        current_.flagged = true;
        current_.verdicts.emplace_back(event.words);
        break;
    case Event::Kind::Stop:
        Record(event.after);
        Add(Kind::Stop, event.begin, event.end, 0);
        End();
        break;
    case Event::Kind::Start:
    case Event::Kind::RepeatedStart: break;
    }
}

void FrameStrip::BusStoodStill()
{
    if (!inFrame_)
        return;
    current_.stopped = true;
    End();
}

// A repeated start ends the frame before it and opens the next one; after a
// frame the bus stood still in, it opens one as a start does.
void FrameStrip::Begin(const i2c::Event& start)
{
    const bool repeated = start.kind == i2c::Event::Kind::RepeatedStart && inFrame_;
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
    current_.steps.push_back(start.before);
    Record(start.after);
    Add(repeated ? StripItem::Kind::RepeatedStart : StripItem::Kind::Start, start.begin, start.end, 0);
    if (opened_)
        opened_();
}

void FrameStrip::Record(sim::BusLevels after)
{
    if (current_.steps.size() < kKeptSteps)
        current_.steps.push_back(after);
    else
        current_.cut = true;
}

// The address's bits are drawn with its value once all seven are in; its
// eighth bit, the direction, and the data byte's value once the byte is.
void FrameStrip::BitDecoded(const i2c::Event& bit)
{
    lastBitBegin_ = bit.begin;
    if (!bit.address)
        Add(StripItem::Kind::DataBit, bit.begin, bit.end, bit.value);
    else if (bit.bit < 7)
        Add(StripItem::Kind::AddressBit, bit.begin, bit.end, bit.value);
}

void FrameStrip::ByteDecoded(const i2c::Event& byte)
{
    using Kind = StripItem::Kind;
    if (!byte.address) {
        Add(Kind::Data, byte.begin, byte.end, byte.value);
        return;
    }
    Add(Kind::Address, byte.begin, lastBitBegin_, static_cast<std::uint8_t>(byte.value >> 1));
    Add(Kind::ReadWrite, lastBitBegin_, byte.end, byte.value & 1);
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
    std::swap(last_, current_);
    ++framesSeen_;
    observers_.TellEach([this](const Observer& observer) { observer(last_); });
}
