#include "address_scan.h"

#include <thread>

#include "i2c.h"
#include "line_calls.h"

namespace {

// The bus master's own steps, delays and order, with two things it cannot
// give: every line call's result looked at (so a vanished adapter is told
// from a silent card), and a wait for a lagging CTS before the acknowledge
// sample. Keep them step for step with bus/bus_master.cpp.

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

// expects: SCL low. leaves: SCL low, SDA high. True when acknowledged.
bool WriteByte(std::uint8_t value, const ProbeClock& clock)
{
    for (std::uint8_t mask = 0x80; mask != 0; mask >>= 1) {
        BusDelay();
        SetSdaChecked((value & mask) == mask);
        BusDelay();
        SetSclChecked(true);
        BusDelay();
        SetSclChecked(false);
    }
    // the acknowledge clock
    BusDelay();
    SetSclChecked(false);
    SetSdaChecked(true);  // SDA to the receiver
    BusDelay();
    SetSclChecked(true);
    BusDelay();
    if (clock.ctsSettle.count() > 0)
        std::this_thread::sleep_for(clock.ctsSettle);  // SCL high: the receiver holds SDA
    const bool acknowledged = !ReadSdaChecked();
    BusDelay();
    SetSclChecked(false);
    return acknowledged;
}

}  // namespace

bool AddressAnswers(std::uint8_t addressByte, const ProbeClock& clock)
{
    Start();
    const bool acknowledged = WriteByte(addressByte, clock);
    Stop();
    return acknowledged;
}

std::vector<std::uint8_t> ExpanderAddressBytes()
{
    std::vector<std::uint8_t> addressBytes;
    for (int first : {0x40, 0x70})
        for (int addressByte = first; addressByte <= first + 0x0E; addressByte += 2)
            addressBytes.push_back(static_cast<std::uint8_t>(addressByte));
    return addressBytes;
}

std::vector<std::uint8_t> AnsweringAmong(const std::vector<std::uint8_t>& addressBytes, const ProbeClock& clock)
{
    std::vector<std::uint8_t> answered;
    for (std::uint8_t addressByte : addressBytes)
        if (AddressAnswers(addressByte, clock))
            answered.push_back(addressByte);
    return answered;
}
