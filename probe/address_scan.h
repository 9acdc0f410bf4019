// Who answers on the bus, asked as gently as I2C allows: an address-only write
// frame (start, address byte, stop). No data byte follows, so no expander
// changes its outputs and no relay moves.
//
// The frame is the bus master's own, step for step (I2CStart, I2CWriteByte,
// I2CStop: the same line calls and BusDelays in the same order), made with the
// probe's checked line calls (line_calls.h), so a failing call ends the check
// instead of reading as silence or as an acknowledge.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

// How long CTS takes to show SDA on this adapter. Zero: sampled at once, as
// the bus master samples it; longer: the slow clock waits that long with SCL
// high before it samples the acknowledge.
struct ProbeClock {
    std::chrono::steady_clock::duration ctsSettle{0};
};

// expects: bus idle; leaves: bus idle. True when the address byte was acknowledged.
bool AddressAnswers(std::uint8_t addressByte, const ProbeClock& clock = {});

// The write address bytes 8-bit I/O expanders of this kind answer to:
// 0x40 to 0x4E and 0x70 to 0x7E, even values only.
std::vector<std::uint8_t> ExpanderAddressBytes();

// Those of addressBytes that answered, in their order.
std::vector<std::uint8_t> AnsweringAmong(const std::vector<std::uint8_t>& addressBytes, const ProbeClock& clock = {});
