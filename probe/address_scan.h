// Who answers on the bus, asked as gently as I2C allows: an address-only write
// frame (start, address byte, stop; checked_frames.h). No data byte follows,
// so no expander changes its outputs and no relay moves.
#pragma once

#include <cstdint>
#include <vector>

#include "checked_frames.h"

// The write address bytes 8-bit I/O expanders of this kind answer to:
// 0x40 to 0x4E and 0x70 to 0x7E, even values only.
std::vector<std::uint8_t> ExpanderAddressBytes();

// Those of addressBytes that answered, in their order.
std::vector<std::uint8_t> AnsweringAmong(const std::vector<std::uint8_t>& addressBytes, const BusClock& clock = {});
