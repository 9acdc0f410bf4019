// The bus master's frames made of checked line calls (line_calls.h): every
// call's result is looked at, so an adapter that stopped answering throws
// AdapterStopped instead of reading as a silent card or as 0xFF. The write
// frame is the bus master's own, step for step (I2CStart, I2CWriteByte,
// I2CStop: the same line calls and BusDelays in the same order); the read
// frame is built of the same steps.
//
// Every frame expects: bus idle; leaves: bus idle (also when a byte is not
// acknowledged). A frame that throws leaves the bus where the adapter stopped.
#pragma once

#include <chrono>
#include <cstdint>

// How long CTS takes to show SDA on this adapter. Zero: sampled at once, as
// the bus master samples it; longer: the slow clock waits that long with SCL
// high before each sample (an acknowledge, a bit the card sends).
struct BusClock {
    std::chrono::steady_clock::duration ctsSettle{0};
};

struct WriteOutcome {
    bool addressAcked = false;
    bool dataAcked = false;
};

struct ReadOutcome {
    bool addressAcked = false;
    std::uint8_t data = 0xFF;  // 0xFF, as an undriven SDA reads, when the address was not acknowledged
};

// Start, the address byte, stop: no data byte, so no expander changes its
// outputs. True when the address byte was acknowledged.
bool AddressAnswers(std::uint8_t addressByte, const BusClock& clock = {});

// Start, the address byte, one data byte, stop: the relay frame. As the bus
// master does, the data byte follows a missing acknowledge all the same.
WriteOutcome WriteFrame(std::uint8_t addressByte, std::uint8_t data, const BusClock& clock = {});

// Start, the read address byte (0x71 for the card), eight bits from the
// receiver, the master's not-acknowledge, stop. A read address nobody
// acknowledges ends the frame at once with a stop.
ReadOutcome ReadFrame(std::uint8_t readAddressByte, const BusClock& clock = {});
