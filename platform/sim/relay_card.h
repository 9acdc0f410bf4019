// The relay card: an 8-bit I2C output expander whose address byte is
// 0111 A2 A1 A0 R/W, strapped to answer to 0x70. It acknowledges its write
// address and each data byte, latching the byte onto its outputs at that
// acknowledge. Relays 1 to 3 sit on outputs 0 to 2 and are on when the bit is 1.
//
// Read (its address byte | 1), it acknowledges and sends its eight pins, most
// significant first, each bit put on SDA while SCL is low. A pin reads what
// its output was written unless something outside holds it low (an output
// written 1 is only a weak pull-up). The master's acknowledge asks for another
// byte; its not-acknowledge ends the read, and the card waits for the stop.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "i2c_bus.h"
#include "observer_list.h"

namespace sim {

struct CardFrame {
    bool read = false;               // a read frame: the card sent, and latched nothing
    std::vector<std::uint8_t> data;  // the data bytes it latched, in order; or those it sent, for a read
    std::uint8_t outputs = 0xFF;     // the outputs after the frame
};

class RelayCard : public BusListener {
public:
    static constexpr std::uint8_t kAddressByte = 0x70;
    static constexpr int kRelays = 3;

    explicit RelayCard(I2cBus& bus, std::uint8_t addressByte = kAddressByte);
    ~RelayCard() override;
    RelayCard(const RelayCard&) = delete;
    RelayCard& operator=(const RelayCard&) = delete;

    std::uint8_t Outputs() const { return outputs_; }  // all high at power-on
    bool RelayOn(int relay) const;                     // relay 1..3; false for any other
    std::uint64_t FramesReceived() const { return framesReceived_; }

    // What pulls pins low from outside the card (a load, a short), bit n for
    // pin n; a read shows these pins low whatever their outputs hold.
    void HoldPinsLow(std::uint8_t pins) { heldLow_ = pins; }
    std::uint8_t Pins() const { return static_cast<std::uint8_t>(outputs_ & ~heldLow_); }

    // Told at the end (stop or repeated start) of every frame addressed to the card.
    // An observer may subscribe or unsubscribe (itself too) while it is told,
    // under observer_list.h's rule.
    using FrameObserver = std::function<void(const CardFrame&)>;
    int Subscribe(FrameObserver observer);
    void Unsubscribe(int subscription);

    void OnBusChange(BusLevels before, BusLevels after) override;

private:
    // Idle: waiting for a start. Address/Data: shifting a byte in.
    // Sending: shifting the pins out to a read. Ignoring: someone else's
    // frame, or a read the master ended, until the next start or stop.
    enum class Phase { Idle, Address, Data, Sending, Ignoring };

    void OnStart();
    void OnStop();
    void OnClockRise(bool sda);
    void OnClockFall();
    void ByteReceived();
    void StartSendingByte();
    void NextBitSent();
    void PullSda(bool low);
    void EndFrame();

    I2cBus& bus_;
    I2cBus::DriverId sda_;
    std::uint8_t addressByte_;
    std::uint8_t outputs_ = 0xFF;
    Phase phase_ = Phase::Idle;
    int bitsIn_ = 0;
    std::uint8_t shift_ = 0;
    bool ackClock_ = false;  // between the byte's last clock and the acknowledge clock's fall
    bool pullingSda_ = false;
    std::uint8_t heldLow_ = 0;
    // Sending: the byte, the bit on SDA (8: the master's acknowledge clock),
    // and whether the master acknowledged the byte.
    std::uint8_t shiftOut_ = 0;
    int bitOut_ = 0;
    bool masterAcked_ = false;
    bool wasRead_ = false;  // the frame under way is a read
    CardFrame frame_;
    std::uint64_t framesReceived_ = 0;
    ObserverList<FrameObserver> observers_;
};

}  // namespace sim
