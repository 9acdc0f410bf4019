#include "relay_card.h"

namespace sim {

RelayCard::RelayCard(I2cBus& bus, std::uint8_t addressByte)
    : bus_(bus), sda_(bus.AttachDriver()), addressByte_(addressByte)
{
    frame_.data.reserve(8);  // a frame's bytes land here without allocating
    bus_.AddListener(this);
}

RelayCard::~RelayCard()
{
    bus_.RemoveListener(this);
    bus_.DetachDriver(sda_);
}

bool RelayCard::RelayOn(int relay) const
{
    if (relay < 1 || relay > kRelays)
        return false;
    return ((outputs_ >> (relay - 1)) & 1) != 0;
}

int RelayCard::Subscribe(FrameObserver observer)
{
    return observers_.Add(std::move(observer));
}

void RelayCard::Unsubscribe(int subscription)
{
    observers_.Remove(subscription);
}

void RelayCard::OnBusChange(BusLevels before, BusLevels after)
{
    // The card answers at the clock's edges, so it keeps its own receiver;
    // what a start and a stop are it takes from the decoder.
    switch (i2c::ConditionOf(before, after)) {
    case i2c::Condition::Start: OnStart(); return;
    case i2c::Condition::Stop: OnStop(); return;
    case i2c::Condition::None: break;
    }
    if (before.scl && after.scl)
        return;  // both lines stood still
    if (!before.scl && after.scl)
        OnClockRise(after.sda);
    else if (before.scl && !after.scl)
        OnClockFall();
}

// A start, or a repeated start that ends the frame before it.
void RelayCard::OnStart()
{
    EndFrame();
    PullSda(false);
    phase_ = Phase::Address;
    bitsIn_ = 0;
    shift_ = 0;
    ackClock_ = false;
    wasRead_ = false;
    frame_.data.clear();
}

void RelayCard::OnStop()
{
    EndFrame();
    PullSda(false);
    phase_ = Phase::Idle;
    ackClock_ = false;
}

// Data is sampled while the clock is high; the acknowledge clock carries none.
// Sending, the master's acknowledge is sampled at the ninth clock.
void RelayCard::OnClockRise(bool sda)
{
    if (phase_ == Phase::Sending && bitOut_ == 8)
        masterAcked_ = !sda;
    if ((phase_ != Phase::Address && phase_ != Phase::Data) || ackClock_)
        return;
    shift_ = static_cast<std::uint8_t>((shift_ << 1) | (sda ? 1 : 0));
    ++bitsIn_;
}

void RelayCard::OnClockFall()
{
    if (ackClock_) {
        // The acknowledge clock is over: SDA goes back to the master, or to
        // the card's first bit in a read.
        ackClock_ = false;
        PullSda(false);
        if (phase_ == Phase::Sending)
            StartSendingByte();
        return;
    }
    if (phase_ == Phase::Sending) {
        NextBitSent();
        return;
    }
    if ((phase_ == Phase::Address || phase_ == Phase::Data) && bitsIn_ == 8)
        ByteReceived();
}

// Called with the clock just fallen after the eighth bit.
void RelayCard::ByteReceived()
{
    const std::uint8_t byte = shift_;
    bitsIn_ = 0;
    shift_ = 0;
    if (phase_ == Phase::Address) {
        if (byte == (addressByte_ | 1)) {
            phase_ = Phase::Sending;
            wasRead_ = true;
        } else if (byte == addressByte_) {
            phase_ = Phase::Data;
        } else {
            phase_ = Phase::Ignoring;  // another device's frame
            return;
        }
    } else {
        outputs_ = byte;
        frame_.data.push_back(byte);
    }
    ackClock_ = true;
    PullSda(true);
}

// The pins as they stand when the byte starts, as the chip samples its port.
// expects: SCL low
void RelayCard::StartSendingByte()
{
    shiftOut_ = Pins();
    bitOut_ = 0;
    frame_.data.push_back(shiftOut_);
    PullSda((shiftOut_ & 0x80) == 0);
}

// The clock fell after bit bitOut_ (or after the master's acknowledge clock).
// expects: SCL low
void RelayCard::NextBitSent()
{
    if (bitOut_ == 8) {
        if (masterAcked_)
            StartSendingByte();
        else
            phase_ = Phase::Ignoring;  // not acknowledged: the read is over, a stop follows
        return;
    }
    ++bitOut_;
    if (bitOut_ == 8) {
        PullSda(false);  // SDA to the master for its acknowledge
        masterAcked_ = false;
        return;
    }
    PullSda(((shiftOut_ << bitOut_) & 0x80) == 0);
}

void RelayCard::PullSda(bool low)
{
    if (pullingSda_ == low)
        return;
    pullingSda_ = low;
    bus_.Drive(sda_, BusLine::SDA, low);
}

void RelayCard::EndFrame()
{
    if (phase_ != Phase::Data && !wasRead_)
        return;
    phase_ = Phase::Idle;
    frame_.read = wasRead_;
    wasRead_ = false;
    ++framesReceived_;
    frame_.outputs = outputs_;
    observers_.TellEach([this](const FrameObserver& observer) { observer(frame_); });
}

}  // namespace sim
