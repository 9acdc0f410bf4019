#include "checked_frames.h"

#include <thread>

#include "i2c.h"
#include "line_calls.h"

namespace {

// SCL is high and the receiver (or the transmitter) holds SDA: on a slow
// adapter CTS shows it only after a while.
void WaitForCts(const BusClock& clock)
{
    if (clock.ctsSettle.count() > 0)
        std::this_thread::sleep_for(clock.ctsSettle);
}

// expects: idle. leaves: SCL low, SDA low
void Start()
{
    BusDelay();
    SetSdaChecked(false);  // SDA falls while SCL is high
    BusDelay();
    SetSclChecked(false);
}

// expects: SCL low. leaves: idle
void Stop()
{
    BusDelay();
    SetSclChecked(false);
    SetSdaChecked(false);
    BusDelay();
    SetSclChecked(true);
    BusDelay();
    SetSdaChecked(true);  // SDA rises while SCL is high
}

// One clock with SDA driven by the master: a data bit, or its acknowledge.
// expects: SCL low. leaves: SCL low, SDA at level
void WriteBit(bool level)
{
    BusDelay();
    SetSdaChecked(level);
    BusDelay();
    SetSclChecked(true);
    BusDelay();
    SetSclChecked(false);
}

// One clock with SDA left to the other side, sampled while SCL is high.
// expects: SCL low, SDA released. leaves: SCL low, SDA released
bool ReadBit(const BusClock& clock)
{
    BusDelay();
    SetSclChecked(true);
    BusDelay();
    WaitForCts(clock);
    const bool high = ReadSdaChecked();
    BusDelay();
    SetSclChecked(false);
    return high;
}

// expects: SCL low. leaves: SCL low, SDA released. True when acknowledged.
bool WriteByte(std::uint8_t value, const BusClock& clock)
{
    for (std::uint8_t mask = 0x80; mask != 0; mask >>= 1)
        WriteBit((value & mask) == mask);
    // the acknowledge clock
    BusDelay();
    SetSclChecked(false);  // already low; the call is made, as the bus master makes it
    SetSdaChecked(true);   // SDA to the receiver
    return !ReadBit(clock);
}

// The transmitter shifts its bits out most significant first, each while SCL is low.
// expects: SCL low, SDA released. leaves: SCL low, SDA released
std::uint8_t ReadByte(const BusClock& clock)
{
    std::uint8_t value = 0;
    for (int bit = 0; bit < 8; ++bit)
        value = static_cast<std::uint8_t>((value << 1) | (ReadBit(clock) ? 1 : 0));
    return value;
}

}  // namespace

bool AddressAnswers(std::uint8_t addressByte, const BusClock& clock)
{
    Start();
    const bool acknowledged = WriteByte(addressByte, clock);
    Stop();
    return acknowledged;
}

WriteOutcome WriteFrame(std::uint8_t addressByte, std::uint8_t data, const BusClock& clock)
{
    WriteOutcome outcome;
    Start();
    outcome.addressAcked = WriteByte(addressByte, clock);
    outcome.dataAcked = WriteByte(data, clock);
    Stop();
    return outcome;
}

ReadOutcome ReadFrame(std::uint8_t readAddressByte, const BusClock& clock)
{
    ReadOutcome outcome;
    Start();
    outcome.addressAcked = WriteByte(readAddressByte, clock);
    if (outcome.addressAcked) {
        outcome.data = ReadByte(clock);
        WriteBit(true);  // the not-acknowledge: no more bytes
    }
    Stop();
    return outcome;
}
